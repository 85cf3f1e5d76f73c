// The confirmation's OK: the checks before anything is sent, the ticket modifiers worked out from
// what the agent changed, and the answers to the host's collection and refund screens.

#include "core/Amount.h"
#include "exchange/ExchangeSubmission.h"

#include <QtTest>

#include <functional>

// Registers both field structs with Qt's meta-type system, so data rows can hold them in QTest
// columns and QFETCH can read them back by type.
Q_DECLARE_METATYPE(PaymentAndCodes)
Q_DECLARE_METATYPE(ModifierFields)

namespace {

// Latin-1 turns each byte into the code point of the same value, so the ASCII literals of these
// tests arrive as written.
QString L(const char* text) {
    return QString::fromLatin1(text);
}

// The modifiers of the filed fare as the worksheet hands them over.
const QString kFiled = QStringLiteral("FOP1=CASH\r\n"
                                      "EDM1=NONREF\r\n"
                                      "EDM2=NO CHANGES\r\n"
                                      "COM=3\r\n"
                                      "NET=TWD15000\r\n"
                                      "IT=BT123\r\n"
                                      "TC=TOUR1\r\n"
                                      "ASF=100\r\n"
                                      "NR=1\r\n");

// The filed modifiers without the lines of these names.
QString Without(const QStringList& names) {
    // Example: Without({"EDM1", "EDM2"}) keeps seven of kFiled's nine lines, each still ending in
    // CR LF, so the result reads as a filed list that never had an endorsement.
    QString text;
    for (const QString& line : kFiled.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        // The name is the text before the first '='; a line without '=' counts as its own name.
        // The match is case-sensitive, so names must be given in capitals, as kFiled writes them.
        if (!names.contains(line.section(u'=', 0, 0)))
            text += line + QStringLiteral("\r\n");
    }
    return text;
}

// The confirmation as it opens over the filed fare: nothing changed.
ModifierFields Unchanged() {
    // Each field mirrors one line of kFiled, so ModifierList over Unchanged() and kFiled gives an
    // empty list, and a row that changes one field sees only that field's modifiers.
    ModifierFields f;
    f.edm1 = L("NONREF");
    f.edm2 = L("NO CHANGES");
    f.com = L("3");
    f.net = L("TWD15000");
    f.it = L("BT123");
    f.tc = L("TOUR1");
    f.asf = L("100");
    // A shown and checked box matches the filed NR=1, which the rows below expect to send nothing.
    f.nrShown = true;
    f.nr = true;
    return f;
}

// Starts from Unchanged() and applies the one change, so a row differs from the filed fare only
// where its lambda says.
ModifierFields With(const std::function<void(ModifierFields&)>& change) {
    ModifierFields f = Unchanged();
    change(f);
    return f;
}

// Sets multiFop so CheckConfirmation applies the '$' rule; the second and third forms default to
// empty, and the rows below expect empty ones to be skipped.
PaymentAndCodes Multi(const char* fop1, const char* fop2 = "", const char* fop3 = "") {
    PaymentAndCodes f;
    f.multiFop = true;
    f.fop1 = L(fop1);
    f.fop2 = L(fop2);
    f.fop3 = L(fop3);
    return f;
}

// The first form is CASH and multiFop stays false, so the payment check passes and only the rule
// on tour, AI and VC codes decides the row.
PaymentAndCodes Codes(const char* tc, const char* ai, const char* vc) {
    PaymentAndCodes f;
    f.fop1 = L("CASH");
    f.tc = L(tc);
    f.ai = L(ai);
    f.vc = L(vc);
    return f;
}

// A host response: the raw lines, each followed by CR LF.
QString Response(std::initializer_list<const char*> lines) {
    // The final "<SOM/>" line gets CR LF as well; the screens below end with it as their closing
    // line.
    QString text;
    for (const char* line : lines)
        text += L(line) + QStringLiteral("\r\n");
    return text;
}

// Plain-marker screen lines as the fixed-width entry that answers the screen.
QString Fixed(const char* first, std::initializer_list<const char*> others) {
    // Example: the 30-character "*ER REFUND DUE     TWD    1200" gets 33 spaces to reach 63, and
    // each later line is padded to 64, all in one string with no line breaks. leftJustified does
    // not truncate, so a longer line stays whole.
    QString screen = L(first).leftJustified(63);
    for (const char* line : others)
        screen += L(line).leftJustified(64);
    return screen;
}

// An additional-collection screen in host markup: <TABSTOP/> opens a field of dots and
// <CARRIAGE_RETURN/> ends a line. AnswerAddCollect is expected to give it back with each tab stop
// as ';', without the start marker and without the closing "<SOM/>" line.
const QString kAddCollect =
    Response({"<SOM/>*MR       TOTAL ADD COLLECT   TWD     600<CARRIAGE_RETURN/>",
              " FOP<TABSTOP/>...............<CARRIAGE_RETURN/>",
              " TOTAL<TABSTOP/>TWD     600<CARRIAGE_RETURN/>", "<SOM/>"});

// A refund-due screen with one question, CREATE MCO Y/N, and two more fields, PRINT REFUND NOTICE
// Y/N and AGENT, which answerRefundDue expects to take that same answer.
const QString kRefundYesNo = Response({"<SOM/>*ER REFUND DUE     TWD    1200<CARRIAGE_RETURN/>",
                                       " CREATE MCO Y/N<TABSTOP/>.<CARRIAGE_RETURN/>",
                                       " PRINT REFUND NOTICE Y/N<TABSTOP/>.<CARRIAGE_RETURN/>",
                                       " AGENT<TABSTOP/>..<CARRIAGE_RETURN/>", "<SOM/>"});

// A refund-due screen whose RFND TYPE field asks no yes/no question; answerRefundDue expects the
// entry to be cut right after that field's marker.
const QString kRefundType = Response({"<SOM/>*ER REFUND DUE     TWD    1200<CARRIAGE_RETURN/>",
                                      " RFND TYPE<TABSTOP/>..<CARRIAGE_RETURN/>",
                                      " FOP<TABSTOP/>CASH......<CARRIAGE_RETURN/>", "<SOM/>"});

// An EMD refund screen already in plain form, ';' marking the fields: index 2 is the first
// endorsement line, indices 3 and 4 are its continuations, and index 5 is the form of payment.
QStringList EmdRefundScreen() {
    return {
        L(">EMDRB *REFUND     2975551234567"),
        L(" AMOUNT ;TWD    1200"),
        L(" ENDORSEMENT ;................................................"),
        L(" ;............................................................"),
        L(" ;......................................."),
        L(" FOP ;CASH"),
    };
}

} // namespace

