/*
 * Table-driven QtTest cases pin down how the screen-text helpers turn raw host answers into
 * display text. The helpers covered are tag cleanup, answer texts, fixed-width line padding, line
 * breaks between adjacent tags, 1-based column cuts, line and separator splitting, and format
 * unwrapping. Each helper has a *_data method that builds named rows and a matching method that
 * fetches one row and compares the helper's result with the expected value. The rows share no
 * state, so they can run in any order.
 */
#include "core/ScreenText.h"
#include "host/HostAccess.h"
#include "host/PnrQuery.h"

#include <QTest>

namespace {

// Builds the run of padding blanks that PadScreenLines is expected to add, so the expected strings
// show the width arithmetic, e.g. "AB" plus 61 blanks makes 63 columns.
QString Blanks(int n) {
    return QString(n, QLatin1Char(' '));
}

} // namespace

// QtTest pairs each slot with the slot of the same name plus "_data", runs the data slot first,
// then calls the test slot once per row added there.
class TestScreenText : public QObject {
    Q_OBJECT

  private slots:
    void cleanScreenText_data();
    void cleanScreenText();
    void answerTexts_data();
    void answerTexts();
    void padScreenLines_data();
    void padScreenLines();
    void breakTags_data();
    void breakTags();
    void cols_data();
    void cols();
    void colsFrom_data();
    void colsFrom();
    void responseLines_data();
    void responseLines();
    void splitText_data();
    void splitText();
    void unwrapFormat_data();
    void unwrapFormat();
};

// Rows show CleanScreenText's mapping: the start tag becomes ">", the row-end tag is removed, the
// end tag becomes "<", a tab stop becomes ";", the pillow tag becomes "@", "--" becomes "_" and
// "//" becomes "@".
void TestScreenText::cleanScreenText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("entry echo") << QStringLiteral("<SOM/>*TE/1234<CARRIAGE_RETURN/>")
                                << QStringLiteral(">*TE/1234");
    QTest::newRow("dashes and slashes") << QStringLiteral("A--B//C") << QStringLiteral("A_B@C");
    QTest::newRow("end of message") << QStringLiteral("OK<EOM/>") << QStringLiteral("OK<");
    QTest::newRow("tab stops") << QStringLiteral("FOP<TABSTOP/>CASH<TABSTOP/>")
                               << QStringLiteral("FOP;CASH;");
    QTest::newRow("pillow") << QStringLiteral("A<PILLOW/>B") << QStringLiteral("A@B");
    QTest::newRow("every tag on one line")
        << QStringLiteral("<SOM/>X<TABSTOP/>Y<PILLOW/>Z<CARRIAGE_RETURN/><EOM/>")
        << QStringLiteral(">X;Y@Z<");
    // Pairs are taken from the left without overlap, so "---" gives "_" for the first two dashes
    // and leaves the third as it is.
    QTest::newRow("three dashes, left to right")
        << QStringLiteral("A---B") << QStringLiteral("A_-B");
    // Four dashes are two separate pairs, giving two underscores.
    QTest::newRow("four dashes") << QStringLiteral("----") << QStringLiteral("__");
    QTest::newRow("three slashes, left to right")
        << QStringLiteral("A///B") << QStringLiteral("A@/B");
    // The carriage-return tag goes before the dashes and slashes are looked at.
    QTest::newRow("dashes joined by a removed tag")
        << QStringLiteral("-<CARRIAGE_RETURN/>-") << QStringLiteral("_");
    QTest::newRow("slashes joined by a removed tag")
        << QStringLiteral("/<CARRIAGE_RETURN/>/") << QStringLiteral("@");
    // Tags are matched only in their exact upper-case, blank-free spelling; anything else passes
    // through as plain text.
    QTest::newRow("tags are matched with case")
        << QStringLiteral("<som/>A<Eom/>") << QStringLiteral("<som/>A<Eom/>");
    QTest::newRow("tag with a blank is no tag")
        << QStringLiteral("<SOM />A") << QStringLiteral("<SOM />A");
    // A lone dash or slash, as in a passenger name line, must survive cleaning unchanged.
    QTest::newRow("single dash and slash stay")
        << QStringLiteral("1.1SMITH/JOHN-MR") << QStringLiteral("1.1SMITH/JOHN-MR");
    // Non-Latin characters pass through while the tags and dash pair around them are still
    // replaced.
    QTest::newRow("wide text") << QStringLiteral("<SOM/>王--小明") << QStringLiteral(">王_小明");
    QTest::newRow("empty") << QString() << QString();
}

