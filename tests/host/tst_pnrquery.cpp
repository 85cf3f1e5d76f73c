/*
 * Checks ReadCurrentPnr and XmlChildText through Qt Test data tables. The helpers in the anonymous
 * namespace assemble response XML from fragments. Each row of readCurrentPnr_data pairs one
 * response with the outcome, record locator and estimate flag it should yield, and readCurrentPnr
 * fetches the row, reads it and compares all three, plus whether an error message is present. The
 * deep-nesting rows share those four columns, so their test function hands over to readCurrentPnr.
 * The XmlChildText tests parse small documents with QDomDocument and check which descendant's text
 * comes back.
 */
#include "host/PnrQuery.h"

#include <QDomDocument>
#include <QTest>

// Registers the enum with the meta-type system, which QTest::addColumn and QFETCH need to store it
// as row data.
Q_DECLARE_METATYPE(CurrentPnr::Outcome)

namespace QTest {
// Lets QCOMPARE print an outcome by name when two differ; QTest deletes the returned string with
// delete[], which is why each branch returns a qstrdup copy.
template <> char* toString(const CurrentPnr::Outcome& outcome) {
    switch (outcome) {
    case CurrentPnr::Outcome::NoPnr:
        return qstrdup("NoPnr");
    case CurrentPnr::Outcome::NoRecordLocator:
        return qstrdup("NoRecordLocator");
    case CurrentPnr::Outcome::Found:
        return qstrdup("Found");
    case CurrentPnr::Outcome::Unreadable:
        return qstrdup("Unreadable");
    }
    // Reached only for a value outside the four named enumerators, such as one cast from an
    // integer.
    return qstrdup("?");
}
} // namespace QTest

namespace {

// Turns a UTF-8 literal into a QString, so the fragments below concatenate as QStrings.
QString S(const char* text) {
    return QString::fromUtf8(text);
}

// A current-PNR response around the given inside of the PNR element.
QString Response(const QString& insidePnr) {
    return S("<AgencyPNRBFDisplay_7_8><PNRBFRetrieve>") + insidePnr +
           S("</PNRBFRetrieve></AgencyPNRBFDisplay_7_8>");
}

// The FileAddr sibling comes before RecLoc, so RecLoc is never the first child of GenPNRInfo and
// must be found by name.
QString RecLoc(const char* locator) {
    return S("<GenPNRInfo><FileAddr>1F2A</FileAddr><RecLoc>") + S(locator) +
           S("</RecLoc></GenPNRInfo>");
}

// Air segments with the given statuses; a null status leaves the segment without one.
QString Segments(const QList<const char*>& statuses) {
    QString xml;
    for (const char* status : statuses) {
        // Carrier, flight and date are the same in every segment, so rows differ only by status.
        xml += S("<AirSeg><Carrier>BR</Carrier><FltNum>0025</FltNum>");
        if (status)
            xml += S("<Status>") + S(status) + S("</Status>");
        xml += S("<StartDt>20250812</StartDt></AirSeg>");
    }
    return xml;
}

} // namespace

// Each slot with a _data partner runs once per row added there.
class TestPnrQuery : public QObject {
    Q_OBJECT

  private slots:
    void readCurrentPnr_data();
    void readCurrentPnr();
    void xmlChildText_data();
    void xmlChildText();
    void xmlChildTextOfOddNodes();
    void deepNestingIsReadWithoutRecursion_data();
    void deepNestingIsReadWithoutRecursion();
};

