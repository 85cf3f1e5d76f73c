#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The exchange worksheet's sums and choices, apart from its widgets: the filed fares of the
// passenger, the fare difference, the tax totals, the XF/ZP flags and the total paid value.
// Amounts are texts as the fields hold them; an empty or unreadable text counts as 0, and every
// result is written with the country's amount format ("0", "0.00", …).

// --- the filed fares of the booking ("*FF")

// A fare of the ticket's passenger: the filed-fare number (one character) and the passenger's
// number within that fare.
struct FiledFareChoice {
    QString fareNo;
    QString passengerNo;
    bool operator==(const FiledFareChoice&) const = default;
};

// An item of the other-passenger menu: fare number, " - " and the passenger as listed; the tag
// is the passenger's number within the fare.
struct PassengerMenuItem {
    QString caption;
    int tag = 0;
    bool operator==(const PassengerMenuItem&) const = default;
};

struct FiledFareList {
    QList<FiledFareChoice> fares;  // the ticket's passenger's, in the host's order
    QList<PassengerMenuItem> menu; // every passenger of every filed fare
    QStringList logLines;          // per passenger line: its name, then the ticket's passenger
};

// Reads the "*FF" answer. "FQ"/"FB" lines name the current fare (their third character); a
// " P" line is a passenger of it: its first 48 characters, or its first 31 when columns 49-63
// hold text, with the name from the sixth character, trimmed. A name equal to `passenger`
// letter for letter is the ticket's passenger. A screen's leading start-of-message tag and a
// short row's end-of-row tag are not part of the line's text.
FiledFareList ListFiledFares(const QStringList& responseLines, const QString& passenger);

// The fare number and the passenger's number of a menu item's caption: the first character and
// the passenger as listed from the tenth character.
QString MenuFareNo(const QString& caption);
QString MenuPassenger(const QString& caption);

// --- the fare difference

struct FareFields {
    QString oldFareCurrency; // edOldFareCur
    QString farePaid;        // edFarePaid
    QString oldEqvCurrency;  // edOldEqvCur
    QString oldEqvFare;      // edOldEqvFare
    QString newFareCurrency; // edNewFareCur
    QString newFare;         // edNewFare
    QString eqvFareCurrency; // edEqvFareCur
    QString eqvFare;         // edEqvFare
};

struct FareDifference {
    QString refund; // old minus new when old is greater, else empty
    QString coll;   // new minus old when new is greater, else empty
    bool operator==(const FareDifference&) const = default;
};

// The old fare is the equivalent paid when there is one, else the fare paid; the new fare is
// the one in the same currency (new fare, else new equivalent), or 0 when neither is.
FareDifference CompareFares(const FareFields& fields, const QString& amountFormat);

// --- totals

// The sum of the amounts, formatted.
QString SumAmounts(const QStringList& amounts, const QString& amountFormat);
// The new taxes' sum plus the additional collection, formatted.
QString TotalWithCollection(const QStringList& newTaxAmounts, const QString& addColl,
                            const QString& amountFormat);

// What the old ticket was worth, as the confirmation shows it: the paid currency followed at
// once by the amount paid (the equivalent when there is one) plus the refundable taxes less
// the admin fee.
QString TotalValue(const FareFields& fields, const QString& totalRefundTax, const QString& fee,
                   const QString& amountFormat);

// What the customer pays (a positive amount) or receives (a negative one) for the exchange: the
// fare difference collected and the new taxes, less the fare difference refunded and the
// refundable taxes, plus the reissue fee; formatted. Throws AmountError beyond the range.
QString CustomerBalance(const QString& collected, const QString& newTaxes, const QString& refunded,
                        const QString& refundedTaxes, const QString& fee,
                        const QString& amountFormat);

// --- the XF (PFC) and ZP taxes

struct TaxFlags {
    bool originalHasXF = false;
    bool originalHasZP = false;
    bool newHasXF = false;
    bool newHasZP = false;
    // What the issue will do with them.
    bool DelPFC() const { return originalHasXF && !newHasXF; }
    bool DelZP() const { return originalHasZP && !newHasZP; }
    bool AddPFC() const { return newHasXF; }
    bool AddZP() const { return newHasZP; }
};
TaxFlags ReadTaxFlags(const QStringList& originalCodes, const QStringList& newCodes);

// --- the fare calculation's length as the host counts it: the text without the blanks around
// it (they are not filed), 2 for each line break (CR LF). The worksheet's count beside the memo
// and the length check before the filing both count this way.
int FareCalcLength(const QString& memoText);

// --- joins two pages of one host answer as the conversation does: continuation lines dropped,
// the second page's repeated top lines dropped until its first new line.
QStringList JoinPages(const QStringList& first, const QStringList& second);
