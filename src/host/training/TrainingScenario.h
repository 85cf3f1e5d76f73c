#pragma once

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The booking world of the training host, read from a scenario file (format: the README of
// data/scenarios). Everything the host shows is rendered from these records, and every host
// transaction (void, revalidation, end of transaction) changes them.
namespace training {

struct Office {
    QString pseudo = QStringLiteral("3TQ4"); // 4-character office code
    QString agent = QStringLiteral("AG");    // agent's sign, 2 characters
    QString city = QStringLiteral("TPE");    // office city
    QString iso = QStringLiteral("TW");      // country of the office
    QString iata = QStringLiteral("34312345");
};

struct Passenger {
    QString name; // SURNAME/GIVEN NAME TITLE
    bool infant = false;
};

// A flight as a booking's segment, a ticket's coupon and a filed fare's row each carry it.
struct FlightLeg {
    QString carrier;
    QString flight; // digits, printed right-aligned in four places
    QString bookingClass;
    QDate date;
    QString board, off;
    QString time; // departure, HHMM

    // The leg alone, to be copied from or to a segment, a coupon or a fare row.
    FlightLeg& Leg() { return *this; }
    const FlightLeg& Leg() const { return *this; }
};

struct Segment : FlightLeg {
    QString status = QStringLiteral("HK");
    int seats = 1;
    QString arrival; // HHMM
    int arrivalDayOffset = 0;
};

struct Coupon : FlightLeg {
    QString status = QStringLiteral("OPEN"); // four characters: OPEN, ARPT, USED, FLWN, VOID...
    QString segmentStatus = QStringLiteral("OK"); // ST column: OK, NS (infant without seat)...
    QString fareBasis;
    QString nvb, nva; // DDMMM, empty when not set
};

struct Tax {
    QString code;
    QString amount; // as printed, in the currency of payment
    bool paid = false;
};

// Where a ticket issued in exchange was first issued: the "*ORIG ISSUE*" line of the exchange
// screen as filed.
struct OriginalIssue {
    QString ticket;   // 13 digits
    QString cityPair; // origin and destination, "TPETPE"
    QString city;     // city of the issuing office
    QString date;     // DDMMMYY
    QString iata;     // agency number, seven digits
};

struct Ticket {
    QString number; // 13 digits, the first booklet
    QString name;
    QDate issued;
    QString fop = QStringLiteral("CASH");
    QString plating;            // validating carrier, defaults to the first coupon's carrier
    QString pseudo;             // issuing office, defaults to the scenario's office
    bool voidNeedsTrve = false; // the plain void entry is refused; "TRVE/" voids it
    bool inPnr = true;          // listed by the PNR's electronic ticket list
    QList<Coupon> coupons;      // four per booklet; more than four make a conjunction ticket
    QString fareCurrency, fareAmount;
    QString equivCurrency, equivAmount; // empty unless paid in another currency
    QString currency; // currency of payment when the fare row shows none (an IT fare)
    QList<Tax> taxes;
    bool compactXt = true; // itemised taxes after "XT " as "60ZR5638YQ" or "TWD60ZR TWD5638YQ"
    QStringList endorsements;
    QString fareCalc; // up to and including the rate of exchange; " XT ..." is added
    QString recordLocator;
    QString airlineCarrier, airlineLocator;
    bool nonExchangeable = false; // the plating carrier refuses a reissue
    bool origFopShown = true;     // the exchange screen's ORIG FOP field shows the FOP
    // The host answers the exchange screen's submission with this text alone, without the
    // screen; empty for the usual answers.
    QString submissionRefusal;
    // A ticket issued in exchange: further forms of payment (after `fop`), the ticket it
    // replaced, where that one was first issued, and a residual value left as a document.
    QStringList moreFops;
    QString exchangedFrom;
    OriginalIssue originalIssue;
    QString residual;            // "EMD TWD 1800", "MCO TWD 1800"; empty when none
    QString residualEndorsement; // of the EMD

    int Booklets() const { return int((coupons.size() + 3) / 4); }
    // The number of booklet `index` (0 for the first): the ticket number plus the index.
    QString BookletNumber(int index) const;
    bool IsVoid() const;
    // The currency in which the ticket was paid (taxes and total are in it).
    QString PaymentCurrency() const;
};

// Tax slots of a manual fare's tax screen.
constexpr int kTaxSlots = 20;
// The longest fare calculation a manual fare holds before "END ROE".
constexpr int kFareCalcLimit = 250;

// A row of a filed fare's manual-fare screen: an air segment, or a surface segment (ARNK) over
// which the passenger travels by other means.
// The leg of an ARNK row holds only its cities.
struct FareSegment : FlightLeg {
    int number = 0;       // the booking's segment number, printed in column 64; 0 for ARNK
    bool surface = false; // ARNK: only the city where the surface sector begins is printed
    QString mark;         // column 1: "X" (connection) or "O" (stopover) at the row's city
    QString status = QStringLiteral("OK"); // ST column
    QString fareBasis;
    QString designator; // ticket designator, printed after the fare basis and a "/"
    QString nvb, nva;   // DDMMM, empty when not set
    QString baggage;    // free baggage allowance: "20K", "1PC", "NIL"
};

// A filed fare as priced for one passenger: what the manual-fare screens show, what the
// fare-build updates change, and what filing the manual fare keeps.
struct FareBuild {
    bool manual = false; // filed by hand ("FBF", "FBFALL") rather than by the fare quote
    QList<FareSegment> segments;
    QString destination; // the final destination, printed on the row after the segments
    QString fareCalc;    // the fare calculation up to "END ROE"
    QString roe;         // rate of exchange, printed after "END ROE"
    QString fareCurrency, fareAmount;
    QString equivCurrency, equivAmount; // empty when the fare is paid in its own currency
    QList<Tax> taxes;                   // kTaxSlots slots; a free slot has an empty code
    QString pfc;                        // passenger facility charge details of an XF tax
    QString zp;                         // breakdown of a ZP tax, the text after "ZP"
    QString totalAmount;                // as last worked out ("FBUTTL/")
    bool totalUpdated = true;           // false after a change of the fare or the taxes

    // Empty for a fare with neither (one filed by hand may have no calculation).
    QString FareCalcWithRate() const {
        if (fareCalc.isEmpty() && roe.isEmpty())
            return {};
        return fareCalc + QStringLiteral("END ROE") + roe;
    }
    // The currency and amount the passenger pays: the equivalent when there is one.
    QString PaidCurrency() const;
    QString PaidAmount() const;
    // The sum of the taxes that carry an amount (an EXEMPT tax counts nothing).
    QString TaxSum() const;
    // Works out the total again: the amount paid plus the taxes.
    void UpdateTotal();
};

struct FiledPassenger {
    int number = 0; // the passenger's number within the filed fare
    QString name;   // as in the booking
    QString text;   // shown in columns 49-63 of the passenger's row; empty for none
    FareBuild fare;
};

// A fare filed in the booking (a stored fare quote): its passengers, each with the fare as
// priced for them, the ticketing modifiers and the forms of payment of its payment screen.
struct FiledFare {
    int number = 0; // 1 to 9
    QDate filed;
    QString modifiers;   // ticketing modifier items separated by "/"
    QStringList payment; // forms of payment of the "*MR" screen, at most three
    // Kinds of modifier items ("EB", "Z", ...) the plating carrier does not let the agent change.
    QStringList lockedModifiers;
    // The document a refund on exchange may be left on: "EMD", "MCO", or empty for none.
    QString refundDocument;
    // "*FBTAX" of the fare's manual fare answers this text alone instead of the tax screen;
    // empty for the tax screen.
    QString taxScreenRefusal;
    QList<FiledPassenger> passengers;

    // Filed by hand for at least one passenger: the display marks the fare "FB".
    bool Manual() const;
    FiledPassenger* Passenger(int number);
};

struct Pnr {
    QString recordLocator; // six characters; empty for a booking not yet filed
    QString newRecordLocator = QStringLiteral("T7RN4G"); // given when the booking is filed
    QDate created;
    QList<Passenger> passengers;
    QList<Segment> segments;
    QStringList phones;
    QStringList remarks;
    QList<FiledFare> filedFares;
    QString receivedFrom; // "R." of the transaction in progress

    FiledFare* FiledFareNumber(int number);
};

struct Scenario {
    QString title;
    QString description;
    bool signedOut = false;
    Office office;
    bool hasPnr = false;
    Pnr pnr;
    QList<Ticket> tickets;
    // The number the host gives the next ticket it issues; empty: the next free number after
    // the highest of the airline's tickets in the scenario.
    QString newTicketNumber;
};

// Forms of the values a fare build holds; the scenario checker and the host's fare-build
// updates accept the same.
inline const QString kFareBasisForm = QStringLiteral("[A-Z0-9]{1,15}");
inline const QString kDesignatorForm = QStringLiteral("[A-Z0-9]{1,10}");
inline const QString kBaggageForm = QStringLiteral("\\d{1,2}K|\\dPC|NIL");
inline const QString kStopoverForm = QStringLiteral("[XO]");
inline const QString kTaxCodeForm = QStringLiteral("[A-Z][A-Z0-9]");
// An amount of the fare row of the tax screen (nine columns).
inline const QString kFareAmountForm = QStringLiteral("\\d{1,9}|\\d{1,6}\\.\\d{1,2}");
// An amount of a tax slot (eight columns); an exempted tax shows EXEMPT.
inline const QString kTaxAmountForm = QStringLiteral("\\d{1,8}|\\d{1,5}\\.\\d{1,2}|EXEMPT");
inline const QString kRoeForm = QStringLiteral("\\d{1,6}(\\.\\d{1,6})?");
// The fare basis field of a segment row: the fare basis and, after a "/", the designator.
QString FareBasisField(const FareSegment& segment);
// Whether the whole text is in the form (a regular expression).
bool IsInForm(const QString& text, const QString& form);
// The item of a ticketing modifier text that asks for the payment screen.
bool ModifiersAskForPayment(const QString& modifiers);

// Reads a scenario; dates written relative to `today` ("TODAY", "TODAY+20", "TODAY-3") become
// real dates. Every problem found is described in `problems` (when given); the result holds what
// could be read.
Scenario ReadScenario(const QJsonObject& json, QDate today, QStringList* problems = nullptr);

// A date as the host prints it: "09DEC24"; and without the year: "09DEC".
QString HostDate(QDate date);
QString DayMonth(QDate date);
// A date typed by the agent: day (one or two digits), month, optional two-digit year
// ("5JAN", "15JAN", "15JAN25"). Gives the "DDMMM" form, or an empty text when not a date.
QString ReadDayMonth(const QString& text);

// Sums amounts written as decimal texts (digits, at most two decimals) exactly, with the
// program's amount type; the result has as many decimals as the most precise of them. Empty when
// one of them is not such a number, or when an amount or the sum is beyond the range of the
// amount type (about 9.2 million million).
QString SumAmounts(const QStringList& amounts);

} // namespace training
