// The revalidation screen logic: coupon rows read from a ticket display, matched with the PNR's
// air segments, and the "TKRETS" entries built from the ticked rows.
#include "revalidate/CouponReader.h"

#include <QtTest>

// Mismatches read as the row's fields.
char* toString(const CouponRow& r) {
    // QCOMPARE prints a failing CouponRow with these fields. QTest::toString returns a
    // new[]-allocated char* that the test framework frees.
    return QTest::toString(
        QStringLiteral("{sel=%1 seg='%2' status='%3' flight='%4' cpn='%5' "
                       "st='%6' nvb='%7' nva='%8'}")
            .arg(r.isSel)
            .arg(r.segmentNumber, r.status, r.flight, r.coupon, r.st, r.nvb, r.nva));
}
// A failing PlannedEntry prints as its row index and entry text.
char* toString(const PlannedEntry& p) {
    return QTest::toString(QStringLiteral("{row=%1 '%2'}").arg(p.row).arg(p.entry));
}

// These types are needed as QTest::addColumn data types, which requires them to be registered
// metatypes.
Q_DECLARE_METATYPE(CouponRow)
Q_DECLARE_METATYPE(PlannedEntry)
Q_DECLARE_METATYPE(RevalidationCheck)

namespace {

// Ticket display rows as the ticket view holds them (screen text, one row per line).
const QString kHeader =
    QStringLiteral("TKT: 297 1234 567826     NAME: CHEN/MEI MS                      ");
// The coupon heading row stands just before the coupons. It is read but passed over, since it is
// not laid out as a coupon.
const QString kCpnHeading =
    QStringLiteral("   USE  CR FLT  CLS  DATE BRDOFF TIME  ST F/B        FARE   CPN");
// Coupon rows have fixed columns: three blanks, a four-letter status, a blank, then a 30-character
// flight field from carrier to departure time, the ST field, and the coupon number at the end.
const QString kCpn1 =
    QStringLiteral("   OPEN CI  100  Y  10DEC TPEHKG  0800 OK YOW                1");
const QString kCpn2 =
    QStringLiteral("   USED CI  601  Y  12DEC HKGBKK  1230 OK YOW                2");
const QString kCpn3 =
    QStringLiteral("   ARPT CI  835  Y  15DEC BKKTPE  0910 OK YOW                3");
// A validity row under a coupon begins with blanks, not a status, so it is passed over; its
// NVB/NVA dates are not copied into the coupon row.
const QString kValidity3 =
    QStringLiteral("                                          NVB15DEC NVA15DEC");
// The ST field "NS" marks a no-show, which RevalidationEntry turns into "IN" before the ticket
// number.
const QString kCpn4Ns =
    QStringLiteral("   OPEN CI    5  Y  20DEC TPELAX  2340 NS YOW                4");
// A conjunction marker is seven characters: underscores around the last digits of the next
// booklet's number.
const QString kMarker827 = QStringLiteral("__827__");
const QString kCpn5 =
    QStringLiteral("   OPEN CI    6  Y  28DEC LAXTPE  0120 OK YOW                1");

// Puts the coupons after five leading rows, so they start at index 5. The trailing rows begin with
// a single blank row, which ends reading before the fare lines.
QStringList TicketScreen(const QStringList& coupons) {
    return QStringList{kHeader, QStringLiteral(" "),
                       QStringLiteral("ISSUED: 02JUN25          FOP:CASH"),
                       QStringLiteral("PSEUDO: 8WF1  PLATING CARRIER: CI  ISO: TW  IATA: 34301234"),
                       kCpnHeading} +
           coupons +
           QStringList{QStringLiteral(" "),
                       QStringLiteral("FARE TWD    32000 TAX    500TW TAX    300YQ"),
                       QStringLiteral("TOTAL TWD    32800")};
}

// "*R" lines as the host sends them, tags kept.
const QString kPnrHead = QStringLiteral("<SOM/>QX7Z2K/AA TPEOU  8WF1*AA 02JUN<CARRIAGE_RETURN/>");
// The name line never matches a segment, since it has no carrier and flight where a segment line
// has them.
const QString kPnrName = QStringLiteral(" 1.1CHEN/MEI MS<CARRIAGE_RETURN/>");
// A segment line has its one-digit number in column 2 and a dot, then carrier, flight, class, date
// and city pair, with one blank fewer before the class than in the coupon row.
const QString kSeg1 =
    QStringLiteral(" 1. CI  100 Y  10DEC TPEHKG HK1  0800  0945  O*    WE    E<CARRIAGE_RETURN/>");
const QString kSeg2 =
    QStringLiteral(" 2. CI  601 Y  12DEC HKGBKK HK1  1230  1435  O*    FR    E<CARRIAGE_RETURN/>");
const QString kSeg3 =
    QStringLiteral(" 3. CI  835 Y  15DEC BKKTPE HK1  0910  1355  O*    MO    E<CARRIAGE_RETURN/>");
const QString kSeg4 =
    QStringLiteral(" 4. CI    5 Y  20DEC TPELAX HK1  2340  1950  O*    SA    E<CARRIAGE_RETURN/>");
const QString kSeg5 =
    QStringLiteral(" 5. CI    6 Y  28DEC LAXTPE HK1  0120 #0610  O*    SU    E<CARRIAGE_RETURN/>");

// The flight field as ReadCouponRows returns it: the 30 characters of the coupon row that start at
// its carrier.
const QString kFlight1 = QStringLiteral("CI  100  Y  10DEC TPEHKG  0800");
const QString kFlight5 = QStringLiteral("CI    6  Y  28DEC LAXTPE  0120");

// Builds an expected row. isSel, nvb and nva are left at CouponRow's defaults, which is what
// ReadCouponRows must give for rows it reads.
CouponRow Coupon(const QString& segment, const QString& status, const QString& flight,
                 const QString& coupon, const QString& st = QStringLiteral("OK")) {
    CouponRow r;
    r.segmentNumber = segment;
    r.status = status;
    r.flight = flight;
    r.coupon = coupon;
    r.st = st;
    return r;
}

// A marker row holds its text in segmentNumber and nothing else; its empty status makes it
// non-revalidatable.
CouponRow Marker(const QString& marker) {
    CouponRow r;
    r.segmentNumber = marker;
    return r;
}

// A row as the OK handler reads it back from the grid.
CouponRow Ticked(const QString& segment, const QString& coupon, const QString& nvb = {},
                 const QString& nva = {}, const QString& st = QStringLiteral("OK")) {
    // Every ticked row shares the OPEN status and kFlight1; the entry and plan tests vary only the
    // segment, coupon, dates and ST.
    CouponRow r = Coupon(segment, QStringLiteral("OPEN"), kFlight1, coupon, st);
    r.isSel = true;
    r.nvb = nvb;
    r.nva = nva;
    return r;
}

// Same fields as a ticked row, with the tick cleared, so only the tick decides the outcome.
CouponRow Unticked(const QString& segment, const QString& coupon) {
    CouponRow r = Ticked(segment, coupon);
    r.isSel = false;
    return r;
}

// The number that follows TN in each entry. After a marker, its last digits are replaced by the
// marker's digits.
const QString kTicket = QStringLiteral("2971234567826");

} // namespace

