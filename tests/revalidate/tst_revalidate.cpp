// The revalidation dialog and the main window's ReValiDate button, against transcripts.
#include "AnsweringHost.h"
#include "LoggedConversation.h"
#include "RevalidateFixture.h"
#include "app/uRevalidateTkNo.h"
#include "gui/ExStdCtrls.h"
#include "revalidate/Revalidation.h"
#include "workrecord/WorkRecorder.h"

#include <QBrush>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QtTest>

namespace {

// A change the agent makes in the grid: a cell typed.
struct Typed {
    int row;
    QString field;
    QString text;
};

// Column name under which the grid keeps segment numbers; the marker row's "__827__" is read from
// this same column.
const QString kSegmentNumber = QStringLiteral("SegmentNumber");
// Tick column; every read of it compares against the strings "True" and "False", never booleans.
const QString kIsSel = QStringLiteral("isSel");

// Summary block the dialog shows for a coupon the host accepted: Ok("4") gives "S4:" +
// kRevalidateOk + "\r\n\r\n". When several coupons are sent, their blocks are joined in the order
// sent, as in Ok("1") + Ok("5").
QString Ok(const QString& segment) {
    return QStringLiteral("S") + segment + QLatin1Char(':') + kRevalidateOk +
           QStringLiteral("\r\n\r\n");
}

// The host's refusal of coupon 1, and how the summary shows it.
QStringList Refused() {
    // Transcript lines for a refusal, still in markup; tests use them as the host's answer to an
    // entry.
    return {QStringLiteral("<SOM/>UNABLE--SEGMENT NOT CONFIRMED<CARRIAGE_RETURN/>"),
            QStringLiteral("CHECK //SEG 1<EOM/>")};
}
// How the summary shows Refused(): the tags and some characters come out as screen text, each line
// ends in CR LF, and the block closes with the same blank line that Ok() adds.
const QString kRefusedBlock =
    QStringLiteral("S1:\r\n>UNABLE_SEGMENT NOT CONFIRMED\r\nCHECK @SEG 1<\r\n\r\n\r\n");

// Undated entries for coupon 1 and coupon 3 of the first booklet. Tests that send the same coupon
// twice, or only undated coupons, build their transcripts from these.
const QString kEntrySeg1 = QStringLiteral("TKRETS1/TN2971234567826/C1");
const QString kEntryArpt = QStringLiteral("TKRETS3/TN2971234567826/C3");

// A conjunction ticket of four booklets: sixteen OPEN coupons and three marker rows, more than
// the grid shows at once.
QStringList LongTicketDisplay() {
    // Screen markup that ends every line of the generated display, as in the fixture's own lines.
    const QString cr = QStringLiteral("<CARRIAGE_RETURN/>");
    const QStringList fixture = TicketDisplay();
    // Indexes 0 to 4 of the fixture are the header and the column headings, kept as they are.
    QStringList lines = fixture.mid(0, 5); // the header and the column headings
    // Pre-incremented at use, so the first coupon flies 101 and the sixteenth flies 116.
    int flight = 100;
    for (int booklet = 0; booklet < 4; ++booklet) {
        // Booklets after the first open with a marker line numbered 826 + booklet, giving 827, 828
        // and 829.
        if (booklet > 0)
            lines << QStringLiteral("----%1----").arg(826 + booklet) + cr;
        // Coupon numbers restart at 1 in each booklet.
        for (int coupon = 1; coupon <= 4; ++coupon)
            lines << QStringLiteral(
                         "   OPEN CI  %1  Y  10DEC TPEHKG  0800 OK YOW                %2")
                             .arg(++flight)
                             .arg(coupon) +
                         cr;
    }
    // Index 13 onward skips the fixture's own coupon lines and keeps its blank row and fare lines.
    // The grid then holds 16 coupon rows and 3 marker rows, and the trailing lines add no rows,
    // which gives kLongTicketRows.
    return lines + fixture.mid(13); // the blank row and the fare lines
}
constexpr int kLongTicketRows = 19;

// The width a header section needs to show the text in full, in bold as the current row's
// number is painted.
int HeaderWidthFor(const QHeaderView* header, const QString& text) {
    // Builds the option the header itself would paint with, so the style measures the same padding
    // and frame.
    QStyleOptionHeader option;
    option.initFrom(header);
    // Row numbers sit in the vertical header.
    option.orientation = Qt::Vertical;
    option.text = text;
    // Measured in bold, because a bold number is wider than a plain one and would be cut off
    // first.
    QFont bold = header->font();
    bold.setBold(true);
    option.fontMetrics = QFontMetrics(bold);
    // An empty QSize asks the style for the section's natural size around the text alone.
    return header->style()
        ->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header)
        .width();
}

// A word fits a grid column with the cell's text margin on either side.
bool FitsColumn(const TFmReValidate& dialog, const QString& word, const QString& field) {
    // The grid and its table are reached through the dialog's public members.
    const TExDBGrid* grid = dialog.gdSegment;
    // One pixel more than the focus frame's horizontal margin, counted once per side. With a
    // metric of 2, a word of 40 pixels needs a column of 46.
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    return grid->fontMetrics().horizontalAdvance(word) + 2 * margin <=
           grid->columnWidth(dialog.tbSegment->FindFieldIndex(field));
}

// The rows written, each with the entries the host had been sent when it was written.
class NotedRecorder final : public WorkRecorder {
  public:
    // Each write records a copy of the row together with the entries sent so far. A test can then
    // tell whether a row was written before or after the host was asked.
    explicit NotedRecorder(const LoggedConversation& host) : host_(host) {}
    // Begin and Save are recorded the same way, so rows holds every write in call order.
    void Begin(JobRow& row) override { Note(row); }
    void Save(JobRow& row) override { Note(row); }

    // Parallel lists: sentBefore[i] is the host's entry log at the moment rows[i] was written.
    QList<JobRow> rows;
    QList<QStringList> sentBefore;

  private:
    void Note(const JobRow& row) {
        rows.append(row);
        sentBefore.append(host_.Entries());
    }
    // A reference: the recorder must not outlive the conversation it reads from.
    const LoggedConversation& host_;
};

} // namespace