// Each _data slot adds named rows, and the slot of the same name runs once per row, fetching the
// columns by name and type; ifAmountBeyondRange has no data slot and runs once.
class TestExchangeSubmission : public QObject {
    Q_OBJECT
  private slots:
    void checkConfirmation_data();
    void checkConfirmation();

    void oldModifier_data();
    void oldModifier();
    void modifierList_data();
    void modifierList();
    void ifAmountBeyondRange();
    void withPaymentChange_data();
    void withPaymentChange();
    void modifierEntry_data();
    void modifierEntry();

    void answerAddCollect_data();
    void answerAddCollect();

    void refundQuestion_data();
    void refundQuestion();
    void answerRefundDue_data();
    void answerRefundDue();
    void putRefundEndorsement_data();
    void putRefundEndorsement();
};

// --- the checks

void TestExchangeSubmission::checkConfirmation_data() {
    QTest::addColumn<PaymentAndCodes>("fields");
    QTest::addColumn<QString>("messageKey");
    QTest::addColumn<QString>("field");

    // CheckConfirmation is expected to report the first failing check as a message key plus the
    // object name of the field to focus; a passing confirmation leaves both empty.
    QTest::newRow("multi, first form of payment empty") << Multi("") << L("MsgFOP") << L("edFOP1");
    // In multi mode the first form of payment must contain '$', so both an empty first form and a
    // plain one fail on edFOP1.
    QTest::newRow("multi, first without $") << Multi("CASH") << L("MsgFOP") << L("edFOP1");
    // Both forms lack '$', yet only edFOP1 is named: the forms are checked in order and the first
    // failure ends the checks.
    QTest::newRow("multi, first fails before the second")
        << Multi("CASH", "CK") << L("MsgFOP") << L("edFOP1");
    QTest::newRow("multi, second without $")
        << Multi("CASH$500", "CK") << L("MsgFOP") << L("edFOP2");
    // An empty second form is skipped rather than failed, so checking goes on to the third.
    QTest::newRow("multi, empty second passes, third without $")
        << Multi("CASH$500", "", "VI4111") << L("MsgFOP") << L("edFOP3");
    QTest::newRow("multi, all with $")
        << Multi("CASH$500", "CK$300", "VI4111$200") << QString() << QString();
    // Only the presence of '$' is checked: "$" alone passes, and the empty second and third forms
    // are skipped.
    QTest::newRow("multi, only the first") << Multi("$") << QString() << QString();

    // With multiFop cleared the '$' rule does not apply at all: an empty first form and plain
    // second and third forms all pass.
    PaymentAndCodes single = Multi("", "CK", "VI");
    single.multiFop = false;
    QTest::newRow("single form of payment: no $ needed") << single << QString() << QString();

    // Both a failing payment and a failing code rule are present; the payment is reported.
    PaymentAndCodes fopFirst = Multi("");
    fopFirst.tc = L("TOUR1");
    fopFirst.ai = L("AI1");
    QTest::newRow("form of payment checked before the codes")
        << fopFirst << L("MsgFOP") << L("edFOP1");

    // A tour code excludes the AI and VC codes: either of them alongside it fails on edTC.
    QTest::newRow("tour code with AI code") << Codes("TOUR1", "AI1", "") << L("MsgTC") << L("edTC");
    QTest::newRow("tour code with VC code and no AI code")
        << Codes("TOUR1", "", "VC1") << L("MsgTC") << L("edTC");
    QTest::newRow("tour code with both codes")
        << Codes("TOUR1", "AI1", "VC1") << L("MsgTC") << L("edTC");
    // A VC code needs an AI code; with no tour code this fails on edAI instead.
    QTest::newRow("VC code without AI code") << Codes("", "", "VC1") << L("MsgAI") << L("edAI");
    QTest::newRow("AI code alone") << Codes("", "AI1", "") << QString() << QString();
    QTest::newRow("AI and VC codes") << Codes("", "AI1", "VC1") << QString() << QString();
    QTest::newRow("tour code alone") << Codes("TOUR1", "", "") << QString() << QString();
    // Default fields: not multi and no codes, so there is nothing to fail.
    QTest::newRow("nothing") << PaymentAndCodes{} << QString() << QString();
}

