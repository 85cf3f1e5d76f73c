// The old ticket read off the host's "*TE/" display for the exchange worksheet: form of payment,
// fare, equivalent, the currency of payment and the original taxes, boxed and itemised after
// "XT"; and the check for a fare paid that is text (IT, BT).
#include "exchange/TicketDisplayReader.h"

#include "core/ScreenText.h"
#include "host/training/TrainingScreens.h"

#include <QtTest>

// Mismatches read as the fields.
char* toString(const TaxItem& t) {
    // Quotes both the code and the amount, so an empty code or amount is visible in a mismatch.
    return QTest::toString(QStringLiteral("{'%1' '%2'}").arg(t.code, t.amount));
}
// Prints every field the comparison covers, so a failing row shows which field differs.
char* toString(const OriginalTicket& t) {
    QStringList taxes;
    for (const TaxItem& x : t.taxes)
        taxes.append(QStringLiteral("'%1' '%2'").arg(x.code, x.amount));
    return QTest::toString(
        QStringLiteral("{ticket='%1' fareRow=%2 ").arg(t.ticketNumber).arg(t.fareRow) +
        QStringLiteral("fop='%1' fare='%2' '%3' equiv='%4' '%5' new='%6' '%7' paidIn='%8' "
                       "taxes=[%9]}")
            .arg(t.fop, t.fareCurrency, t.farePaid, t.equivCurrency, t.equivFare, t.newFare,
                 t.newFareCurrency, t.originalCurrency, taxes.join(QStringLiteral(", "))));
}

Q_DECLARE_METATYPE(OriginalTicket)
Q_DECLARE_METATYPE(QList<TaxItem>)
Q_DECLARE_METATYPE(training::Ticket)

namespace {

QString L(const char* text) {
    return QString::fromLatin1(text);
}

TaxItem Tax(const char* code, const char* amount) {
    return {L(code), L(amount)};
}

// A row the host filled to the screen's 64 columns.
QString Full(const char* text) {
    // leftJustified pads with blanks to 64 columns and leaves longer text untruncated.
    return L(text).leftJustified(64);
}

// The fare calculation as the host prints it: pieces of 51 characters, the first on a row of
// its own, the others on rows padded to 64 columns.
QStringList FareCalc(const char* text) {
    // A 120-character text gives three rows: 51 characters unpadded, then 51 and 18, each padded
    // to 64. Only padded rows count as full.
    const QString calc = L(text);
    QStringList rows;
    for (qsizetype at = 0; at < calc.size(); at += 51) {
        const QString piece = calc.mid(at, 51);
        rows << (at == 0 ? piece : piece.leftJustified(64));
    }
    return rows;
}

// The display down to the blank row above the fare row, as the ticket view holds it.
const QStringList kTop = {
    Full("TKT: 232 2401 234567     NAME: TAN/AHMAD MR"),
    L(" "),
    L("ISSUED: 02JUN25          FOP:CASH"),
    L("PSEUDO: 3TQ4  PLATING CARRIER: CA  ISO: MY  IATA: 34312345"),
    L("   USE  CR FLT  CLS  DATE BRDOFF TIME  ST F/B        FARE   CPN"),
    L("   OPEN CA  872  Y  10DEC KULSZX  0800 OK YOW                1"),
    L(" "),
};

// Box 3 is XT, 341.00, which the itemised YQ 18.00 and YR 323.00 make up.
const QString kMyrFare = L("FARE MYR  1550.00 TAX    65.00MY TAX     3.90D8 TAX   341.00XT ");
const QString kMyrTotal = L("TOTAL MYR  1959.90");
const QString kEndorsement = L("NONREF/NONEND/CA ONLY");
// Exactly 51 characters ending at "18.00YQ"; YR follows on the next row.
const QString kMyrCalc = L("KUL CA SZX 381.35 NUC381.35END ROE4.0645 XT 18.00YQ");
// A full 64-column row that is still never taken as part of the fare calculation.
const QString kRloc = Full("RLOC 1G K2QZ7M    CA NX4PQ2");

// Rows a ticket view could hold after the display; read only if the reading went on.
const QStringList kAfterDisplay = {
    L("ISSUED: 03JUN25          FOP:CHECK"),
    L("KUL CA SZX 99.00 NUC99.00END ROE4.0645 XT 7.00ZZ"),
};

QStringList TicketView(const QStringList& fromFareRow) {
    return kTop + fromFareRow;
}

// A ticket paid in its fare currency, with no equivalent.
OriginalTicket Paid(const char* currency, const char* fare, const QList<TaxItem>& taxes) {
    // With no equivalent, the new fare and the currency of payment are the fare and its currency.
    // fareRow marks that a fare row was found.
    OriginalTicket t;
    t.ticketNumber = L("2322401234567");
    t.fareRow = true;
    t.fop = L("CASH");
    t.fareCurrency = L(currency);
    t.farePaid = L(fare);
    t.newFare = L(fare);
    t.originalCurrency = L(currency);
    t.taxes = taxes;
    return t;
}

const QList<TaxItem> kMyrBoxes = {Tax("MY", "65.00"), Tax("D8", "3.90")};
// Boxed taxes come first in box order, then the itemised ones in the order printed.
const QList<TaxItem> kMyrAll = kMyrBoxes + QList<TaxItem>{Tax("YQ", "18.00"), Tax("YR", "323.00")};

} // namespace

