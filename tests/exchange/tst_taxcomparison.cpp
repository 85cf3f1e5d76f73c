// The old ticket's taxes set against the new fare's: what is still to be collected and what is
// refunded.
#include "core/Amount.h"
#include "exchange/TaxComparison.h"

#include <QRandomGenerator>
#include <QtTest>

// Prints a mismatched TaxItem in QCOMPARE output as the code followed by the quoted amount text.
// Differences between "20" and "20.00" therefore show plainly.
char* toString(const TaxItem& t) {
    return QTest::toString(QStringLiteral("{%1 '%2'}").arg(t.code, t.amount));
}

// Registers TaxItem as a metatype so that Taxes, a QList of it, can be stored in the QTest data
// columns below.
Q_DECLARE_METATYPE(TaxItem)

namespace {

using Taxes = QList<TaxItem>;

TaxItem Tax(const char* code, const char* amount) {
    return {QString::fromLatin1(code), QString::fromLatin1(amount)};
}

// Most rows use this format. Its two decimals are why differences come back as "20.00" while
// amounts passed through unchanged keep their own text.
const QString kTwoDecimals = QStringLiteral("0.00");

} // namespace

class TestTaxComparison : public QObject {
    Q_OBJECT
  private slots:
    void compareTaxes_data();
    void compareTaxes();
    void outOfRange_data();
    void outOfRange();
    void refundsLessCollectionsEqualTheDifferencePerCode();
};

