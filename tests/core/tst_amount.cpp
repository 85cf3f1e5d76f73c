// Amounts of the exchange forms: reading the texts, exact sums and products, writing them with
// the country's amount format.
#include "core/Amount.h"

#include <QtTest>

// Mismatches read as the exact amounts.
char* toString(const Amount& a) {
    // QCOMPARE on two Amount values uses this overload, so a failure prints both amounts in their
    // exact decimal text.
    return QTest::toString(a.ToString());
}

namespace {

// The largest amount held, and the smallest step above it.
const QString kMax = QStringLiteral("9223372036854.775807");
// kMax has the digits of the largest signed 64-bit integer with the point six places from the
// right. kBeyondMax is one millionth more.
const QString kBeyondMax = QStringLiteral("9223372036854.775808");

// This is the expected text in rows where Parse must give no amount.
const QString kRefused = QStringLiteral("(refused)");

// What Parse makes of a text: the exact amount, or kRefused.
QString Parsed(const QString& text) {
    // Refused and accepted texts turn into strings, so one QString column can hold both outcomes.
    const std::optional<Amount> amount = Amount::Parse(text);
    return amount ? amount->ToString() : kRefused;
}

// Table values must be valid amounts. qFatal stops the whole run, so a mistyped row fails loudly
// instead of being compared as something else.
Amount A(const QString& text) {
    const std::optional<Amount> amount = Amount::Parse(text);
    if (!amount)
        qFatal("not an amount in the test table: %s", qUtf8Printable(text));
    return *amount;
}

} // namespace

class TestAmount : public QObject {
    Q_OBJECT

  private slots:
    void parse_data();
    void parse();
    void read_data();
    void read();
    void readBeyondRangeThrows_data();
    void readBeyondRangeThrows();
    void beyondRangeMessageNamesTheText();
    void decimalPlaces_data();
    void decimalPlaces();
    void format_data();
    void format();
    void sum_data();
    void sum();
    void formTotal_data();
    void formTotal();
    void difference_data();
    void difference();
    void times_data();
    void times();
    void compare_data();
    void compare();
    void isZero_data();
    void isZero();
    void sumBeyondRangeThrows_data();
    void sumBeyondRangeThrows();
    void differenceBeyondRangeThrows_data();
    void differenceBeyondRangeThrows();
    void productBeyondRangeThrows_data();
    void productBeyondRangeThrows();
};