// Registers the types so QTest::addColumn and QFETCH can carry Typed and JobOutcome in data
// tables.
Q_DECLARE_METATYPE(Typed)
Q_DECLARE_METATYPE(JobOutcome)

class TestRevalidate : public QObject {
    Q_OBJECT
  private slots:
    // QtTest runs these slots in declaration order. Each slot ending in _data supplies rows for
    // the slot of the same name that follows it.
    void showReadsCouponsAndSegments();
    void sendsOneEntryPerTickedCoupon_data();
    void sendsOneEntryPerTickedCoupon();
    void checksComeBeforeAnyEntry_data();
    void checksComeBeforeAnyEntry();
    void refusedCouponKeepsTheDialogOpen();
    void flightInfoInTheSummary();
    void selectAllTicksOpenAndArptRowsOnly();
    void dateCopy_data();
    void dateCopy();
    void markerRowRefusesEveryEdit();
    void rowColours();
    void notATicketDisplay();
    void longTicketOpensAtTheFirstRow();
    void datesTypedInLowerCaseGoInCapitals_data();
    void datesTypedInLowerCaseGoInCapitals();
    void secondOkSendsOnlyTheRefused();
    void buttonRevalidatesAndShowsTheTicketAgain();
    void buttonCancelledSendsNothingMore();
    void buttonCancelledAfterARevalidationShowsTheTicketAgain_data();
    void buttonCancelledAfterARevalidationShowsTheTicketAgain();
    void buttonWithoutTicketsAsksForTheNumber();
    void buttonStopsWhenTheNumberIsCancelled();
    void serviceRecordsEachCoupon_data();
    void serviceRecordsEachCoupon();
};

// Showing the dialog alone is enough to fetch and fill it; no button is pressed.
void TestRevalidate::showReadsCouponsAndSegments() {
    RevalidateWindow w(ShowSteps());
    TFmReValidate dialog(*w.main);
    dialog.show();

    // The ticket display goes first and "*R" second, both before the test touches the dialog.
    QCOMPARE(w.host->SentEntries(), (QStringList{kDisplayEntry, QStringLiteral("*R")}));
    QVERIFY(dialog.tbSegment->Active());
    // Seven rows: four coupons of the first booklet, the marker row, then two coupons of the
    // second booklet. The last of these has no segment number.
    QCOMPARE(Column(dialog, kSegmentNumber),
             (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                          QStringLiteral("4"), QStringLiteral("__827__"), QStringLiteral("5"),
                          QString()}));
    // The marker row is empty in every column except the segment number.
    QCOMPARE(Column(dialog, QStringLiteral("Status")),
             (QStringList{QStringLiteral("OPEN"), QStringLiteral("USED"), QStringLiteral("ARPT"),
                          QStringLiteral("OPEN"), QString(), QStringLiteral("OPEN"),
                          QStringLiteral("OPEN")}));
    QCOMPARE(
        Column(dialog, QStringLiteral("Coupon")),
        (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                     QStringLiteral("4"), QString(), QStringLiteral("1"), QStringLiteral("2")}));
    QCOMPARE(
        Column(dialog, QStringLiteral("ST")),
        (QStringList{QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("OK"),
                     QStringLiteral("NS"), QString(), QStringLiteral("OK"), QStringLiteral("OK")}));
    // The flight cell keeps the display's spacing as it stands.
    QCOMPARE(Text(dialog, RowSeg5, QStringLiteral("Flight")),
             QStringLiteral("CI    6  Y  28DEC LAXTPE  0120"));
    // Nothing is ticked and no date is typed yet; the dates on the display are not taken.
    QCOMPARE(Column(dialog, kIsSel), QStringList(RowCount, QStringLiteral("False")));
    QCOMPARE(Column(dialog, QStringLiteral("NVB")), QStringList(RowCount, QString()));
    QCOMPARE(Column(dialog, QStringLiteral("NVA")), QStringList(RowCount, QString()));
    // Filling the grid leaves no edit open.
    QVERIFY(!dialog.tbSegment->Editing());

    // Ticket number and passenger name are joined into the group title.
    QCOMPARE(dialog.gbDetail->title(),
             QStringLiteral("Ticket Details(297 1234 567826 CHEN/MEI MS)"));
    // The memo is split into lines to check the first and tenth lines of the "*R" response.
    const QStringList pnr = dialog.MmPNR->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(pnr.value(0), QStringLiteral(">QX7Z2K/AA TPEOU  8WF1*AA 02JUN"));
    QCOMPARE(pnr.value(9), QStringLiteral("** ELECTRONIC DATA EXISTS **  >*HTE;"));
    // The tick column's header is a single space, not an empty string.
    QCOMPARE(dialog.gdSegment->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral(" "));
    QCOMPARE(dialog.gdSegment->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("Segment No"));
}