// QTest runs each slot, and feeds every slot the rows of the _data slot of the same name.
class TestCouponReader : public QObject {
    Q_OBJECT
  private slots:
    void segmentNumberFor_data();
    void segmentNumberFor();
    void readCouponRows_data();
    void readCouponRows();
    void revalidatableStatus_data();
    void revalidatableStatus();
    void detailTitle();
    void revalidationEntry_data();
    void revalidationEntry();
    void checkRevalidation_data();
    void checkRevalidation();
    void planRevalidation_data();
    void planRevalidation();
    void summaryBlock_data();
    void summaryBlock();
};

void TestCouponReader::segmentNumberFor_data() {
    QTest::addColumn<QString>("couponLine");
    QTest::addColumn<QStringList>("pnrLines");
    QTest::addColumn<QString>("segment");

    // The head and name lines come first, as on the host's screen; neither may be taken as a
    // segment.
    const QStringList pnr{kPnrHead, kPnrName, kSeg1, kSeg2, kSeg3, kSeg4, kSeg5};
    QTest::newRow("first segment") << kCpn1 << pnr << QStringLiteral("1");
    QTest::newRow("third segment") << kCpn3 << pnr << QStringLiteral("3");
    // "   5" on both screens: the blanks of the right-aligned number are read as zeros.
    QTest::newRow("one-digit flight") << kCpn4Ns << pnr << QStringLiteral("4");
    // When no PNR line has the coupon's flight, the result is an empty string, not an error.
    QTest::newRow("no segment with that flight") << kCpn1 << QStringList{kSeg2, kSeg3} << QString();
    // Date, carrier and city pair each belong to the key: changing any one of them alone loses the
    // match.
    QTest::newRow("same flight, other date")
        << kCpn1
        << QStringList{QStringLiteral(" 1. CI  100 Y  11DEC TPEHKG HK1  0800  0945  O*    TH    E")}
        << QString();
    QTest::newRow("same flight, other carrier")
        << kCpn1
        << QStringList{QStringLiteral(" 1. BR  100 Y  10DEC TPEHKG HK1  0800  0945  O*    WE    E")}
        << QString();
    QTest::newRow("same flight, other city pair")
        << kCpn1
        << QStringList{QStringLiteral(" 1. CI  100 Y  10DEC TPEMFM HK1  0800  0945  O*    WE    E")}
        << QString();
    // The booking class is not part of the key.
    QTest::newRow("other class still matches")
        << kCpn1
        << QStringList{QStringLiteral(" 2. CI  100 C  10DEC TPEHKG HK1  0800  0945  O*    WE    E")}
        << QStringLiteral("2");
    // Segments 10 and up begin with a digit: never candidates.
    QTest::newRow("segment 12 never matches")
        << kCpn1
        << QStringList{QStringLiteral("12. CI  100 Y  10DEC TPEHKG HK1  0800  0945  O*    WE    E")}
        << QString();
    // The first match in list order wins, so segment 6, listed before segment 1, is returned. A
    // line cut off after its status column still matches.
    QTest::newRow("two identical segments: the first")
        << kCpn1
        << QStringList{kSeg2, QStringLiteral(" 6. CI  100 Y  10DEC TPEHKG HK1  0800  0945  O*"),
                       kSeg1}
        << QStringLiteral("6");
    QTest::newRow("segment on the first line after the start tag is not read")
        << kCpn1 << QStringList{QStringLiteral("<SOM/> 1. CI  100 Y  10DEC TPEHKG HK1")}
        << QString();
    // Lines too short to hold a key give an empty result rather than reading past their end.
    QTest::newRow("short lines") << kCpn1
                                 << QStringList{QString(), QStringLiteral(" 1."),
                                                QStringLiteral(" 1. CI")}
                                 << QString();
    QTest::newRow("no PNR lines") << kCpn1 << QStringList{} << QString();
}