// The first group of rows is accepted and shows the normalized text; the second group must be
// refused.
void TestAmount::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("amount");

    QTest::newRow("integer") << QStringLiteral("12") << QStringLiteral("12");
    QTest::newRow("decimals") << QStringLiteral("12.5") << QStringLiteral("12.5");
    // Whitespace around the number is trimmed, whether it is an ASCII blank, a tab, a newline or
    // an ideographic space.
    QTest::newRow("blanks around") << QStringLiteral(" 12.5 ") << QStringLiteral("12.5");
    QTest::newRow("tab and newline around") << QStringLiteral("\t3\n") << QStringLiteral("3");
    QTest::newRow("ideographic blanks around")
        << QStringLiteral("\u300012\u3000") << QStringLiteral("12");
    QTest::newRow("minus") << QStringLiteral("-7.25") << QStringLiteral("-7.25");
    QTest::newRow("plus") << QStringLiteral("+7") << QStringLiteral("7");
    QTest::newRow("nothing before the point") << QStringLiteral(".5") << QStringLiteral("0.5");
    QTest::newRow("minus, nothing before the point")
        << QStringLiteral("-.5") << QStringLiteral("-0.5");
    QTest::newRow("point, no decimals") << QStringLiteral("5.") << QStringLiteral("5");
    QTest::newRow("leading and trailing zeros")
        << QStringLiteral("0007.500") << QStringLiteral("7.5");
    // Minus zero comes out as plain 0, without a sign.
    QTest::newRow("minus zero") << QStringLiteral("-0.000") << QStringLiteral("0");
    QTest::newRow("six decimals") << QStringLiteral("0.000001") << QStringLiteral("0.000001");
    // Parse keeps six decimals and rounds half away from zero: 0.0000005 becomes 0.000001, and
    // -2.0000005 becomes -2.000001.
    QTest::newRow("seventh decimal 5 rounds up")
        << QStringLiteral("0.0000005") << QStringLiteral("0.000001");
    QTest::newRow("seventh decimal 5 rounds away from zero")
        << QStringLiteral("-2.0000005") << QStringLiteral("-2.000001");
    QTest::newRow("seventh decimal 4 rounds down")
        << QStringLiteral("0.00000049999") << QStringLiteral("0");
    // 9.9999995 rounds to 10.000000, and the trailing zeros and point are dropped, giving 10.
    QTest::newRow("rounding carries into the integer")
        << QStringLiteral("9.9999995") << QStringLiteral("10");
    QTest::newRow("12 digits before the point")
        << QStringLiteral("999999999999.999") << QStringLiteral("999999999999.999");
    QTest::newRow("largest") << kMax << kMax;
    QTest::newRow("lowest") << QStringLiteral("-") + kMax << QStringLiteral("-") + kMax;
    // Leading zeros do not count toward the size limit: thirty characters are accepted because the
    // value is 1.
    QTest::newRow("many leading zeros")
        << QStringLiteral("000000000000000000000000000001") << QStringLiteral("1");

    QTest::newRow("empty") << QString() << kRefused;
    QTest::newRow("blanks only") << QStringLiteral("   ") << kRefused;
    QTest::newRow("point only") << QStringLiteral(".") << kRefused;
    QTest::newRow("sign only") << QStringLiteral("-") << kRefused;
    QTest::newRow("sign and point") << QStringLiteral("+.") << kRefused;
    QTest::newRow("letters") << QStringLiteral("IT") << kRefused;
    // Only a single '.' separates the decimals, so commas, inner blanks and no-break spaces are
    // all refused.
    QTest::newRow("thousands separator") << QStringLiteral("1,000") << kRefused;
    QTest::newRow("decimal comma") << QStringLiteral("12,50") << kRefused;
    QTest::newRow("blank inside") << QStringLiteral("1 000") << kRefused;
    QTest::newRow("no-break space inside") << QStringLiteral("1\u00A0000") << kRefused;
    QTest::newRow("exponent") << QStringLiteral("1e3") << kRefused;
    QTest::newRow("hexadecimal") << QStringLiteral("0x10") << kRefused;
    QTest::newRow("two points") << QStringLiteral("12.5.1") << kRefused;
    QTest::newRow("blank after sign") << QStringLiteral("- 5") << kRefused;
    QTest::newRow("two signs") << QStringLiteral("--5") << kRefused;
    QTest::newRow("sign after") << QStringLiteral("5-") << kRefused;
    QTest::newRow("currency after") << QStringLiteral("1500 TWD") << kRefused;
    // Only ASCII digits and the ASCII signs + and - are read.
    QTest::newRow("full-width digits") << QStringLiteral("\uFF11\uFF12") << kRefused;
    QTest::newRow("Arabic-Indic digit") << QStringLiteral("\u0663") << kRefused;
    QTest::newRow("minus sign U+2212") << QStringLiteral("\u22125") << kRefused;
    QTest::newRow("inf") << QStringLiteral("inf") << kRefused;
    QTest::newRow("nan") << QStringLiteral("nan") << kRefused;
    // One millionth outside either bound is refused rather than clamped.
    QTest::newRow("one millionth beyond the largest") << kBeyondMax << kRefused;
    QTest::newRow("one millionth below the lowest") << QStringLiteral("-") + kBeyondMax << kRefused;
    // This text is within range until the seventh decimal rounds it up past kMax.
    QTest::newRow("rounds beyond the largest")
        << QStringLiteral("9223372036854.7758075") << kRefused;
    // Thirty significant digits are refused, unlike the thirty leading-zero characters above.
    QTest::newRow("30 digits") << QStringLiteral("123456789012345678901234567890") << kRefused;
}

void TestAmount::parse() {
    QFETCH(QString, text);
    QFETCH(QString, amount);
    QCOMPARE(Parsed(text), amount);
}