void TestExchangeSubmission::checkConfirmation() {
    QFETCH(PaymentAndCodes, fields);
    QFETCH(QString, messageKey);
    QFETCH(QString, field);

    const FailedCheck failed = CheckConfirmation(fields);
    QCOMPARE(failed.messageKey, messageKey);
    QCOMPARE(failed.field, field);
}

// --- the modifier list

void TestExchangeSubmission::oldModifier_data() {
    QTest::addColumn<QString>("modifiers");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");

    // OldModifier is expected to return the value after the first '=' on the first line whose name
    // matches, or an empty string.
    QTest::newRow("present") << kFiled << L("NET") << L("TWD15000");
    QTest::newRow("missing") << kFiled << L("AI") << QString();
    // Names match without regard to case, both ways: a lower-case ask finds an upper-case line and
    // a lower-case line answers an upper-case ask.
    QTest::newRow("asked in lower case") << kFiled << L("com") << L("3");
    QTest::newRow("written in lower case") << L("com=3\r\n") << L("COM") << L("3");
    // Only the first line of a name counts, even when its value is empty; later lines of that name
    // are not consulted.
    QTest::newRow("first line wins") << L("COM=3\r\nCOM=5\r\n") << L("COM") << L("3");
    QTest::newRow("first line wins even when empty")
        << L("AI=\r\nAI=X\r\n") << L("AI") << QString();
    // The whole name must match: FOP10 is not taken for FOP1 even though it starts with it.
    QTest::newRow("longer name is another name")
        << L("FOP10=CK\r\nFOP1=CASH\r\n") << L("FOP1") << L("CASH");
    // Only the first '=' splits name from value; the rest of the line, '=' included, is the value.
    QTest::newRow("value holding =") << L("TC=A=B\r\n") << L("TC") << L("A=B");
    // A line without '=' has no name to match and is passed over.
    QTest::newRow("line without =") << L("COM\r\nCOM=4\r\n") << L("COM") << L("4");
    QTest::newRow("no modifiers") << QString() << L("COM") << QString();
}

void TestExchangeSubmission::oldModifier() {
    QFETCH(QString, modifiers);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QCOMPARE(OldModifier(modifiers, name), value);
}