void TestCouponReader::segmentNumberFor() {
    QFETCH(QString, couponLine);
    QFETCH(QStringList, pnrLines);
    QFETCH(QString, segment);
    // CouponKey takes the key from the coupon row, and SegmentNumberFor looks it up among the PNR
    // lines.
    QCOMPARE(SegmentNumberFor(CouponKey(couponLine), pnrLines), segment);
}

void TestCouponReader::readCouponRows_data() {
    QTest::addColumn<QStringList>("display");
    QTest::addColumn<QStringList>("pnr");
    QTest::addColumn<QList<CouponRow>>("rows");

    const QStringList pnr{kPnrHead, kPnrName, kSeg1, kSeg2, kSeg3, kSeg4, kSeg5};

    // The PNR's segments 1 to 4 are matched to the four coupons, and the validity row after coupon
    // 3 adds no row.
    QTest::newRow("coupons with their segments, validity row passed over")
        << TicketScreen({kCpn1, kCpn2, kCpn3, kValidity3, kCpn4Ns}) << pnr
        << QList<CouponRow>{
               Coupon(QStringLiteral("1"), QStringLiteral("OPEN"), kFlight1, QStringLiteral("1")),
               Coupon(QStringLiteral("2"), QStringLiteral("USED"),
                      QStringLiteral("CI  601  Y  12DEC HKGBKK  1230"), QStringLiteral("2")),
               Coupon(QStringLiteral("3"), QStringLiteral("ARPT"),
                      QStringLiteral("CI  835  Y  15DEC BKKTPE  0910"), QStringLiteral("3")),
               Coupon(QStringLiteral("4"), QStringLiteral("OPEN"),
                      QStringLiteral("CI    5  Y  20DEC TPELAX  2340"), QStringLiteral("4"),
                      QStringLiteral("NS"))};

    // The marker becomes a row of its own, and the coupon after it, numbered 1 again in its
    // booklet, still finds segment 5.
    QTest::newRow("conjunction marker row between two booklets")
        << TicketScreen({kCpn4Ns, QStringLiteral("__827__"), kCpn5}) << pnr
        << QList<CouponRow>{
               Coupon(QStringLiteral("4"), QStringLiteral("OPEN"),
                      QStringLiteral("CI    5  Y  20DEC TPELAX  2340"), QStringLiteral("4"),
                      QStringLiteral("NS")),
               Marker(kMarker827),
               Coupon(QStringLiteral("5"), QStringLiteral("OPEN"), kFlight5, QStringLiteral("1"))};

    // The marker is the first seven characters, whatever follows.
    QTest::newRow("marker with text after it")
        << TicketScreen({QStringLiteral("___27__ CONJ")}) << pnr
        << QList<CouponRow>{Marker(QStringLiteral("___27__"))};

    // A coupon without a matching segment stays in the list with an empty number, for the agent to
    // type later.
    QTest::newRow("no matching segment leaves the number empty")
        << TicketScreen({kCpn1, kCpn5}) << QStringList{kPnrHead, kSeg5}
        << QList<CouponRow>{
               Coupon(QString(), QStringLiteral("OPEN"), kFlight1, QStringLiteral("1")),
               Coupon(QStringLiteral("5"), QStringLiteral("OPEN"), kFlight5, QStringLiteral("1"))};

    // Reading ends at a row that is exactly one blank; rows after it are not coupons.
    QTest::newRow("stops at the blank row")
        << TicketScreen({kCpn1, QStringLiteral(" "), kCpn5}) << pnr
        << QList<CouponRow>{
               Coupon(QStringLiteral("1"), QStringLiteral("OPEN"), kFlight1, QStringLiteral("1"))};

    // An empty row is not the blank row: reading goes on past it.
    QTest::newRow("an empty row does not stop it")
        << TicketScreen({kCpn1, QString(), kCpn5}) << pnr
        << QList<CouponRow>{
               Coupon(QStringLiteral("1"), QStringLiteral("OPEN"), kFlight1, QStringLiteral("1")),
               Coupon(QStringLiteral("5"), QStringLiteral("OPEN"), kFlight5, QStringLiteral("1"))};

    // Rows before the fifth are never coupons, even when they look like one.
    QTest::newRow("first four rows are not read")
        << QStringList{kCpn1, kCpn1, kCpn1, kCpn1, kCpnHeading, kCpn5} << pnr
        << QList<CouponRow>{
               Coupon(QStringLiteral("5"), QStringLiteral("OPEN"), kFlight5, QStringLiteral("1"))};

    // Misplaced status letters, a missing blank after the status, or a row holding only the
    // status: none of these is a coupon.
    QTest::newRow("rows not laid out as coupons are passed over")
        << TicketScreen(
               {QStringLiteral("  XOPEN CI  100  Y  10DEC TPEHKG  0800 OK YOW                1"),
                QStringLiteral("   OPENXCI  100  Y  10DEC TPEHKG  0800 OK YOW                1"),
                QStringLiteral("   OPEN"), kCpn5})
        << pnr
        << QList<CouponRow>{
               Coupon(QStringLiteral("5"), QStringLiteral("OPEN"), kFlight5, QStringLiteral("1"))};
    // A row cut short after its status is still a coupon, with what is there.
    QTest::newRow("short coupon row") << TicketScreen({QStringLiteral("   OPEN ")}) << pnr
                                      << QList<CouponRow>{Coupon(QString(), QStringLiteral("OPEN"),
                                                                 QString(), QString(), QString())};

    // Fewer than five rows, or none at all, give an empty list without reading out of range.
    QTest::newRow("display of four rows")
        << TicketScreen({}).mid(0, 4) << pnr << QList<CouponRow>{};
    QTest::newRow("empty display") << QStringList{} << pnr << QList<CouponRow>{};
}