// The expected lists show two kinds of text. A difference between matched taxes is rewritten in
// the format. A tax with no counterpart of its code keeps its amount exactly as typed, as XY "10"
// and AB "15" do.
void TestTaxComparison::compareTaxes_data() {
    QTest::addColumn<Taxes>("original");
    QTest::addColumn<Taxes>("filed");
    QTest::addColumn<QString>("format");
    QTest::addColumn<Taxes>("toCollect");
    QTest::addColumn<Taxes>("refunds");

    // Matched on ZR: 80.00 - 60.00 = 20.00 still to be collected, and nothing refunded.
    QTest::newRow("more on the new fare: the difference is collected")
        << Taxes{Tax("ZR", "60.00")} << Taxes{Tax("ZR", "80.00")} << kTwoDecimals
        << Taxes{Tax("ZR", "20.00")} << Taxes{};
    QTest::newRow("less on the new fare: the difference is refunded")
        << Taxes{Tax("YQ", "50.00")} << Taxes{Tax("YQ", "30.00")} << kTwoDecimals << Taxes{}
        << Taxes{Tax("YQ", "20.00")};
    QTest::newRow("not on the new fare: refunded as it stands")
        << Taxes{Tax("XY", "10")} << Taxes{} << kTwoDecimals << Taxes{} << Taxes{Tax("XY", "10")};
    QTest::newRow("only on the new fare: collected as it stands")
        << Taxes{} << Taxes{Tax("AB", "15")} << kTwoDecimals << Taxes{Tax("AB", "15")} << Taxes{};
    // "300" and "300.00" settle, so amounts are compared as numbers, not as text.
    QTest::newRow("equal amounts settle") << Taxes{Tax("TW", "300")} << Taxes{Tax("TW", "300.00")}
                                          << kTwoDecimals << Taxes{} << Taxes{};
    // AB comes before ZR in the collections because the new fare lists it first. AB "5.00" and XY
    // "10" have no partner and keep their text.
    QTest::newRow("all four together, new order kept")
        << Taxes{Tax("ZR", "60.00"), Tax("YQ", "50.00"), Tax("XY", "10")}
        << Taxes{Tax("AB", "5.00"), Tax("YQ", "30.00"), Tax("ZR", "80.00")} << kTwoDecimals
        << Taxes{Tax("AB", "5.00"), Tax("ZR", "20.00")}
        << Taxes{Tax("YQ", "20.00"), Tax("XY", "10")};

    // "EXEMPT" reads as 0, so 15 - 0 = 15 is collected. Because it is a matched difference it
    // comes back formatted as "15.00".
    QTest::newRow("unreadable original counts 0")
        << Taxes{Tax("ZR", "EXEMPT")} << Taxes{Tax("ZR", "15")} << kTwoDecimals
        << Taxes{Tax("ZR", "15.00")} << Taxes{};
    // The comma makes "1,000" read as 0, so 500 is collected even though the old text looks
    // larger.
    QTest::newRow("thousands separator unreadable")
        << Taxes{Tax("ZR", "1,000")} << Taxes{Tax("ZR", "500")} << kTwoDecimals
        << Taxes{Tax("ZR", "500.00")} << Taxes{};
    QTest::newRow("unreadable new counts 0")
        << Taxes{Tax("YQ", "40")} << Taxes{Tax("YQ", "EXEMPT")} << kTwoDecimals << Taxes{}
        << Taxes{Tax("YQ", "40.00")};
    QTest::newRow("both unreadable settle")
        << Taxes{Tax("YQ", "1,000")} << Taxes{Tax("YQ", "EXEMPT")} << kTwoDecimals << Taxes{}
        << Taxes{};
    // An empty amount and a single blank both read as 0, so the two sides settle.
    QTest::newRow("empty amounts settle")
        << Taxes{Tax("YQ", "")} << Taxes{Tax("YQ", " ")} << kTwoDecimals << Taxes{} << Taxes{};

    // Format "0": ZR 80.4 - 60 = 20.4 is written "20". YQ 50 - 29.5 = 20.5 rounds half away from
    // zero to "21" and is refunded.
    QTest::newRow("format without decimals")
        << Taxes{Tax("ZR", "60"), Tax("YQ", "50")} << Taxes{Tax("ZR", "80.4"), Tax("YQ", "29.5")}
        << QStringLiteral("0") << Taxes{Tax("ZR", "20")} << Taxes{Tax("YQ", "21")};
    // 3.5 - 1.250 = 2.25, written with the format's three decimals as "2.250".
    QTest::newRow("format with three decimals")
        << Taxes{Tax("KW", "1.250")} << Taxes{Tax("KW", "3.5")} << QStringLiteral("0.000")
        << Taxes{Tax("KW", "2.250")} << Taxes{};
    // 1.025 - 0.010 is exactly 1.015, which rounds half away from zero to 1.02.
    QTest::newRow("exact difference rounded half away from zero")
        << Taxes{Tax("YR", "0.010")} << Taxes{Tax("YR", "1.025")} << kTwoDecimals
        << Taxes{Tax("YR", "1.02")} << Taxes{};

    // The second YQ finds the new YQ already settled by the first.
    QTest::newRow("matched on the code the new tax has at that moment")
        << Taxes{Tax("YQ", "50"), Tax("YQ", "20")} << Taxes{Tax("YQ", "30")} << kTwoDecimals
        << Taxes{} << Taxes{Tax("YQ", "20.00"), Tax("YQ", "20")};
    // The first original, 50, leaves 30 of the new 80 to collect. The second original, 20, meets
    // that reduced 30 and leaves 10, collected as "10.00".
    QTest::newRow("a reduced new tax meets the next original")
        << Taxes{Tax("YQ", "50"), Tax("YQ", "20")} << Taxes{Tax("YQ", "80")} << kTwoDecimals
        << Taxes{Tax("YQ", "10.00")} << Taxes{};
    // A code twice on the new fare: the original is used up by the new taxes in order.
    QTest::newRow("two new taxes use up one original, the rest collected")
        << Taxes{Tax("YQ", "50")} << Taxes{Tax("YQ", "30"), Tax("YQ", "70")} << kTwoDecimals
        << Taxes{Tax("YQ", "50.00")} << Taxes{};
    // 50 - 30 leaves 20, then 20 - 10 leaves 10. That remainder is refunded once as "10.00", not
    // once per new tax.
    QTest::newRow("two new taxes smaller than the original: the rest refunded once")
        << Taxes{Tax("YQ", "50.00")} << Taxes{Tax("YQ", "30.00"), Tax("YQ", "10.00")}
        << kTwoDecimals << Taxes{} << Taxes{Tax("YQ", "10.00")};
    // The first new 4.50 settles the original. The second has nothing left to meet and is
    // collected with its text as typed.
    QTest::newRow("the same tax twice on the new fare: the second is collected")
        << Taxes{Tax("XF", "4.50")} << Taxes{Tax("XF", "4.50"), Tax("XF", "4.50")} << kTwoDecimals
        << Taxes{Tax("XF", "4.50")} << Taxes{};
    // Per code, 4.50 + 9 on the new fare against 4.50 + 4.50 paid leaves 4.50 to collect.
    QTest::newRow("two originals and two new taxes of one code")
        << Taxes{Tax("XF", "4.50"), Tax("XF", "4.50")} << Taxes{Tax("XF", "4.50"), Tax("XF", "9")}
        << kTwoDecimals << Taxes{Tax("XF", "4.50")} << Taxes{};
    // YQ 50 - 40 leaves 10 against the later YQ 25, so 15.00 is collected at that YQ's place,
    // before G3. HK settles at 120.
    QTest::newRow("a code twice between other codes keeps the new order")
        << Taxes{Tax("YQ", "50"), Tax("HK", "120")}
        << Taxes{Tax("YQ", "40"), Tax("HK", "120"), Tax("YQ", "25"), Tax("G3", "8")} << kTwoDecimals
        << Taxes{Tax("YQ", "15.00"), Tax("G3", "8")} << Taxes{};
    // A new tax with an empty code is left out of the collections altogether.
    QTest::newRow("new tax without code is not collected")
        << Taxes{Tax("ZR", "60")} << Taxes{Tax("", "5.00"), Tax("ZR", "80")} << kTwoDecimals
        << Taxes{Tax("ZR", "20.00")} << Taxes{};
    // "yq" and "YQ" do not match, so each stands alone with its text as typed: one collected, the
    // other refunded.
    QTest::newRow("codes compared exactly")
        << Taxes{Tax("yq", "50")} << Taxes{Tax("YQ", "30")} << kTwoDecimals
        << Taxes{Tax("YQ", "30")} << Taxes{Tax("yq", "50")};
    QTest::newRow("no taxes") << Taxes{} << Taxes{} << kTwoDecimals << Taxes{} << Taxes{};
}