void TestExchangeSubmission::modifierList_data() {
    QTest::addColumn<ModifierFields>("now");
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("list");

    // The format for the IF amount; f2 asks for two decimals, and rows without IF ignore it.
    const QString f2 = L("0.00");

    // ModifierList is expected to return, in a fixed order, "/" plus code and value for each
    // changed modifier, with "@" in place of a value to delete the filed one; an empty result
    // means nothing changed.
    QTest::newRow("nothing changed") << Unchanged() << kFiled << f2 << QString();

    // Endorsement: the three lines compared as one text.
    QTest::newRow("endorsement of two lines removed") << With([](ModifierFields& f) {
        f.edm1.clear();
        f.edm2.clear();
    }) << kFiled << f2 << L("/EB@");
    // With no filed endorsement the new text is only added, with no "/EB@" deletion.
    QTest::newRow("one endorsement line where there was none")
        << With([](ModifierFields& f) { f.edm2.clear(); }) << Without({L("EDM1"), L("EDM2")}) << f2
        << L("/EBNONREF");
    // The filed "NONREF" alone differs from "NONREF" + "VALID ON CI" + "ONLY", so the old is
    // deleted and each line follows, the first after "/EB" and the later ones after "*EB".
    QTest::newRow("three lines replace one") << With([](ModifierFields& f) {
        f.edm2 = L("VALID ON CI");
        f.edm3 = L("ONLY");
    }) << Without({L("EDM2")}) << f2 << L("/EB@/EBNONREF*EBVALID ON CI*EBONLY");
    // An empty middle line is dropped, so the third line follows the first directly.
    QTest::newRow("empty second line skipped") << With([](ModifierFields& f) {
        f.edm2.clear();
        f.edm3 = L("ONLY");
    }) << kFiled << f2 << L("/EB@/EBNONREF*EBONLY");
    // With the first line empty no new endorsement is written, whatever the later lines hold; only
    // the filed one is deleted.
    QTest::newRow("no first line: deletion only")
        << With([](ModifierFields& f) { f.edm1.clear(); }) << kFiled << f2 << L("/EB@");
    QTest::newRow("no first line and no old endorsement: nothing")
        << With([](ModifierFields& f) { f.edm1.clear(); }) << Without({L("EDM1"), L("EDM2")}) << f2
        << QString();
    // "NONREFNO" + " CHANGES" joins to the same text as "NONREF" + "NO CHANGES", so a different
    // split alone is no change.
    QTest::newRow("lines split otherwise, same text") << With([](ModifierFields& f) {
        f.edm1 = L("NONREFNO");
        f.edm2 = L(" CHANGES");
    }) << kFiled << f2 << QString();

    // Commission and net fare.
    QTest::newRow("commission changed")
        << With([](ModifierFields& f) { f.com = L("5"); }) << kFiled << f2 << L("/Z@/Z5");
    // Commission goes under Z: a change deletes and rewrites, and a cleared field only deletes.
    QTest::newRow("commission removed")
        << With([](ModifierFields& f) { f.com.clear(); }) << kFiled << f2 << L("/Z@");
    // COM is missing from the filed list but the field holds 3, so only "/Z3" is added.
    QTest::newRow("commission added") << Unchanged() << Without({L("COM")}) << f2 << L("/Z3");
    // A net fare equal to the country currency passed to ModifierList ("TWD" here) counts as
    // empty: the filed one is deleted, and with none filed nothing is sent.
    QTest::newRow("net fare set to the country currency")
        << With([](ModifierFields& f) { f.net = L("TWD"); }) << kFiled << f2 << L("/NF@");
    QTest::newRow("net fare changed") << With([](ModifierFields& f) { f.net = L("TWD16000"); })
                                      << kFiled << f2 << L("/NF@/NFTWD16000");
    QTest::newRow("country currency without an old net fare")
        << With([](ModifierFields& f) { f.net = L("TWD"); }) << Without({L("NET")}) << f2
        << QString();

    // IT/BT fare: deleted under the two letters it was filed with.
    QTest::newRow("BT fare replaced by IT")
        << With([](ModifierFields& f) { f.it = L("IT"); }) << kFiled << f2 << L("/BT@/IT");
    // The deletion uses the two letters the filed value starts with, so IT=BT123 goes as "/BT@",
    // while a new value is sent after "/" exactly as typed, so "IT500" gives "/IT500".
    QTest::newRow("IT fare removed")
        << With([](ModifierFields& f) { f.it.clear(); }) << kFiled << f2 << L("/BT@");
    QTest::newRow("IT fare added") << With([](ModifierFields& f) { f.it = L("IT500"); })
                                   << Without({L("IT")}) << f2 << L("/IT500");

    // Codes.
    QTest::newRow("tour code changed")
        << With([](ModifierFields& f) { f.tc = L("TOUR2"); }) << kFiled << f2 << L("/TC@/TCTOUR2");
    // AI and VC put '-' between code and value, unlike the other modifiers.
    QTest::newRow("AI and VC codes added") << With([](ModifierFields& f) {
        f.ai = L("AI1");
        f.vc = L("VC1");
    }) << kFiled << f2 << L("/AI-AI1/VC-VC1");
    // Filed AI and VC with both fields empty: each is deleted, AI first.
    QTest::newRow("AI and VC codes removed")
        << Unchanged() << kFiled + L("AI=AI1\r\nVC=VC1\r\n") << f2 << L("/AI@/VC@");
    QTest::newRow("ASF changed") << With([](ModifierFields& f) { f.asf = L("250"); }) << kFiled
                                 << f2 << L("/ASF@/ASF250");

    // NR: only while the box is shown.
    QTest::newRow("NR hidden and cleared") << With([](ModifierFields& f) {
        f.nrShown = false;
        f.nr = false;
    }) << kFiled << f2 << QString();
    // While the box is hidden, NR is left alone whatever its state or the filed value.
    QTest::newRow("NR hidden and checked, none filed")
        << With([](ModifierFields& f) { f.nrShown = false; }) << Without({L("NR")}) << f2
        << QString();
    // With the box shown, checked sends "/NR" only when the filed value is not 1 (0 or absent),
    // and cleared sends "/NR@" only when it is 1.
    QTest::newRow("NR shown, checked, filed 1") << Unchanged() << kFiled << f2 << QString();
    QTest::newRow("NR shown and cleared, filed 1")
        << With([](ModifierFields& f) { f.nr = false; }) << kFiled << f2 << L("/NR@");
    QTest::newRow("NR shown and checked, filed 0")
        << Unchanged() << Without({L("NR")}) + L("NR=0\r\n") << f2 << L("/NR");
    QTest::newRow("NR shown and checked, none filed")
        << Unchanged() << Without({L("NR")}) << f2 << L("/NR");
    QTest::newRow("NR shown and cleared, filed 0")
        << With([](ModifierFields& f) { f.nr = false; }) << Without({L("NR")}) + L("NR=0\r\n") << f2
        << QString();

    // IF: no old value, sent whenever given.
    QTest::newRow("IF with two decimals")
        << With([](ModifierFields& f) { f.ifAmount = L("12"); }) << kFiled << f2 << L("/IF12.00");
    // The amount is rounded to the format: 12.5 with "0" gives 13, while 12 with "0.00" gives
    // 12.00.
    QTest::newRow("IF without decimals") << With([](ModifierFields& f) { f.ifAmount = L("12.5"); })
                                         << kFiled << L("0") << L("/IF13");
    // Text that does not read as a number is sent as zero in the format.
    QTest::newRow("IF unreadable")
        << With([](ModifierFields& f) { f.ifAmount = L("X"); }) << kFiled << f2 << L("/IF0.00");

    // The fixed order: EB, Z, NF, the IT group (deleted here as BT), TC, AI, VC, ASF, NR, then IF.
    QTest::newRow("every modifier changed, in order")
        << With([](ModifierFields& f) {
               f.edm1 = L("NONEND");
               f.edm2.clear();
               f.com = L("5");
               f.net = L("TWD1");
               f.it = L("IT");
               f.tc = L("TOUR2");
               f.ai = L("AI1");
               f.vc = L("VC1");
               f.asf = L("9");
               f.nr = false;
               f.ifAmount = L("1");
           })
        << kFiled << f2
        << L("/EB@/EBNONEND/Z@/Z5/NF@/NFTWD1/BT@/IT/TC@/TCTOUR2/AI-AI1/VC-VC1/ASF@/ASF9/NR@"
             "/IF1.00");
    // Filed names in lower case match the fields just as well, so this unchanged confirmation
    // yields nothing.
    QTest::newRow("old names in lower case")
        << Unchanged()
        << L("edm1=NONREF\r\nedm2=NO CHANGES\r\ncom=3\r\nnet=TWD15000\r\nit=BT123\r\n"
             "tc=TOUR1\r\nasf=100\r\nnr=1\r\n")
        << f2 << QString();
}

