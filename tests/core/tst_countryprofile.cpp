// The country profile: amount format, feature switches, and the amounts of the exchange forms.

#include "TestFolder.h"
#include "core/Amount.h"
#include "core/CountryProfile.h"
#include "core/IniFile.h"

#include <QtTest>

namespace {

using Flag = bool CountryProfile::*;

// Maps a flag's name in a row to the CountryProfile member it sets; a name missing from the table
// yields a null member pointer.
Flag FlagNamed(const QString& name) {
    // A function-local static, built on the first call and shared by every later lookup.
    static const QHash<QString, Flag> flags = {
        {QStringLiteral("IsRefund"), &CountryProfile::IsRefund},
        {QStringLiteral("IsAdminFee"), &CountryProfile::IsAdminFee},
        {QStringLiteral("IsROE"), &CountryProfile::IsROE},
        {QStringLiteral("IsFlightInfo"), &CountryProfile::IsFlightInfo},
        {QStringLiteral("IsIssueAll"), &CountryProfile::IsIssueAll},
        {QStringLiteral("IsIT"), &CountryProfile::IsIT},
        {QStringLiteral("IsIF"), &CountryProfile::IsIF},
        {QStringLiteral("IsModOriTax"), &CountryProfile::IsModOriTax},
        {QStringLiteral("IsModTTL"), &CountryProfile::IsModTTL},
        {QStringLiteral("IsChgName"), &CountryProfile::IsChgName},
    };
    return flags.value(name);
}

// Writes the settings text as vardex.ini in a new TestFolder, opens it with IniFile and reads the
// profile for the given country code, so each row starts from its own file.
CountryProfile ProfileOf(const QString& settingsText, const QString& code) {
    TestFolder folder;
    folder.Write(QStringLiteral("vardex.ini"), settingsText);
    return ReadCountryProfile(IniFile(folder.FilePath(QStringLiteral("vardex.ini"))), code);
}

// The profile expected when no section applies: no currency, whole amounts, and IsRefund,
// IsAdminFee and IsROE set. QCOMPARE returns from this helper at the first mismatch, so the fields
// after it go unchecked for that row.
void CompareDefaults(const CountryProfile& p) {
    QCOMPARE(p.CountryCurrency, QString());
    QCOMPARE(p.AmountFormat, QStringLiteral("0"));
    QCOMPARE(p.IsRefund, true);
    QCOMPARE(p.IsAdminFee, true);
    QCOMPARE(p.IsROE, true);
    QCOMPARE(p.IsFlightInfo, false);
    QCOMPARE(p.IsIssueAll, false);
    QCOMPARE(p.IsIT, false);
    QCOMPARE(p.IsIF, false);
    QCOMPARE(p.IsModOriTax, false);
    QCOMPARE(p.IsModTTL, false);
    QCOMPARE(p.IsChgName, false);
}

} // namespace

class TestCountryProfile : public QObject {
    Q_OBJECT

  private slots:
    void amountFormat_data();
    void amountFormat();
    void flags_data();
    void flags();
    void currencyAndFormatFromSection();
    void absentCountryTakesDefaults_data();
    void absentCountryTakesDefaults();
    void formatAmount_data();
    void formatAmount();
    void readAmount_data();
    void readAmount();
};

// The Decimal key gives the number of places: "0", then a point and that many zeros, so Decimal=3
// gives "0.000" and an absent key gives no places at all.
void TestCountryProfile::amountFormat_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("format");
    QTest::newRow("Decimal absent")
        << QStringLiteral("[TW]\nCurrency=TWD\n") << QStringLiteral("0");
    QTest::newRow("0") << QStringLiteral("[TW]\nDecimal=0\n") << QStringLiteral("0");
    QTest::newRow("1") << QStringLiteral("[TW]\nDecimal=1\n") << QStringLiteral("0.0");
    QTest::newRow("2") << QStringLiteral("[TW]\nDecimal=2\n") << QStringLiteral("0.00");
    QTest::newRow("3") << QStringLiteral("[TW]\nDecimal=3\n") << QStringLiteral("0.000");
    // A value that is present but not a whole number, as "x", "2.5" and the empty text below,
    // counts as one place, unlike an absent key.
    QTest::newRow("x counts as 1") << QStringLiteral("[TW]\nDecimal=x\n") << QStringLiteral("0.0");
    QTest::newRow("2.5 is no integer")
        << QStringLiteral("[TW]\nDecimal=2.5\n") << QStringLiteral("0.0");
    QTest::newRow("empty counts as 1")
        << QStringLiteral("[TW]\nDecimal=\n") << QStringLiteral("0.0");
}

void TestCountryProfile::amountFormat() {
    QFETCH(QString, settings);
    QFETCH(QString, format);
    QCOMPARE(ProfileOf(settings, QStringLiteral("TW")).AmountFormat, format);
}