// Every row of this table expects an empty error.
void TestTaxComparison::compareTaxes() {
    QFETCH(Taxes, original);
    QFETCH(Taxes, filed);
    QFETCH(QString, format);
    QFETCH(Taxes, toCollect);
    QFETCH(Taxes, refunds);

    const TaxComparison result = CompareTaxes(original, filed, format);
    QCOMPARE(result.toCollect, toCollect);
    QCOMPARE(result.refunds, refunds);
    QCOMPARE(result.error, QString());
}

void TestTaxComparison::outOfRange_data() {
    QTest::addColumn<Taxes>("original");
    QTest::addColumn<Taxes>("filed");
    QTest::addColumn<Taxes>("toCollect");
    QTest::addColumn<Taxes>("refunds");
    // errorCode is the tax code the error message must start with. An empty errorCode means the
    // comparison is expected to succeed.
    QTest::addColumn<QString>("errorCode");

    // Fourteen digits before the point are beyond any amount the program holds.
    QTest::newRow("original too large: stops there, earlier results kept")
        << Taxes{Tax("ZR", "60"), Tax("YQ", "50"), Tax("XX", "99999999999999"), Tax("TW", "5")}
        << Taxes{Tax("ZR", "80"), Tax("YQ", "30"), Tax("XX", "1"), Tax("TW", "9")}
        << Taxes{Tax("ZR", "20.00"), Tax("XX", "1"), Tax("TW", "9")} << Taxes{Tax("YQ", "20.00")}
        << QStringLiteral("XX");
    // As in the row above, the tax that fails is listed for collection with its text as typed.
    // Originals not yet reached are not refunded.
    QTest::newRow("new tax too large")
        << Taxes{Tax("XX", "1")} << Taxes{Tax("XX", "99999999999999.00")}
        << Taxes{Tax("XX", "99999999999999.00")} << Taxes{} << QStringLiteral("XX");
    // Both amounts are readable, but their difference is 18000000000000, fourteen digits before
    // the point, so it fails at XX.
    QTest::newRow("difference too large")
        << Taxes{Tax("XX", "9000000000000")} << Taxes{Tax("XX", "-9000000000000")}
        << Taxes{Tax("XX", "-9000000000000")} << Taxes{} << QStringLiteral("XX");
    // An original without a new tax of its code is refunded as text, never read.
    QTest::newRow("unmatched original is not read")
        << Taxes{Tax("XY", "99999999999999")} << Taxes{} << Taxes{}
        << Taxes{Tax("XY", "99999999999999")} << QString();
}