// Compares the cleaned text exactly, so any extra or missing character fails the row.
void TestScreenText::cleanScreenText() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(CleanScreenText(text), expected);
}

// An error box shows the host's answer as it came, less its message tags; a question about it
// also shows tab stops as ";" and drops the blanks around it. Neither turns "--" or "//".
void TestScreenText::answerTexts_data() {
    // inErrorBox is the WithoutMessageTags result and inQuestion the AnswerText result for the
    // same raw response.
    QTest::addColumn<QString>("response");
    QTest::addColumn<QString>("inErrorBox");
    QTest::addColumn<QString>("inQuestion");

    QTest::newRow("one line") << QStringLiteral("<SOM/>CHECK FOP<CARRIAGE_RETURN/>\r\n")
                              << QStringLiteral("CHECK FOP\r\n") << QStringLiteral("CHECK FOP");
    // WithoutMessageTags drops only the start and row-end tags; the end tag, tab-stop tag and
    // trailing blanks stay. AnswerText also replaces the tab stop and trims the blanks.
    QTest::newRow("tab stops, dashes and slashes")
        << QStringLiteral("<SOM/>FOP<TABSTOP/>CASH--A//B<CARRIAGE_RETURN/><EOM/>  ")
        << QStringLiteral("FOP<TABSTOP/>CASH--A//B<EOM/>  ")
        << QStringLiteral("FOP;CASH--A//B<EOM/>");
    // A response made only of removed tags gives an empty result from both helpers.
    QTest::newRow("tags only") << QStringLiteral("<SOM/><CARRIAGE_RETURN/>") << QString()
                               << QString();
}

void TestScreenText::answerTexts() {
    QFETCH(QString, response);
    QFETCH(QString, inErrorBox);
    QFETCH(QString, inQuestion);
    QCOMPARE(WithoutMessageTags(response), inErrorBox);
    QCOMPARE(AnswerText(response), inQuestion);
}

// Each expected screen drops the last response line and the first character of the first line. The
// first line is padded to 63 columns and each later line to 64.
void TestScreenText::padScreenLines_data() {
    QTest::addColumn<QString>("response");
    QTest::addColumn<QString>("expected");

    QTest::newRow("three lines, last dropped")
        << QStringLiteral("<SOM/>AB\r\nCD\r\nEF\r\n")
        << QStringLiteral("AB") + Blanks(61) + QStringLiteral("CD") + Blanks(62);
    QTest::newRow("no final line break")
        << QStringLiteral("<SOM/>AB\r\nCD\r\nEF")
        << QStringLiteral("AB") + Blanks(61) + QStringLiteral("CD") + Blanks(62);
    // The first character is dropped even when it is not the ">" produced by the start tag.
    QTest::newRow("first character dropped without a tag")
        << QStringLiteral("XAB\r\nZ\r\n") << QStringLiteral("AB") + Blanks(61);
    // Lines after the first go through the same cleaning as CleanScreenText: "B<TABSTOP/>C--D"
    // becomes "B;C_D", 5 columns, so 59 blanks follow.
    QTest::newRow("later lines cleaned")
        << QStringLiteral("<SOM/>A\r\nB<TABSTOP/>C--D\r\nZ\r\n")
        << QStringLiteral("A") + Blanks(62) + QStringLiteral("B;C_D") + Blanks(59);
    // An empty middle line still takes a full row of 64 blanks.
    QTest::newRow("empty middle line")
        << QStringLiteral("<SOM/>A\r\n\r\nZ\r\n") << QStringLiteral("A") + Blanks(62) + Blanks(64);
    // Padding only lengthens lines: after the leading ">" is dropped, the 70-column first line and
    // the 66-column second line are joined with no cut and no blanks.
    QTest::newRow("long lines are not cut")
        << QStringLiteral(">") + QString(70, QLatin1Char('A')) + QStringLiteral("\r\n") +
               QString(66, QLatin1Char('B')) + QStringLiteral("\r\nZ\r\n")
        << QString(70, QLatin1Char('A')) + QString(66, QLatin1Char('B'));
    QTest::newRow("full-width lines stay as they are")
        << QStringLiteral(">") + QString(63, QLatin1Char('A')) + QStringLiteral("\r\n") +
               QString(64, QLatin1Char('B')) + QStringLiteral("\r\nZ\r\n")
        << QString(63, QLatin1Char('A')) + QString(64, QLatin1Char('B'));
    // Each wide character counts as one column: three characters plus 60 blanks gives 63.
    QTest::newRow("wide characters take one column each")
        << QStringLiteral("<SOM/>王小明\r\nZ\r\n") << QStringLiteral("王小明") + Blanks(60);
    // With a single line, that line is the dropped last line, so nothing is left.
    QTest::newRow("one line only") << QStringLiteral("<SOM/>AB\r\n") << QString();
    QTest::newRow("empty") << QString() << QString();
}