// Rows fall into four groups. Found covers varied statuses and XML forms, NoRecordLocator an empty
// or blank locator, and Unreadable a missing GenPNRInfo or RecLoc. NoPnr covers input that does
// not parse or lacks the expected root and PNR element.
void TestPnrQuery::readCurrentPnr_data() {
    QTest::addColumn<QString>("xml");
    QTest::addColumn<CurrentPnr::Outcome>("outcome");
    QTest::addColumn<QString>("recordLocator");
    QTest::addColumn<bool>("estimateOnly");

    using O = CurrentPnr::Outcome;
    const QString loc = S("K7YT2M");

    // Going by these rows, a status sets estimateOnly when it lies within a longer comma-separated
    // text of codes. HS, FF, the single letters H, S and F, and the piece S,F all match. HK, FS,
    // an empty status and lower-case hs do not. One matching segment among several is enough.
    QTest::newRow("HK, HK, HS") << Response(RecLoc("K7YT2M") + Segments({"HK", "HK", "HS"}))
                                << O::Found << loc << true;
    QTest::newRow("HK only") << Response(RecLoc("K7YT2M") + Segments({"HK", "HK"})) << O::Found
                             << loc << false;
    QTest::newRow("FF") << Response(RecLoc("K7YT2M") + Segments({"HK", "FF"})) << O::Found << loc
                        << true;
    QTest::newRow("no segments") << Response(RecLoc("K7YT2M")) << O::Found << loc << false;
    QTest::newRow("segment without status")
        << Response(RecLoc("K7YT2M") + Segments({"HK", nullptr})) << O::Found << loc << false;
    QTest::newRow("segment without status, then HS")
        << Response(RecLoc("K7YT2M") + Segments({nullptr, "HS"})) << O::Found << loc << true;
    QTest::newRow("one letter H") << Response(RecLoc("K7YT2M") + Segments({"H"})) << O::Found << loc
                                  << true;
    QTest::newRow("one letter S") << Response(RecLoc("K7YT2M") + Segments({"S"})) << O::Found << loc
                                  << true;
    QTest::newRow("one letter F") << Response(RecLoc("K7YT2M") + Segments({"F"})) << O::Found << loc
                                  << true;
    QTest::newRow("empty status") << Response(RecLoc("K7YT2M") + Segments({""})) << O::Found << loc
                                  << false;
    QTest::newRow("piece across the comma")
        << Response(RecLoc("K7YT2M") + Segments({"S,F"})) << O::Found << loc << true;
    QTest::newRow("FS is not within")
        << Response(RecLoc("K7YT2M") + Segments({"FS", "KK"})) << O::Found << loc << false;
    QTest::newRow("status letters with case")
        << Response(RecLoc("K7YT2M") + Segments({"hs"})) << O::Found << loc << false;
    // Only the first Status below a segment, in document order, is checked; here that is HK, so
    // the HS inside Remark is ignored.
    QTest::newRow("first status of the segment only")
        << Response(RecLoc("K7YT2M") +
                    S("<AirSeg><Status>HK</Status><Remark><Status>HS</Status></Remark></AirSeg>"))
        << O::Found << loc << false;
    QTest::newRow("status deeper in the segment")
        << Response(RecLoc("K7YT2M") + S("<AirSeg><Leg><Status>HS</Status></Leg></AirSeg>"))
        << O::Found << loc << true;
    // Segments count at any depth below the PNR element, but not after that element closes.
    QTest::newRow("segments anywhere below the PNR")
        << Response(RecLoc("K7YT2M") + S("<AirSegs>") + Segments({"HK", "HS"}) + S("</AirSegs>"))
        << O::Found << loc << true;
    QTest::newRow("segment outside the PNR not counted")
        << S("<AgencyPNRBFDisplay_7_8><PNRBFRetrieve>") + RecLoc("K7YT2M") + Segments({"HK"}) +
               S("</PNRBFRetrieve>") + Segments({"HS"}) + S("</AgencyPNRBFDisplay_7_8>")
        << O::Found << loc << false;
    // An all-lower-case response shows that element names are matched without case.
    QTest::newRow("names without case")
        << S("<agencypnrbfdisplay_7_8><pnrbfretrieve><genpnrinfo><recloc>K7YT2M</recloc>"
             "</genpnrinfo><airseg><status>HS</status></airseg></pnrbfretrieve>"
             "</agencypnrbfdisplay_7_8>")
        << O::Found << loc << true;
    // An XML declaration and indentation whitespace leave the result unchanged.
    QTest::newRow("with XML declaration") << S("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") +
                                                 Response(RecLoc("K7YT2M") + Segments({"HS"}))
                                          << O::Found << loc << true;
    QTest::newRow("indented response")
        << S("<AgencyPNRBFDisplay_7_8>\n  <PNRBFRetrieve>\n    <GenPNRInfo>\n      "
             "<RecLoc>K7YT2M</RecLoc>\n    </GenPNRInfo>\n    <AirSeg>\n      <Status>HK</Status>\n"
             "    </AirSeg>\n  </PNRBFRetrieve>\n</AgencyPNRBFDisplay_7_8>\n")
        << O::Found << loc << false;

    QTest::newRow("segment nested in a segment")
        << Response(RecLoc("K7YT2M") + S("<AirSeg><AirSeg><Status>HS</Status></AirSeg></AirSeg>"))
        << O::Found << loc << true;
    // The inner segment's HK comes before the outer segment's own HS in document order, so the
    // outer segment also reads HK and neither counts.
    QTest::newRow("outer segment's first status is its inner segment's")
        << Response(RecLoc("K7YT2M") +
                    S("<AirSeg><AirSeg><Status>HK</Status></AirSeg><Status>HS</Status></AirSeg>"))
        << O::Found << loc << false;
    // The Status text joins all text below it, here HKS, which matches nothing; the inner
    // segment's first status K does not count either.
    QTest::newRow("status text takes what is nested in it")
        << Response(RecLoc("K7YT2M") +
                    S("<AirSeg><Status>H<AirSeg><Status>K</Status></AirSeg>S</Status></AirSeg>"))
        << O::Found << loc << false;
    // A namespace prefix makes x:Status and x:AirSeg distinct names, so neither the HS nor the FF
    // is seen.
    QTest::newRow("prefixed names are other names")
        << Response(RecLoc("K7YT2M") + S("<AirSeg><x:Status>HS</x:Status></AirSeg>"
                                         "<x:AirSeg><Status>FF</Status></x:AirSeg>"))
        << O::Found << loc << false;
    // These three rows expect the locator text to skip comments and to include CDATA content and
    // character references, each giving K7YT2M.
    QTest::newRow("record locator around a comment")
        << Response(S("<GenPNRInfo><RecLoc>K7Y<!-- x -->T2M</RecLoc></GenPNRInfo>")) << O::Found
        << loc << false;
    QTest::newRow("record locator in a CDATA section")
        << Response(S("<GenPNRInfo><RecLoc><![CDATA[K7YT2M]]></RecLoc></GenPNRInfo>")) << O::Found
        << loc << false;
    QTest::newRow("record locator of escaped characters")
        << Response(S("<GenPNRInfo><RecLoc>&#75;7YT2M</RecLoc></GenPNRInfo>")) << O::Found << loc
        << false;
    // Only the first GenPNRInfo is searched, and it is empty, so the locator in the second is
    // never reached and the result is Unreadable.
    QTest::newRow("second GenPNRInfo not read")
        << Response(S("<GenPNRInfo/><GenPNRInfo><RecLoc>K7YT2M</RecLoc></GenPNRInfo>"))
        << O::Unreadable << QString() << false;
    // Only the first PNRBFRetrieve is read, so the locator is K7YT2M and the HS in the second
    // element plays no part.
    QTest::newRow("first of two PNR elements")
        << S("<AgencyPNRBFDisplay_7_8><PNRBFRetrieve>") + RecLoc("K7YT2M") +
               S("</PNRBFRetrieve><PNRBFRetrieve>") + RecLoc("Z9Z9Z9") + Segments({"HS"}) +
               S("</PNRBFRetrieve></AgencyPNRBFDisplay_7_8>")
        << O::Found << loc << false;

    // A locator that is empty or only whitespace gives NoRecordLocator with estimateOnly false,
    // even when an HS segment is present, as in the next row.
    QTest::newRow("blank record locator")
        << Response(S("<GenPNRInfo><RecLoc> \n\t </RecLoc></GenPNRInfo>")) << O::NoRecordLocator
        << QString() << false;
    QTest::newRow("empty record locator")
        << Response(RecLoc("") + Segments({"HS"})) << O::NoRecordLocator << QString() << false;
    QTest::newRow("empty record locator element")
        << Response(S("<GenPNRInfo><RecLoc/></GenPNRInfo>")) << O::NoRecordLocator << QString()
        << false;

    // A PNR element without a GenPNRInfo that holds RecLoc is Unreadable, which readCurrentPnr
    // requires to carry an error message.
    QTest::newRow("no GenPNRInfo")
        << Response(Segments({"HS"})) << O::Unreadable << QString() << false;
    QTest::newRow("GenPNRInfo without RecLoc")
        << Response(S("<GenPNRInfo><FileAddr>1F2A</FileAddr></GenPNRInfo>")) << O::Unreadable
        << QString() << false;
    QTest::newRow("RecLoc not below GenPNRInfo")
        << Response(S("<RecLoc>K7YT2M</RecLoc>")) << O::Unreadable << QString() << false;

    // NoPnr covers empty input, non-XML text and XML that is not well-formed. It also covers
    // well-formed XML whose root is not AgencyPNRBFDisplay_7_8, or whose root has no PNRBFRetrieve
    // as a direct child.
    QTest::newRow("empty response") << QString() << O::NoPnr << QString() << false;
    QTest::newRow("not XML") << S("SIGN IN") << O::NoPnr << QString() << false;
    // Dropping the last three characters cuts the closing root tag short, so the document does not
    // parse.
    QTest::newRow("broken XML") << Response(RecLoc("K7YT2M")).chopped(3) << O::NoPnr << QString()
                                << false;
    QTest::newRow("no PNR element")
        << S("<AgencyPNRBFDisplay_7_8><ErrText><Text>NO PNR</Text></ErrText>"
             "</AgencyPNRBFDisplay_7_8>")
        << O::NoPnr << QString() << false;
    QTest::newRow("other root") << S("<PNRBFDisplay><PNRBFRetrieve>") + RecLoc("K7YT2M") +
                                       S("</PNRBFRetrieve></PNRBFDisplay>")
                                << O::NoPnr << QString() << false;
    QTest::newRow("text after the root")
        << Response(RecLoc("K7YT2M")) + S("x") << O::NoPnr << QString() << false;
    QTest::newRow("two roots") << Response(RecLoc("K7YT2M")).repeated(2) << O::NoPnr << QString()
                               << false;
    QTest::newRow("PNR element not below the root")
        << S("<AgencyPNRBFDisplay_7_8><Wrap><PNRBFRetrieve>") + RecLoc("K7YT2M") +
               S("</PNRBFRetrieve></Wrap></AgencyPNRBFDisplay_7_8>")
        << O::NoPnr << QString() << false;
}

