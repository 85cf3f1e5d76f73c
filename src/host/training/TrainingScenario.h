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

struct Segment {
    QString carrier;
    QString flight; // digits, printed right-aligned in four places
    QString bookingClass;
    QDate date;
    QString board, off;
    QString status = QStringLiteral("HK");
    int seats = 1;
    QString departure, arrival; // HHMM
    int arrivalDayOffset = 0;
};

struct Coupon {
    QString status = QStringLiteral("OPEN"); // four characters: OPEN, ARPT, USED, FLWN, VOID...
    QString carrier;
    QString flight;
    QString bookingClass;
    QDate date;
    QString board, off;
    QString time;                                 // departure, HHMM
    QString segmentStatus = QStringLiteral("OK"); // ST column: OK, NS (infant without seat)...
    QString fareBasis;
    QString nvb, nva; // DDMMM, empty when not set
};

struct Tax {
    QString code;
    QString amount; // as printed, in the currency of payment
    bool paid = false;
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

    int Booklets() const { return int((coupons.size() + 3) / 4); }
    // The number of booklet `index` (0 for the first): the ticket number plus the index.
    QString BookletNumber(int index) const;
    bool IsVoid() const;
    // The currency in which the ticket was paid (taxes and total are in it).
    QString PaymentCurrency() const;
};

struct Pnr {
    QString recordLocator; // six characters; empty for a booking not yet filed
    QString newRecordLocator = QStringLiteral("T7RN4G"); // given when the booking is filed
    QDate created;
    QList<Passenger> passengers;
    QList<Segment> segments;
    QStringList phones;
    QStringList remarks;
};

struct Scenario {
    QString title;
    QString description;
    bool signedOut = false;
    Office office;
    bool hasPnr = false;
    Pnr pnr;
    QList<Ticket> tickets;
};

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

// Sums amounts written as decimal texts; the result has as many decimals as the most precise
// of them. Empty when one of them is not a number.
QString SumAmounts(const QStringList& amounts);

} // namespace training
