/*
 * Keeps a compiled-in table of message keys with their English texts and looks a key up first in a
 * language file's "Const" section, then in that table. MessageText asks the IniFile whether
 * "Const" holds the key. If it does, the file's value is used even when it is empty. If not,
 * DesignMessageText scans the table and matches the key without regard to letter case. Either text
 * then goes through WithLineBreaks, which turns each "#13#10" into CR LF. DesignMessageText and
 * DesignMessageKeys give texts and keys as stored, with "#13#10" left in place. The table is
 * constant, so no call order or shared state is involved.
 */
#include "core/Catalogue.h"

#include "core/IniFile.h"

#include <iterator>

namespace {

// One row of the table, pairing a key with its text. Both are pointers to string literals with
// static storage, so the whole table can be constexpr and no row owns or frees anything.
struct DesignMessage {
    // Read as Latin-1, both when it is compared with a requested key and when it is appended to
    // the key list. The match ignores letter case, so "nopno" finds the row "NoPno".
    const char* key;
    // Placeholders such as %1 to %7 are returned as they stand; nothing in this file fills them
    // in.
    const char* text; // UTF-8, line breaks as "#13#10"
};

// The texts the program was designed with; the English language file carries the same texts.
constexpr DesignMessage kDesignMessages[] = {
    {"Error", "Error"},
    {"NoPno", "No PNR is open in the terminal. Please display the booking first."},
    {"TkNoLengthError", "The ticket number has the wrong number of digits.#13#10Please check it "
                        "and type it again, digits only."},
    {"GetTicketCaption", "ETicket Lookup"},
    {"GetTicketInput", "Input E-Ticket Number to look up."},
    {"ConfirmDeleteTickets", "Void the ticked tickets?#13#10A voided ticket cannot be restored."},
    {"ConfirmDeleteTicket", "Void this ticket?#13#10A voided ticket cannot be restored."},
    {"ConfirmSelectTickets", "Nothing is ticked. Please tick at least one line."},
    {"VoidOK", "Voided."},
    {"VoidFail", "The ticket was not voided. The host answered:"},
    {"VoidIssuedUnknown", "unknown"},
    {"RevalidateIssue",
     "Please tick \"I confirm that the plating carrier is allowed to revalidate.\" first."},
    {"InputSegmentNo", "Please enter the PNR segment number of every ticked coupon."},
    {"RevalidateOK", "Revalidated."},
    {"MsgNoFare", "No filed fare was found for this passenger.#13#10Please price and file the new "
                  "fare in the PNR first."},
    {"SelectSegment", "Please select at least one segment."},
    {"ExchangeIssue",
     "Please tick \"I agree with the suggested values in the Tax and PFC field.\" before issuing."},
    {"MsgPFC", "The PFC (XF) tax is to be added. Please enter the PFC details."},
    {"MsgZP", "The ZP tax is to be added. Please enter the ZP details."},
    {"MsgFCWords", "The fare calculation with the added taxes is longer than 256 characters. "
                   "Please shorten the fare calculation."},
    {"MsgTicketUnread", "The display of ticket %1 could not be read: it has no ticket header with "
                        "this number or no FARE row. Nothing will be filed. Display the ticket "
                        "again in the terminal, then open the exchange again."},
    {"MsgFareUnread", "The tax page of filed fare %1 could not be read (no FARE row). Nothing was "
                      "filed. Check the filed fare in the terminal, then choose it again."},
    {"MsgAmount", "%1 is not a plain amount: \"%2\". Type digits with at most one decimal point "
                  "(no commas, letters or signs). Nothing was sent."},
    {"MsgTaxCode", "The tax code \"%1\" is not two capital letters or digits. Nothing was sent."},
    {"MsgTaxSlots", "The host has 20 tax slots; tax %1 does not fit. Nothing was sent."},
    {"MsgCurrency", "The old ticket was paid in %1, but the new fare is in %2 with no equivalent "
                    "in %1: the fare difference cannot be worked out. Nothing was sent."},
    {"MsgNotEnded", "The new fare was filed, but the host did not end the transaction (ER). Check "
                    "the booking in the terminal before you go on; the exchange stops here."},
    {"MsgFOP",
     "With Multi FOP every form of payment needs its amount after \"$\" (for example CK$1500)."},
    {"MsgTC", "A tour code cannot be used together with an AI code or a VC code."},
    {"MsgAI", "A VC code needs an AI code. Please enter the AI code."},
    {"MsgPaidTaxScreen", "The host's paid-tax screen does not have the five rows of tax slots "
                         "after \"PAID TAXES\". Nothing was sent; check the screen in the "
                         "terminal, then press OK again to start the exchange afresh."},
    {"MsgEmdEndorsement",
     "The host's EMD refund screen has no ENDORSEMENT lines. Nothing was sent; check the screen in "
     "the terminal, then press OK again to start the exchange afresh."},
    {"MsgExchangeScreen",
     "The host's exchange screen is not laid out as the program knows it (%1). Nothing was sent "
     "and the exchange was dropped (IR); check the screen in the terminal, then press OK again to "
     "start the exchange afresh."},
    {"MsgUnknownAnswer",
     "The host answered the exchange screen with a screen the program does not "
     "know:#13#10%1#13#10Go on with the modifier entries and end the transaction anyway? No drops "
     "the exchange (IR) with nothing more entered."},
    {"MsgNoAnswer",
     "The host gave no answer to the exchange screen. Nothing more was entered and the exchange "
     "was dropped (IR); check the booking in the terminal before another try."},
    {"MsgMoneyChanged",
     "The host now shows:#13#10%2#13#10but before OK it showed:#13#10%1#13#10Go on with this "
     "amount? No drops the exchange (IR) with nothing more entered."},
    {"MsgMultiFopUnsent",
     "The forms of payment under Multi FOP go to the host only with an additional collection, and "
     "this exchange has none: they were not sent. The ticket keeps its form of payment."},
    {"MsgExchangeNotEnded",
     "The exchange was entered, but the host did not end the transaction (ER):#13#10%1#13#10Check "
     "the booking in the terminal before you go on."},
    {"ConfirmClearLog", "Clear the log? The host transactions of this session will no longer be in "
                        "it, nor in the log saved at the close."},
    {"MsgFareLeftFiled",
     "The exchange was not completed, but filed fare %1 of %2 now holds the manual fare the "
     "worksheet filed and saved. Price the booking again and file the fare anew before another "
     "try: the next worksheet would compare the taxes against this fare."},
    {"ExchangeOK",
     "The exchange is complete.#13#10Close Farovia now? (No: stay and reload the PNR.)"},
    {"JobVoid", "Void"},
    {"JobVoidByNumber", "Void by number"},
    {"JobRevalidation", "Revalidation"},
    {"JobExchange", "Exchange"},
    {"JobExchangeEstimate", "Exchange estimate"},
    {"JobRollback", "Rollback"},
    {"JobUpdate", "Program update"},
    {"OutcomeInProgress", "In progress"},
    {"OutcomeDone", "Done"},
    {"OutcomeRefused", "Refused"},
    {"OutcomeCancelled", "Cancelled"},
    {"OutcomeInterrupted", "Interrupted"},
    {"StepStarted", "the job was started; nothing was committed in the host yet."},
    {"StepVoidAsked", "the void entry (TRV) was sent; its answer never came back to Farovia."},
    {"StepRevalidationAsked",
     "the revalidation entry (TKRETS) was sent; its answer never came back to Farovia."},
    {"StepFareFiled",
     "the new fare was filed as a manual fare (filed fare %3), but the transaction was not ended."},
    {"StepFareSaved",
     "the manual fare was filed and its transaction ended; the exchange screen was not submitted."},
    {"StepExchangeSubmitted", "the host took the exchange screen, but the transaction was not "
                              "ended: the new ticket may not be issued."},
    {"StepExchangeEnded", "the exchange ended and the new ticket was issued."},
    {"StepRollbackAsked", "the rollback entries (FXALL, FQCCA, R.R+ER, ER) were being sent."},
    {"StepUpdateAsked", "the settings were being fetched and the updater started."},
    {"CheckStarted",
     "retrieve booking %2 (*R) and ignore (IR) anything left open before you start again."},
    {"CheckVoidAsked", "display ticket %1 (*TE/%1): void it again only if it is not VOID."},
    {"CheckRevalidationAsked",
     "display ticket %1 (*TE/%1) and check the coupon's dates before revalidating again."},
    {"CheckFareFiled",
     "the manual fare may be open and unsaved: display the filed fares (*FF), then end (ER) or "
     "ignore (IR) the transaction; price booking %2 again before a new exchange."},
    {"CheckFareSaved", "booking %2 holds the manual fare as filed fare %3: exchange ticket %1 from "
                       "it, or cancel that filed fare."},
    {"CheckExchangeSubmitted",
     "display the ticket list (*HTE) of booking %2: if no new ticket replaces %1, ignore (IR) and "
     "start the exchange again; if one does, tell the customer and do not exchange again."},
    {"CheckExchangeEnded", "display the ticket list (*HTE) of booking %2 to see the new ticket."},
    {"CheckRollbackAsked", "retrieve booking %2 (*R) and check its filed fares (*FF)."},
    {"CheckUpdateAsked", "start Farovia again and check its version; Patcher.log beside the "
                         "program tells what the updater did."},
    {"MsgJobInterrupted",
     "Farovia stopped in the middle of a job (started %1):#13#10%2 - booking %3, ticket %4, "
     "%5.#13#10Last step done: %6#13#10Check in the terminal: %7"},
    {"MsgWorkRecordUnwritable",
     "The work record %1 cannot be written (%2).#13#10Your jobs go on, and the log keeps every "
     "entry; the record will miss them until the file can be written."},
    {"MsgWorkRecordSetAside", "The file %1 was not a work record: it is kept under that name, and "
                              "a new record was started in %2."},
    {"ExchangeCollected", "Collected %1 %2 from the customer - new ticket %3"},
    {"ExchangeRefunded", "Refunded %1 %2 to the customer - new ticket %3"},
    {"ExchangeEven", "Even exchange: nothing collected or refunded - new ticket %1"},
    {"ExchangeNewTicketUnknown", "not in the booking's ticket list"},
    {"ExchangeNewTicketPending", "being read"},
    {"CustomerPays", "Customer pays %1 %2 (fee included)"},
    {"CustomerReceives", "Customer receives %1 %2 (fee included)"},
    {"CustomerEven", "Customer pays and receives nothing (fee included)"},
    {"WorkAll", "(all)"},
    {"WorkThisDesk", "This desk"},
    {"WorkAllDesks", "All desks"},
    {"WorkReportTitle", "Farovia - work from %1 to %2"},
    {"WorkTotals", "%1: collected %2, refunded %3, fees %4 (%5 exchanges)"},
    {"WorkChooseExchange", "Choose a line of an exchange first."},
    {"WorkColStarted", "Started"},
    {"WorkColKind", "Job"},
    {"WorkColOutcome", "Outcome"},
    {"WorkColBooking", "Booking"},
    {"WorkColPassenger", "Passenger"},
    {"WorkColTicket", "Ticket"},
    {"WorkColNewTicket", "New ticket"},
    {"WorkColCoupons", "Coupons"},
    {"WorkColCurrency", "Currency"},
    {"WorkColCollected", "Fare collected"},
    {"WorkColRefunded", "Fare refunded"},
    {"WorkColTaxesCollected", "Taxes collected"},
    {"WorkColTaxesRefunded", "Taxes refunded"},
    {"WorkColFee", "Fee"},
    {"WorkColTotal", "Customer pays (+) / receives (-)"},
    {"WorkColPayment", "Form of payment"},
    {"WorkColStep", "Last step"},
    {"WorkColHostLine", "Host's answer"},
    {"WorkColHost", "Host"},
    {"WorkColDesk", "Desk"},
    {"SummaryTitle", "Ticket exchange summary"},
    {"SummaryDate", "Date"},
    {"SummaryBooking", "Booking"},
    {"SummaryPassenger", "Passenger"},
    {"SummaryOldTicket", "Old ticket"},
    {"SummaryNewTicket", "New ticket"},
    {"SummaryOldFare", "Old fare"},
    {"SummaryNewFare", "New fare"},
    {"SummaryFareCollected", "Fare difference collected"},
    {"SummaryFareRefunded", "Fare difference refunded"},
    {"SummaryFareDifference", "Fare difference"},
    {"SummaryTaxCollected", "Tax collected"},
    {"SummaryTaxRefunded", "Tax refunded"},
    {"SummaryFee", "Reissue fee"},
    {"SummaryTotalCollected", "Total collected"},
    {"SummaryTotalRefunded", "Total refunded"},
    {"SummaryTotalEven", "Total (even exchange)"},
    {"SummaryPayment", "Form of payment"},
};

// Takes the text by value so the replacement works on its own copy. For example, "Void this
// ticket?#13#10A voided ticket cannot be restored." comes back as two lines joined by "\r\n".
QString WithLineBreaks(QString text) {
    // The match is case-sensitive and needs the whole six-character sequence, so a lone "#13" or
    // "#10" stays as text.
    text.replace(QStringLiteral("#13#10"), QStringLiteral("\r\n"));
    return text;
}

} // namespace

