// Card numbers masked on their way into the log, and everything else left alone: ticket
// numbers, record locators, IATA numbers and amounts, even when their digits pass the Luhn check.

#include "core/CardMask.h"

#include <QTest>

namespace {

// Turns a UTF-8 literal into a QString, so rows can hold card, XML and ticket text written as
// plain C strings.
QString S(const char* text) {
    return QString::fromUtf8(text);
}

// Digits that pass the Luhn check but are not cards where they stand.
const char* const kTicket13 = "1602401384757";
const char* const kTicket14 = "01612345678909";
const char* const kTicket17 = "16024013847561231";

} // namespace

// Each slot ending in _data fills a table of named rows, and QtTest runs the slot of the same name
// without the suffix once per row, reading its columns through QFETCH.
class TestCardMask : public QObject {
    Q_OBJECT

  private slots:
    void luhn_data();
    void luhn();
    void mask_data();
    void mask();
    void maskedTextMasksToItself_data();
    void maskedTextMasksToItself();
};

void TestCardMask::luhn_data() {
    QTest::addColumn<QString>("digits");
    QTest::addColumn<bool>("passes");
    QTest::newRow("visa") << S("4111111111111111") << true;
    QTest::newRow("amex") << S("378282246310005") << true;
    QTest::newRow("diners") << S("30569309025904") << true;
    QTest::newRow("last digit off") << S("4111111111111112") << false;
    QTest::newRow("two digits swapped") << S("4111111111111141") << false;
    // Luhn trace for "59": from the right, 9 stays 9 and 5 is doubled to 10, whose digits add to
    // 1, so the sum is 10, a multiple of 10, and the check passes.
    QTest::newRow("doubled digit above 9") << S("59") << true;
    // Empty input fails the check, and so does a letter among the digits.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("not digits") << S("41111111111111a1") << false;
}

void TestCardMask::luhn() {
    QFETCH(QString, digits);
    QFETCH(bool, passes);
    QCOMPARE(PassesLuhn(digits), passes);
}