class TestTicketDisplayReader : public QObject {
    Q_OBJECT
  private slots:
    void readTicketDisplay_data();
    void readTicketDisplay();
    void readItemisedTaxes_data();
    void readItemisedTaxes();
    void readsTrainingHostDisplay_data();
    void readsTrainingHostDisplay();
    void farePaidIsText_data();
    void farePaidIsText();
};

void TestTicketDisplayReader::readTicketDisplay_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<OriginalTicket>("expected");

    // The row after the calculation is 64 columns wide, so it is appended and supplies YR 323.00.
    QTest::newRow("MYR fare, compact XT continued on a full row")
        << TicketView({kMyrFare, kMyrTotal, kEndorsement, kMyrCalc, Full("323.00YR"), kRloc})
        << Paid("MYR", "1550.00", kMyrAll);

    // No box is XT, so the "XT 100YQ200YR" row is ignored and only the three boxes are taken.
    QTest::newRow("three boxes none XT: the fare calculation is not read")
        << TicketView({L("FARE TWD    25000 TAX      500TW TAX     1200YQ TAX      300SG"),
                       L("TOTAL TWD    27000"), kEndorsement,
                       L("TPE CI FRA405.00CI TPE405.00NUC810.00END ROE30.861"),
                       Full("XT 100YQ200YR"), kRloc})
        << Paid("TWD", "25000", {Tax("TW", "500"), Tax("YQ", "1200"), Tax("SG", "300")});

    // With XT in box 2, box 3's D8 is kept and still comes before the itemised taxes.
    QTest::newRow("XT in box 2: box 3 kept, then the itemised taxes")
        << TicketView({L("FARE MYR  1550.00 TAX    65.00MY TAX   341.00XT TAX     3.90D8"),
                       kMyrTotal, kEndorsement, kMyrCalc, Full("323.00YR"), kRloc})
        << Paid("MYR", "1550.00", kMyrAll);

    {
        // Paid in TWD for a USD fare: the itemised taxes are written in TWD; an item in the
        // fare currency is not one of them.
        OriginalTicket t = Paid("USD", "500.00",
                                {Tax("TW", "500"), Tax("US", "480"), Tax("YQ", "320"),
                                 Tax("YR", "300"), Tax("XA", "100")});
        t.equivCurrency = L("TWD");
        t.equivFare = L("15000");
        t.newFare = L("15000");
        t.newFareCurrency = L("TWD");
        t.originalCurrency = L("TWD");
        // EQUIV sits two rows below the fare row, with TOTAL between them. The AY item in USD is
        // dropped; the PD and TWD items are kept.
        QTest::newRow("equivalent row: paid in the equivalent currency, spaced XT")
            << TicketView(
                   QStringList{L("FARE USD   500.00 TAX      500TW TAX      480US TAX      720XT"),
                               L("TOTAL TWD    16700"), L("EQUIV TWD    15000"), kEndorsement} +
                   FareCalc("TPE CI LAX500.00NUC500.00END ROE1.00 XT TWD320YQ "
                            "TWD300YR USD3.20AY PD100XA") +
                   QStringList{kRloc})
            << t;
    }

    // Here EQUIV sits directly under the fare row, so the equivalent fields stay empty.
    QTest::newRow("equivalent row not two below the fare row is not read")
        << TicketView({L("FARE USD   500.00 TAX      500TW TAX      480US"),
                       L("EQUIV TWD    15000"), L("TOTAL TWD    15980"), kRloc})
        << Paid("USD", "500.00", {Tax("TW", "500"), Tax("US", "480")});

    {
        // The fare row's currency is blank and the fare is "IT". The FOP text comes back without
        // the row's trailing blanks.
        OriginalTicket t = Paid(
            "TWD", "IT", {Tax("TW", "500"), Tax("YQ", "1200"), Tax("YQ", "200"), Tax("YR", "100")});
        t.fop = L("CCVI4111111111111111/1225*E");
        // The fare calculation here is a short row holding the whole XT list, and TWD comes from
        // the TOTAL row.
        QTest::newRow("blank fare currency taken from the total row")
            << QStringList{kTop.at(0),
                           L(" "),
                           L("ISSUED: 02JUN25          FOP:CCVI4111111111111111/1225*E  "),
                           kTop.at(3),
                           kTop.at(4),
                           kTop.at(5),
                           L(" "),
                           L("FARE           IT TAX      500TW TAX     1200YQ TAX      300XT"),
                           L("TOTAL TWD       IT"),
                           L("TPE CI FRA/IT END ROE30.861 XT 200YQ100YR"),
                           kRloc}
            << t;
    }

    // The fare row already named TWD, so TOTAL USD does not change the currency.
    QTest::newRow("total row ignored once the fare row gave a currency")
        << TicketView({L("FARE TWD    25000 TAX      500TW TAX     1200YQ TAX      300SG"),
                       L("TOTAL USD      850"), kRloc})
        << Paid("TWD", "25000", {Tax("TW", "500"), Tax("YQ", "1200"), Tax("SG", "300")});

    // The appended row starts with a blank, and compact reading stops at that blank after
    // "18.00YQ".
    QTest::newRow("compact XT with a blank between two taxes gives the first")
        << TicketView({kMyrFare, kMyrTotal, kEndorsement,
                       L("KUL CA SZX 381.35 NUC381.35END ROE4.0645 XT 18.00YQ"), Full(" 323.00YR"),
                       kRloc})
        << Paid("MYR", "1550.00", kMyrBoxes + QList<TaxItem>{Tax("YQ", "18.00")});

    // "323.00YR" is unpadded, so it is not appended and YR is lost.
    QTest::newRow("continuation row shorter than 64 columns not appended")
        << TicketView({kMyrFare, kMyrTotal, kEndorsement, kMyrCalc, L("323.00YR"), kRloc})
        << Paid("MYR", "1550.00", kMyrBoxes + QList<TaxItem>{Tax("YQ", "18.00")});

    QTest::newRow("RLOC row never appended")
        << TicketView({kMyrFare, kMyrTotal, kEndorsement, kMyrCalc, kRloc})
        << Paid("MYR", "1550.00", kMyrBoxes + QList<TaxItem>{Tax("YQ", "18.00")});

    // A padded row with no XT, used to push the XT row further down.
    const QString longRouting = Full("Q KULSZX10.00 Q SZXKUL10.00 Q KULSZX10.00 Q SZXKUL10");
    // Four such rows sit between the calculation row and the XT row, and the XT is still read.
    QTest::newRow("XT on the fifth following row is read")
        << TicketView({kMyrFare, kMyrTotal, L("KUL CA SZX 381.35 NUC381.35END ROE4.0645"),
                       longRouting, longRouting, longRouting, longRouting,
                       Full("XT 18.00YQ323.00YR"), kRloc})
        << Paid("MYR", "1550.00", kMyrAll);
    // One more row in between puts the XT out of reach, leaving only the boxes.
    QTest::newRow("XT on the sixth following row is not")
        << TicketView({kMyrFare, kMyrTotal, L("KUL CA SZX 381.35 NUC381.35END ROE4.0645"),
                       longRouting, longRouting, longRouting, longRouting, longRouting,
                       Full("XT 18.00YQ323.00YR"), kRloc})
        << Paid("MYR", "1550.00", kMyrBoxes);

    // The calculation starts on the second, full-width row; the taxes run on into the third.
    QTest::newRow("calculation starting on a full row, taxes across the row break")
        << TicketView(QStringList{L("FARE MYR  1550.00 TAX    65.00MY TAX     3.90D8 TAX   "
                                    "395.00XT"),
                                  kMyrTotal, kEndorsement} +
                      FareCalc("KUL CA SZX 381.35 CA PEK 120.00 CA SHA 99.00 CA KUL 250.00 "
                               "NUC850.35END ROE4.0645 XT 18.00YQ323.00YR12.00AB13.00AC14.00AD"
                               "15.00AE") +
                      QStringList{kRloc})
        << Paid("MYR", "1550.00",
                kMyrAll + QList<TaxItem>{Tax("AB", "12.00"), Tax("AC", "13.00"), Tax("AD", "14.00"),
                                         Tax("AE", "15.00")});

    // The text splits into a 51-character first row and two padded rows. The items run across both
    // breaks and are read whole.
    QTest::newRow("itemised taxes over three rows")
        << TicketView(QStringList{L("FARE MYR  1550.00 TAX    65.00MY TAX     3.90D8 TAX   "
                                    "449.00XT"),
                                  kMyrTotal, kEndorsement} +
                      FareCalc("KUL CA SZX 381.35 NUC381.35END ROE4.0645 XT 18.00YQ323.00YR"
                               "12.00AB13.00AC14.00AD15.00AE16.00AF17.00AG18.00AH") +
                      QStringList{kRloc})
        << Paid("MYR", "1550.00",
                kMyrAll + QList<TaxItem>{Tax("AB", "12.00"), Tax("AC", "13.00"), Tax("AD", "14.00"),
                                         Tax("AE", "15.00"), Tax("AF", "16.00"), Tax("AG", "17.00"),
                                         Tax("AH", "18.00")});

    // The endorsement row sits where the calculation might be. It has no XT, so the search moves
    // on and finds kMyrCalc.
    QTest::newRow("calculation matched again on a later line when the first has no XT")
        << TicketView({kMyrFare, kMyrTotal, L("NONREF NON END NON RERTE"), kMyrCalc,
                       Full("323.00YR"), kRloc})
        << Paid("MYR", "1550.00", kMyrAll);

    // After PD or MYR the item is kept. The SGD item is dropped.
    QTest::newRow("spaced XT: PD items and items in the currency of payment")
        << TicketView(QStringList{kMyrFare, kMyrTotal, kEndorsement} +
                      FareCalc("KUL CA SZX 381.35 NUC381.35END ROE4.0645 XT PD18.00YQ "
                               "MYR323.00YR SGD5.00SG") +
                      QStringList{kRloc})
        << Paid("MYR", "1550.00", kMyrAll);

    // kAfterDisplay's FOP:CHECK and its ZZ tax do not appear, so nothing after the itemised taxes
    // is read.
    QTest::newRow("reading ends after the itemised taxes")
        << TicketView(
               QStringList{kMyrFare, kMyrTotal, kEndorsement, kMyrCalc, Full("323.00YR"), kRloc} +
               kAfterDisplay)
        << Paid("MYR", "1550.00", kMyrAll);

    // A bare "XT " yields no items, and again nothing after it is read.
    QTest::newRow("XT with nothing after it: no itemised taxes, reading ends")
        << TicketView(QStringList{kMyrFare, kMyrTotal, kEndorsement,
                                  L("KUL CA SZX 381.35 NUC381.35END ROE4.0645 XT "), kRloc} +
                      kAfterDisplay)
        << Paid("MYR", "1550.00", kMyrBoxes);

    {
        // Without a fare row only the ticket number, with its blanks removed, and the FOP are
        // filled; fareRow stays false.
        OriginalTicket t;
        t.ticketNumber = L("2322401234567");
        t.fop = L("CASH");
        QTest::newRow("display without a fare row")
            << TicketView({kEndorsement, kMyrCalc, Full("323.00YR"), kRloc}) << t;
        // A TOTAL row still supplies the fare currency and the currency of payment without a fare
        // row.
        t.fareCurrency = L("MYR");
        t.originalCurrency = L("MYR");
        QTest::newRow("display without a fare row, total row gives the currency")
            << TicketView({kMyrTotal, kEndorsement, kMyrCalc, Full("323.00YR"), kRloc}) << t;
    }

    // A box past the end of the row, or blank, holds no tax.
    QTest::newRow("fare row ending after box 1: no further taxes")
        << TicketView({L("FARE TWD    25000 TAX      500TW"), L("TOTAL TWD    25500"), kRloc})
        << Paid("TWD", "25000", {Tax("TW", "500")});
    QTest::newRow("fare row ending after box 2: no third tax")
        << TicketView({L("FARE TWD    25000 TAX      500TW TAX     1200YQ"),
                       L("TOTAL TWD    26700"), kRloc})
        << Paid("TWD", "25000", {Tax("TW", "500"), Tax("YQ", "1200")});
    QTest::newRow("fare row padded with blanks: blank boxes skipped")
        << TicketView({Full("FARE TWD    25000 TAX      500TW"), L("TOTAL TWD    25500"), kRloc})
        << Paid("TWD", "25000", {Tax("TW", "500")});
    // Padded to 61 columns, the row stops inside box 3's code; the blank box yields no tax.
    QTest::newRow("fare row ending in box 3's code: a blank box is skipped")
        << TicketView({L("FARE TWD    25000 TAX      500TW TAX     1200YQ").leftJustified(61),
                       L("TOTAL TWD    26700"), kRloc})
        << Paid("TWD", "25000", {Tax("TW", "500"), Tax("YQ", "1200")});
    // Each row ends in the row-end tag, and it does not leak into the ticket number, FOP or
    // amounts.
    QTest::newRow("host ending its rows with the row-end tag")
        << QStringList{L("TKT: 232 2401 234567     NAME: TAN/AHMAD MR<CARRIAGE_RETURN/>"),
                       L("ISSUED: 02JUN25          FOP:CASH<CARRIAGE_RETURN/>"),
                       L("FARE TWD    25000 TAX      500TW<CARRIAGE_RETURN/>"),
                       L("TOTAL TWD    25500<CARRIAGE_RETURN/>")}
        << Paid("TWD", "25000", {Tax("TW", "500")});

    // An empty view gives a default-constructed ticket.
    QTest::newRow("empty view") << QStringList{} << OriginalTicket{};
}