// Read differs from Parse: text that cannot be read gives 0 instead of a refusal.
void TestAmount::read_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("amount");

    QTest::newRow("empty is 0") << QString() << QStringLiteral("0");
    QTest::newRow("IT is 0") << QStringLiteral("IT") << QStringLiteral("0");
    QTest::newRow("1,000 is 0") << QStringLiteral("1,000") << QStringLiteral("0");
    QTest::newRow("1e3 is 0") << QStringLiteral("1e3") << QStringLiteral("0");
    QTest::newRow("12.5.1 is 0") << QStringLiteral("12.5.1") << QStringLiteral("0");
    QTest::newRow("unreadable 30 digits is 0")
        << QStringLiteral("12345678901234567890123456789x") << QStringLiteral("0");
    QTest::newRow("blanks around") << QStringLiteral(" 12.5 ") << QStringLiteral("12.5");
    QTest::newRow("negative") << QStringLiteral("-0.005") << QStringLiteral("-0.005");
    QTest::newRow("12 digits before the point")
        << QStringLiteral("999999999999.99") << QStringLiteral("999999999999.99");
}

// Amount::Read and the free function ReadAmount must agree on every row.
void TestAmount::read() {
    QFETCH(QString, text);
    QFETCH(QString, amount);
    QCOMPARE(Amount::Read(text).ToString(), amount);
    QCOMPARE(ReadAmount(text).ToString(), amount);
}

// Text that is readable but out of range throws AmountError instead of reading as 0.
void TestAmount::readBeyondRangeThrows_data() {
    QTest::addColumn<QString>("text");

    QTest::newRow("one millionth beyond the largest") << kBeyondMax;
    QTest::newRow("one millionth below the lowest") << QStringLiteral("-") + kBeyondMax;
    QTest::newRow("14 digits before the point") << QStringLiteral("10000000000000");
    QTest::newRow("rounds beyond the largest") << QStringLiteral("9223372036854.7758075");
    // This row throws, while the same length ending in x in read_data reads as 0: only a readable
    // number that is too large throws.
    QTest::newRow("30 digits, blanks around") << QStringLiteral(" 123456789012345678901234567890 ");
}

void TestAmount::readBeyondRangeThrows() {
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(AmountError, Amount::Read(text));
    QVERIFY_THROWS_EXCEPTION(AmountError, ReadAmount(text));
}

// The message shows the text trimmed of its ideographic and ASCII blanks.
void TestAmount::beyondRangeMessageNamesTheText() {
    try {
        Amount::Read(QStringLiteral("\u3000 10000000000000.5 "));
        QFAIL("no AmountError");
    } catch (const AmountError& e) {
        QCOMPARE(e.message(), QStringLiteral("Amount out of range: 10000000000000.5"));
    }
}

// The places are the count of zeros after the point, so "0." gives 0 places.
void TestAmount::decimalPlaces_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("places");

    QTest::newRow("0") << QStringLiteral("0") << 0;
    QTest::newRow("0.0") << QStringLiteral("0.0") << 1;
    QTest::newRow("0.00") << QStringLiteral("0.00") << 2;
    QTest::newRow("0.000") << QStringLiteral("0.000") << 3;
    QTest::newRow("point, no zeros") << QStringLiteral("0.") << 0;
}

void TestAmount::decimalPlaces() {
    QFETCH(QString, format);
    QFETCH(int, places);
    QCOMPARE(DecimalPlaces(format), places);
}

