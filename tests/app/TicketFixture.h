#pragma once

#include "TestWindow.h"

#include <QComboBox>
#include <QFile>
#include <QStringList>

#include <memory>

// Message texts of the test language file.
inline const QString kError = QStringLiteral("Error");
inline const QString kNoPnr = QStringLiteral("No PNR is open in the terminal.");
inline const QString kLengthError = QStringLiteral("A ticket number has 13 or 17 digits.");

inline const QString kCurrentPnrRequest1 = QStringLiteral(
    "<AgencyPNRBFDisplay_7_8>  <PNRBFRetrieveMods>    <CurrentPNR />  </PNRBFRetrieveMods>");
inline const QString kCurrentPnrRequest2 = QStringLiteral("</AgencyPNRBFDisplay_7_8>");

// The current-PNR query as the log shows it, answered with the given XML.
inline QStringList PnrQueryStep(const QString& responseXml) {
    return {QStringLiteral(">Request"), kCurrentPnrRequest1, kCurrentPnrRequest2,
            QStringLiteral(">Response"), responseXml};
}

// The current-PNR response for a booking with the given record locator and segment statuses.
inline QString PnrXml(const QString& recordLocator,
                      const QStringList& statuses = {QStringLiteral("HK")}) {
    QString xml = QStringLiteral("<AgencyPNRBFDisplay_7_8><PNRBFRetrieve><GenPNRInfo><FileAddr>8F21"
                                 "</FileAddr><RecLoc>") +
                  recordLocator + QStringLiteral("</RecLoc></GenPNRInfo>");
    int number = 0;
    for (const QString& status : statuses) {
        xml += QStringLiteral("<AirSeg><SegNum>%1</SegNum>").arg(++number);
        if (status != QLatin1String("-"))
            xml += QStringLiteral("<Status>") + status + QStringLiteral("</Status>");
        xml += QStringLiteral("<AirV>CI</AirV><FltNum>61</FltNum></AirSeg>");
    }
    return xml + QStringLiteral("</PNRBFRetrieve></AgencyPNRBFDisplay_7_8>");
}

// "*R" of a booking; `withTickets` adds the line that points to the electronic ticket list.
inline QStringList PnrDisplay(bool withTickets) {
    QStringList lines{
        QStringLiteral("<SOM/>K2QZ7M/WS QSBIV AG 34301234 21MAY<CARRIAGE_RETURN/>"),
        QStringLiteral("  1.1CHEN/WEIMR<CARRIAGE_RETURN/>"),
        QStringLiteral(
            " 1 CI   61 Y  10JUN TPEFRA HK1  2340  0655  O*         MO<CARRIAGE_RETURN/>")};
    if (withTickets)
        lines << QStringLiteral(
            "** ELECTRONIC DATA EXISTS ** <SOM/>*HTE<TABSTOP/><CARRIAGE_RETURN/>");
    lines << QStringLiteral("TKTG-T/TPE 21MAY 0412Z WS AG<CARRIAGE_RETURN/>");
    return lines;
}

// The header line of a ticket display: the number printed in groups of 3, 4 and 6 digits, the
// name padded with blanks to the end of the 64-column row.
inline QString DisplayHeader(const QString& number13, const QString& name) {
    const QString printed = number13.left(3) + QLatin1Char(' ') + number13.mid(3, 4) +
                            QLatin1Char(' ') + number13.mid(7);
    return QString(QStringLiteral("TKT: ") + printed + QStringLiteral("     NAME: ") + name)
        .leftJustified(64);
}

// A short ticket display ("*TE/" response), coupons OPEN or VOID.
inline QStringList TicketDisplay(const QString& number13, const QString& name,
                                 bool isVoid = false) {
    const QString status = isVoid ? QStringLiteral("VOID") : QStringLiteral("OPEN");
    return {DisplayHeader(number13, name),
            QStringLiteral("<CARRIAGE_RETURN/>"),
            QStringLiteral("ISSUED: 21MAY24          FOP:CASH<CARRIAGE_RETURN/>"),
            QStringLiteral(
                "PSEUDO: QSB1  PLATING CARRIER: CI  ISO: TW  IATA: 34301234<CARRIAGE_RETURN/>"),
            QStringLiteral("   USE  CR FLT  CLS  DATE BRDOFF TIME  ST F/B        FARE   CPN"),
            QStringLiteral("   ") + status +
                QStringLiteral(
                    " CI   61  Y  10JUN TPEFRA  2340 OK YOW                1<CARRIAGE_RETURN/>"),
            QStringLiteral("<CARRIAGE_RETURN/>"),
            QStringLiteral("FARE TWD    12500 TAX      500TW TAX      600YQ<CARRIAGE_RETURN/>"),
            QStringLiteral("TOTAL TWD    13600<CARRIAGE_RETURN/>"),
            QStringLiteral("RLOC 1G K2QZ7M    CI DXQ4LM").leftJustified(64)};
}

// What the ticket view shows for response lines: markers instead of tags, one row per line.
inline QString ViewText(const QStringList& responseLines) {
    QString text = responseLines.join(QLatin1Char('\n'));
    text.remove(QStringLiteral("<CARRIAGE_RETURN/>"));
    text.replace(QStringLiteral("<SOM/>"), QStringLiteral(">"));
    text.replace(QStringLiteral("<EOM/>"), QStringLiteral("<"));
    text.replace(QStringLiteral("<TABSTOP/>"), QStringLiteral(";"));
    return text + QLatin1Char('\n');
}

// A transcript of tests/transcripts, as lines.
inline QStringList TranscriptFile(const QString& name) {
    QFile file(QStringLiteral(FAROVIA_TRANSCRIPTS_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("!missing transcript ") + name};
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// The response lines of the n-th step (0-based) of a transcript that sends `entry`.
inline QStringList ResponseOf(const QStringList& transcript, const QString& entry, int nth = 0) {
    const QString head = QLatin1Char('>') + entry;
    int found = -1;
    for (qsizetype i = 0; i < transcript.size(); ++i) {
        if (transcript[i] != head || ++found != nth)
            continue;
        QStringList lines;
        for (qsizetype j = i + 1;
             j < transcript.size() && !transcript[j].startsWith(QLatin1Char('>')); ++j)
            lines << transcript[j];
        return lines;
    }
    return {};
}

// A main window over a replay host, with a language file holding the texts above.
struct TicketWindow : ReplayWindow {
    explicit TicketWindow(const QStringList& transcript = {}, const QString& extraLanguage = {})
        : ReplayWindow(transcript, QStringLiteral("[System]\r\nLanguage=EN\r\n"),
                       QStringLiteral("[Const]\r\nError=%1\r\nNoPno=%2\r\nTkNoLengthError=%3\r\n")
                               .arg(kError, kNoPnr, kLengthError) +
                           extraLanguage) {}

    // Number and name kept with each list item, and the item texts.
    QList<QStringList> Records() const {
        QList<QStringList> records;
        for (int i = 0; i < main->cbTickets->count(); ++i)
            records << main->cbTickets->itemData(i).toStringList();
        return records;
    }
};