void TestCouponReader::readCouponRows() {
    QFETCH(QStringList, display);
    QFETCH(QStringList, pnr);
    QFETCH(QList<CouponRow>, rows);
    // The PNR lines are searched once for each coupon row read from the display.
    QCOMPARE(ReadCouponRows(display, pnr), rows);
}

// Only OPEN and ARPT, in upper case, can be revalidated; every other status, including lower case
// and a marker's empty status, cannot.
void TestCouponReader::revalidatableStatus_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("revalidatable");
    QTest::newRow("OPEN") << QStringLiteral("OPEN") << true;
    QTest::newRow("ARPT") << QStringLiteral("ARPT") << true;
    QTest::newRow("USED") << QStringLiteral("USED") << false;
    QTest::newRow("VOID") << QStringLiteral("VOID") << false;
    QTest::newRow("lower case") << QStringLiteral("open") << false;
    QTest::newRow("empty (marker row)") << QString() << false;
}

void TestCouponReader::revalidatableStatus() {
    QFETCH(QString, status);
    QFETCH(bool, revalidatable);
    QCOMPARE(IsRevalidatableStatus(status), revalidatable);
}

// The title is the caption followed by the ticket number and name from the header, in parentheses.
// Trailing blanks of the name are dropped.
void TestCouponReader::detailTitle() {
    QCOMPARE(DetailTitle(QStringLiteral("Ticket Details"), kHeader),
             QStringLiteral("Ticket Details(297 1234 567826 CHEN/MEI MS)"));
    // The name is columns 32 to 63 at most.
    const QString longName = kHeader.left(31) + QString(40, QLatin1Char('N'));
    QCOMPARE(DetailTitle(QString(), longName), QStringLiteral("(297 1234 567826 ") +
                                                   QString(32, QLatin1Char('N')) +
                                                   QLatin1Char(')'));
}