void TestTaxComparison::outOfRange() {
    QFETCH(Taxes, original);
    QFETCH(Taxes, filed);
    QFETCH(Taxes, toCollect);
    QFETCH(Taxes, refunds);
    QFETCH(QString, errorCode);

    const TaxComparison result = CompareTaxes(original, filed, kTwoDecimals);
    QCOMPARE(result.toCollect, toCollect);
    QCOMPARE(result.refunds, refunds);
    // For a failing row the message must start with "<code>: " and contain "out of range".
    // QVERIFY2 prints the actual message when either check fails.
    if (errorCode.isEmpty()) {
        QCOMPARE(result.error, QString());
    } else {
        QVERIFY2(result.error.startsWith(errorCode + QStringLiteral(": ")),
                 qPrintable(result.error));
        QVERIFY2(result.error.contains(QLatin1String("out of range")), qPrintable(result.error));
    }
}

// For any original and new taxes, per code: what is refunded less what is collected is what the
// old ticket paid less what the new fare costs, and no refund or collection is negative.
void TestTaxComparison::refundsLessCollectionsEqualTheDifferencePerCode() {
    // Only three codes, so a list of up to five taxes often repeats a code. This exercises the
    // duplicate matching.
    const QStringList codes{QStringLiteral("YQ"), QStringLiteral("XF"), QStringLiteral("HK")};
    // A fixed seed draws the same lists on every test run, so a failing run number can be
    // reproduced.
    QRandomGenerator random(20261213);
    const auto someTaxes = [&] {
        Taxes taxes;
        // Each list holds 0 to 5 taxes, so empty lists on either side occur too.
        const int count = random.bounded(6);
        for (int i = 0; i < count; ++i) {
            const QString code = codes.at(random.bounded(int(codes.size())));
            // Roughly one draw in three is 450 cents, making equal amounts common. The others
            // range from 0 to 99999 cents.
            const int cents = random.bounded(3) == 0 ? 450 : random.bounded(100000);
            // Cents are written as units and two-digit cents: 450 becomes "4.50" and 7 becomes
            // "0.07".
            taxes.append({code, QStringLiteral("%1.%2")
                                    .arg(cents / 100)
                                    .arg(cents % 100, 2, 10, QLatin1Char('0'))});
        }
        return taxes;
    };
    // Sums a code's amounts through ReadAmount. Texts kept as typed and texts rewritten in the
    // format then count alike.
    const auto totalOf = [](const Taxes& taxes, const QString& code) {
        Amount sum;
        for (const TaxItem& tax : taxes) {
            if (tax.code == code)
                sum += ReadAmount(tax.amount);
        }
        return sum;
    };
    // Each run compares two fresh lists and checks the error, the per-code balance and the sign of
    // every output amount.
    for (int run = 0; run < 5000; ++run) {
        const Taxes original = someTaxes();
        const Taxes filed = someTaxes();
        const TaxComparison result = CompareTaxes(original, filed, kTwoDecimals);
        QCOMPARE(result.error, QString());
        for (const QString& code : codes) {
            const Amount net = totalOf(result.refunds, code) - totalOf(result.toCollect, code);
            const Amount expected = totalOf(original, code) - totalOf(filed, code);
            QVERIFY2(net == expected,
                     qPrintable(QStringLiteral("run %1, %2: %3 against %4")
                                    .arg(run)
                                    .arg(code, net.ToString(), expected.ToString())));
        }
        // Amount() serves as zero here: every collected or refunded amount must read as zero or
        // more.
        for (const TaxItem& tax : result.refunds + result.toCollect)
            QVERIFY(ReadAmount(tax.amount) >= Amount());
    }
}

// Runs the slots with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestTaxComparison)
#include "tst_taxcomparison.moc"
