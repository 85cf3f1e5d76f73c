/*
 * Reads fixed columns of host responses: a ticket list entry from a display's first line, a number
 * from a cleaned list line, and the void marker.
 */
#include "app/shell/TicketEntry.h"

#include "host/ScreenText.h"

TicketEntry TicketEntryFromDisplay(const QString& response, NameRule rule) {
    // The first line ends at the first CR, or is the whole response when there is none.
    qsizetype lineEnd = response.indexOf(QLatin1Char('\r'));
    if (lineEnd < 0)
        lineEnd = response.size();
    const QString firstLine = response.left(lineEnd);
    const QString printedNumber = Cols(firstLine, 6, 20);
    const QString namePart =
        rule == NameRule::Fixed32 ? Cols(firstLine, 32, 63) : ColsFrom(firstLine, 32);
    TicketEntry entry;
    // A printed "999 9902 702899" gives the number "9999902702899"; text keeps the untrimmed name
    // part and the number as printed.
    entry.number = QString(printedNumber).remove(QLatin1Char(' '));
    entry.name = namePart.trimmed();
    entry.text = namePart + QLatin1Char(' ') + printedNumber;
    return entry;
}

QString TicketNumberOfListLine(const QString& cleanedLine) {
    if (!cleanedLine.startsWith(QLatin1String(">*TE")))
        return {};
    return Cols(cleanedLine, 28, 40);
}

bool ShowsVoidTicket(const QString& response) {
    return response.contains(QLatin1String("   VOID "));
}