void TestAmount::format_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");

    // Amounts are exact decimals and round half away from zero, so 1.005 becomes 1.01 and 2.675
    // becomes 2.68.
    QTest::newRow("1.005 rounds up")
        << QStringLiteral("1.005") << QStringLiteral("0.00") << QStringLiteral("1.01");
    QTest::newRow("2.675 rounds up")
        << QStringLiteral("2.675") << QStringLiteral("0.00") << QStringLiteral("2.68");
    QTest::newRow("2.674999 rounds down")
        << QStringLiteral("2.674999") << QStringLiteral("0.00") << QStringLiteral("2.67");
    QTest::newRow("-0.005 rounds away from zero")
        << QStringLiteral("-0.005") << QStringLiteral("0.00") << QStringLiteral("-0.01");
    // A negative amount that rounds to zero is written without a minus sign.
    QTest::newRow("-0.004 is 0.00, no minus")
        << QStringLiteral("-0.004") << QStringLiteral("0.00") << QStringLiteral("0.00");
    QTest::newRow("-0.4 is 0, no minus")
        << QStringLiteral("-0.4") << QStringLiteral("0") << QStringLiteral("0");
    QTest::newRow("whole amount gets its zeros")
        << QStringLiteral("12") << QStringLiteral("0.00") << QStringLiteral("12.00");
    QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("0.000")
                          << QStringLiteral("0.000");
    QTest::newRow("1.5 with no decimals")
        << QStringLiteral("1.5") << QStringLiteral("0") << QStringLiteral("2");
    QTest::newRow("-1.5 with no decimals")
        << QStringLiteral("-1.5") << QStringLiteral("0") << QStringLiteral("-2");
    QTest::newRow("2.4999 with no decimals")
        << QStringLiteral("2.4999") << QStringLiteral("0") << QStringLiteral("2");
    QTest::newRow("-0.5 with no decimals")
        << QStringLiteral("-0.5") << QStringLiteral("0") << QStringLiteral("-1");
    QTest::newRow("2.4995 with three decimals")
        << QStringLiteral("2.4995") << QStringLiteral("0.000") << QStringLiteral("2.500");
    QTest::newRow("2.499499 with three decimals")
        << QStringLiteral("2.499499") << QStringLiteral("0.000") << QStringLiteral("2.499");
    // Format writes no thousands separator.
    QTest::newRow("one decimal, no thousands separator")
        << QStringLiteral("1234567.85") << QStringLiteral("0.0") << QStringLiteral("1234567.9");
    // 999999999999.995 rounds up to a 13-digit integer part.
    QTest::newRow("12 digits round up to 13")
        << QStringLiteral("999999999999.995") << QStringLiteral("0.00")
        << QStringLiteral("1000000000000.00");
    QTest::newRow("12 digits round down")
        << QStringLiteral("999999999999.994") << QStringLiteral("0.00")
        << QStringLiteral("999999999999.99");
    // The decimals .775807 round to .78. For the lowest amount with no decimals, .775807 carries
    // the integer part to 855.
    QTest::newRow("largest with two decimals")
        << kMax << QStringLiteral("0.00") << QStringLiteral("9223372036854.78");
    QTest::newRow("lowest with no decimals")
        << QStringLiteral("-") + kMax << QStringLiteral("0") << QStringLiteral("-9223372036855");
    // Asking for more places than the six held pads with zeros.
    QTest::newRow("more decimals than held")
        << QStringLiteral("-0.123456") << QStringLiteral("0.00000000")
        << QStringLiteral("-0.12345600");
}

void TestAmount::format() {
    QFETCH(QString, amount);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(A(amount).Format(format), text);
}

void TestAmount::sum_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("sum");

    QTest::newRow("0.1 + 0.2") << QStringLiteral("0.1") << QStringLiteral("0.2")
                               << QStringLiteral("0.3");
    QTest::newRow("100.10 + -99.995")
        << QStringLiteral("100.10") << QStringLiteral("-99.995") << QStringLiteral("0.105");
    QTest::newRow("to zero") << QStringLiteral("-5.5") << QStringLiteral("5.5")
                             << QStringLiteral("0");
    QTest::newRow("millionths") << QStringLiteral("0.000001") << QStringLiteral("0.000002")
                                << QStringLiteral("0.000003");
    QTest::newRow("12 digits carry to 13")
        << QStringLiteral("999999999999.99") << QStringLiteral("0.01")
        << QStringLiteral("1000000000000");
    QTest::newRow("two 12-digit amounts")
        << QStringLiteral("999999999999.999") << QStringLiteral("999999999999.999")
        << QStringLiteral("1999999999999.998");
    // A sum that reaches exactly kMax does not throw.
    QTest::newRow("up to the largest")
        << QStringLiteral("9223372036854") << QStringLiteral("0.775807") << kMax;
    QTest::newRow("largest and lowest")
        << kMax << QStringLiteral("-") + kMax << QStringLiteral("0");
}