// One row per case: the rows ticked, the cells typed, the entries expected in order, and the one
// Information text expected.
void TestRevalidate::sendsOneEntryPerTickedCoupon_data() {
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QList<Typed>>("typed");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("summary");

    // A coupon whose ST is "NS" gets "IN" before the ticket number in its TN part.
    QTest::newRow("no-show coupon: IN before the number")
        << QList<int>{RowNoShow} << QList<Typed>{}
        << QStringList{QStringLiteral("TKRETS4/TNIN2971234567826/C4")} << Ok(QStringLiteral("4"));
    // Only the typed date appears; no empty NVB part is added.
    QTest::newRow("NVA without NVB")
        << QList<int>{RowSeg1}
        << QList<Typed>{{RowSeg1, QStringLiteral("NVA"), QStringLiteral("10JAN")}}
        << QStringList{QStringLiteral("TKRETS1/TN2971234567826/C1/NVA10JAN")}
        << Ok(QStringLiteral("1"));
    // With both dates typed, NVB comes before NVA in the entry.
    QTest::newRow("both dates on an ARPT coupon")
        << QList<int>{RowArpt}
        << QList<Typed>{{RowArpt, QStringLiteral("NVB"), QStringLiteral("16DEC")},
                        {RowArpt, QStringLiteral("NVA"), QStringLiteral("16JAN")}}
        << QStringList{QStringLiteral("TKRETS3/TN2971234567826/C3/NVB16DEC/NVA16JAN")}
        << Ok(QStringLiteral("3"));
    // The marker row "__827__" gives the second booklet's number to the coupons after it.
    QTest::newRow("conjunction: second booklet under its own number")
        << QList<int>{RowSeg1, RowSeg5}
        << QList<Typed>{{RowSeg1, QStringLiteral("NVB"), QStringLiteral("11DEC")},
                        {RowSeg5, QStringLiteral("NVB"), QStringLiteral("29DEC")}}
        << QStringList{QStringLiteral("TKRETS1/TN2971234567826/C1/NVB11DEC"),
                       QStringLiteral("TKRETS5/TN2971234567827/C1/NVB29DEC")}
        << Ok(QStringLiteral("1")) + Ok(QStringLiteral("5"));
    // A number typed into an empty segment cell becomes the TKRETS number.
    QTest::newRow("segment number typed for an unmatched coupon")
        << QList<int>{RowNoSeg} << QList<Typed>{{RowNoSeg, kSegmentNumber, QStringLiteral("6")}}
        << QStringList{QStringLiteral("TKRETS6/TN2971234567827/C2")} << Ok(QStringLiteral("6"));
    // The agent's number replaces the one read from the display: 12 instead of 1.
    QTest::newRow("segment number changed by the agent")
        << QList<int>{RowSeg1} << QList<Typed>{{RowSeg1, kSegmentNumber, QStringLiteral("12")}}
        << QStringList{QStringLiteral("TKRETS12/TN2971234567826/C1")} << Ok(QStringLiteral("12"));
    // Only "Select All" looks at the status; a coupon ticked by hand is sent whatever it is.
    QTest::newRow("USED coupon ticked by hand")
        << QList<int>{RowUsed} << QList<Typed>{}
        << QStringList{QStringLiteral("TKRETS2/TN2971234567826/C2")} << Ok(QStringLiteral("2"));
}

// The transcript answers each expected entry with Revalidated(), in the order listed. Any entry
// the host did not expect shows up through Mismatch.
void TestRevalidate::sendsOneEntryPerTickedCoupon() {
    QFETCH(QList<int>, ticked);
    QFETCH(QList<Typed>, typed);
    QFETCH(QStringList, entries);
    QFETCH(QString, summary);

    // The fetch steps go first, because showing the dialog sends them.
    QStringList transcript = ShowSteps();
    for (const QString& entry : entries)
        transcript += Step(entry, Revalidated());
    RevalidateWindow w(transcript);
    TFmReValidate dialog(*w.main);
    dialog.show();
    // Tick and Type report whether the grid took the edit, so a refused edit fails the case right
    // here.
    for (int row : ticked)
        QVERIFY(Tick(dialog, row));
    for (const Typed& t : typed)
        QVERIFY(Type(dialog, t.row, t.field, t.text));
    // Without the confirmation box nothing is sent; see checksComeBeforeAnyEntry.
    dialog.cbConfirm->setChecked(true);
    dialog.BtnOkClick();

    QCOMPARE(w.host->Mismatch(), QString());
    // Exactly the expected entries follow the two fetch entries, with no extra ones.
    QCOMPARE(w.host->SentEntries(), (QStringList{kDisplayEntry, QStringLiteral("*R")} + entries));
    // Every transcript step was used up.
    QVERIFY(w.host->AtEnd());
    // One Information prompt holds the summaries of all coupons sent.
    QCOMPARE(w.prompts.Texts(QStringLiteral("Information")), QStringList{summary});
    QCOMPARE(w.prompts.Texts(QStringLiteral("Error")), QStringList{});
    // With every coupon accepted, OK ends the dialog as Accepted.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// The order of the checks shows in the messages: confirmation first, even when nothing is ticked,
// then the tick count, then segment numbers.
void TestRevalidate::checksComeBeforeAnyEntry_data() {
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");

    QTest::newRow("not confirmed")
        << false << QList<int>{RowSeg1} << QStringLiteral("Information") << kRevalidateIssue;
    QTest::newRow("not confirmed, nothing ticked")
        << false << QList<int>{} << QStringLiteral("Information") << kRevalidateIssue;
    QTest::newRow("nothing ticked")
        << true << QList<int>{} << QStringLiteral("Information") << kSelectCoupons;
    // RowSeg1 alone would pass. Yet no entry goes for it, because every ticked row is checked
    // before the first entry is sent. The message is kError, ": ", kInputSegmentNo and a trailing
    // carriage return.
    QTest::newRow("ticked row without segment after one with")
        << true << QList<int>{RowSeg1, RowNoSeg} << QStringLiteral("Error")
        << kError + QStringLiteral(": ") + kInputSegmentNo + QLatin1Char('\r');
}

// Each case ends with only the fetch entries sent and exactly one prompt shown.
void TestRevalidate::checksComeBeforeAnyEntry() {
    QFETCH(bool, confirm);
    QFETCH(QList<int>, ticked);
    QFETCH(QString, kind);
    QFETCH(QString, message);

    RevalidateWindow w(ShowSteps());
    TFmReValidate dialog(*w.main);
    dialog.show();
    for (int row : ticked)
        QVERIFY(Tick(dialog, row));
    dialog.cbConfirm->setChecked(confirm);
    dialog.BtnOkClick();

    QCOMPARE(w.host->SentEntries(), (QStringList{kDisplayEntry, QStringLiteral("*R")}));
    QCOMPARE(w.prompts.shown.size(), 1);
    QCOMPARE(w.prompts.shown[0].kind, kind);
    QCOMPARE(w.prompts.shown[0].text, message);
    // A failed check leaves the dialog open rather than accepted.
    QVERIFY(dialog.result() != QDialog::Accepted);
}

void TestRevalidate::refusedCouponKeepsTheDialogOpen() {
    const QStringList refused{
        QStringLiteral("<SOM/>UNABLE--SEGMENT NOT CONFIRMED<CARRIAGE_RETURN/>"),
        QStringLiteral("CHECK //SEG 1<EOM/>")};
    // The ARPT coupon's entry also carries /NVB11DEC, copied by cbNVB from the first row.
    RevalidateWindow w(ShowSteps() +
                       Step(QStringLiteral("TKRETS1/TN2971234567826/C1/NVB11DEC"), refused) +
                       Step(QStringLiteral("TKRETS3/TN2971234567826/C3/NVB11DEC"), Revalidated()));
    TFmReValidate dialog(*w.main);
    dialog.show();
    QVERIFY(Tick(dialog, RowSeg1));
    QVERIFY(Tick(dialog, RowArpt));
    QVERIFY(Type(dialog, RowSeg1, QStringLiteral("NVB"), QStringLiteral("11DEC")));
    // Ticking the box copies at once, so the order matters: the date must be typed before the
    // click.
    dialog.cbNVB->click(); // the first row's date to every other row
    dialog.cbConfirm->setChecked(true);
    // Both entries are expected even though the first is refused.
    dialog.BtnOkClick();

    // The refusal does not stop the next coupon; the summary shows the response as screen text.
    QVERIFY(w.host->AtEnd());
    QCOMPARE(w.prompts.Texts(QStringLiteral("Information")),
             QStringList{QStringLiteral("S1:\r\n>UNABLE_SEGMENT NOT CONFIRMED\r\nCHECK @SEG 1<\r\n"
                                        "\r\n\r\n") +
                         Ok(QStringLiteral("3"))});
    // One refusal is enough to keep the dialog from being accepted.
    QVERIFY(dialog.result() != QDialog::Accepted);
}

void TestRevalidate::flightInfoInTheSummary() {
    // The second argument is the only difference from the plain case. With it, the summary puts
    // the flight text between the segment and the outcome.
    RevalidateWindow w(
        ShowSteps() + Step(QStringLiteral("TKRETS1/TN2971234567826/C1"), Revalidated()), true);
    TFmReValidate dialog(*w.main);
    dialog.show();
    QVERIFY(Tick(dialog, RowSeg1));
    dialog.cbConfirm->setChecked(true);
    dialog.BtnOkClick();
    QCOMPARE(w.prompts.Texts(QStringLiteral("Information")),
             QStringList{QStringLiteral("S1:CI  100  Y  10DEC TPEHKG  0800:") + kRevalidateOk +
                         QStringLiteral("\r\n\r\n")});
}

// Select All decides by status, but its untick only clears the rows it would tick.
void TestRevalidate::selectAllTicksOpenAndArptRowsOnly() {
    RevalidateWindow w(ShowSteps());
    TFmReValidate dialog(*w.main);
    dialog.show();
    const QString t = QStringLiteral("True");
    const QString f = QStringLiteral("False");

    // The first click ticks the OPEN and ARPT rows: rows 0, 2, 3, 5 and 6.
    dialog.cbSelect->click();
    // USED and the marker row stay unticked.
    QCOMPARE(Column(dialog, kIsSel), (QStringList{t, f, t, t, f, t, t}));

    // A USED coupon ticked by hand keeps its tick when all are unticked.
    QVERIFY(Tick(dialog, RowUsed));
    // The untick clears the OPEN and ARPT rows and leaves RowUsed ticked, as the expected column
    // shows.
    dialog.cbSelect->click();
    QCOMPARE(Column(dialog, kIsSel), (QStringList{f, t, f, f, f, f, f}));
    QVERIFY(w.prompts.shown.isEmpty());
}

// Each case names the date column, the first row's value, and the column expected after the box is
// ticked.
void TestRevalidate::dateCopy_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QStringList>("afterTick");

    // Rows that were given other dates before the tick are overwritten by the first row's value.
    const QString d = QStringLiteral("10DEC");
    // The first row is the source and keeps its date; the marker row is never written.
    QTest::newRow("NVB copied") << QStringLiteral("NVB") << d
                                << QStringList{d, d, d, d, QString(), d, d};
    QTest::newRow("NVA copied") << QStringLiteral("NVA") << d
                                << QStringList{d, d, d, d, QString(), d, d};
    // With the first row empty, ticking the box empties every row.
    QTest::newRow("empty first row empties the others")
        << QStringLiteral("NVB") << QString() << QStringList(RowCount, QString());
}