// Linear scan in table order, so the first row whose key matches wins. The text is decoded from
// UTF-8 with "#13#10" still in it; only MessageText turns that into a line break.
QString DesignMessageText(const QString& key) {
    for (const DesignMessage& m : kDesignMessages) {
        // The comparison ignores letter case, so a language file or caller that spells a key in
        // another case still finds the design text.
        if (key.compare(QLatin1String(m.key), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(m.text);
    }
    // An unknown key gives an empty QString, and MessageText passes that empty text on to its
    // caller unchanged.
    return {};
}

// Returns the keys in the table's own order, which is the order the language files use. Each key
// is returned as written in the table, with its own letter case.
QStringList DesignMessageKeys() {
    QStringList keys;
    // std::size counts the table's rows at compile time, so the list is allocated once for every
    // key.
    keys.reserve(static_cast<qsizetype>(std::size(kDesignMessages)));
    // One entry per row; the list is not deduplicated or sorted.
    for (const DesignMessage& m : kDesignMessages)
        keys.append(QLatin1String(m.key));
    return keys;
}

// The language file wins whenever it has the key at all. The table is only a fallback, so a
// language file can blank a message on purpose by giving the key an empty value.
QString MessageText(const IniFile& languageFile, const QString& key) {
    // Messages live only in this one section; a key set in any other section of the language file
    // is never consulted.
    const QString section = QStringLiteral("Const");
    // HasKey tells an absent key apart from a present but empty one, which Read alone cannot do
    // because its default is empty too. An absent key takes the design text, and so does a file
    // that reads as empty.
    if (!languageFile.HasKey(section, key))
        return WithLineBreaks(DesignMessageText(key));
    // HasKey has already confirmed the key, so Read returns the file's own value here, even an
    // empty one, and never its empty default.
    return WithLineBreaks(languageFile.Read(section, key));
}