void TestExchangeSubmission::modifierList() {
    QFETCH(ModifierFields, now);
    QFETCH(QString, old);
    QFETCH(QString, format);
    QFETCH(QString, list);
    // "TWD" is the country currency a bare net fare is measured against.
    QCOMPARE(ModifierList(now, old, L("TWD"), format), list);
}

void TestExchangeSubmission::ifAmountBeyondRange() {
    // Fourteen nines lie outside what the amount handling accepts, so ModifierList is expected to
    // throw AmountError instead of returning a list.
    const ModifierFields f = With([](ModifierFields& m) { m.ifAmount = L("99999999999999"); });
    QVERIFY_THROWS_EXCEPTION(AmountError, ModifierList(f, kFiled, L("TWD"), L("0.00")));
}

void TestExchangeSubmission::withPaymentChange_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("fop1");
    QTest::addColumn<QString>("old");
    QTest::addColumn<bool>("addCollectEntered");
    QTest::addColumn<bool>("multiFop");
    QTest::addColumn<QString>("result");

    // WithPaymentChange compares fop1 with the filed FOP1 and, on a change, puts "/F" plus the new
    // value and then "/F@" in front of the list.
    QTest::newRow("changed: new one first, then the deletion")
        << L("/Z@/Z5") << L("CK") << kFiled << false << false << L("/FCK/F@/Z@/Z5");
    // With no FOP1 filed there is nothing to delete, so only the addition goes in front.
    QTest::newRow("none filed: addition only")
        << L("/Z5") << L("CK") << Without({L("FOP1")}) << false << false << L("/FCK/Z5");
    QTest::newRow("cleared: deletion only")
        << L("/Z5") << QString() << kFiled << false << false << L("/F@/Z5");
    QTest::newRow("unchanged") << L("/Z5") << L("CASH") << kFiled << false << false << L("/Z5");
    // A payment change alone turns an empty list into a full one; with no change an empty list
    // stays empty.
    QTest::newRow("the change alone makes a list")
        << QString() << L("CK") << kFiled << false << false << L("/FCK/F@");
    QTest::newRow("nothing changed, nothing sent")
        << QString() << L("CASH") << kFiled << false << false << QString();
    // Once the additional-collection screen has taken the forms of payment, or when there are
    // several forms, the change is not sent here and the list comes back as it was.
    QTest::newRow("additional collection took the forms of payment")
        << L("/Z5") << L("CK") << kFiled << true << false << L("/Z5");
    QTest::newRow("Multi FOP") << L("/Z5") << L("CK") << kFiled << false << true << L("/Z5");
}