void TestRevalidate::dateCopy() {
    QFETCH(QString, field);
    QFETCH(QString, first);
    QFETCH(QStringList, afterTick);

    RevalidateWindow w(ShowSteps());
    TFmReValidate dialog(*w.main);
    dialog.show();
    // The box and the column match by name: cbNVB goes with "NVB", cbNVA with "NVA".
    QCheckBox* box = field == QLatin1String("NVB") ? dialog.cbNVB : dialog.cbNVA;
    QCheckBox* other = box == dialog.cbNVB ? dialog.cbNVA : dialog.cbNVB;
    // Dropping the two-letter prefix gives the other column's name: "cbNVA".mid(2) is "NVA".
    const QString otherField = other->objectName().mid(2);
    // In the empty case the first row is left untouched, so the copy spreads an empty value.
    if (!first.isEmpty())
        QVERIFY(Type(dialog, RowSeg1, field, first));
    // Other dates are put in the rows first, to show that the copy overwrites them.
    QVERIFY(Type(dialog, RowArpt, field, QStringLiteral("01JAN")));
    QVERIFY(Type(dialog, RowNoSeg, field, QStringLiteral("02JAN")));
    // A date in the other column, which the copy must leave alone.
    QVERIFY(Type(dialog, RowArpt, otherField, QStringLiteral("03JAN")));

    box->click();
    QCOMPARE(Column(dialog, field), afterTick);
    // After the copy the table is back on row 0 with no edit pending.
    QCOMPARE(dialog.tbSegment->CurrentRow(), 0);
    QVERIFY(!dialog.tbSegment->Editing());
    // The other date is left alone.
    QCOMPARE(Text(dialog, RowArpt, otherField), QStringLiteral("03JAN"));

    // Unticking empties every row but the first.
    box->click();
    // Only the first row keeps its value after the untick; in the empty case that value is empty
    // too.
    QStringList emptied(RowCount, QString());
    emptied[RowSeg1] = first;
    QCOMPARE(Column(dialog, field), emptied);
    // Copying and clearing dates send nothing to the host.
    QCOMPARE(w.host->SentEntries().size(), 2);
}