// The second compare checks the length on its own, so a padding-width error also shows as a size
// mismatch.
void TestScreenText::padScreenLines() {
    QFETCH(QString, response);
    QFETCH(QString, expected);
    const QString screen = PadScreenLines(response);
    QCOMPARE(screen, expected);
    QCOMPARE(screen.size(), expected.size());
}

// Rows show BreakTags inserting "\r\n" between a ">" and an immediately following "<"; characters
// between them, even blanks, prevent the break.
void TestScreenText::breakTags_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("nested elements give three lines")
        << QStringLiteral("<a><b>x</b></a>") << QStringLiteral("<a>\r\n<b>x</b>\r\n</a>");
    // Inside the request, blanks separate every tag pair except the last two closing tags, so only
    // one break is added there.
    QTest::newRow("current-PNR request gives two lines")
        << kCurrentPnrRequest
        << QStringLiteral("<AgencyPNRBFDisplay_7_8>  <PNRBFRetrieveMods>    <CurrentPNR />  "
                          "</PNRBFRetrieveMods>\r\n</AgencyPNRBFDisplay_7_8>");
    QTest::newRow("every pair of adjacent tags")
        << QStringLiteral("<R><S><T/></S></R>")
        << QStringLiteral("<R>\r\n<S>\r\n<T/>\r\n</S>\r\n</R>");
    // The pair needs no tag names; any ">" directly before "<" is split.
    QTest::newRow("bare pair") << QStringLiteral("><") << QStringLiteral(">\r\n<");
    QTest::newRow("two bare pairs") << QStringLiteral("><><") << QStringLiteral(">\r\n<>\r\n<");
    // Only the ">" directly before the "<" takes part; the earlier ">" stays on the same line.
    QTest::newRow("doubled close") << QStringLiteral(">><") << QStringLiteral(">>\r\n<");
    QTest::newRow("close at the end") << QStringLiteral("A>") << QStringLiteral("A>");
    QTest::newRow("only a close") << QStringLiteral(">") << QStringLiteral(">");
    QTest::newRow("no adjacent tags")
        << QStringLiteral("<a> <b/> </a>") << QStringLiteral("<a> <b/> </a>");
    // Text that already has a break between the tags gains no second one.
    QTest::newRow("already broken")
        << QStringLiteral("<a>\r\n<b/>") << QStringLiteral("<a>\r\n<b/>");
    // A "<" followed by ">" is the wrong order and is left alone.
    QTest::newRow("open before close is no pair") << QStringLiteral("<>") << QStringLiteral("<>");
    QTest::newRow("empty") << QString() << QString();
    // A large answer (1.2 MB, a pair at nearly every tag) is broken as a small one.
    const QString segment = QStringLiteral("<AirSeg><Status>HK</Status><Dt>20250812</Dt></AirSeg>");
    // Within one segment three adjacent pairs are broken, and where one segment's closing tag
    // meets the next one's opening tag another break goes in. That is why the expected segments
    // are joined with "\r\n".
    const QString brokenSegment =
        QStringLiteral("<AirSeg>\r\n<Status>HK</Status>\r\n<Dt>20250812</Dt>\r\n</AirSeg>");
    // The segment is 53 characters long, so 1200000 / 53 gives 22641 copies, just under 1.2
    // million characters.
    const qsizetype count = 1200000 / segment.size();
    QTest::newRow("large answer")
        << QStringLiteral("<R>") + segment.repeated(count) + QStringLiteral("</R>")
        << QStringLiteral("<R>\r\n") +
               QStringList(count, brokenSegment).join(QStringLiteral("\r\n")) +
               QStringLiteral("\r\n</R>");
}

void TestScreenText::breakTags() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(BreakTags(text), expected);
}