void TestTicketDisplayReader::readTicketDisplay() {
    QFETCH(QStringList, lines);
    QFETCH(OriginalTicket, expected);
    QCOMPARE(ReadTicketDisplay(lines), expected);
}

void TestTicketDisplayReader::readItemisedTaxes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QList<TaxItem>>("expected");

    // In the compact form each amount is followed by its two-letter code.
    QTest::newRow("compact") << L("60ZR5638YQ") << L("TWD")
                             << QList<TaxItem>{Tax("ZR", "60"), Tax("YQ", "5638")};
    QTest::newRow("compact with decimals")
        << L("18.00YQ323.00YR") << L("MYR")
        << QList<TaxItem>{Tax("YQ", "18.00"), Tax("YR", "323.00")};
    QTest::newRow("compact stops at a blank after a code")
        << L("60ZR 5638YQ") << L("TWD") << QList<TaxItem>{Tax("ZR", "60")};
    QTest::newRow("compact stops at a blank inside an amount")
        << L("60ZR56 38YQ") << L("TWD") << QList<TaxItem>{Tax("ZR", "60")};
    QTest::newRow("compact amount without a code at the end is dropped")
        << L("60ZR56") << L("TWD") << QList<TaxItem>{Tax("ZR", "60")};
    // The trailing "5Y" still gives an item, with the one-letter code "Y".
    QTest::newRow("compact code cut short at the end")
        << L("60ZR5Y") << L("TWD") << QList<TaxItem>{Tax("ZR", "60"), Tax("Y", "5")};
    // YQ comes straight after ZR's code, so it is taken as a tax with an empty amount.
    QTest::newRow("compact code right after a code: a tax without amount")
        << L("60ZRYQ") << L("TWD") << QList<TaxItem>{Tax("ZR", "60"), Tax("YQ", "")};
    // In the spaced form only items prefixed by PD or the currency of payment are kept. XF3.00,
    // with its code first, is skipped.
    QTest::newRow("spaced PD and currency items, others skipped")
        << L("PD60ZR TWD5638YQ USD12.50XA XF3.00") << L("TWD")
        << QList<TaxItem>{Tax("ZR", "60"), Tax("YQ", "5638")};
    QTest::newRow("spaced items with several blanks between them")
        << L("TWD60ZR   TWD5638YQ") << L("TWD")
        << QList<TaxItem>{Tax("ZR", "60"), Tax("YQ", "5638")};
    // With no currency known, only PD items qualify. The empty text between the two blanks yields
    // no item.
    QTest::newRow("spaced items, no currency known: a double blank is no item")
        << L("PD60ZR  PD5638YQ") << QString() << QList<TaxItem>{Tax("ZR", "60"), Tax("YQ", "5638")};
    QTest::newRow("spaced items in another currency only")
        << L("USD1.00AY USD2.00XF") << L("TWD") << QList<TaxItem>{};
    // A PD standing alone becomes an item coded "PD" with no amount.
    QTest::newRow("spaced item of a bare PD: code PD, no amount")
        << L("PD TWD5YQ") << L("TWD") << QList<TaxItem>{Tax("PD", ""), Tax("YQ", "5")};
    QTest::newRow("nothing") << QString() << L("TWD") << QList<TaxItem>{};
}