void TestCountryProfile::flags_data() {
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("line"); // empty: the key is absent
    QTest::addColumn<bool>("set");
    // Absent keys take their defaults: three switches on, the others off.
    QTest::newRow("IsRefund absent") << QStringLiteral("IsRefund") << QString() << true;
    QTest::newRow("IsAdminFee absent") << QStringLiteral("IsAdminFee") << QString() << true;
    QTest::newRow("IsROE absent") << QStringLiteral("IsROE") << QString() << true;
    QTest::newRow("IsFlightInfo absent") << QStringLiteral("IsFlightInfo") << QString() << false;
    QTest::newRow("IsChgName absent") << QStringLiteral("IsChgName") << QString() << false;
    // Only the text "1" sets a flag.
    QTest::newRow("IsRefund=0") << QStringLiteral("IsRefund") << QStringLiteral("IsRefund=0")
                                << false;
    // A key present with nothing after '=' is not absent: its empty value is not "1", so even a
    // switch that is on by default turns off.
    QTest::newRow("IsRefund present but empty")
        << QStringLiteral("IsRefund") << QStringLiteral("IsRefund=") << false;
    QTest::newRow("IsModTTL=yes") << QStringLiteral("IsModTTL") << QStringLiteral("IsModTTL=yes")
                                  << false;
    QTest::newRow("IsModTTL=1") << QStringLiteral("IsModTTL") << QStringLiteral("IsModTTL=1")
                                << true;
    // Values are compared as text: "01", "true", "yes" and "2" are not "1", so none of them sets
    // its flag.
    QTest::newRow("IsIT=01") << QStringLiteral("IsIT") << QStringLiteral("IsIT=01") << false;
    QTest::newRow("IsIF=true") << QStringLiteral("IsIF") << QStringLiteral("IsIF=true") << false;
    // Blanks around the key and the value are trimmed before the value is compared with "1".
    QTest::newRow("IsIssueAll = 1 with blanks")
        << QStringLiteral("IsIssueAll") << QStringLiteral("IsIssueAll = 1 ") << true;
    // The key name matches without regard to case.
    QTest::newRow("isflightinfo=1, key case")
        << QStringLiteral("IsFlightInfo") << QStringLiteral("isflightinfo=1") << true;
    QTest::newRow("IsModOriTax=1")
        << QStringLiteral("IsModOriTax") << QStringLiteral("IsModOriTax=1") << true;
    QTest::newRow("IsROE=2") << QStringLiteral("IsROE") << QStringLiteral("IsROE=2") << false;
    QTest::newRow("IsAdminFee=0") << QStringLiteral("IsAdminFee") << QStringLiteral("IsAdminFee=0")
                                  << false;
    QTest::newRow("IsChgName=1") << QStringLiteral("IsChgName") << QStringLiteral("IsChgName=1")
                                 << true;
}

void TestCountryProfile::flags() {
    QFETCH(QString, flag);
    QFETCH(QString, line);
    QFETCH(bool, set);
    const Flag member = FlagNamed(flag);
    // FlagNamed gives a null member pointer for a name not in its table, and the dereference below
    // needs a real one.
    QVERIFY(member);
    // An empty line column leaves just a blank line after Currency, so the flag's key is absent
    // and its default applies.
    const CountryProfile p = ProfileOf(
        QStringLiteral("[TW]\nCurrency=TWD\n") + line + QStringLiteral("\n"), QStringLiteral("TW"));
    QCOMPARE(p.*member, set);
}

void TestCountryProfile::currencyAndFormatFromSection() {
    // The section is the one the code names, found without regard to case; other countries'
    // sections do not leak in.
    const QString settings = QStringLiteral("[System]\nCountry=hk\n"
                                            "[TW]\nCurrency=TWD\nDecimal=0\nIsRefund=0\n"
                                            "[HK]\nCurrency=HKD\nDecimal=2\nIsModTTL=1\n");
    // Code "hk" finds [HK]: currency, format and IsModTTL come from it, while IsRefund stays at
    // its default, true, since IsRefund=0 sits only in [TW].
    const CountryProfile p = ProfileOf(settings, QStringLiteral("hk"));
    QCOMPARE(p.CountryCurrency, QStringLiteral("HKD"));
    QCOMPARE(p.AmountFormat, QStringLiteral("0.00"));
    QCOMPARE(p.IsRefund, true);
    QCOMPARE(p.IsModTTL, true);
}

void TestCountryProfile::absentCountryTakesDefaults_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("code");
    // With no file text and no code, the profile holds the values CompareDefaults checks.
    QTest::newRow("no settings at all") << QString() << QString();
    QTest::newRow("empty code") << QStringLiteral("[TW]\nCurrency=TWD\nIsRefund=0\n") << QString();
    // Keys above the first header belong to no section, not to the empty code's.
    QTest::newRow("empty code, keys above the first header")
        << QStringLiteral("Currency=XXX\nDecimal=2\nIsRefund=0\nIsIT=1\n[TW]\nCurrency=TWD\n")
        << QString();
    // "DE" has no section, so the [TW] keys, IsROE=0 among them, do not apply.
    QTest::newRow("code without a section")
        << QStringLiteral("[TW]\nCurrency=TWD\nIsROE=0\n") << QStringLiteral("DE");
}