void TestExchangeSubmission::withPaymentChange() {
    QFETCH(QString, list);
    QFETCH(QString, fop1);
    QFETCH(QString, old);
    QFETCH(bool, addCollectEntered);
    QFETCH(bool, multiFop);
    QFETCH(QString, result);
    QCOMPARE(WithPaymentChange(list, fop1, old, addCollectEntered, multiFop), result);
}

void TestExchangeSubmission::modifierEntry_data() {
    QTest::addColumn<QString>("fareNo");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("entry");

    // ModifierEntry puts "TMU" and the fare number in front and drops the list's leading '/': fare
    // "1" and "/EBNONREF" give "TMU1EBNONREF".
    QTest::newRow("one endorsement line") << L("1") << L("/EBNONREF") << L("TMU1EBNONREF");
    QTest::newRow("payment first") << L("2") << L("/FCK/F@/Z@/Z5") << L("TMU2FCK/F@/Z@/Z5");
    // A two-digit fare number is used whole.
    QTest::newRow("IF") << L("12") << L("/IF12.00") << L("TMU12IF12.00");
}

void TestExchangeSubmission::modifierEntry() {
    QFETCH(QString, fareNo);
    QFETCH(QString, list);
    QFETCH(QString, entry);
    QCOMPARE(ModifierEntry(fareNo, list), entry);
}

// --- the additional-collection screen

void TestExchangeSubmission::answerAddCollect_data() {
    QTest::addColumn<QString>("fop1");
    QTest::addColumn<QString>("fop2");
    QTest::addColumn<QString>("fop3");
    QTest::addColumn<QString>("entry");

    // The expected entry is the screen's first line, followed by " /F;" and a form of payment for
    // each one given, in order.
    const QString first = L("*MR       TOTAL ADD COLLECT   TWD     600");
    QTest::newRow("one") << L("CASH") << QString() << QString() << first + L(" /F;CASH");
    QTest::newRow("three in order") << L("CK$300") << L("VI4111$200") << L("CASH$100")
                                    << first + L(" /F;CK$300 /F;VI4111$200 /F;CASH$100");
    // The chain stops at the first empty form: later forms are not sent even when they are given.
    QTest::newRow("missing first stops the chain") << QString() << L("CK") << L("VI") << first;
    QTest::newRow("missing second stops the chain")
        << L("CASH") << QString() << L("VI") << first + L(" /F;CASH");
}

void TestExchangeSubmission::answerAddCollect() {
    QFETCH(QString, fop1);
    QFETCH(QString, fop2);
    QFETCH(QString, fop3);
    QFETCH(QString, entry);

    // Every row answers the same screen; only the forms of payment vary.
    const AddCollectAnswer answer = AnswerAddCollect(kAddCollect, fop1, fop2, fop3);
    QCOMPARE(answer.entry, entry);
    // The screen cleaned, its start marker and its closing line gone.
    const QStringList lines{L("*MR       TOTAL ADD COLLECT   TWD     600"),
                            L(" FOP;..............."), L(" TOTAL;TWD     600")};
    QCOMPARE(answer.lines, lines);
}