// One row checks several laws at once: both orders of +, +=, subtraction undoing the sum, and
// -(x+y) equal to -x-y. For example, 100.10 + -99.995 is exactly 0.105.
void TestAmount::sum() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, sum);
    const Amount x = A(a);
    const Amount y = A(b);
    const Amount s = A(sum);

    QCOMPARE(x + y, s);
    QCOMPARE(y + x, s);
    Amount total = x;
    total += y;
    QCOMPARE(total, s);

    QCOMPARE(s - y, x);
    QCOMPARE(s - x, y);
    Amount rest = s;
    rest -= y;
    QCOMPARE(rest, x);

    QCOMPARE(-s, -x - y);
}

// This models a form: each field is read with ReadAmount, the fields are summed exactly, and
// rounding happens once, in FormatAmount.
void TestAmount::formTotal_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("total");

    QTest::newRow("0.1 + 0.2") << QStringList{QStringLiteral("0.1"), QStringLiteral("0.2")}
                               << QStringLiteral("0.00") << QStringLiteral("0.30");
    // Ten times 0.1 is exactly 1. The twelve-place format pads past the six decimals held.
    QTest::newRow("ten times 0.1 is exactly 1")
        << QStringList(10, QStringLiteral("0.1")) << QStringLiteral("0.000000000000")
        << QStringLiteral("1.000000000000");
    QTest::newRow("12 digits carry to 13")
        << QStringList{QStringLiteral("999999999999.99"), QStringLiteral("0.01")}
        << QStringLiteral("0.00") << QStringLiteral("1000000000000.00");
    // Nine times 999999999999.999 is 8999999999999.991, which is still below kMax.
    QTest::newRow("nine 12-digit amounts")
        << QStringList(9, QStringLiteral("999999999999.999")) << QStringLiteral("0.000")
        << QStringLiteral("8999999999999.991");
    // 1500 + 0 + 0 + 0 + 250.5 = 1750.5, which rounds half away from zero to 1751 with no
    // decimals.
    QTest::newRow("unreadable and empty fields count as 0")
        << QStringList{QStringLiteral("1500"), QStringLiteral("IT"), QString(),
                       QStringLiteral("1,000"), QStringLiteral(" 250.5 ")}
        << QStringLiteral("0") << QStringLiteral("1751");
    // The sum is 0.012, which rounds to 0.01. Rounding each 0.004 first would give 0.00.
    QTest::newRow("taxes round once, on the total")
        << QStringList{QStringLiteral("0.004"), QStringLiteral("0.004"), QStringLiteral("0.004")}
        << QStringLiteral("0.00") << QStringLiteral("0.01");
}

void TestAmount::formTotal() {
    QFETCH(QStringList, texts);
    QFETCH(QString, format);
    QFETCH(QString, total);
    // A default-constructed Amount is the starting zero of the total.
    Amount sum;
    for (const QString& text : texts)
        sum += ReadAmount(text);
    QCOMPARE(FormatAmount(sum, format), total);
}

void TestAmount::difference_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("difference");

    // 100.10 - 99.995 = 0.105, which becomes 0.11. 0 - 0.005 = -0.005, which becomes -0.01.
    QTest::newRow("100.10 - 99.995") << QStringLiteral("100.10") << QStringLiteral("99.995")
                                     << QStringLiteral("0.00") << QStringLiteral("0.11");
    QTest::newRow("0 - 0.005") << QStringLiteral("0") << QStringLiteral("0.005")
                               << QStringLiteral("0.00") << QStringLiteral("-0.01");
    // 0.001 - 0.005 = -0.004, which rounds to zero and is written as 0.00 with no minus.
    QTest::newRow("small refund due is 0.00") << QStringLiteral("0.001") << QStringLiteral("0.005")
                                              << QStringLiteral("0.00") << QStringLiteral("0.00");
    QTest::newRow("13 digits back to 12")
        << QStringLiteral("1000000000000") << QStringLiteral("0.01") << QStringLiteral("0.00")
        << QStringLiteral("999999999999.99");
    // IT reads as 0, so the difference is -5.
    QTest::newRow("unreadable minus 5") << QStringLiteral("IT") << QStringLiteral("5")
                                        << QStringLiteral("0") << QStringLiteral("-5");
}