void TestPnrQuery::readCurrentPnr() {
    QFETCH(QString, xml);
    QFETCH(CurrentPnr::Outcome, outcome);
    QFETCH(QString, recordLocator);
    QFETCH(bool, estimateOnly);

    // Every field is compared on every row, so each Found row also fixes estimateOnly and each
    // non-Found row fixes an empty locator.
    const CurrentPnr pnr = ReadCurrentPnr(xml);
    QCOMPARE(pnr.outcome, outcome);
    QCOMPARE(pnr.recordLocator, recordLocator);
    QCOMPARE(pnr.estimateOnly, estimateOnly);
    // Only an unreadable PNR comes with a message, and it always has one.
    QCOMPARE(pnr.error.isEmpty(), outcome != CurrentPnr::Outcome::Unreadable);
}

void TestPnrQuery::xmlChildText_data() {
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("expected");

    // T appears first deep inside A and then as a direct child of R; the expected deep shows the
    // search follows document order, not depth.
    const QString xml = S("<R><A><T>deep</T></A><T>flat</T><U>u</U></R>");
    QTest::newRow("first in document order") << xml << S("T") << S("deep");
    QTest::newRow("direct child") << S("<R><T>1</T><A><T>2</T></A></R>") << S("T") << S("1");
    // Tag matching ignores case, so t finds the same T.
    QTest::newRow("without case") << xml << S("t") << S("deep");
    QTest::newRow("missing") << xml << S("V") << QString();
    // An empty tag name finds nothing and gives an empty string.
    QTest::newRow("empty tag name") << xml << QString() << QString();
    // The text joins every text node below the match in order, so a, b and c give abc.
    QTest::newRow("text of all descendants") << S("<R><T>a<B>b</B>c</T></R>") << S("T") << S("abc");
    // The first match is returned even when it is empty; the later T holding x is not used.
    QTest::newRow("empty element") << S("<R><T/><A><T>x</T></A></R>") << S("T") << QString();
    // The search starts below the given node, so the root T itself never matches.
    QTest::newRow("the node itself is not below it") << S("<T><A>x</A></T>") << S("T") << QString();
}