// Rows show Cols taking 1-based, inclusive columns a to b. The end is clamped to the line, and the
// result is empty when a is past the line or b is before a.
void TestScreenText::cols_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QString>("expected");

    QTest::newRow("inside") << QStringLiteral("ABCDEF") << 2 << 4 << QStringLiteral("BCD");
    QTest::newRow("first column") << QStringLiteral("ABCDEF") << 1 << 1 << QStringLiteral("A");
    QTest::newRow("up to the last column")
        << QStringLiteral("ABCDEF") << 4 << 6 << QStringLiteral("DEF");
    QTest::newRow("end past the line") << QStringLiteral("ABC") << 2 << 10 << QStringLiteral("BC");
    // Starting on the last column with an end far beyond it returns just that last character.
    QTest::newRow("start on the last column")
        << QStringLiteral("ABC") << 3 << 64 << QStringLiteral("C");
    QTest::newRow("start just past the line") << QStringLiteral("ABC") << 4 << 6 << QString();
    QTest::newRow("start far past the line") << QStringLiteral("ABC") << 60 << 64 << QString();
    QTest::newRow("empty line") << QString() << 1 << 5 << QString();
    QTest::newRow("end before start") << QStringLiteral("ABCDEF") << 4 << 3 << QString();
    // Each wide character is one column, so columns 2 to 4 give two wide characters and "A".
    QTest::newRow("wide characters")
        << QStringLiteral("王小明ABC") << 2 << 4 << QStringLiteral("小明A");
    // A raw row shorter than the screen ends in the row-end tag, which is no part of any field.
    QTest::newRow("field running into the row-end tag")
        << QStringLiteral("NAME: CHEN/MEIHUA MS<CARRIAGE_RETURN/>") << 7 << 63
        << QStringLiteral("CHEN/MEIHUA MS");
    // Column 4 would be the first character of the row-end tag, which is not counted, so the field
    // is empty.
    QTest::newRow("field starting on the row-end tag")
        << QStringLiteral("ABC<CARRIAGE_RETURN/>") << 4 << 10 << QString();
    // Only the row-end tag is left out: "<TABSTOP/>" is 10 characters wide, so the amount starts
    // at column 11 and ends at column 18.
    QTest::newRow("other tags still count as columns")
        << QStringLiteral("<TABSTOP/>12.50...<CARRIAGE_RETURN/>") << 11 << 18
        << QStringLiteral("12.50...");
}

void TestScreenText::cols() {
    QFETCH(QString, line);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QString, expected);
    QCOMPARE(Cols(line, a, b), expected);
}

// ColsFrom returns everything from 1-based column a to the end of the line. The result is empty
// once a is past the line.
void TestScreenText::colsFrom_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("a");
    QTest::addColumn<QString>("expected");

    QTest::newRow("from the first column")
        << QStringLiteral("ABCDEF") << 1 << QStringLiteral("ABCDEF");
    QTest::newRow("inside") << QStringLiteral("ABCDEF") << 3 << QStringLiteral("CDEF");
    QTest::newRow("last column") << QStringLiteral("ABCDEF") << 6 << QStringLiteral("F");
    QTest::newRow("just past the line") << QStringLiteral("ABCDEF") << 7 << QString();
    QTest::newRow("far past the line") << QStringLiteral("ABC") << 64 << QString();
    QTest::newRow("empty line") << QString() << 1 << QString();
    // As with Cols, the trailing row-end tag is not part of the returned text.
    QTest::newRow("to the row-end tag")
        << QStringLiteral("NAME: LEE/A MR<CARRIAGE_RETURN/>") << 7 << QStringLiteral("LEE/A MR");
}

void TestScreenText::colsFrom() {
    QFETCH(QString, line);
    QFETCH(int, a);
    QFETCH(QString, expected);
    QCOMPARE(ColsFrom(line, a), expected);
}