void TestAmount::difference() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, format);
    QFETCH(QString, difference);
    QCOMPARE(FormatAmount(ReadAmount(a) - ReadAmount(b), format), difference);
}

// Times keeps six decimals and rounds half away from zero.
void TestAmount::times_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("product");

    QTest::newRow("whole") << QStringLiteral("1.5") << QStringLiteral("2") << QStringLiteral("3");
    // 1234.56 × 0.031234 = 38.56024704, which becomes 38.560247. 123.45 × 31.456789 =
    // 3883.34060205, which becomes 3883.340602.
    QTest::newRow("fare times rate of exchange")
        << QStringLiteral("1234.56") << QStringLiteral("0.031234") << QStringLiteral("38.560247");
    QTest::newRow("eighth decimal dropped")
        << QStringLiteral("123.45") << QStringLiteral("31.456789") << QStringLiteral("3883.340602");
    // 1.5 × 0.000001 = 0.0000015, a half millionth, which rounds to 0.000002; its negative rounds
    // to -0.000002.
    QTest::newRow("half a millionth rounds up")
        << QStringLiteral("1.5") << QStringLiteral("0.000001") << QStringLiteral("0.000002");
    QTest::newRow("half a millionth rounds away from zero")
        << QStringLiteral("-1.5") << QStringLiteral("0.000001") << QStringLiteral("-0.000002");
    // 0.000001 × 0.499999 = 0.000000499999, below half a millionth, so the product is 0.
    QTest::newRow("under half a millionth is 0")
        << QStringLiteral("0.000001") << QStringLiteral("0.499999") << QStringLiteral("0");
    QTest::newRow("two negatives")
        << QStringLiteral("-2.5") << QStringLiteral("-4") << QStringLiteral("10");
    QTest::newRow("by zero") << QStringLiteral("999999999999.999") << QStringLiteral("0")
                             << QStringLiteral("0");
    QTest::newRow("product of millions") << QStringLiteral("1000000") << QStringLiteral("1000000")
                                         << QStringLiteral("1000000000000");
    // 3037000.4999² = 9223372036392.84990001, which rounds to 9223372036392.8499, just under kMax.
    QTest::newRow("square near the largest")
        << QStringLiteral("3037000.4999") << QStringLiteral("3037000.4999")
        << QStringLiteral("9223372036392.8499");
}

void TestAmount::times() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, product);
    QCOMPARE(A(a).Times(A(b)), A(product));
    // Each product is also checked with its factors swapped.
    QCOMPARE(A(b).Times(A(a)), A(product));
}

// order is -1, 0 or 1 for a below, equal to or above b.
void TestAmount::compare_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");

    QTest::newRow("trailing zero is the same amount")
        << QStringLiteral("0.1") << QStringLiteral("0.10") << 0;
    QTest::newRow("minus zero is zero") << QStringLiteral("-0") << QStringLiteral("0") << 0;
    QTest::newRow("negative below positive") << QStringLiteral("-1") << QStringLiteral("0.5") << -1;
    QTest::newRow("one millionth apart")
        << QStringLiteral("-2") << QStringLiteral("-1.999999") << -1;
    QTest::newRow("13 digits above 12")
        << QStringLiteral("1000000000000") << QStringLiteral("999999999999.999") << 1;
    QTest::newRow("largest above lowest") << kMax << QStringLiteral("-") + kMax << 1;
}

void TestAmount::compare() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    const Amount x = A(a);
    const Amount y = A(b);
    QCOMPARE(x == y, order == 0);
    QCOMPARE(x != y, order != 0);
    QCOMPARE(x < y, order < 0);
    QCOMPARE(x <= y, order <= 0);
    QCOMPARE(x > y, order > 0);
    QCOMPARE(x >= y, order >= 0);
    // The mirrored comparison y < x must hold exactly when a is above b.
    QCOMPARE(y<x, order> 0);
}