// The marker row takes no tick, no segment number and no date. Each attempt is refused without a
// prompt and leaves the row as it was.
void TestRevalidate::markerRowRefusesEveryEdit() {
    RevalidateWindow w(ShowSteps());
    TFmReValidate dialog(*w.main);
    dialog.show();

    // Through the grid, as the agent would.
    QVERIFY(!Tick(dialog, RowMarker));
    QVERIFY(!Type(dialog, RowMarker, kSegmentNumber, QStringLiteral("7")));
    QVERIFY(!Type(dialog, RowMarker, QStringLiteral("NVB"), QStringLiteral("10DEC")));
    QCOMPARE(Text(dialog, RowMarker, kIsSel), QStringLiteral("False"));
    QCOMPARE(Text(dialog, RowMarker, kSegmentNumber), QStringLiteral("__827__"));
    QCOMPARE(Text(dialog, RowMarker, QStringLiteral("NVB")), QString());

    // Through the table: the edit is cancelled silently.
    dialog.tbSegment->MoveTo(RowMarker);
    QVERIFY(!dialog.tbSegment->Edit());
    QVERIFY(!dialog.tbSegment->Editing());

    // The rows around it stay editable.
    QVERIFY(Tick(dialog, RowNoShow));
    QVERIFY(Tick(dialog, RowSeg5));
    QVERIFY(w.prompts.shown.isEmpty());
}

void TestRevalidate::rowColours() {
    RevalidateWindow w(ShowSteps());
    TFmReValidate dialog(*w.main);
    dialog.show();
    // The grey expected for the USED row and the marker row.
    const QColor grey(0xEF, 0xEF, 0xEF);
    // Three columns are checked so the colour is shown to cover the whole row, not one cell.
    for (const QString& field : {kIsSel, QStringLiteral("Flight"), QStringLiteral("NVA")}) {
        for (int row = 0; row < RowCount; ++row) {
            // The background colour is read from the model cell itself.
            const QVariant background = Cell(dialog, row, field).data(Qt::BackgroundRole);
            // Only OPEN and ARPT rows keep the grid's own colour.
            const bool greyRow = row == RowUsed || row == RowMarker;
            // Rows not greyed return no background at all rather than a white brush, so the grid's
            // own palette shows.
            QCOMPARE(background.isValid(), greyRow);
            if (greyRow)
                QCOMPARE(background.value<QBrush>().color(), grey);
        }
    }
}

// When the host does not answer with a ticket display, "*R" is not sent and the dialog stays
// empty. Every action that needs the table then reports ClosedTableError.
void TestRevalidate::notATicketDisplay() {
    RevalidateWindow w(
        Step(kDisplayEntry, {QStringLiteral("<SOM/>TICKET NUMBER NOT FOUND<CARRIAGE_RETURN/>")}));
    TFmReValidate dialog(*w.main);
    dialog.show();
    QCOMPARE(w.host->SentEntries(), QStringList{kDisplayEntry}); // no "*R"
    QVERIFY(!dialog.tbSegment->Active());
    QCOMPARE(dialog.gdSegment->model()->rowCount(), 0);
    QCOMPARE(dialog.MmPNR->toPlainText(), QString());
    // Without ticket details, the title has no bracketed part.
    QCOMPARE(dialog.gbDetail->title(), QStringLiteral("Ticket Details"));

    // The dates do nothing; OK and "Select All" end in the closed table's error; nothing is sent.
    dialog.cbNVB->click();
    dialog.cbNVA->click();
    QVERIFY(w.prompts.shown.isEmpty());
    // Confirmation is ticked so that OK gets past its first check and reaches the table.
    dialog.cbConfirm->setChecked(true);
    dialog.BtnOkClick();
    dialog.cbSelect->click();
    // The expected text comes from the table's own error, not from a constant, so it is first
    // checked to be non-empty.
    const QString closed = ClosedTableError();
    QVERIFY(!closed.isEmpty());
    // One error from OK and one from Select All, with the same text.
    QCOMPARE(w.prompts.Texts(QStringLiteral("Error")), (QStringList{closed, closed}));
    QCOMPARE(w.prompts.Texts(QStringLiteral("Information")), QStringList{});
    QCOMPARE(w.host->SentEntries(), QStringList{kDisplayEntry});
    QVERIFY(dialog.result() != QDialog::Accepted);
}

// The grid opens at its first row, scrolled to the top, with room for two-digit row numbers.
void TestRevalidate::longTicketOpensAtTheFirstRow() {
    // The long display replaces the standard one, followed by the usual "*R" answer.
    RevalidateWindow w(Step(kDisplayEntry, LongTicketDisplay()) +
                       Step(QStringLiteral("*R"), PnrDisplay()));
    TFmReValidate dialog(*w.main);
    dialog.show();
    // Scroll range, viewport height and header width only settle once the window is shown and
    // pending layout events are handled.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();

    QCOMPARE(w.host->Mismatch(), QString());
    QCOMPARE(dialog.tbSegment->RecordCount(), kLongTicketRows);
    // Index 4 is the first marker row, after the four coupons of the first booklet.
    QCOMPARE(Text(dialog, 4, kSegmentNumber), QStringLiteral("__827__"));
    const QScrollBar* scroll = dialog.gdSegment->verticalScrollBar();
    // A positive maximum means the 19 rows do not all fit in the view.
    QVERIFY(scroll->maximum() > 0); // the rows do not all fit
    QCOMPARE(scroll->value(), 0);
    QCOMPARE(dialog.gdSegment->currentIndex().row(), 0);
    QCOMPARE(dialog.tbSegment->CurrentRow(), 0);
    QVERIFY(!dialog.tbSegment->Editing());
    // The first row is in view and the last is not.
    const int viewHeight = dialog.gdSegment->viewport()->height();
    QCOMPARE(dialog.gdSegment->rowViewportPosition(0), 0);
    // The last row starts at or below the bottom of the view, so it is out of sight.
    QVERIFY(dialog.gdSegment->rowViewportPosition(kLongTicketRows - 1) >= viewHeight);

    // Row numbers 10 to 19 are shown in full.
    const QHeaderView* header = dialog.gdSegment->verticalHeader();
    // Both the first and the last two-digit number must fit in bold; on failure the message gives
    // the header's width against the width needed.
    for (const QString& number : {QStringLiteral("10"), QStringLiteral("19")})
        QVERIFY2(header->width() >= HeaderWidthFor(header, number),
                 qPrintable(QStringLiteral("%1 < %2")
                                .arg(header->width())
                                .arg(HeaderWidthFor(header, number))));
}