void TestCountryProfile::absentCountryTakesDefaults() {
    QFETCH(QString, settings);
    QFETCH(QString, code);
    CompareDefaults(ProfileOf(settings, code));
}

void TestCountryProfile::formatAmount_data() {
    // Amounts of the forms, read from their texts and written with the country's format.
    const auto a = [](const char* text) { return ReadAmount(QLatin1String(text)); };
    QTest::addColumn<Amount>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("two places") << a("15") << QStringLiteral("0.00") << QStringLiteral("15.00");
    QTest::newRow("no places") << a("1234") << QStringLiteral("0") << QStringLiteral("1234");
    // 1234.567 rounds up at two places to 1234.57, and 1499.6 at no places carries over to 1500.
    QTest::newRow("rounded up") << a("1234.567") << QStringLiteral("0.00")
                                << QStringLiteral("1234.57");
    QTest::newRow("rounded to whole")
        << a("1499.6") << QStringLiteral("0") << QStringLiteral("1500");
    // 10.05 plus 5.10 must print as 15.15: the sum keeps its hundredths exactly.
    QTest::newRow("sum of tenths")
        << (a("10.05") + a("5.10")) << QStringLiteral("0.00") << QStringLiteral("15.15");
    QTest::newRow("negative") << a("-12.5") << QStringLiteral("0.00") << QStringLiteral("-12.50");
    QTest::newRow("zero, three places")
        << a("0") << QStringLiteral("0.000") << QStringLiteral("0.000");
    // No thousands separator goes in, so 1234567 prints as seven digits in a row.
    QTest::newRow("no thousands separator")
        << a("1234567") << QStringLiteral("0") << QStringLiteral("1234567");
    // A small negative remainder rounds to zero and carries no minus sign.
    QTest::newRow("-0.001 at two places")
        << a("-0.001") << QStringLiteral("0.00") << QStringLiteral("0.00");
    QTest::newRow("-0.4 at no places") << a("-0.4") << QStringLiteral("0") << QStringLiteral("0");
    QTest::newRow("-0.04 at one place")
        << a("-0.04") << QStringLiteral("0.0") << QStringLiteral("0.0");
    // 0.3 less the sum of 0.1 and 0.2 must come to zero and print with no minus sign.
    QTest::newRow("refund of two parts less their sum")
        << (a("0.3") - (a("0.1") + a("0.2"))) << QStringLiteral("0.00") << QStringLiteral("0.00");
    // -0.06 rounds at one place to -0.1, which is not zero, so its minus sign stays.
    QTest::newRow("-0.06 at one place stays negative")
        << a("-0.06") << QStringLiteral("0.0") << QStringLiteral("-0.1");
    QTest::newRow("-10 at no places") << a("-10") << QStringLiteral("0") << QStringLiteral("-10");
}

void TestCountryProfile::formatAmount() {
    QFETCH(Amount, value);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(FormatAmount(value, format), text);
}

// ReadAmount gives zero for the texts it cannot read as a plain decimal number; the value column
// holds the amount's ToString, which drops trailing zeros, so "12.50" reads back as "12.5".
void TestCountryProfile::readAmount_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value"); // the exact value read
    QTest::newRow("empty") << QString() << QStringLiteral("0");
    QTest::newRow("blanks") << QStringLiteral("   ") << QStringLiteral("0");
    QTest::newRow("letters") << QStringLiteral("IT") << QStringLiteral("0");
    QTest::newRow("decimal point") << QStringLiteral("12.50") << QStringLiteral("12.5");
    // Blanks around the number are trimmed before it is read.
    QTest::newRow("surrounding blanks") << QStringLiteral(" 7 ") << QStringLiteral("7");
    QTest::newRow("negative") << QStringLiteral("-3.25") << QStringLiteral("-3.25");
    // Only a point separates the decimals; a comma, a currency prefix, "inf" or "nan" each give
    // zero.
    QTest::newRow("decimal comma is unreadable") << QStringLiteral("12,50") << QStringLiteral("0");
    QTest::newRow("thousands separator is unreadable")
        << QStringLiteral("1,000") << QStringLiteral("0");
    QTest::newRow("amount with currency is unreadable")
        << QStringLiteral("TWD1000") << QStringLiteral("0");
    QTest::newRow("infinity") << QStringLiteral("inf") << QStringLiteral("0");
    QTest::newRow("not a number") << QStringLiteral("nan") << QStringLiteral("0");
}

void TestCountryProfile::readAmount() {
    QFETCH(QString, text);
    QFETCH(QString, value);
    QCOMPARE(ReadAmount(text).ToString(), value);
}

QTEST_GUILESS_MAIN(TestCountryProfile)
#include "tst_countryprofile.moc"
