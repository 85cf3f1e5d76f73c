// The tax list handed from the exchange worksheet to the confirmation: the original taxes merged
// by code, less the refundable taxes, amounts exact and written with the country's format.
#include "exchange/TaxList.h"

#include <QtTest>

// Mismatches read as the list.
char* toString(const TaxList& list) {
    // Joins the entries through TaxListText with its CRLF separators turned into "; ", so a
    // mismatched list prints on one line with its error.
    return QTest::toString(
        QStringLiteral("{%1 error='%2'}")
            .arg(TaxListText(list.entries).replace(QStringLiteral("\r\n"), QStringLiteral("; ")),
                 list.error));
}

// These declarations let the item lists, entry lists and whole TaxList results sit in QTest data
// columns.
Q_DECLARE_METATYPE(QList<TaxItem>)
Q_DECLARE_METATYPE(QList<TaxEntry>)
Q_DECLARE_METATYPE(TaxList)

namespace {

QString L(const char* text) {
    return QString::fromLatin1(text);
}

TaxItem Row(const char* code, const char* amount) {
    return {L(code), L(amount)};
}

TaxEntry Entry(const char* code, const char* value) {
    return {L(code), L(value)};
}

// The error defaults to empty, which is what a successful build is expected to carry.
TaxList Listed(const QList<TaxEntry>& entries, const QString& error = {}) {
    return {entries, error};
}

} // namespace

class TestTaxList : public QObject {
    Q_OBJECT
  private slots:
    void buildTaxList_data();
    void buildTaxList();
    void taxListText_data();
    void taxListText();
};