// The agent types a date in lower case; the grid takes it in capitals and the entry carries it
// so.
void TestRevalidate::datesTypedInLowerCaseGoInCapitals_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("entry");
    // The entry expects the date in capitals, as the grid stores it.
    QTest::newRow("NVB") << QStringLiteral("NVB") << kEntrySeg1 + QStringLiteral("/NVB12JAN");
    QTest::newRow("NVA") << QStringLiteral("NVA") << kEntrySeg1 + QStringLiteral("/NVA12JAN");
}

void TestRevalidate::datesTypedInLowerCaseGoInCapitals() {
    QFETCH(QString, field);
    QFETCH(QString, entry);

    RevalidateWindow w(ShowSteps() + Step(entry, Revalidated()));
    TFmReValidate dialog(*w.main);
    dialog.show();
    QVERIFY(Tick(dialog, RowSeg1));
    const QModelIndex cell = Cell(dialog, RowSeg1, field);
    // The editor is opened the way the agent would open it, on the current cell.
    dialog.gdSegment->setCurrentIndex(cell);
    dialog.gdSegment->edit(cell);
    // The cell editor is found as a QLineEdit child of the grid.
    auto* editor = dialog.gdSegment->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("12jan"));
    // Letters turn to capitals as they are typed, before anything is committed.
    QCOMPARE(editor->text(), QStringLiteral("12JAN"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits Enter through the event queue
    QCOMPARE(Text(dialog, RowSeg1, field), QStringLiteral("12JAN"));

    dialog.cbConfirm->setChecked(true);
    dialog.BtnOkClick();
    QCOMPARE(w.host->Mismatch(), QString());
    QCOMPARE(w.host->SentEntries(), (QStringList{kDisplayEntry, QStringLiteral("*R"), entry}));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// After a partial revalidation each coupon sent shows its outcome; the revalidated one is
// unticked, read-only and grey, so that the second OK sends only the refused coupon.
void TestRevalidate::secondOkSendsOnlyTheRefused() {
    // Coupon 1 is refused and coupon 3 is accepted. The last step answers coupon 1's second
    // attempt.
    RevalidateWindow w(ShowSteps() + Step(kEntrySeg1, Refused()) + Step(kEntryArpt, Revalidated()) +
                       Step(kEntrySeg1, Revalidated()));
    TFmReValidate dialog(*w.main);
    dialog.show();
    QVERIFY(Tick(dialog, RowSeg1));
    QVERIFY(Tick(dialog, RowArpt));
    dialog.cbConfirm->setChecked(true);
    dialog.BtnOkClick();

    const QString t = QStringLiteral("True");
    const QString f = QStringLiteral("False");
    const QString open = QStringLiteral("OPEN");
    const QString done = QStringLiteral("DONE");
    const QString failed = QStringLiteral("FAILED");
    QCOMPARE(w.host->Mismatch(), QString());
    // The outcome replaces the status read from the display: FAILED for coupon 1 and DONE for the
    // ARPT coupon.
    QCOMPARE(Column(dialog, QStringLiteral("Status")),
             (QStringList{failed, QStringLiteral("USED"), done, open, QString(), open, open}));
    // The refused coupon stays ticked and the revalidated one loses its tick.
    QCOMPARE(Column(dialog, kIsSel), (QStringList{t, f, f, f, f, f, f}));
    // Both outcome words must fit the Status column without being cut.
    QVERIFY(FitsColumn(dialog, done, QStringLiteral("Status")));
    QVERIFY(FitsColumn(dialog, failed, QStringLiteral("Status")));
    // The refusal keeps the dialog open, and AnyRevalidated reports the accepted coupon.
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.AnyRevalidated());

    // The revalidated coupon takes no tick and no date; it is grey, the refused one is not.
    QVERIFY(!Tick(dialog, RowArpt));
    QVERIFY(!Type(dialog, RowArpt, QStringLiteral("NVB"), QStringLiteral("01JAN")));
    QCOMPARE(Text(dialog, RowArpt, QStringLiteral("NVB")), QString());
    // The DONE row is painted in the dialog's own grey constant.
    QCOMPARE(Cell(dialog, RowArpt, QStringLiteral("Flight"))
                 .data(Qt::BackgroundRole)
                 .value<QBrush>()
                 .color(),
             QColor(TFmReValidate::kGreyRow));
    // The FAILED row gets no background brush and keeps the grid's colour.
    QVERIFY(!Cell(dialog, RowSeg1, QStringLiteral("Flight")).data(Qt::BackgroundRole).isValid());
    // "Select All" passes it over; the refused coupon is ticked with the other OPEN ones.
    dialog.cbSelect->click();
    // Select All ticks the FAILED row along with the OPEN rows and passes over the DONE row and
    // the USED row.
    QCOMPARE(Column(dialog, kIsSel), (QStringList{t, f, f, t, f, t, t}));
    // Unticking all and ticking coupon 1 alone leaves just the refused coupon ticked.
    dialog.cbSelect->click();
    QVERIFY(Tick(dialog, RowSeg1));

    // The confirmation box is still checked from the first OK.
    dialog.BtnOkClick();
    QCOMPARE(w.host->Mismatch(), QString());
    QVERIFY(w.host->AtEnd());
    // The second OK sends kEntrySeg1 once more, and the DONE coupon's entry is not sent again.
    QCOMPARE(w.host->SentEntries(), (QStringList{kDisplayEntry, QStringLiteral("*R"), kEntrySeg1,
                                                 kEntryArpt, kEntrySeg1}));
    // Each OK shows its own Information prompt, and the first one joins both coupons' blocks.
    QCOMPARE(w.prompts.Texts(QStringLiteral("Information")),
             (QStringList{kRefusedBlock + Ok(QStringLiteral("3")), Ok(QStringLiteral("1"))}));
    QCOMPARE(Text(dialog, RowSeg1, QStringLiteral("Status")), done);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestRevalidate::buttonRevalidatesAndShowsTheTicketAgain() {
    // The display shown after the revalidation has an extra line with the new dates.
    QStringList after = TicketDisplay();
    after.insert(6, QStringLiteral("                                          NVB11DEC NVA10JAN"
                                   "<CARRIAGE_RETURN/>"));
    // After the accepted entry, the main window asks for the ticket display once more.
    RevalidateWindow w(
        ShowSteps() +
        Step(QStringLiteral("TKRETS1/TN2971234567826/C1/NVB11DEC/NVA10JAN"), Revalidated()) +
        Step(kDisplayEntry, after));
    QString title;
    QString group;
    // The lambda stands in for the agent when the main window shows the dialog. It is queued in
    // w.prompts.dialogs, which the shown dialogs take in order.
    w.prompts.dialogs << [&](QDialog& d) {
        // The dialog arrives as a QDialog and is cast to the revalidation dialog the button opens.
        auto& dialog = static_cast<TFmReValidate&>(d);
        title = dialog.windowTitle();
        group = dialog.gbDetail->title();
        QVERIFY(Tick(dialog, RowSeg1));
        QVERIFY(Type(dialog, RowSeg1, QStringLiteral("NVB"), QStringLiteral("11DEC")));
        QVERIFY(Type(dialog, RowSeg1, QStringLiteral("NVA"), QStringLiteral("10JAN")));
        // The clicks go through the buttons, not direct calls, so the button wiring is tested too.
        dialog.cbConfirm->click();
        dialog.BtnOk->click();
    };
    // The button drives the whole flow: fetch, dialog, entries and the redisplay.
    w.main->BtnRevalidateClick();

    QCOMPARE(w.host->Mismatch(), QString());
    QVERIFY(w.host->AtEnd());
    // Shown dialogs are recorded by object name; only the revalidation dialog appears.
    QCOMPARE(w.prompts.Texts(QStringLiteral("Dialog")),
             QStringList{QStringLiteral("FmReValidate")});
    // Captioned from the language file before it was shown.
    QCOMPARE(title, QStringLiteral("Revalidate coupons"));
    // Opened from the button, the group reads "Coupons(" instead of the "Ticket Details(" seen
    // when the dialog is built directly.
    QCOMPARE(group, QStringLiteral("Coupons(297 1234 567826 CHEN/MEI MS)"));
    // The main window's ticket view now shows the redisplayed ticket with its new dates.
    QVERIFY(w.main->TicketScreen->toPlainText().contains(QLatin1String("NVB11DEC NVA10JAN")));
}

void TestRevalidate::buttonCancelledSendsNothingMore() {
    RevalidateWindow w(ShowSteps());
    // The agent ticks a coupon and then cancels; the tick alone must send nothing.
    w.prompts.dialogs << [](QDialog& d) {
        auto& dialog = static_cast<TFmReValidate&>(d);
        QVERIFY(Tick(dialog, RowSeg1));
        dialog.BtnCancel->click();
    };
    w.main->BtnRevalidateClick();
    // Only the dialog's own fetch entries went to the host.
    QCOMPARE(w.host->SentEntries(), (QStringList{kDisplayEntry, QStringLiteral("*R")}));
    // No prompt appeared that had no script to answer it.
    QVERIFY(w.prompts.unscripted.isEmpty());
}

// Left with Cancel after a coupon was revalidated, the ticket view shows the ticket again (its
// new dates); after nothing but refusals it stays as the dialog's own fetch left it.
void TestRevalidate::buttonCancelledAfterARevalidationShowsTheTicketAgain_data() {
    QTest::addColumn<QStringList>("afterShow");
    QTest::addColumn<bool>("shownAgain");

    QStringList after = TicketDisplay();
    after.insert(6, QStringLiteral("                                          NVB11DEC NVA10JAN"
                                   "<CARRIAGE_RETURN/>"));
    // One accepted coupon is enough to trigger the extra display step.
    QTest::newRow("coupon 3 revalidated, coupon 1 refused")
        << Step(kEntrySeg1, Refused()) + Step(kEntryArpt, Revalidated()) +
               Step(kDisplayEntry, after)
        << true;
    // With only a refusal, there is no display step, so AtEnd also proves that no display entry
    // was sent after Cancel.
    QTest::newRow("coupon 1 refused") << Step(kEntrySeg1, Refused()) << false;
}

void TestRevalidate::buttonCancelledAfterARevalidationShowsTheTicketAgain() {
    QFETCH(QStringList, afterShow);
    QFETCH(bool, shownAgain);

    // The fetch steps come first, then the case's own steps.
    RevalidateWindow w(ShowSteps() + afterShow);
    bool openAfterOk = false;
    w.prompts.dialogs << [&](QDialog& d) {
        auto& dialog = static_cast<TFmReValidate&>(d);
        QVERIFY(Tick(dialog, RowSeg1));
        // The ARPT coupon is ticked only in the case whose transcript answers its entry.
        if (shownAgain)
            QVERIFY(Tick(dialog, RowArpt));
        dialog.cbConfirm->click();
        dialog.BtnOk->click();
        // Visibility is read between OK and Cancel, while the refusal still holds the dialog open.
        openAfterOk = dialog.isVisible();
        dialog.BtnCancel->click();
    };
    w.main->BtnRevalidateClick();

    QVERIFY(openAfterOk);
    QCOMPARE(w.host->Mismatch(), QString());
    QVERIFY(w.host->AtEnd());
    QCOMPARE(w.main->TicketScreen->toPlainText().contains(QLatin1String("NVB11DEC NVA10JAN")),
             shownAgain);
    // In both cases the view still holds a ticket display, starting with its header.
    QVERIFY(w.main->TicketScreen->toPlainText().startsWith(QLatin1String("TKT: 297 1234 567826")));
}

void TestRevalidate::buttonWithoutTicketsAsksForTheNumber() {
    // The lookup fetches the display and shows it; the revalidation fetches it once more.
    RevalidateWindow w(Step(kDisplayEntry, TicketDisplay()) + Step(kDisplayEntry, TicketDisplay()) +
                           ShowSteps(),
                       false, false);
    // Filled inside the lambda, since the dialog no longer exists once BtnRevalidateClick returns.
    QStringList counted;
    // The first scripted dialog is the ticket-number lookup, answered with kTicket and OK.
    w.prompts.dialogs << [](QDialog& d) {
        auto& lookup = static_cast<TFmRevalidateTkNo&>(d);
        lookup.EdNo->setText(kTicket);
        lookup.BtnOkClick();
    };
    // The second is the revalidation dialog, closed with reject after its rows are copied.
    w.prompts.dialogs << [&](QDialog& d) {
        auto& dialog = static_cast<TFmReValidate&>(d);
        counted = Column(dialog, kSegmentNumber);
        dialog.reject();
    };
    w.main->BtnRevalidateClick();

    // The lookup comes before the revalidation dialog, each shown once.
    QCOMPARE(w.prompts.Texts(QStringLiteral("Dialog")),
             (QStringList{QStringLiteral("FmRevalidateTkNo"), QStringLiteral("FmReValidate")}));
    QVERIFY(w.host->AtEnd());
    // The number typed in the lookup becomes the main window's selected ticket.
    QCOMPARE(w.main->Selection().SelectedTicketNo, kTicket);
    // The revalidation dialog held the standard display's rows.
    QCOMPARE(counted.size(), int(RowCount));
}

void TestRevalidate::buttonStopsWhenTheNumberIsCancelled() {
    // No transcript and no scripts, so any entry sent would be a mismatch.
    RevalidateWindow w({}, false, false);
    w.main->BtnRevalidateClick(); // the lookup is not answered: cancelled
    QCOMPARE(w.prompts.Texts(QStringLiteral("Dialog")),
             QStringList{QStringLiteral("FmRevalidateTkNo")});
    // Cancelling the lookup stops the flow before the host is asked anything.
    QCOMPARE(w.host->SentEntries(), QStringList{});
}

// Each coupon is a job of its own in the work record, written before its entry goes, under the
// booklet's number the entry names, done or refused with the host's first line.
void TestRevalidate::serviceRecordsEachCoupon_data() {
    // A case gives a coupon, its entry and the host's answer, plus what the last work row must
    // show. hostLine stays empty when the coupon is done.
    QTest::addColumn<QString>("segment");
    QTest::addColumn<QString>("couponNumber");
    QTest::addColumn<QString>("nvb");
    QTest::addColumn<QString>("nva");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("answer");
    QTest::addColumn<QString>("ticket");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<JobOutcome>("outcome");
    QTest::addColumn<QString>("hostLine");

    QTest::newRow("first booklet, both dates, done")
        << QStringLiteral("1") << QStringLiteral("1") << QStringLiteral("11DEC")
        << QStringLiteral("11JAN") << QStringLiteral("TKRETS1/TN2971234567826/C1/NVB11DEC/NVA11JAN")
        << Revalidated() << kTicket << QStringLiteral("S1 NVB 11DEC NVA 11JAN") << JobOutcome::Done
        << QString();
    // Segment 5 sits in the second booklet, so the row records ticket 2971234567827, the number
    // the entry names, not kTicket.
    QTest::newRow("second booklet, no-show, only NVA, refused")
        << QStringLiteral("5") << QStringLiteral("2") << QString() << QStringLiteral("20JAN")
        << QStringLiteral("TKRETS5/TNIN2971234567827/C2/NVA20JAN") << Refused()
        << QStringLiteral("2971234567827") << QStringLiteral("S5 NVA 20JAN") << JobOutcome::Refused
        << QStringLiteral("UNABLE_SEGMENT NOT CONFIRMED"); // as the screen shows it
}

void TestRevalidate::serviceRecordsEachCoupon() {
    QFETCH(QString, segment);
    QFETCH(QString, couponNumber);
    QFETCH(QString, nvb);
    QFETCH(QString, nva);
    QFETCH(QString, entry);
    QFETCH(QStringList, answer);
    QFETCH(QString, ticket);
    QFETCH(QString, detail);
    QFETCH(JobOutcome, outcome);
    QFETCH(QString, hostLine);

    // The holder keeps the replayed host so that its mismatch can still be read after the
    // conversation is moved out.
    AnsweringHostHolder holder(Step(entry, answer));
    LoggedConversation host(std::move(holder.pending));
    // The recorder reads the same conversation, so each write notes the entries sent so far.
    NotedRecorder work(host);
    CouponRow coupon;
    coupon.segmentNumber = segment;
    coupon.coupon = couponNumber;
    coupon.nvb = nvb;
    coupon.nva = nva;
    // The job gives the record locator, passenger and ticket that the work rows carry.
    const RevalidationJob job{QStringLiteral("QX7Z2K"), QStringLiteral("CHEN/MEI MS"), kTicket};

    // The coupon is revalidated directly, without the dialog, with the entry built by the test.
    const QString response = RevalidateCoupon(host.conversation, work, job, coupon, entry);

    QCOMPARE(holder.host->replay.Mismatch(), QString());
    QCOMPARE(host.Entries(), QStringList{entry});
    // IsRevalidated reads the raw response, and its answer must match the recorded outcome.
    QCOMPARE(IsRevalidated(response), outcome == JobOutcome::Done);
    // At least a first write and a final write.
    QVERIFY(work.rows.size() >= 2);
    // The first write happens before any entry has been sent.
    QCOMPARE(work.sentBefore.first(), QStringList{});
    // The first row marks the job as asked and in progress.
    const JobRow& first = work.rows.first();
    QCOMPARE(first.kind, JobKind::Revalidation);
    QCOMPARE(first.step, JobStep::kRevalidationAsked);
    QCOMPARE(first.outcome, JobOutcome::InProgress);
    // The last row carries the job's fields and the outcome the host's answer led to.
    const JobRow& last = work.rows.last();
    QCOMPARE(last.recordLocator, QStringLiteral("QX7Z2K"));
    QCOMPARE(last.passenger, QStringLiteral("CHEN/MEI MS"));
    QCOMPARE(last.ticket, ticket);
    QCOMPARE(last.coupons, couponNumber);
    QCOMPARE(last.detail, detail);
    QCOMPARE(last.outcome, outcome);
    QCOMPARE(last.hostLine, hostLine);
}

// Generates main, which creates the application object and runs the slots above. The moc include
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestRevalidate)
#include "tst_revalidate.moc"
