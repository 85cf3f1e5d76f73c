// The exchange's reader of the old ticket's display: form of payment, fare, equivalent and the
// taxes, boxed and itemised after "XT". The input is the ticket view, one line per row.
#include "FuzzInput.h"

#include "exchange/TicketDisplayReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList lines = FuzzLines(FuzzText(data, size));
    const OriginalTicket ticket = ReadTicketDisplay(lines);

    bool fareRow = false;
    for (const QString& line : lines)
        fareRow = fareRow || line.startsWith(QLatin1String("FARE "));
    if (!fareRow) {
        Require(ticket.farePaid.isEmpty() && ticket.equivFare.isEmpty(),
                "no fare without a fare row", ticket.farePaid);
        Require(ticket.taxes.isEmpty(), "no taxes without a fare row");
    }
    Require(ticket.fop.size() <= 35, "form of payment from 35 columns", ticket.fop);
    Require(ticket.fop == ticket.fop.trimmed(), "form of payment trimmed", ticket.fop);
    FarePaidIsText(ticket.farePaid);

    for (const QString& line : lines)
        ReadItemisedTaxes(line.trimmed(), ticket.originalCurrency);
    return 0;
}