void TestTicketDisplayReader::readItemisedTaxes() {
    QFETCH(QString, text);
    QFETCH(QString, currency);
    QFETCH(QList<TaxItem>, expected);
    QCOMPARE(ReadItemisedTaxes(text, currency), expected);
}

// The training host prints its displays as the real host does; what it prints is read back.
void TestTicketDisplayReader::readsTrainingHostDisplay_data() {
    QTest::addColumn<training::Ticket>("ticket");
    QTest::addColumn<OriginalTicket>("expected");

    // This ticket matches kTop, kMyrFare and kEndorsement. Its four taxes must come back as
    // kMyrAll.
    training::Ticket base;
    base.number = L("2322401234567");
    base.name = L("TAN/AHMAD MR");
    base.issued = QDate(2025, 6, 2);
    base.plating = L("CA");
    base.pseudo = L("3TQ4");
    training::Coupon c;
    c.carrier = L("CA");
    c.flight = L("872");
    c.bookingClass = L("Y");
    c.date = QDate(2025, 12, 10);
    c.board = L("KUL");
    c.off = L("SZX");
    c.time = L("0800");
    c.fareBasis = L("YOW");
    base.coupons = {c};
    base.fareCurrency = L("MYR");
    base.fareAmount = L("1550.00");
    base.taxes = {
        {L("MY"), L("65.00")}, {L("D8"), L("3.90")}, {L("YQ"), L("18.00")}, {L("YR"), L("323.00")}};
    base.endorsements = {kEndorsement};
    base.fareCalc = L("KUL CA SZX 381.35 NUC381.35END ROE4.0645");
    base.recordLocator = L("K2QZ7M");

    QTest::newRow("compact") << base << Paid("MYR", "1550.00", kMyrAll);

    // Spaced XT, with the YQ printed as paid; it is still read as YQ 18.00.
    training::Ticket spaced = base;
    spaced.compactXt = false;
    spaced.taxes[2].paid = true;
    QTest::newRow("spaced with a paid tax") << spaced << Paid("MYR", "1550.00", kMyrAll);

    // With an equivalent in MYR, the new fare, its currency and the currency of payment all come
    // from the equivalent.
    training::Ticket equiv = spaced;
    equiv.fareCurrency = L("USD");
    equiv.fareAmount = L("381.35");
    equiv.equivCurrency = L("MYR");
    equiv.equivAmount = L("1550.00");
    OriginalTicket t = Paid("USD", "381.35", kMyrAll);
    t.equivCurrency = L("MYR");
    t.equivFare = L("1550.00");
    t.newFare = L("1550.00");
    t.newFareCurrency = L("MYR");
    t.originalCurrency = L("MYR");
    QTest::newRow("equivalent, spaced") << equiv << t;
}