// --- the refund-due screen

void TestExchangeSubmission::refundQuestion_data() {
    QTest::addColumn<QString>("response");
    QTest::addColumn<QStringList>("asked"); // the questions in words, in the screen's order

    // RefundQuestionsOf lists the questions it recognises in screen order, and RefundQuestionText
    // words each one: CREATE MCO Y/N becomes "CREATE MCO?", while the other two keep their Y/N and
    // gain a '?'.
    QTest::newRow("MCO") << kRefundYesNo << QStringList{L("CREATE MCO?")};
    // Plain screens, already using ';' as the field marker, are read as well as marked-up ones.
    QTest::newRow("e-ticket exchange")
        << L("*ER REFUND DUE\r\n PROCEED WITH E-TICKET EXCHANGE Y/N;.\r\n")
        << QStringList{L("PROCEED WITH E-TICKET EXCHANGE Y/N?")};
    QTest::newRow("EMD") << L("*ER REFUND DUE\r\n CREATE EMD Y/N;.\r\n")
                         << QStringList{L("CREATE EMD Y/N?")};
    QTest::newRow("EMD and MCO, in the screen's order")
        << L("*ER REFUND DUE\r\n CREATE EMD Y/N;.\r\n CREATE MCO Y/N;.\r\n")
        << QStringList{L("CREATE EMD Y/N?"), L("CREATE MCO?")};
    QTest::newRow("exchange, then EMD")
        << L("*ER REFUND DUE\r\n PROCEED WITH E-TICKET EXCHANGE Y/N;.\r\n CREATE EMD Y/N;.\r\n")
        << QStringList{L("PROCEED WITH E-TICKET EXCHANGE Y/N?"), L("CREATE EMD Y/N?")};
    // Without " Y/N", a CREATE EMD field is not a question.
    QTest::newRow("EMD without Y/N") << L("*ER REFUND DUE\r\n CREATE EMD;.\r\n") << QStringList();
    // A refund-type screen yields no question.
    QTest::newRow("refund type") << kRefundType << QStringList();
}

void TestExchangeSubmission::refundQuestion() {
    QFETCH(QString, response);
    QFETCH(QStringList, asked);
    QStringList texts;
    for (const RefundQuestion q : RefundQuestionsOf(response))
        texts << RefundQuestionText(q);
    QCOMPARE(texts, asked);
    // None is worded as empty text.
    QCOMPARE(RefundQuestionText(RefundQuestion::None), QString());
}

void TestExchangeSubmission::answerRefundDue_data() {
    QTest::addColumn<QString>("response");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("entry");

    // With one question, its answer fills every field: the first dot of each field becomes Y or N,
    // so AGENT's ".." turns into "Y.".
    QTest::newRow("one question: yes to every Y/N field")
        << kRefundYesNo << QList<bool>{true}
        << Fixed("*ER REFUND DUE     TWD    1200",
                 {" CREATE MCO Y/N;Y", " PRINT REFUND NOTICE Y/N;Y", " AGENT;Y."});
    QTest::newRow("one question: no to every Y/N field")
        << kRefundYesNo << QList<bool>{false}
        << Fixed("*ER REFUND DUE     TWD    1200",
                 {" CREATE MCO Y/N;N", " PRINT REFUND NOTICE Y/N;N", " AGENT;N."});
    // A lone RFND TYPE field ends the entry just after its field marker, whatever the answers,
    // even when there are none.
    QTest::newRow("refund type: cut after the first field marker")
        << kRefundType << QList<bool>{true}
        << L("*ER REFUND DUE     TWD    1200").leftJustified(63) + L(" RFND TYPE;");
    QTest::newRow("refund type answered no alike")
        << kRefundType << QList<bool>{}
        << L("*ER REFUND DUE     TWD    1200").leftJustified(63) + L(" RFND TYPE;");
    // Here, with a Y/N question on the screen, the RFND TYPE field is answered like the others and
    // the entry is not cut.
    QTest::newRow("Y/N fields before a refund type")
        << Response({"<SOM/>*ER REFUND DUE<CARRIAGE_RETURN/>",
                     " RFND TYPE<TABSTOP/>..<CARRIAGE_RETURN/>",
                     " CREATE MCO Y/N<TABSTOP/>.<CARRIAGE_RETURN/>", "<SOM/>"})
        << QList<bool>{true} << Fixed("*ER REFUND DUE", {" RFND TYPE;Y.", " CREATE MCO Y/N;Y"});
    // A "(Y/N)" field is neither a Y/N field nor a refund type, so the screen goes back in fixed
    // width with its dot untouched.
    QTest::newRow("neither: sent as it is")
        << Response({"<SOM/>*ER REFUND DUE<CARRIAGE_RETURN/>",
                     " CREATE MCO(Y/N)<TABSTOP/>.<CARRIAGE_RETURN/>", "<SOM/>"})
        << QList<bool>{true} << Fixed("*ER REFUND DUE", {" CREATE MCO(Y/N);."});
    const QString three =
        Response({"<SOM/>*ER REFUND DUE<CARRIAGE_RETURN/>",
                  " PROCEED WITH E-TICKET EXCHANGE Y/N<TABSTOP/>.<CARRIAGE_RETURN/>",
                  " PRINT NOTICE Y/N<TABSTOP/>.<CARRIAGE_RETURN/>",
                  " CREATE EMD Y/N<TABSTOP/>.<CARRIAGE_RETURN/>", "<SOM/>"});
    // With two questions each takes its own answer in screen order, and a Y/N field that is not a
    // question gets N.
    QTest::newRow("two questions: each its own answer, another field N")
        << three << QList<bool>{true, false}
        << Fixed("*ER REFUND DUE", {" PROCEED WITH E-TICKET EXCHANGE Y/N;Y", " PRINT NOTICE Y/N;N",
                                    " CREATE EMD Y/N;N"});
    QTest::newRow("two questions: no, then yes")
        << three << QList<bool>{false, true}
        << Fixed("*ER REFUND DUE", {" PROCEED WITH E-TICKET EXCHANGE Y/N;N", " PRINT NOTICE Y/N;N",
                                    " CREATE EMD Y/N;Y"});
}