// The expectations show three rules. Codes are merged regardless of case. A code with one row and
// nothing taken off keeps its text as typed. Any sum or subtraction is rewritten in the format.
void TestTaxList::buildTaxList_data() {
    QTest::addColumn<QList<TaxItem>>("original");
    QTest::addColumn<QList<TaxItem>>("refund");
    QTest::addColumn<QString>("format");
    QTest::addColumn<TaxList>("expected");

    // YQ 10.00 + 5.00 = 15.00. XT 20.00 - 20.00 = 0.00 stays in the list rather than being
    // dropped.
    QTest::newRow("YQ twice merged, XT refunded in full")
        << QList<TaxItem>{Row("YQ", "10.00"), Row("YQ", "5.00"), Row("XT", "20.00")}
        << QList<TaxItem>{Row("XT", "20.00")} << L("0.00")
        << Listed({Entry("YQ", "15.00"), Entry("XT", "0.00")});

    QTest::newRow("a single zero stays as typed")
        << QList<TaxItem>{Row("XX", "0")} << QList<TaxItem>{} << L("0.00")
        << Listed({Entry("XX", "0")});

    QTest::newRow("first amount kept unchanged, not formatted")
        << QList<TaxItem>{Row("YQ", "12.5"), Row("TW", "300")} << QList<TaxItem>{} << L("0.00")
        << Listed({Entry("YQ", "12.5"), Entry("TW", "300")});

    // yq, YQ and Yq merge into 10 + 5 + 1 = 16 under the first spelling "yq". They keep the first
    // position, ahead of TW.
    QTest::newRow("codes merged without regard to case, first spelling kept")
        << QList<TaxItem>{Row("yq", "10"), Row("TW", "300"), Row("YQ", "5"), Row("Yq", "1")}
        << QList<TaxItem>{} << L("0") << Listed({Entry("yq", "16"), Entry("TW", "300")});

    // Neither "yq" nor "YR " with its trailing blank matches, so YQ stays "10.00". Only YR 8.00 -
    // 3.00 = 5.00 applies.
    QTest::newRow("refund codes compared exactly")
        << QList<TaxItem>{Row("YQ", "10.00"), Row("YR", "8.00")}
        << QList<TaxItem>{Row("yq", "4.00"), Row("YR", "3.00"), Row("YR ", "1.00")} << L("0.00")
        << Listed({Entry("YQ", "10.00"), Entry("YR", "5.00")});

    // The merged entry is spelled "yq". Only the refund spelled exactly "yq" applies: 10 + 5 - 3 =
    // 12. The "YQ" 4 is ignored.
    QTest::newRow("refund against a merged code in mixed case")
        << QList<TaxItem>{Row("yq", "10"), Row("YQ", "5")}
        << QList<TaxItem>{Row("YQ", "4"), Row("yq", "3")} << L("0") << Listed({Entry("yq", "12")});

    // 50.00 - 20.00 - 12.50 = 17.50. The YQ refund has no entry to reduce and adds none.
    QTest::newRow("several refund rows of one code, in order")
        << QList<TaxItem>{Row("XT", "50.00")}
        << QList<TaxItem>{Row("XT", "20.00"), Row("YQ", "1.00"), Row("XT", "12.50")} << L("0.00")
        << Listed({Entry("XT", "17.50")});

    // Format "0": 10 - 0.5 = 9.5 is written "10", then 10 - 0.5 is written "10" again. Without
    // formatting between steps the result would be 9.
    QTest::newRow("each difference formatted before the next refund row")
        << QList<TaxItem>{Row("YQ", "10")} << QList<TaxItem>{Row("YQ", "0.5"), Row("YQ", "0.5")}
        << L("0") << Listed({Entry("YQ", "10")});

    // YQ 10.4 + 0.1 = 10.5 gives "10.50". TW 1.005 + 0 rounds half away from zero to "1.01".
    QTest::newRow("sum rounded half away from zero to the format")
        << QList<TaxItem>{Row("YQ", "10.4"), Row("YQ", "0.1"), Row("TW", "1.005"), Row("TW", "0")}
        << QList<TaxItem>{} << L("0.00") << Listed({Entry("YQ", "10.50"), Entry("TW", "1.01")});

    QTest::newRow("refund beyond the tax leaves a negative value")
        << QList<TaxItem>{Row("XT", "20")} << QList<TaxItem>{Row("XT", "25")} << L("0.00")
        << Listed({Entry("XT", "-5.00")});

    // "IT", "1,000", "abc" and "" all read as 0. Each entry touched by a sum or refund is then
    // rewritten as "5.00", "300.00" and "20.00".
    QTest::newRow("unreadable amounts count 0")
        << QList<TaxItem>{Row("YQ", "IT"), Row("YQ", "5"), Row("TW", "300"), Row("TW", "1,000"),
                          Row("XT", "20")}
        << QList<TaxItem>{Row("XT", "abc"), Row("TW", "")} << L("0.00")
        << Listed({Entry("YQ", "5.00"), Entry("TW", "300.00"), Entry("XT", "20.00")});

    // Rows with an empty code are skipped in both the original and the refund list.
    QTest::newRow("rows with an empty code skipped")
        << QList<TaxItem>{Row("", "5"), Row("YQ", "3"), Row("", "7")}
        << QList<TaxItem>{Row("", "3")} << L("0") << Listed({Entry("YQ", "3")});

    QTest::newRow("nothing") << QList<TaxItem>{} << QList<TaxItem>{Row("XT", "1")} << L("0.00")
                             << Listed({});

    // The second YQ row fails while merging. The list stops with YQ's first text and TW, YR is
    // never reached, and the refund is not applied.
    QTest::newRow("amount text out of range: the list as far as it got")
        << QList<TaxItem>{Row("YQ", "10.00"), Row("TW", "1"), Row("YQ", "99999999999999"),
                          Row("YR", "5.00")}
        << QList<TaxItem>{Row("YQ", "1.00")} << L("0.00")
        << Listed({Entry("YQ", "10.00"), Entry("TW", "1")},
                  L("Amount out of range: 99999999999999"));

    // The sum's message quotes both operands, and the entry keeps the first value.
    QTest::newRow("sum out of range")
        << QList<TaxItem>{Row("YQ", "9000000000000"), Row("YQ", "9000000000000")}
        << QList<TaxItem>{} << L("0")
        << Listed({Entry("YQ", "9000000000000")},
                  L("Amount out of range: 9000000000000 + 9000000000000"));

    // Merging succeeds because the single XT text is kept unread. Taking off the refunds, YQ
    // becomes 9.00, then reading XT fails, leaving XT and YR as merged.
    QTest::newRow("out of range while taking off refunds")
        << QList<TaxItem>{Row("YQ", "10.00"), Row("XT", "99999999999999"), Row("YR", "5.00")}
        << QList<TaxItem>{Row("YQ", "1.00"), Row("XT", "1.00"), Row("YR", "1.00")} << L("0.00")
        << Listed({Entry("YQ", "9.00"), Entry("XT", "99999999999999"), Entry("YR", "5.00")},
                  L("Amount out of range: 99999999999999"));
}

void TestTaxList::buildTaxList() {
    QFETCH(QList<TaxItem>, original);
    QFETCH(QList<TaxItem>, refund);
    QFETCH(QString, format);
    QFETCH(TaxList, expected);
    QCOMPARE(BuildTaxList(original, refund, format), expected);
}

void TestTaxList::taxListText_data() {
    QTest::addColumn<QList<TaxEntry>>("entries");
    QTest::addColumn<QString>("text");

    // Every entry, the last included, is written as "CODE=value" followed by CRLF. An empty list
    // gives an empty string.
    QTest::newRow("two entries") << QList<TaxEntry>{Entry("YQ", "15.00"), Entry("XT", "0.00")}
                                 << L("YQ=15.00\r\nXT=0.00\r\n");
    QTest::newRow("one entry") << QList<TaxEntry>{Entry("XX", "0")} << L("XX=0\r\n");
    QTest::newRow("empty value") << QList<TaxEntry>{Entry("YQ", "")} << L("YQ=\r\n");
    QTest::newRow("none") << QList<TaxEntry>{} << QString();
}

void TestTaxList::taxListText() {
    QFETCH(QList<TaxEntry>, entries);
    QFETCH(QString, text);
    QCOMPARE(TaxListText(entries), text);
}

QTEST_GUILESS_MAIN(TestTaxList)
#include "tst_taxlist.moc"