void TestTicketDisplayReader::readsTrainingHostDisplay() {
    QFETCH(training::Ticket, ticket);
    QFETCH(OriginalTicket, expected);
    training::Scenario scenario;
    // The display lines are joined with CRLF and passed through CleanScreenText and ResponseLines
    // before reading, as a host response is.
    const QString response = training::TicketDisplay(scenario, ticket).join(QStringLiteral("\r\n"));
    QCOMPARE(ReadTicketDisplay(ResponseLines(CleanScreenText(response))), expected);
}

// Text here means any character other than digits and points. Only the characters are checked, so
// "1.2.3" is not text and an empty fare is not text either.
void TestTicketDisplayReader::farePaidIsText_data() {
    QTest::addColumn<QString>("fare");
    QTest::addColumn<bool>("isText");

    QTest::newRow("IT") << L("IT") << true;
    QTest::newRow("BT") << L("BT") << true;
    QTest::newRow("1452.00") << L("1452.00") << false;
    QTest::newRow("1452") << L("1452") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("1,000") << L("1,000") << true;
    QTest::newRow("letter after digits") << L("1452.00A") << true;
    QTest::newRow("blank inside") << L("14 52") << true;
    QTest::newRow("two points are still digits and points") << L("1.2.3") << false;
}

void TestTicketDisplayReader::farePaidIsText() {
    QFETCH(QString, fare);
    QFETCH(bool, isText);
    QCOMPARE(FarePaidIsText(fare), isText);
}

// Runs the slots with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestTicketDisplayReader)
#include "tst_ticketdisplayreader.moc"