// Entries read TKRETS, then the segment, /TN and the ticket, /C and the coupon, then optional /NVB
// and /NVA parts, each present only when its date is filled.
void TestCouponReader::revalidationEntry_data() {
    QTest::addColumn<CouponRow>("row");
    QTest::addColumn<QString>("ticket");
    QTest::addColumn<QString>("entry");

    QTest::newRow("no dates") << Ticked(QStringLiteral("1"), QStringLiteral("1")) << kTicket
                              << QStringLiteral("TKRETS1/TN2971234567826/C1");
    QTest::newRow("both dates") << Ticked(QStringLiteral("3"), QStringLiteral("2"),
                                          QStringLiteral("10DEC"), QStringLiteral("10JAN"))
                                << kTicket
                                << QStringLiteral("TKRETS3/TN2971234567826/C2/NVB10DEC/NVA10JAN");
    QTest::newRow("NVB only") << Ticked(QStringLiteral("3"), QStringLiteral("2"),
                                        QStringLiteral("10DEC"))
                              << kTicket << QStringLiteral("TKRETS3/TN2971234567826/C2/NVB10DEC");
    QTest::newRow("NVA only, no NVB part")
        << Ticked(QStringLiteral("3"), QStringLiteral("2"), QString(), QStringLiteral("10JAN"))
        << kTicket << QStringLiteral("TKRETS3/TN2971234567826/C2/NVA10JAN");
    // Only an ST of exactly "NS" puts IN before the ticket number; "ns" leaves the entry plain.
    QTest::newRow("no-show coupon: IN before the number")
        << Ticked(QStringLiteral("4"), QStringLiteral("4"), QString(), QString(),
                  QStringLiteral("NS"))
        << kTicket << QStringLiteral("TKRETS4/TNIN2971234567826/C4");
    QTest::newRow("NS is exact") << Ticked(QStringLiteral("4"), QStringLiteral("4"), QString(),
                                           QString(), QStringLiteral("ns"))
                                 << kTicket << QStringLiteral("TKRETS4/TN2971234567826/C4");
    // The segment is copied as it stands, so two digits typed by the agent pass through.
    QTest::newRow("segment typed by the agent")
        << Ticked(QStringLiteral("12"), QStringLiteral("1")) << kTicket
        << QStringLiteral("TKRETS12/TN2971234567826/C1");
}