void TestExchangeSubmission::answerRefundDue() {
    QFETCH(QString, response);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, entry);
    QCOMPARE(AnswerRefundDue(response, answers), entry);
}

// --- the EMD refund endorsement

void TestExchangeSubmission::putRefundEndorsement_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QStringList>("result");

    // The expected screen: the endorsement line and the two after it keep their text up to ';' and
    // take the three given lines, the empty third leaving " ;".
    QStringList written = EmdRefundScreen();
    written[2] = L(" ENDORSEMENT ;NONREF");
    written[3] = L(" ;VALID ON CI ONLY");
    written[4] = L(" ;");
    QTest::newRow("three lines replaced") << EmdRefundScreen() << true << written;

    // A second line starting with " ENDORSEMENT " stays as it was; only the first is written.
    QStringList twice = EmdRefundScreen();
    twice[5] = L(" ENDORSEMENT ;SECOND");
    QStringList firstReplaced = twice;
    firstReplaced[2] = written[2];
    firstReplaced[3] = written[3];
    firstReplaced[4] = written[4];
    QTest::newRow("the first endorsement line") << twice << true << firstReplaced;

    // Five lines are enough here: the endorsement line and the two after it are all the function
    // needs.
    const QStringList lastThree = EmdRefundScreen().mid(0, 5);
    QTest::newRow("two lines after it, nothing more") << lastThree << true << written.mid(0, 5);

    QStringList none = EmdRefundScreen();
    // Without the leading space the line no longer begins with " ENDORSEMENT ", so nothing is
    // written and false is returned.
    none[2] = L("ENDORSEMENT ;....");
    QTest::newRow("no line begins with it") << none << false << none;
    // With fewer than two lines after the endorsement line, the screen is left unchanged and the
    // result is false.
    const QStringList short1 = EmdRefundScreen().mid(0, 4);
    QTest::newRow("one line after it") << short1 << false << short1;
    const QStringList short0 = EmdRefundScreen().mid(0, 3);
    QTest::newRow("last line") << short0 << false << short0;
}

void TestExchangeSubmission::putRefundEndorsement() {
    QFETCH(QStringList, lines);
    QFETCH(bool, written);
    QFETCH(QStringList, result);

    // PutRefundEndorsement edits the list in place and returns whether it wrote anything, so the
    // copy is compared afterwards.
    QStringList screen = lines;
    QCOMPARE(PutRefundEndorsement(screen, L("NONREF"), L("VALID ON CI ONLY"), QString()), written);
    QCOMPARE(screen, result);
}

// Runs without a GUI application, as nothing in these tests builds widgets.
QTEST_GUILESS_MAIN(TestExchangeSubmission)
#include "tst_exchangesubmission.moc"