void TestCardMask::mask_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("logged");
    // Adds a row whose logged text is the input itself, for text that must pass through unmasked.
    const auto same = [](const char* name, const QString& text) {
        QTest::newRow(name) << text << text;
    };

    // Masked: a card-type code, a form-of-payment label or a card field before the digits.
    QTest::newRow("display FOP row")
        << S("ISSUED: 02JUN25          FOP:CCVI4111111111111111/1225*E")
        << S("ISSUED: 02JUN25          FOP:CCVI411111XXXXXX1111/1225*E");
    // The first six and the last four digits stay and every digit between becomes X: these 15
    // digits leave 15 − 10 = 5 X.
    QTest::newRow("typed entry") << S("F-CCAX378282246310005/D1228")
                                 << S("F-CCAX378282XXXXX0005/D1228");
    QTest::newRow("modifier entry")
        << S("TMU1F@/FCCMC5555555555554444/D1226") << S("TMU1F@/FCCMC555555XXXXXX4444/D1226");
    QTest::newRow("lower case code")
        << S("f-ccvi4111111111111111/d1226") << S("f-ccvi411111XXXXXX1111/d1226");
    // Lengths 14, 13 and 19 mask 4, 3 and 9 digits by the same rule; 12 and 20 digits, below, are
    // left alone.
    QTest::newRow("14 digits") << S("CCDC30569309025904") << S("CCDC305693XXXX5904");
    QTest::newRow("13 digits") << S("CCVI4222222222222") << S("CCVI422222XXX2222");
    QTest::newRow("19 digits") << S("CCDS6011000990139424124/D1230")
                               << S("CCDS601100XXXXXXXXX4124/D1230");
    // Each card in a split payment is masked on its own, and the cash amounts between them stay.
    QTest::newRow("two cards and cash")
        << S("CASH$1000+CCVI4111111111111111/D1226$1500+CCMC5555555555554444/D1227$200")
        << S("CASH$1000+CCVI411111XXXXXX1111/D1226$1500+CCMC555555XXXXXX4444/D1227$200");
    QTest::newRow("bare after FOP label") << S("FOP:4111111111111111") << S("FOP:411111XXXXXX1111");
    QTest::newRow("FOP field with dots")
        << S(" ORIG FOP:...4111111111111111") << S(" ORIG FOP:...411111XXXXXX1111");
    // Inside XML, the element or attribute holding the digits gives the context, with no card-type
    // code before them.
    QTest::newRow("XML card element")
        << S("<CCNumber>4111111111111111</CCNumber>") << S("<CCNumber>411111XXXXXX1111</CCNumber>");
    QTest::newRow("XML account element") << S("<Vnd>AX</Vnd><Acct>378282246310005</Acct>")
                                         << S("<Vnd>AX</Vnd><Acct>378282XXXXX0005</Acct>");
    QTest::newRow("XML element with attributes")
        << S("<CreditCardNumber Type=\"VI\">4111111111111111</CreditCardNumber>")
        << S("<CreditCardNumber Type=\"VI\">411111XXXXXX1111</CreditCardNumber>");
    QTest::newRow("XML attribute of a card element")
        << S("<CreditCard Number=\"4111111111111111\" Exp=\"1226\"/>")
        << S("<CreditCard Number=\"411111XXXXXX1111\" Exp=\"1226\"/>");
    QTest::newRow("XML card attribute")
        << S("<FOP CardNum='5555555555554444'/>") << S("<FOP CardNum='555555XXXXXX4444'/>");
    QTest::newRow("XML card element with blanks")
        << S("<Acct> 4111111111111111 </Acct>") << S("<Acct> 411111XXXXXX1111 </Acct>");
    QTest::newRow("XML with a namespace")
        << S("<ns:Acct>4111111111111111</ns:Acct>") << S("<ns:Acct>411111XXXXXX1111</ns:Acct>");
    // A FOP element holds free text, so a card-type code inside it decides, as in a typed entry.
    QTest::newRow("XML free text of a FOP element")
        << S("<FOPInfo>CCVI4111111111111111/D1226</FOPInfo>")
        << S("<FOPInfo>CCVI411111XXXXXX1111/D1226</FOPInfo>");

    // Left alone: not a card, or not where a card stands.
    same("fails the Luhn check", S("F-CCVI4111111111111112/D1226"));
    // 12 and 20 digits lie just outside the lengths masked above, though both follow a card-type
    // code.
    same("12 digits", S("CCVI411111111116"));
    same("20 digits", S("CCVI41111111111111111113"));
    // The ticket numbers follow ticket labels and entries, so none of them stands where a card
    // would.
    same("ticket display", S("TKT:%1     NAME: DOE/JOHN").arg(QLatin1String(kTicket13)));
    same("ticket entry", S("*TE/%1").arg(QLatin1String(kTicket13)));
    same("void entry", S("TRV/%1").arg(QLatin1String(kTicket13)));
    same("14-digit ticket", S("TKT %1 DOE/JANE").arg(QLatin1String(kTicket14)));
    same("17-digit conjunctive ticket", S("TKTT%1").arg(QLatin1String(kTicket17)));
    // "EX" after the FOP label marks an exchanged ticket, so digits after that label are not taken
    // for a card by the label alone.
    same("exchange FOP with a ticket", S("FOP:EX%1").arg(QLatin1String(kTicket13)));
    same("XML ticket element", S("<TkNum>%1</TkNum>").arg(QLatin1String(kTicket13)));
    same("XML ticket attribute", S("<Ticket Number=\"%1\"/>").arg(QLatin1String(kTicket13)));
    same("XML FOP element with an exchanged ticket",
         S("<FOPInfo>EX%1</FOPInfo>").arg(QLatin1String(kTicket13)));
    // The closing tag ends the element, so the digits after it stand outside any card element.
    same("XML closing tag before the digits", S("</Acct>4111111111111111"));
    same("record locator", S("K7YT2M/AB 2972401733009"));
    same("IATA number", S("IATA CODE 01234567"));
    // These digits follow a currency code and carry decimals, so they read as an amount.
    same("amount", S("TOTAL TWD 4111111111111111.00"));
    // The FOP label counts only as a whole word; "INFOP:" merely ends in those letters.
    same("word ending in FOP", S("INFOP:4111111111111111"));
    // A blank between the card-type code and the digits breaks the context the code gives.
    same("card code with a blank", S("CCVI 1602401384757"));
    // The Xs break the run of digits, so no run of 13 to 19 digits is left to mask.
    same("already masked", S("CCVI411111XXXXXX1111/D1226"));
    same("empty", QString());
    same("no digits at all", S("<SOM/>NO TICKETS<EOM/>"));
}

void TestCardMask::mask() {
    QFETCH(QString, text);
    QFETCH(QString, logged);
    QCOMPARE(MaskCardNumbers(text), logged);
}

// Reuses every row of mask_data; the slot below fetches only the logged column, so each expected
// output is masked once more.
void TestCardMask::maskedTextMasksToItself_data() {
    mask_data();
}

// A saved log replays: masking what is already masked changes nothing.
void TestCardMask::maskedTextMasksToItself() {
    QFETCH(QString, logged);
    QCOMPARE(MaskCardNumbers(logged), logged);
}

QTEST_GUILESS_MAIN(TestCardMask)
#include "tst_cardmask.moc"