void TestCouponReader::revalidationEntry() {
    QFETCH(CouponRow, row);
    QFETCH(QString, ticket);
    QFETCH(QString, entry);
    QCOMPARE(RevalidationEntry(row, ticket), entry);
}

// NothingTicked is the answer for an empty list as well as for unticked or marker rows.
void TestCouponReader::checkRevalidation_data() {
    QTest::addColumn<QList<CouponRow>>("rows");
    QTest::addColumn<RevalidationCheck>("check");

    QTest::newRow("no rows") << QList<CouponRow>{} << RevalidationCheck::NothingTicked;
    QTest::newRow("nothing ticked")
        << QList<CouponRow>{Unticked(QStringLiteral("1"), QStringLiteral("1")),
                            Unticked(QString(), QStringLiteral("2"))}
        << RevalidationCheck::NothingTicked;
    // A ticked row with an empty segment gives SegmentMissing, even when an earlier ticked row has
    // its segment.
    QTest::newRow("ticked without segment after one with")
        << QList<CouponRow>{Ticked(QStringLiteral("1"), QStringLiteral("1")),
                            Ticked(QString(), QStringLiteral("2"))}
        << RevalidationCheck::SegmentMissing;
    // An empty segment on an unticked row is not checked.
    QTest::newRow("an unticked row may lack its segment")
        << QList<CouponRow>{Unticked(QString(), QStringLiteral("1")),
                            Ticked(QStringLiteral("2"), QStringLiteral("2"))}
        << RevalidationCheck::Ready;
    QTest::newRow("markers are not ticked rows")
        << QList<CouponRow>{Marker(kMarker827)} << RevalidationCheck::NothingTicked;
}

void TestCouponReader::checkRevalidation() {
    QFETCH(QList<CouponRow>, rows);
    QFETCH(RevalidationCheck, check);
    QCOMPARE(CheckRevalidation(rows), check);
}

// A planned entry's row is its index in the full list, marker rows counted, so it points back at
// the grid row.
void TestCouponReader::planRevalidation_data() {
    QTest::addColumn<QList<CouponRow>>("rows");
    QTest::addColumn<QList<PlannedEntry>>("entries");

    QTest::newRow("ticked rows in order, unticked left out")
        << QList<CouponRow>{Ticked(QStringLiteral("1"), QStringLiteral("1")),
                            Unticked(QStringLiteral("2"), QStringLiteral("2")),
                            Ticked(QStringLiteral("3"), QStringLiteral("3"))}
        << QList<PlannedEntry>{{0, QStringLiteral("TKRETS1/TN2971234567826/C1")},
                               {2, QStringLiteral("TKRETS3/TN2971234567826/C3")}};
    // Marker "__827__" replaces the ticket's last three digits: 2971234567826 becomes
    // 2971234567827 for the rows after it.
    QTest::newRow("marker switches the number for the rows after it")
        << QList<CouponRow>{Ticked(QStringLiteral("4"), QStringLiteral("4")), Marker(kMarker827),
                            Ticked(QStringLiteral("5"), QStringLiteral("1"))}
        << QList<PlannedEntry>{{0, QStringLiteral("TKRETS4/TN2971234567826/C4")},
                               {2, QStringLiteral("TKRETS5/TN2971234567827/C1")}};
    // Each marker gives the last digits of its own booklet.
    QTest::newRow("three booklets")
        << QList<CouponRow>{Marker(kMarker827), Ticked(QStringLiteral("5"), QStringLiteral("1")),
                            Marker(QStringLiteral("__828__")),
                            Ticked(QStringLiteral("9"), QStringLiteral("1"))}
        << QList<PlannedEntry>{{1, QStringLiteral("TKRETS5/TN2971234567827/C1")},
                               {3, QStringLiteral("TKRETS9/TN2971234567828/C1")}};
    // The marker's digits replace as many trailing digits as they have: "30" turns ...826 into
    // ...830.
    QTest::newRow("two-digit marker replaces two digits")
        << QList<CouponRow>{Marker(QStringLiteral("___30__")),
                            Ticked(QStringLiteral("5"), QStringLiteral("1"))}
        << QList<PlannedEntry>{{1, QStringLiteral("TKRETS5/TN2971234567830/C1")}};
    // Only a double underscore makes a marker.
    QTest::newRow("single underscore is no marker")
        << QList<CouponRow>{Ticked(QStringLiteral("_5"), QStringLiteral("1"))}
        << QList<PlannedEntry>{{0, QStringLiteral("TKRETS_5/TN2971234567826/C1")}};
    // A marker after the last ticked row adds no entry.
    QTest::newRow("marker with nothing ticked after it")
        << QList<CouponRow>{Ticked(QStringLiteral("1"), QStringLiteral("1")), Marker(kMarker827)}
        << QList<PlannedEntry>{{0, QStringLiteral("TKRETS1/TN2971234567826/C1")}};
}