// ResponseLines splits on "\r\n" or a lone "\n" and keeps message tags inside the lines.
void TestScreenText::responseLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // A break at the very end closes the last line and does not add an empty entry after it.
    QTest::newRow("host response")
        << QStringLiteral("<SOM/>A\r\nB<EOM/>\r\n")
        << QStringList{QStringLiteral("<SOM/>A"), QStringLiteral("B<EOM/>")};
    QTest::newRow("no final line break")
        << QStringLiteral("A\r\nB") << QStringList{QStringLiteral("A"), QStringLiteral("B")};
    QTest::newRow("lone line feeds")
        << QStringLiteral("A\nB\n") << QStringList{QStringLiteral("A"), QStringLiteral("B")};
    QTest::newRow("mixed breaks") << QStringLiteral("A\r\nB\nC\r\n")
                                  << QStringList{QStringLiteral("A"), QStringLiteral("B"),
                                                 QStringLiteral("C")};
    QTest::newRow("empty line inside")
        << QStringLiteral("A\r\n\r\nB\r\n")
        << QStringList{QStringLiteral("A"), QString(), QStringLiteral("B")};
    // Only the final break is absorbed; the empty line before it is kept.
    QTest::newRow("empty last line kept")
        << QStringLiteral("A\r\n\r\n") << QStringList{QStringLiteral("A"), QString()};
    QTest::newRow("one empty line") << QStringLiteral("\r\n") << QStringList{QString()};
    QTest::newRow("one line") << QStringLiteral("A") << QStringList{QStringLiteral("A")};
    // Empty text gives an empty list, not one empty line.
    QTest::newRow("empty") << QString() << QStringList();
}

void TestScreenText::responseLines() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(ResponseLines(text), expected);
}

// SplitText keeps every empty and blank piece, with one exception: empty text gives an empty list,
// not a list with one empty piece.
void TestScreenText::splitText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("expected");

    const QString slash = QStringLiteral("/");
    QTest::newRow("three pieces") << QStringLiteral("NONREF/VALID ON AA/PENALTY") << slash
                                  << QStringList{QStringLiteral("NONREF"),
                                                 QStringLiteral("VALID ON AA"),
                                                 QStringLiteral("PENALTY")};
    QTest::newRow("leading separator")
        << QStringLiteral("/A") << slash << QStringList{QString(), QStringLiteral("A")};
    QTest::newRow("doubled separator")
        << QStringLiteral("A//B") << slash
        << QStringList{QStringLiteral("A"), QString(), QStringLiteral("B")};
    QTest::newRow("trailing separator")
        << QStringLiteral("A/") << slash << QStringList{QStringLiteral("A"), QString()};
    QTest::newRow("separator only") << slash << slash << QStringList{QString(), QString()};
    QTest::newRow("no separator") << QStringLiteral("ABC") << slash
                                  << QStringList{QStringLiteral("ABC")};
    QTest::newRow("long separator")
        << QStringLiteral("A<>B<>") << QStringLiteral("<>")
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QString()};
    // The separator is matched from the left without overlap: "::" is taken at the first two
    // colons, leaving ":B" as the second piece.
    QTest::newRow("long separator, left to right")
        << QStringLiteral("A:::B") << QStringLiteral("::")
        << QStringList{QStringLiteral("A"), QStringLiteral(":B")};
    QTest::newRow("blank pieces kept")
        << QStringLiteral(" / ") << slash << QStringList{QStringLiteral(" "), QStringLiteral(" ")};
    QTest::newRow("empty text") << QString() << slash << QStringList();
}

void TestScreenText::splitText() {
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QStringList, expected);
    QCOMPARE(SplitText(text, separator), expected);
}

// UnwrapFormat strips the <FORMAT> and </FORMAT> wrapper only when both are present; otherwise the
// text comes back unchanged.
void TestScreenText::unwrapFormat_data() {
    QTest::addColumn<QString>("wrapped");
    QTest::addColumn<QString>("expected");

    QTest::newRow("wrapped entry")
        << QStringLiteral("<FORMAT>*TE/1234</FORMAT>") << QStringLiteral("*TE/1234");
    // A wrapper around nothing gives an empty string.
    QTest::newRow("wrapped nothing") << QStringLiteral("<FORMAT></FORMAT>") << QString();
    QTest::newRow("not wrapped") << QStringLiteral("*R") << QStringLiteral("*R");
    QTest::newRow("opening only") << QStringLiteral("<FORMAT>*R") << QStringLiteral("<FORMAT>*R");
}

void TestScreenText::unwrapFormat() {
    QFETCH(QString, wrapped);
    QFETCH(QString, expected);
    QCOMPARE(UnwrapFormat(wrapped), expected);
}

// The test class is declared in this .cpp file, so the generated moc file has to be included here.
// QTEST_GUILESS_MAIN supplies main() without a GUI application object.
QTEST_GUILESS_MAIN(TestScreenText)
#include "tst_screentext.moc"