// The amount goes through Read, so unreadable text is zero and -0.0000004 rounds to zero on
// reading.
void TestAmount::isZero_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("zero");

    QTest::newRow("0.000") << QStringLiteral("0.000") << true;
    QTest::newRow("unreadable") << QStringLiteral("IT") << true;
    QTest::newRow("under half a millionth") << QStringLiteral("-0.0000004") << true;
    QTest::newRow("half a millionth") << QStringLiteral("0.0000005") << false;
    QTest::newRow("minus one millionth") << QStringLiteral("-0.000001") << false;
}

void TestAmount::isZero() {
    QFETCH(QString, text);
    QFETCH(bool, zero);
    QCOMPARE(Amount::Read(text).IsZero(), zero);
}

void TestAmount::sumBeyondRangeThrows_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");

    QTest::newRow("largest + one millionth") << kMax << QStringLiteral("0.000001");
    QTest::newRow("lowest + minus one millionth")
        << QStringLiteral("-") + kMax << QStringLiteral("-0.000001");
    QTest::newRow("largest + largest") << kMax << kMax;
    // 5000000000000 + 5000000000000 = 10000000000000, which is above kMax at about 9.22 × 10^12.
    QTest::newRow("two 13-digit amounts")
        << QStringLiteral("5000000000000") << QStringLiteral("5000000000000");
}

void TestAmount::sumBeyondRangeThrows() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    const Amount x = A(a);
    const Amount y = A(b);
    QVERIFY_THROWS_EXCEPTION(AmountError, x + y);
    QVERIFY_THROWS_EXCEPTION(AmountError, y + x);
    Amount total = x;
    QVERIFY_THROWS_EXCEPTION(AmountError, total += y);
    // After a failed +=, the total still holds its old value.
    QCOMPARE(total, x);
}

void TestAmount::differenceBeyondRangeThrows_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");

    QTest::newRow("lowest - one millionth")
        << QStringLiteral("-") + kMax << QStringLiteral("0.000001");
    QTest::newRow("largest - minus one millionth") << kMax << QStringLiteral("-0.000001");
    QTest::newRow("largest - lowest") << kMax << QStringLiteral("-") + kMax;
}

void TestAmount::differenceBeyondRangeThrows() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    const Amount x = A(a);
    const Amount y = A(b);
    QVERIFY_THROWS_EXCEPTION(AmountError, x - y);
    Amount rest = x;
    QVERIFY_THROWS_EXCEPTION(AmountError, rest -= y);
    // The same holds for -=: a failed subtraction leaves rest unchanged.
    QCOMPARE(rest, x);
}

void TestAmount::productBeyondRangeThrows_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");

    // 3037000.49998² is about 9223372036878.77, roughly 24 above kMax, whereas the square of
    // 3037000.4999 in times_data fits.
    QTest::newRow("square just beyond the largest")
        << QStringLiteral("3037000.49998") << QStringLiteral("3037000.49998");
    QTest::newRow("largest times 2") << kMax << QStringLiteral("2");
    QTest::newRow("lowest times 1.000001")
        << QStringLiteral("-") + kMax << QStringLiteral("1.000001");
    QTest::newRow("largest times lowest") << kMax << QStringLiteral("-") + kMax;
    // 999999999999² is close to 10^24, far beyond the range.
    QTest::newRow("12 digits times 12 digits")
        << QStringLiteral("999999999999") << QStringLiteral("999999999999");
}

void TestAmount::productBeyondRangeThrows() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QVERIFY_THROWS_EXCEPTION(AmountError, A(a).Times(A(b)));
    QVERIFY_THROWS_EXCEPTION(AmountError, A(b).Times(A(a)));
}

// No widgets are used, so QTEST_GUILESS_MAIN needs only a core application.
QTEST_GUILESS_MAIN(TestAmount)
#include "tst_amount.moc"