void TestCouponReader::planRevalidation() {
    QFETCH(QList<CouponRow>, rows);
    QFETCH(QList<PlannedEntry>, entries);
    // Every plan starts from the same first booklet number, kTicket.
    QCOMPARE(PlanRevalidation(rows, kTicket), entries);
}

// On success the block is S, the segment and a colon, optionally the flight and a colon, then the
// message passed in and a blank line. Otherwise, after the colon come a line break, the response
// as screen text, and two more line breaks.
void TestCouponReader::summaryBlock_data() {
    QTest::addColumn<bool>("flightInfo");
    QTest::addColumn<QString>("response");
    QTest::addColumn<QString>("block");

    const QString ok = QStringLiteral("<SOM/>ELECTRONIC TICKET REVALIDATED<CARRIAGE_RETURN/>\r\n");
    const QString refused =
        QStringLiteral("<SOM/>NOT ALLOWED--STATUS USED<CARRIAGE_RETURN/>\r\nSEE //TE<EOM/>\r\n");
    QTest::newRow("revalidated") << false << ok << QStringLiteral("S1:Revalidated\r\n\r\n");
    QTest::newRow("revalidated with flight")
        << true << ok << QStringLiteral("S1:") + kFlight1 + QStringLiteral(":Revalidated\r\n\r\n");
    // As the expected text shows, screen text turns the start tag into ">", drops the
    // carriage-return tags, and turns "--" into "_", "//" into "@" and the end tag into "<".
    QTest::newRow("refused: response as screen text")
        << false << refused
        << QStringLiteral("S1:\r\n>NOT ALLOWED_STATUS USED\r\nSEE @TE<\r\n\r\n\r\n");
    QTest::newRow("refused with flight")
        << true << refused
        << QStringLiteral("S1:") + kFlight1 +
               QStringLiteral(":\r\n>NOT ALLOWED_STATUS USED\r\nSEE @TE<\r\n\r\n\r\n");
    // With no response, the screen text is empty and only the line breaks remain.
    QTest::newRow("no response") << false << QString() << QStringLiteral("S1:\r\n\r\n\r\n");
}

void TestCouponReader::summaryBlock() {
    QFETCH(bool, flightInfo);
    QFETCH(QString, response);
    QFETCH(QString, block);
    // The last argument is the success message; it appears only when the response reports the
    // ticket revalidated.
    QCOMPARE(SummaryBlock(Ticked(QStringLiteral("1"), QStringLiteral("1")), flightInfo, response,
                          QStringLiteral("Revalidated")),
             block);
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestCouponReader)
#include "tst_couponreader.moc"