void TestPnrQuery::xmlChildText() {
    QFETCH(QString, xml);
    QFETCH(QString, tag);
    QFETCH(QString, expected);

    QDomDocument doc;
    // Every row's XML must parse, so a failure here points at the row rather than at XmlChildText.
    QVERIFY(doc.setContent(xml));
    QCOMPARE(XmlChildText(doc.documentElement(), tag), expected);
}

void TestPnrQuery::xmlChildTextOfOddNodes() {
    QDomDocument doc;
    QVERIFY(doc.setContent(S("<R>text<T>x</T></R>")));
    // A null node gives an empty string.
    QCOMPARE(XmlChildText(QDomNode(), S("T")), QString());
    // The first child of R is the text node, which has no elements below it.
    QCOMPARE(XmlChildText(doc.documentElement().firstChild(), S("T")), QString()); // a text node
    // Passing the document itself searches from above the root, so R's child T is found.
    QCOMPARE(XmlChildText(doc, S("T")), S("x")); // the document holds the root and below
}

// A response nested tens of thousands of elements deep must neither exhaust the stack nor take
// time that grows with the square of its length; what it says is read as from any other.
void TestPnrQuery::deepNestingIsReadWithoutRecursion_data() {
    QTest::addColumn<QString>("xml");
    QTest::addColumn<CurrentPnr::Outcome>("outcome");
    QTest::addColumn<QString>("recordLocator");
    QTest::addColumn<bool>("estimateOnly");

    using O = CurrentPnr::Outcome;
    constexpr int kDepth = 50000;
    // Wraps inside in kDepth opening tags of one name and the same count of closing tags; for
    // AirSeg that is 50000 copies of the opening tag before and of the closing tag after.
    const auto nested = [](const char* tag, const QString& inside) -> QString {
        return S("<%1>").arg(S(tag)).repeated(kDepth) + inside +
               S("</%1>").arg(S(tag)).repeated(kDepth);
    };
    const QString loc = S("K7YT2M");

    // The outermost segment's first status is the one at the bottom, so HS gives true, while HK or
    // no status gives false.
    QTest::newRow("segments nested, HS at the bottom")
        << Response(RecLoc("K7YT2M") + nested("AirSeg", S("<Status>HS</Status>"))) << O::Found
        << loc << true;
    QTest::newRow("segments nested, HK at the bottom")
        << Response(RecLoc("K7YT2M") + nested("AirSeg", S("<Status>HK</Status>"))) << O::Found
        << loc << false;
    QTest::newRow("segments nested, no status")
        << Response(RecLoc("K7YT2M") + nested("AirSeg", QString())) << O::Found << loc << false;
    // One short segment list below 50000 Group levels still counts, since segments are found
    // anywhere below the PNR element.
    QTest::newRow("a segment under other elements")
        << Response(RecLoc("K7YT2M") + nested("Group", Segments({"HK", "FF"}))) << O::Found << loc
        << true;
    // The locator sits 50000 Part elements down; because element text gathers all descendant text,
    // it still reads K7YT2M.
    QTest::newRow("record locator text deep inside")
        << Response(S("<GenPNRInfo><RecLoc>") + nested("Part", S("K7YT2M")) +
                    S("</RecLoc></GenPNRInfo>"))
        << O::Found << loc << false;
    // The outermost Status is the segment's first, and its text gathered from all levels is the
    // single letter F, which earlier rows show counts.
    QTest::newRow("statuses nested in statuses")
        << Response(RecLoc("K7YT2M") + S("<AirSeg>") + nested("Status", S("F")) + S("</AirSeg>"))
        << O::Found << loc << true;
    // 50000 unclosed AirSeg tags leave the document not well-formed, so the result is NoPnr.
    QTest::newRow("never closed") << (S("<AgencyPNRBFDisplay_7_8><PNRBFRetrieve>") +
                                      RecLoc("K7YT2M") + S("<AirSeg>").repeated(kDepth))
                                  << O::NoPnr << QString() << false;
    // The deep Wrap chain is a sibling before PNRBFRetrieve, so the PNR element is still a direct
    // child of the root.
    QTest::newRow("deep before the PNR element")
        << S("<AgencyPNRBFDisplay_7_8>") + nested("Wrap", QString()) + S("<PNRBFRetrieve>") +
               RecLoc("K7YT2M") + Segments({"HS"}) + S("</PNRBFRetrieve></AgencyPNRBFDisplay_7_8>")
        << O::Found << loc << true;
}

void TestPnrQuery::deepNestingIsReadWithoutRecursion() {
    // QFETCH reads from the current row of this function's own table, whose columns match
    // readCurrentPnr_data, so the same checks run on the deep inputs.
    readCurrentPnr();
}

// Runs the tests under a QCoreApplication instead of a GUI application; the moc include supplies
// the Q_OBJECT code for a class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestPnrQuery)
#include "tst_pnrquery.moc"
