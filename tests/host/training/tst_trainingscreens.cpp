// The training host's screens, read back at the columns the program reads them.
#include "TrainingFixtures.h"

#include "core/WholeFile.h"
#include "host/training/TrainingScenario.h"
#include "host/training/TrainingScreens.h"

#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// The scenario files that must exist and load. AllScenarios starts from this list, so a shipped
// file that has gone missing still gets its own test row and fails there, instead of silently
// dropping out of the directory scan.
const QStringList kShippedScenarios = {QStringLiteral("demo.json"),
                                       QStringLiteral("single.json"),
                                       QStringLiteral("estimate.json"),
                                       QStringLiteral("conjunction.json"),
                                       QStringLiteral("long.json"),
                                       QStringLiteral("nopnr.json"),
                                       QStringLiteral("infant.json"),
                                       QStringLiteral("tenseg.json"),
                                       QStringLiteral("signedout.json"),
                                       QStringLiteral("norloc.json"),
                                       QStringLiteral("exchange-even.json"),
                                       QStringLiteral("exchange-addcoll.json"),
                                       QStringLiteral("exchange-refund.json"),
                                       QStringLiteral("exchange-equiv.json"),
                                       QStringLiteral("exchange-it.json"),
                                       QStringLiteral("exchange-othername.json"),
                                       QStringLiteral("exchange-xfzp.json"),
                                       QStringLiteral("exchange-manytax.json")};

// The parts of a one-passenger booking with one filed fare, each a piece of JSON, so that a test
// can spoil one of them.
struct FareParts {
    // Two passengers of the booking are available. A filed fare's passenger must match one of them
    // by name, and its number may be used only once within the fare.
    QByteArray passengers = R"([{"number":1,"name":"WU/JIAHAO MR"}])";
    // Each row names a booking segment by its 1-based number. Here the rows cover both legs,
    // TPE-BKK and BKK-TPE, so the journey is continuous and ends at the booking's last off point.
    QByteArray segments =
        R"([{"segment":1,"fareBasis":"KLOWTW"},{"segment":2,"fareBasis":"KLOWTW"}])";
    // Spliced between quotes with no escaping, so a quote or backslash in it would change the
    // surrounding JSON. An FMR modifier requires a "payment" screen.
    QByteArray modifiers = "FCASH/Z0";
    // Spliced raw just before "segments". Each entry must therefore end with a comma for the
    // object to stay valid JSON.
    QByteArray more; // further fields of the filed fare, each followed by a comma
    // Must end with "END ROE" and a rate. An empty calculation is accepted only for a fare filed
    // by hand.
    QByteArray fareCalc = "TPE BR BKK 180.44BR TPE 180.44NUC360.88END ROE31.035";
    // The fare and at most 20 taxes, one per slot of the tax screen. The fare plus its taxes must
    // fit the total's nine columns.
    QByteArray taxScreen =
        R"({"fare":{"currency":"TWD","amount":"11200"},"taxes":[{"code":"TW","amount":"500"}]})";
    // Spliced after the closing brace of fare 1. Each added fare must therefore start with a
    // comma.
    QByteArray otherFares; // further filed fares, each preceded by a comma
};

// The caller edits a default set of parts, and the parts are then concatenated into a scenario.
// The result is one PNR with two passengers and two segments, plus a single filed fare number 1. A
// part that is not valid JSON in its place makes the whole document invalid.
QByteArray FareScenario(const std::function<void(FareParts&)>& change) {
    FareParts p;
    change(p);
    return QByteArray(R"({"title":"T","pnr":{"recordLocator":"Q7DKZ2",
        "passengers":[{"name":"WU/JIAHAO MR"},{"name":"CHRISTODOULOPOULOS/ALEXANDRA MS"}],
        "segments":[{"carrier":"BR","flight":"205","class":"K","date":"TODAY+3","board":"TPE",
                     "off":"BKK","departure":"0720","arrival":"1000"},
                    {"carrier":"BR","flight":"206","class":"K","date":"TODAY+9","board":"BKK",
                     "off":"TPE","departure":"1120","arrival":"1600"}],
        "filedFares":[{"number":1,"passengers":)") +
           p.passengers + R"(,"modifiers":")" + p.modifiers + R"(",)" + p.more + R"("segments":)" +
           p.segments + R"(,"fareCalc":")" + p.fareCalc + R"(","taxScreen":)" + p.taxScreen + "}" +
           p.otherFares + "]}}";
}

QJsonObject FareScenarioJson(const std::function<void(FareParts&)>& change) {
    // If the spliced text does not parse, QJsonDocument::fromJson returns a null document and
    // object() is empty.
    return QJsonDocument::fromJson(FareScenario(change)).object();
}

// Turns a brace list of C strings into a QStringList, decoding each as Latin-1. Used for table
// rows of amounts.
QStringList Texts(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromLatin1(text));
    return list;
}

// Returns the shipped names first, in their listed order, then every other .json file found under
// ScenarioPath's directory. A shipped name found on disk is not added a second time.
QStringList AllScenarios() {
    QStringList names = kShippedScenarios;
    const QStringList found =
        QDir(ScenarioPath(QString())).entryList({QStringLiteral("*.json")}, QDir::Files);
    for (const QString& name : found) {
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

// A coupon of the scenario file as the display must show it: board and off points, status.
struct ExpectedCoupon {
    QString cityPair;
    QString status;
};

// Each coupon names a booking segment by 1-based number, and any field the coupon gives overrides
// the segment's field. For example, {"segment":2,"board":"HKT"} over a BKK-TPE segment gives
// "HKTTPE".
QList<ExpectedCoupon> CouponsOf(const QJsonObject& scenario, const QJsonObject& ticket) {
    const QJsonArray segments =
        scenario.value(QLatin1String("pnr")).toObject().value(QLatin1String("segments")).toArray();
    QList<ExpectedCoupon> coupons;
    for (const QJsonValue& v : ticket.value(QLatin1String("coupons")).toArray()) {
        const QJsonObject c = v.toObject();
        const QJsonObject s = segments.at(c.value(QLatin1String("segment")).toInt() - 1).toObject();
        auto field = [&](const char* key) {
            return c.contains(QLatin1String(key)) ? c.value(QLatin1String(key)).toString()
                                                  : s.value(QLatin1String(key)).toString();
        };
        // A coupon without a status reads as OPEN. A void ticket overrides every coupon's status
        // with VOID, whatever the coupon says.
        QString status = c.value(QLatin1String("status")).toString(QStringLiteral("OPEN"));
        if (ticket.value(QLatin1String("void")).toBool())
            status = QStringLiteral("VOID");
        coupons.append({field("board") + field("off"), status});
    }
    return coupons;
}

// Lines repeated at the top of a later page are those of the previous page: a conversation
// that drops them must give back the rows as rendered, whatever the page breaks.
QString Through(const QList<QStringList>& pages) {
    // Feeds the pre-cut pages to the conversation through a scripted host and returns the text the
    // conversation assembles after "*TE/1". The test compares that text with the rows joined
    // without page breaks.
    RecordingUi ui;
    HostConversation conversation(ui);
    conversation.SetHost(std::make_unique<ScriptedHost>(pages));
    return conversation.HostEntry(QStringLiteral("*TE/1"), true);
}

} // namespace

// Each _data slot fills the table that the slot of the same name without the suffix reads through
// QFETCH.
class TestTrainingScreens : public QObject {
    Q_OBJECT

  private slots:
    void shippedScenariosLoad_data();
    void shippedScenariosLoad();
    void unusableScenarioFilesAreRefused_data();
    void unusableScenarioFilesAreRefused();
    void oversizedScenarioFileIsRefused();
    void sumAmounts_data();
    void sumAmounts();
    void flightLegOfCouponAndFareRow_data();
    void flightLegOfCouponAndFareRow();
    void ticketDisplayColumns();
    void everyTicketDisplayReadsBack_data();
    void everyTicketDisplayReadsBack();
    void pnrDisplayColumns();
    void ticketListColumns();
    void pagesJoinBackThroughTheConversation_data();
    void pagesJoinBackThroughTheConversation();
    void longDisplayIsPaged();
    void filedFareListColumns();
    void modifierRowsReadBackWhole_data();
    void modifierRowsReadBackWhole();
    void paymentScreenColumns();
    void manualFareScreenColumns_data();
    void manualFareScreenColumns();
    void taxScreenColumns_data();
    void taxScreenColumns();
};

// One row per scenario, named after its file, so that a failure names the file.
void TestTrainingScreens::shippedScenariosLoad_data() {
    QTest::addColumn<QString>("name");
    for (const QString& name : AllScenarios())
        QTest::newRow(qPrintable(name)) << name;
}

// HostError is caught into a string rather than left to escape. A refused file then fails on the
// comparison, with the error's message shown as the difference.
void TestTrainingScreens::shippedScenariosLoad() {
    QFETCH(QString, name);
    QString failure;
    try {
        const auto host = TrainingHost::FromFile(ScenarioPath(name), kToday);
        QVERIFY(host->TrainingLabel().startsWith(QLatin1String("TRAINING: ")));
        // "TRAINING: " is ten characters long, so the label must carry text after the prefix.
        QVERIFY(host->TrainingLabel().size() > 10);
    } catch (const HostError& e) {
        failure = e.message();
    }
    QCOMPARE(failure, QString());
}

void TestTrainingScreens::unusableScenarioFilesAreRefused_data() {
    // The test writes a file only for non-empty content, which makes an empty entry the case of a
    // path with no file at all.
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("expected");   // part of the error's message

    // A one-coupon ticket template. The placeholders %1, %2 and %3 are replaced raw, so each test
    // row can spoil the number, the fare basis or the calculation.
    const QByteArray ticket =
        R"({"number":"%1","name":"WU/JIAHAO MR","issued":"TODAY","coupons":[{"carrier":"BR",
        "flight":"205","class":"K","date":"TODAY+3","board":"TPE","off":"BKK","time":"0720",
        "fareBasis":"%2"}],"fare":{"currency":"TWD","amount":"100"},"fareCalc":"%3"})";
    // The template is copied before the replace calls because QByteArray::replace edits in place
    // and ticket is const.
    auto scenario = [&](const char* number, const char* basis, const char* calc) -> QByteArray {
        return QByteArray(R"({"title":"T","tickets":[)") +
               QByteArray(ticket).replace("%1", number).replace("%2", basis).replace("%3", calc) +
               "]}";
    };
    QTest::newRow("missing file") << QByteArray() << QStringLiteral("Cannot read");
    QTest::newRow("not JSON") << QByteArray("TKT: 297")
                              << QStringLiteral("not a training scenario");
    QTest::newRow("a list") << QByteArray("[]") << QStringLiteral("not a training scenario");
    QTest::newRow("no title") << QByteArray(R"({"tickets":[]})") << QStringLiteral("\"title\"");
    // Twelve digits, one fewer than the thirteen-digit numbers the other rows use.
    QTest::newRow("short ticket number")
        << scenario("297240111882", "KLOWTW", "TPE BR BKK 1.00NUC1.00END ROE1.0")
        << QStringLiteral("\"number\"");
    QTest::newRow("double hyphen")
        << scenario("2972401118823", "KLOW--TW", "TPE BR BKK 1.00NUC1.00END ROE1.0")
        << QStringLiteral("\"--\"");
    QTest::newRow("fare calculation without rate")
        << scenario("2972401118823", "KLOWTW", "TPE BR BKK 1.00NUC1.00")
        << QStringLiteral("END ROE");
    // Five coupons need a second booklet of four. The next booklet's number is 2972401118999 plus
    // one, which carries past the last three digits that the conjunction marker shows. chopped(1)
    // drops the comma after the fifth repeated coupon.
    QTest::newRow("booklet carry")
        << QByteArray(R"({"title":"T","tickets":[{"number":"2972401118999","name":"A/B",
           "issued":"TODAY","fare":{"currency":"TWD","amount":"1"},"fareCalc":"X END ROE1",
           "coupons":[)") +
               QByteArray(R"({"carrier":"BR","flight":"1","class":"K","date":"TODAY",
                  "board":"TPE","off":"BKK","time":"0720","fareBasis":"K"},)")
                   .repeated(5)
                   .chopped(1) +
               "]}]}"
        << QStringLiteral("booklets");
    // A total wider than its nine columns would be printed cut.
    QTest::newRow("total too wide")
        << QByteArray(R"({"title":"T","tickets":[{"number":"2972401118823","name":"A/B",
           "issued":"TODAY","fare":{"currency":"IDR","amount":"999999.99"},
           "taxes":[{"code":"ID","amount":"99999.99"}],"fareCalc":"X END ROE1",
           "coupons":[{"carrier":"BR","flight":"1","class":"K","date":"TODAY",
                  "board":"TPE","off":"BKK","time":"0720","fareBasis":"K"}]}]})")
        << QStringLiteral("the total");
    // Filed fares.
    const auto fare = [](const char* name, const char* expected,
                         const std::function<void(FareParts&)>& change) {
        // Every filed-fare row starts from the valid FareScenario defaults and spoils exactly one
        // part, so the expected message belongs to that part.
        QTest::newRow(name) << FareScenario(change) << QString::fromLatin1(expected);
    };
    fare("filed fare: passenger not in the booking",
         "\"LEE/ANNA MS\" is not a passenger of the PNR",
         [](FareParts& p) { p.passengers = R"([{"number":1,"name":"LEE/ANNA MS"}])"; });
    // The name is valid but the passenger number repeats within one fare.
    fare("filed fare: passenger number used twice", "passenger number 1 is used twice",
         [](FareParts& p) {
             p.passengers =
                 R"([{"number":1,"name":"WU/JIAHAO MR"},{"number":1,"name":"WU/JIAHAO MR"}])";
         });
    // With text in columns 49-63 the worksheet reads the name only up to column 31.
    fare("filed fare: name too wide beside its text", "beside a \"text\"", [](FareParts& p) {
        p.passengers = R"([{"number":1,"name":"CHRISTODOULOPOULOS/ALEXANDRA MS","text":"ADT"}])";
    });
    // FMR requires a payment screen, and FareParts has no field for one.
    fare("filed fare: FMR without a payment screen", "(FMR) but \"payment\" is missing",
         [](FareParts& p) { p.modifiers = "FMR/Z0"; });
    // Segment 1 ends at BKK, but segment 2 is overridden to board at HKT, which leaves a gap.
    fare("filed fare: journey with a gap", "does not continue from the off point BKK",
         [](FareParts& p) {
             p.segments = R"([{"segment":1,"fareBasis":"KLOWTW"},
                 {"segment":2,"board":"HKT","fareBasis":"KLOWTW"}])";
         });
    // The journey ends at TPE, the off point of segment 2, so a stated destination of HKG
    // contradicts it.
    fare("filed fare: destination elsewhere", "\"destination\" HKG is not the off point TPE",
         [](FareParts& p) { p.more = R"("destination":"HKG",)"; });
    fare("filed fare: segment number of two digits", "\"segment\" must be the segment number",
         [](FareParts& p) {
             // The row gives every flight field itself, so the refusal concerns the segment number
             // alone.
             p.segments = R"([{"segment":10,"carrier":"BR","flight":"205","class":"K",
                 "date":"TODAY+3","board":"TPE","off":"TPE","time":"0720","fareBasis":"K"}])";
         });
    fare("filed fare: fare basis and designator too wide", "wider than their 15 columns",
         [](FareParts& p) {
             // The fare basis KLOWTWAPEX and the designator CH25X share one group of 15 columns on
             // the manual-fare screen.
             p.segments = R"([{"segment":1,"fareBasis":"KLOWTWAPEX","designator":"CH25X"},
                 {"segment":2,"fareBasis":"KLOWTW"}])";
         });
    fare("filed fare: fare calculation without rate", "\"fareCalc\" must end with \"END ROE\"",
         [](FareParts& p) { p.fareCalc = "TPE BR BKK 180.44BR TPE 180.44NUC360.88"; });
    // Only a fare filed by hand may have no calculation.
    fare("filed fare: priced without a calculation",
         "\"fareCalc\" is missing: only a fare filed by hand",
         [](FareParts& p) { p.fareCalc = ""; });
    // A refusal is printed as one screen row.
    fare("filed fare: tax screen refusal wider than a row",
         "\"taxScreenRefusal\" is not in the form",
         [](FareParts& p) { p.more = R"("taxScreenRefusal":")" + QByteArray(64, 'X') + R"(",)"; });
    // A JSON null counts the same as a missing tax screen.
    fare("filed fare: no tax screen", "\"taxScreen\" is missing",
         [](FareParts& p) { p.taxScreen = "null"; });
    fare("filed fare: fare wider than its columns", "\"amount\" is not in the form",
         [](FareParts& p) {
             // 1234567.89 has ten characters, one more than the nine columns of the fare amount.
             p.taxScreen = R"({"fare":{"currency":"IDR","amount":"1234567.89"},"taxes":[]})";
         });
    fare("filed fare: XT as a tax", "XT is the sum of itemised taxes", [](FareParts& p) {
        p.taxScreen = R"({"fare":{"currency":"TWD","amount":"1"},
            "taxes":[{"code":"XT","amount":"500"}]})";
    });
    // Twenty-one taxes with codes A0 to A9, repeating. The screen offers five rows of four slots,
    // which is 20.
    fare("filed fare: more taxes than slots", "the tax screen has 20 slots, not 21",
         [](FareParts& p) {
             QByteArray taxes;
             for (int i = 0; i < 21; ++i)
                 taxes += QByteArray(i ? "," : "") + R"({"code":"A)" + QByteArray::number(i % 10) +
                          R"(","amount":"1"})";
             p.taxScreen = R"({"fare":{"currency":"TWD","amount":"1"},"taxes":[)" + taxes + "]}";
         });
    fare("filed fare: total wider than its columns", "the total 1000000001 is wider",
         [](FareParts& p) {
             // 999999999 plus 1 plus 1 gives 1000000001, ten digits in nine columns.
             p.taxScreen = R"({"fare":{"currency":"TWD","amount":"999999999"},
                 "taxes":[{"code":"TW","amount":"1"},{"code":"YQ","amount":"1"}]})";
         });
    fare("filed fare: number used twice", "filed fare 2: number 1 is used twice", [](FareParts& p) {
        // The second fare reuses number 1, so the fare numbers collide even though each fare is
        // valid on its own.
        p.otherFares = R"(,{"number":1,"passengers":[{"name":"WU/JIAHAO MR"}],
                 "segments":[{"segment":1,"fareBasis":"K"}],"fareCalc":"X END ROE1",
                 "taxScreen":{"fare":{"currency":"TWD","amount":"1"}}})";
    });
    // The display's reader takes six rows of fare calculation: a long calculation and twenty
    // taxes itemised after XT do not fit there.
    QByteArray manyTaxes;
    // 22 taxes of 100.25 with repeating codes. Together with nine repeats of a 17-character piece
    // of calculation, they overflow the six calculation rows.
    for (int i = 0; i < 22; ++i)
        manyTaxes += QByteArray(i ? "," : "") + R"({"code":"A)" + QByteArray::number(i % 10) +
                     R"(","amount":"100.25"})";
    // Every text is printed on a screen row of 64 columns: a longer row, or a line break in a
    // text, would be read back as other rows.
    const auto booking = [](const QByteArray& passengers, const QByteArray& remarks) -> QByteArray {
        // A booking with passengers and remarks only. It is enough for the width and
        // control-character checks on PNR text.
        return R"({"title":"T","pnr":{"recordLocator":"Q7DKZ2","passengers":)" + passengers +
               R"(,"remarks":)" + remarks + "}}";
    };
    const QByteArray wu = R"([{"name":"WU/JIAHAO MR"}])";
    // Remark 2 has 58 characters, one more than the 57 columns left after its row's start.
    QTest::newRow("remark of 57 columns after its row's start")
        << booking(wu, R"(["A", ")" + QByteArray(58, 'R') + R"("])")
        << QStringLiteral("pnr remarks 2: is wider than the 57 columns its screen row leaves it");
    // Remarks 1 to 9 are short. The tenth has 57 characters, and its two-digit number leaves it
    // only 56 columns.
    QTest::newRow("tenth remark is one column shorter")
        << booking(wu, R"(["1","2","3","4","5","6","7","8","9",")" + QByteArray(57, 'R') + R"("])")
        << QStringLiteral("pnr remarks 10: is wider than the 56 columns");
    // The JSON escape \n decodes to a real line feed in the parsed string.
    QTest::newRow("line break in a remark")
        << booking(wu, R"(["CALL\nBACK"])")
        << QStringLiteral("pnr remarks 1: holds a line break or another control character");
    // "A/" plus 59 letters makes 61 characters against 60 columns. The infant row below uses "A/"
    // plus 57, which makes 59 against 58.
    QTest::newRow("passenger name wider than its row")
        << booking(R"([{"name":"A/)" + QByteArray(59, 'B') + R"("}])", "[]")
        << QStringLiteral("passenger 1: \"name\" is wider than the 60 columns");
    QTest::newRow("infant's name wider than its row")
        << booking(R"([{"name":"A/)" + QByteArray(57, 'B') + R"(","infant":true}])", "[]")
        << QStringLiteral("passenger 1: \"name\" is wider than the 58 columns");
    // The C++ literal writes a JSON \r escape, which parses to a carriage return inside the
    // ticket's name.
    QTest::newRow("carriage return in a ticket name")
        << QByteArray(scenario("2972401118823", "KLOWTW", "TPE BR BKK 1.00NUC1.00END ROE1.0"))
               .replace("WU/JIAHAO MR", "WU/JIAHAO\\rMR")
        << QStringLiteral("ticket 1: \"name\" holds a line break or another control character");
    QTest::newRow("submission refusal wider than a row")
        << QByteArray(scenario("2972401118823", "KLOWTW", "TPE BR BKK 1.00NUC1.00END ROE1.0"))
               .replace(R"("name":)", QByteArray(R"("submissionRefusal":")" + QByteArray(64, 'X') +
                                                 R"(","name":)"))
        << QStringLiteral("ticket 1: \"submissionRefusal\" is not in the form");
    QTest::newRow("line feed in a form of payment")
        << QByteArray(scenario("2972401118823", "KLOWTW", "TPE BR BKK 1.00NUC1.00END ROE1.0"))
               .replace(R"("name":)", R"("fop":"CASH\n","name":)")
        << QStringLiteral("ticket 1: \"fop\" holds a line break");
    // Amounts are checked for their form; one far beyond it must still be summed safely.
    QTest::newRow("fare amount beyond any sum")
        << QByteArray(scenario("2972401118823", "KLOWTW", "TPE BR BKK 1.00NUC1.00END ROE1.0"))
               .replace(
                   R"("amount":"100"})",
                   R"("amount":"9223372036854775807"},"taxes":[{"code":"TW","amount":"1.25"}])")
        << QStringLiteral("\"amount\" is not in the form");
    QTest::newRow("ticket: itemised taxes beyond the rows read")
        << QByteArray(R"({"title":"T","tickets":[{"number":"2972401118823","name":"A/B",
           "issued":"TODAY","fare":{"currency":"TWD","amount":"1"},"taxes":[)") +
               manyTaxes + R"(],"fareCalc":")" + QByteArray("TPE BR BKK 180.44").repeated(9) +
               R"(END ROE1","coupons":[{"carrier":"BR","flight":"1","class":"K","date":"TODAY",
                  "board":"TPE","off":"BKK","time":"0720","fareBasis":"K"}]}]})"
        << QStringLiteral("the 6 rows a display is read from");
}

// The temporary directory, and any file in it, is removed when the test returns. If FromFile
// throws nothing, failure stays empty and the check fails with an empty message.
void TestTrainingScreens::unusableScenarioFilesAreRefused() {
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scenario.json"));
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QString failure;
    try {
        TrainingHost::FromFile(path, kToday);
    } catch (const HostError& e) {
        failure = e.message();
    }
    QVERIFY2(failure.contains(expected), qPrintable(failure));
}

void TestTrainingScreens::oversizedScenarioFileIsRefused() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is one byte past the limit, so the size check must refuse it before any of its
    // content is read.
    QVERIFY(file.resize(kWholeFileLimit + 1)); // sparse: nothing is written
    file.close();
    QString failure;
    try {
        TrainingHost::FromFile(path, kToday);
    } catch (const HostError& e) {
        failure = e.message();
    }
    QVERIFY2(failure.startsWith(QStringLiteral("Cannot read the training scenario ") + path),
             qPrintable(failure));
    // The message must state the limit in megabytes, with one decimal.
    QVERIFY2(failure.contains(QStringLiteral("larger than the 16.0 MB")), qPrintable(failure));
}

void TestTrainingScreens::sumAmounts_data() {
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("sum");

    // Each sum keeps as many decimals as its most precise input. For example, 100 + 0.5 + 1.25
    // gives 101.75, and " 5 " + "1.50" gives 6.50.
    QTest::newRow("whole amounts") << Texts({"100", "25"}) << QStringLiteral("125");
    QTest::newRow("as precise as the most precise")
        << Texts({"100", "0.5", "1.25"}) << QStringLiteral("101.75");
    // Decimal arithmetic, not floating point: 0.1 + 0.2 gives exactly 0.3.
    QTest::newRow("exact in one decimal") << Texts({"0.1", "0.2"}) << QStringLiteral("0.3");
    QTest::newRow("blanks around") << Texts({" 5 ", "1.50"}) << QStringLiteral("6.50");
    // An empty list sums to "0". Any non-number, sign or third decimal makes the whole result the
    // empty string.
    QTest::newRow("nothing to sum") << Texts({}) << QStringLiteral("0");
    QTest::newRow("an IT fare") << Texts({"IT", "100"}) << QString();
    QTest::newRow("a sign") << Texts({"-5", "10"}) << QString();
    QTest::newRow("three decimals") << Texts({"1.005"}) << QString();
    // A thirteen-digit whole part still sums correctly. So the range lies between 1000000000000.00
    // and the 18000000000000 of the next row, which is refused.
    QTest::newRow("twelve digits")
        << Texts({"999999999999.99", "0.01"}) << QStringLiteral("1000000000000.00");
    // Past the range of the amount type the sum is no number, never one that wrapped around.
    QTest::newRow("sum beyond the range") << Texts({"9000000000000", "9000000000000"}) << QString();
    // The largest 64-bit integer as a whole amount, plus a cent, must give no sum rather than one
    // that wrapped around.
    QTest::newRow("largest whole of 64 bits with cents")
        << Texts({"9223372036854775807", "0.01"}) << QString();
    QTest::newRow("twenty digits") << Texts({"99999999999999999999"}) << QString();
}

void TestTrainingScreens::sumAmounts() {
    QFETCH(QStringList, amounts);
    QFETCH(QString, sum);
    // SumAmounts returns text. Empty text means the inputs have no sum.
    QCOMPARE(training::SumAmounts(amounts), sum);
}

// A ticket's coupon and a filed fare's row read the same JSON row: the flight is copied from the
// booking's segment the row names, field by field replaced by what the row gives.
void TestTrainingScreens::flightLegOfCouponAndFareRow_data() {
    // The same JSON row is placed both as a ticket coupon and as a filed-fare segment, so the two
    // readers can be compared.
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("couponLeg"); // carrier flight class date board off time
    QTest::addColumn<QString>("fareLeg");
    QTest::addColumn<QString>("problem"); // of the coupon, then of the fare row; empty for none

    // TODAY+3 resolves to 2025-03-13, and the time comes from the segment's departure, 0720, not
    // its arrival.
    QTest::newRow("copy of segment 1")
        << QByteArray(R"({"segment":1,"fareBasis":"KLOWTW"})") << "BR 205 K 2025-03-13 TPE BKK 0720"
        << "BR 205 K 2025-03-13 TPE BKK 0720" << QString();
    // Segment 2 is BKK-TPE leaving at 1120. The row overrides board and time, and the result is
    // "BR 206 K 2025-03-19 HKT TPE 0935".
    QTest::newRow("copy of segment 2, one city and the time changed")
        << QByteArray(R"({"segment":2,"board":"HKT","time":"0935","fareBasis":"KLOWTW"})")
        << "BR 206 K 2025-03-19 HKT TPE 0935"
        << "BR 206 K 2025-03-19 HKT TPE 0935" << QString();
    QTest::newRow("copy with every field given")
        << QByteArray(R"({"segment":1,"carrier":"CI","flight":"7","class":"Y","date":"TODAY+5",
                          "board":"KHH","off":"NRT","time":"1215","fareBasis":"YOW"})")
        << "CI 7 Y 2025-03-15 KHH NRT 1215"
        << "CI 7 Y 2025-03-15 KHH NRT 1215" << QString();
    // A coupon naming no booking segment counts as a copy of nothing (the one problem is the
    // segment number); a fare row's segment beyond the booking is no copy: every field is missing.
    QTest::newRow("segment beyond the booking")
        << QByteArray(R"({"segment":5,"fareBasis":"KLOWTW"})") << "     "
        << "     "
        << "\"segment\" 5 is not a segment of the PNR|\"carrier\" is missing";
}

void TestTrainingScreens::flightLegOfCouponAndFareRow() {
    QFETCH(QByteArray, row);
    QFETCH(QString, couponLeg);
    QFETCH(QString, fareLeg);
    QFETCH(QString, problem);
    // Two booking segments, one filed fare and one ticket. The row under test is spliced into both
    // the fare's segments and the ticket's coupons.
    const QByteArray json = R"({"title":"T","pnr":{"recordLocator":"Q7DKZ2",
        "passengers":[{"name":"WU/JIAHAO MR"}],
        "segments":[{"carrier":"BR","flight":"205","class":"K","date":"TODAY+3","board":"TPE",
                     "off":"BKK","departure":"0720","arrival":"1000"},
                    {"carrier":"BR","flight":"206","class":"K","date":"TODAY+9","board":"BKK",
                     "off":"TPE","departure":"1120","arrival":"1600"}],
        "filedFares":[{"number":1,"passengers":[{"number":1,"name":"WU/JIAHAO MR"}],
                       "segments":[)" +
                            row + R"(],"fareCalc":"TPE BR TPE 100NUC100END ROE1",
                       "taxScreen":{"fare":{"currency":"TWD","amount":"3100"},"taxes":[]}}]},
        "tickets":[{"number":"6955555555555","name":"WU/JIAHAO MR","issued":"TODAY",
                    "fare":{"currency":"TWD","amount":"3100"},
                    "fareCalc":"TPE BR TPE 100NUC100END ROE1","coupons":[)" +
                            row + "]}]}";
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    QVERIFY(!object.isEmpty());
    QStringList problems;
    // ReadScenario collects its complaints in problems instead of throwing, so both readers can be
    // checked against the one scenario.
    const training::Scenario scenario = training::ReadScenario(object, kToday, &problems);
    // An invalid date converts to an empty string, and simplified() then collapses the runs of
    // blanks that empty fields leave.
    auto leg = [](const training::FlightLeg& l) {
        return QStringList{l.carrier, l.flight, l.bookingClass, l.date.toString(Qt::ISODate),
                           l.board,   l.off,    l.time}
            .join(u' ')
            .simplified();
    };
    QCOMPARE(scenario.tickets.size(), 1);
    QCOMPARE(scenario.tickets.first().coupons.size(), 1);
    QCOMPARE(scenario.pnr.filedFares.size(), 1);
    QCOMPARE(scenario.pnr.filedFares.first().passengers.size(), 1);
    const training::FareBuild& build = scenario.pnr.filedFares.first().passengers.first().fare;
    QCOMPARE(build.segments.size(), 1);
    QCOMPARE(leg(scenario.tickets.first().coupons.first()), couponLeg.simplified());
    QCOMPARE(leg(build.segments.first()), fareLeg.simplified());
    // With no problem expected, the complaint list must be empty, not merely free of coupon
    // complaints.
    if (problem.isEmpty()) {
        QCOMPARE(problems.join(u'\n'), QString());
        return;
    }
    const QStringList expected = problem.split(u'|');
    // Exactly one complaint about coupon 1, ending with the first expected text. Exactly one
    // complaint anywhere contains the second text, which is the fare row's.
    const QStringList couponProblems = problems.filter(QStringLiteral(" coupon 1:"));
    QVERIFY2(!couponProblems.isEmpty() && couponProblems.first().endsWith(expected.at(0)),
             qPrintable(problems.join(u'\n')));
    QCOMPARE(couponProblems.size(), 1);
    QVERIFY2(problems.filter(expected.at(1)).size() == 1, qPrintable(problems.join(u'\n')));
}

// Cols takes 1-based, inclusive column numbers, so Cols(header, 1, 4) is the first four
// characters. The 17 lines are: header, blank, issue, office, column header, two coupon and
// validity pairs, blank, fare, total, two endorsements, two calculation rows and the RLOC row.
void TestTrainingScreens::ticketDisplayColumns() {
    Session session(QStringLiteral("demo.json"));
    const QString response = session.Entry(QStringLiteral("*TE/1602401384756"));
    // The ticket list reads the raw response: no tag before the header's columns.
    QVERIFY(response.startsWith(QLatin1String("TKT:")));
    const QStringList lines = ResponseLines(CleanScreenText(response));
    QCOMPARE(lines.size(), 17);

    const QString header = lines.at(0);
    // The header is padded to the full 64 columns, which is why the name is compared
    // left-justified to 33.
    QCOMPARE(header.size(), 64);
    QCOMPARE(Cols(header, 1, 4), QStringLiteral("TKT:"));
    QCOMPARE(Cols(header, 6, 20), QStringLiteral("160 2401 384756"));
    QCOMPARE(Cols(header, 21, 25), QStringLiteral("     "));
    QCOMPARE(Cols(header, 26, 30), QStringLiteral("NAME:"));
    QCOMPARE(ColsFrom(header, 32), QStringLiteral("CHEN/MEIHUA MS").leftJustified(33));
    QCOMPARE(lines.at(1), QStringLiteral(" "));

    const QString issue = lines.at(2);
    QCOMPARE(Cols(issue, 1, 7), QStringLiteral("ISSUED:"));
    QCOMPARE(Cols(issue, 9, 15), QStringLiteral("10MAR25"));
    QCOMPARE(Cols(issue, 26, 29), QStringLiteral("FOP:"));
    QCOMPARE(ColsFrom(issue, 30), QStringLiteral("CASH"));

    const QString office = lines.at(3);
    QCOMPARE(Cols(office, 1, 7), QStringLiteral("PSEUDO:"));
    QCOMPARE(Cols(office, 9, 12), QStringLiteral("3TQ4"));
    QCOMPARE(Cols(office, 15, 30), QStringLiteral("PLATING CARRIER:"));
    QCOMPARE(Cols(office, 32, 33), QStringLiteral("CX"));
    QCOMPARE(Cols(office, 36, 39), QStringLiteral("ISO:"));
    QCOMPARE(Cols(office, 41, 42), QStringLiteral("TW"));
    QCOMPARE(Cols(office, 45, 49), QStringLiteral("IATA:"));
    QCOMPARE(Cols(office, 51, 58), QStringLiteral("34312345"));

    QCOMPARE(lines.at(4),
             QStringLiteral("   USE  CR FLT  CLS  DATE BRDOFF TIME  ST F/B        FARE   CPN"));

    struct Coupon {
        const char *flight, *date, *cityPair, *time, *nvb, *nva;
    };
    // Per coupon: flight, date, city pair, time, not-valid-before and not-valid-after dates.
    const Coupon coupons[] = {{" 465", "24MAR", "TPEHKG", "1545", "24MAR", "24MAR"},
                              {" 402", "31MAR", "HKGTPE", "1605", "31MAR", "31MAR"}};
    for (int i = 0; i < 2; ++i) {
        const QString row = lines.at(5 + 2 * i);
        const QString validity = lines.at(6 + 2 * i);
        QCOMPARE(Cols(row, 1, 3), QStringLiteral("   "));
        QCOMPARE(Cols(row, 4, 7), QStringLiteral("OPEN"));
        QCOMPARE(Cols(row, 8, 8), QStringLiteral(" "));
        QCOMPARE(Cols(row, 9, 10), QStringLiteral("CX"));
        QCOMPARE(Cols(row, 12, 15), QLatin1String(coupons[i].flight));
        QCOMPARE(Cols(row, 18, 18), QStringLiteral("V"));
        QCOMPARE(Cols(row, 21, 25), QLatin1String(coupons[i].date));
        QCOMPARE(Cols(row, 27, 32), QLatin1String(coupons[i].cityPair));
        QCOMPARE(Cols(row, 35, 38), QLatin1String(coupons[i].time));
        QCOMPARE(Cols(row, 40, 41), QStringLiteral("OK"));
        QCOMPARE(Cols(row, 43, 61).trimmed(), QStringLiteral("VLOWHK"));
        QCOMPARE(Cols(row, 62, 62), QString::number(i + 1));
        // The validity row is blank up to column 42, which keeps it from being read as a coupon.
        QCOMPARE(Cols(validity, 1, 42).trimmed(), QString());
        QCOMPARE(Cols(validity, 43, 45), QStringLiteral("NVB"));
        QCOMPARE(Cols(validity, 46, 50), QLatin1String(coupons[i].nvb));
        QCOMPARE(Cols(validity, 52, 54), QStringLiteral("NVA"));
        QCOMPARE(Cols(validity, 55, 59), QLatin1String(coupons[i].nva));
    }
    QCOMPARE(lines.at(9), QStringLiteral(" "));

    const QString fare = lines.at(10);
    QCOMPARE(Cols(fare, 1, 5), QStringLiteral("FARE "));
    QCOMPARE(Cols(fare, 6, 8), QStringLiteral("TWD"));
    QCOMPARE(Cols(fare, 9, 17), QStringLiteral("     8900"));
    QCOMPARE(Cols(fare, 19, 22), QStringLiteral("TAX "));
    QCOMPARE(Cols(fare, 23, 30), QStringLiteral("     500"));
    QCOMPARE(Cols(fare, 31, 32), QStringLiteral("TW"));
    QCOMPARE(Cols(fare, 34, 37), QStringLiteral("TAX "));
    QCOMPARE(Cols(fare, 38, 45), QStringLiteral("    1000"));
    QCOMPARE(Cols(fare, 46, 47), QStringLiteral("YR"));
    QCOMPARE(Cols(fare, 49, 52), QStringLiteral("TAX "));
    // The XT amount 1080 is the sum 490 + 225 + 365 of the taxes itemised in the calculation. The
    // total is 8900 + 500 + 1000 + 1080 = 11480.
    QCOMPARE(Cols(fare, 53, 60), QStringLiteral("    1080"));
    QCOMPARE(Cols(fare, 61, 62), QStringLiteral("XT"));

    const QString total = lines.at(11);
    QCOMPARE(Cols(total, 1, 6), QStringLiteral("TOTAL "));
    QCOMPARE(Cols(total, 7, 9), QStringLiteral("TWD"));
    QCOMPARE(ColsFrom(total, 10).trimmed(), QStringLiteral("11480"));
    QCOMPARE(lines.at(12), QStringLiteral("NONREF/CHG FEE APPLY"));
    QCOMPARE(lines.at(13), QStringLiteral("VALID ON CX ONLY"));

    // The fare calculation: a first row of its own, then rows of full width, 51 characters of
    // text on each.
    QVERIFY(lines.at(14).size() <= 51);
    QCOMPARE(lines.at(15).size(), 64);
    // The first row, followed by the trimmed first 51 columns of the second row, rebuilds the
    // whole calculation, including the XT itemisation.
    QCOMPARE(lines.at(14) + lines.at(15).left(51).trimmed(),
             QStringLiteral("TPE CX HKG 143.38CX TPE 143.38NUC286.76END ROE31.035 XT "
                            "490HK225G3365I5"));
    // The record locator row is padded to 64 columns.
    QCOMPARE(lines.at(16), QStringLiteral("RLOC 1G Q7DKZ2    CX ZX8T9P").leftJustified(64));
}

void TestTrainingScreens::everyTicketDisplayReadsBack_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QJsonObject>("ticket");
    // Signed-out scenarios are skipped, as longDisplayIsPaged does too. One row is added per
    // ticket, named by scenario and ticket number.
    for (const QString& name : AllScenarios()) {
        const QJsonObject json = ScenarioJson(name);
        if (json.value(QLatin1String("signedOut")).toBool())
            continue;
        for (const QJsonValue& t : json.value(QLatin1String("tickets")).toArray()) {
            const QString number = t.toObject().value(QLatin1String("number")).toString();
            QTest::addRow("%s %s", qPrintable(name), qPrintable(number)) << name << t.toObject();
        }
    }
}

// Every shipped ticket: header, coupon rows (with conjunction markers), the blank row that ends
// the coupons, and the taxes of the fare row and the fare calculation, against the file.
void TestTrainingScreens::everyTicketDisplayReadsBack() {
    QFETCH(QString, scenario);
    QFETCH(QJsonObject, ticket);
    const QString number = ticket.value(QLatin1String("number")).toString();
    Session session(scenario);
    const QStringList lines = session.Screen(QStringLiteral("*TE/") + number);
    QVERIFY(lines.size() > 8);
    QCOMPARE(Cols(lines.at(0), 1, 4), QStringLiteral("TKT:"));
    // The displayed number is grouped with blanks, for example "160 2401 384756". Removing the
    // blanks must give the number from the file.
    QCOMPARE(Cols(lines.at(0), 6, 20).remove(u' '), number);
    QCOMPARE(ColsFrom(lines.at(0), 32).trimmed(), ticket.value(QLatin1String("name")).toString());

    const QList<ExpectedCoupon> expected = CouponsOf(ScenarioJson(scenario), ticket);
    QList<ExpectedCoupon> shown;
    QString marker;
    // Stays -1 unless a lone-blank row ends the coupons. The check after the loop requires that
    // such a row was found.
    qsizetype end = -1;
    for (qsizetype i = 4; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line == QLatin1String(" ")) {
            end = i;
            break;
        }
        // A conjunction marker is "__" plus three digits plus "__", seven characters. It may
        // appear only after a whole booklet of four coupons.
        if (Cols(line, 1, 2) == QLatin1String("__") && Cols(line, 6, 7) == QLatin1String("__")) {
            // The marker's digits are the last digits of the next booklet's number.
            const qsizetype booklet = shown.size() / 4;
            QCOMPARE(shown.size() % 4, 0);
            // Booklet b's marker shows the last three digits of the ticket number plus b. For
            // example, the first marker after ...756 reads 757.
            QCOMPARE(Cols(line, 3, 5), QString::number(number.toLongLong() + booklet).right(3));
            QCOMPARE(line.size(), 7);
            continue;
        }
        // Column-header rows (CPN in 61-63) and validity rows (blank status in 4-7) are skipped,
        // so only coupon rows are counted.
        if (Cols(line, 61, 63) == QLatin1String("CPN") || Cols(line, 4, 7).trimmed().isEmpty())
            continue;
        QCOMPARE(Cols(line, 1, 3), QStringLiteral("   "));
        QCOMPARE(Cols(line, 8, 8), QStringLiteral(" "));
        // The coupon number in column 62 runs 1 to 4 within each booklet and starts again after
        // each marker.
        QCOMPARE(Cols(line, 62, 62), QString::number(shown.size() % 4 + 1));
        shown.append({Cols(line, 27, 32), Cols(line, 4, 7)});
    }
    QVERIFY(end > 0);
    QCOMPARE(shown.size(), expected.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        QCOMPARE(shown.at(i).cityPair, expected.at(i).cityPair);
        QCOMPARE(shown.at(i).status, expected.at(i).status);
    }

    TaxList taxes;
    for (const QJsonValue& v : ticket.value(QLatin1String("taxes")).toArray())
        taxes.append({v.toObject().value(QLatin1String("code")).toString(),
                      v.toObject().value(QLatin1String("amount")).toString()});
    // ReadTaxes must give back exactly the file's taxes, in order, whether they are shown in the
    // fare row or itemised in the calculation.
    QCOMPARE(ReadTaxes(lines), taxes);
    QVERIFY(lines.last().startsWith(QLatin1String("RLOC")));
    QCOMPARE(lines.last().size(), 64);
}

void TestTrainingScreens::pnrDisplayColumns() {
    // The revalidation reads the raw lines: column 1 blank, 2 the digit, 3-4 ". ", carrier 5-6,
    // flight 8-11, date 16-20, board and off 22-27.
    Session demo(QStringLiteral("demo.json"));
    const QStringList raw = ResponseLines(demo.Entry(QStringLiteral("*R")));
    QVERIFY(raw.first().startsWith(QLatin1String("Q7DKZ2/")));
    QStringList segments;
    for (const QString& line : raw) {
        // A segment row has a blank in column 1 and ". " in columns 3-4. The remaining fields are
        // joined with '|' for one comparison per row.
        if (Cols(line, 1, 1) == QLatin1String(" ") && Cols(line, 3, 4) == QLatin1String(". "))
            segments << Cols(line, 2, 2) + u'|' + Cols(line, 5, 6) + u'|' + Cols(line, 8, 11) +
                            u'|' + Cols(line, 16, 20) + u'|' + Cols(line, 22, 27);
    }
    QCOMPARE(segments, QStringList({QStringLiteral("1|CX| 465|24MAR|TPEHKG"),
                                    QStringLiteral("2|CX| 408|03APR|HKGTPE")}));
    // The display points to the ticket list only because this booking has electronic tickets. The
    // norloc case below shows the opposite.
    QVERIFY(demo.Entry(QStringLiteral("*R")).contains(QLatin1String("*HTE")));

    // Segments from 10 on carry their number in columns 1-2.
    Session tenseg(QStringLiteral("tenseg.json"));
    const QStringList lines = ResponseLines(tenseg.Entry(QStringLiteral("*R")));
    QStringList numbers;
    for (const QString& line : lines) {
        const QString digit = Cols(line, 2, 2);
        // The digit in column 2 matches both one-digit and two-digit segment numbers. Column 1
        // then carries the tens digit, for example "10".
        if (Cols(line, 3, 4) == QLatin1String(". ") && !digit.isEmpty() && digit.at(0).isDigit())
            numbers << Cols(line, 1, 2) + u'|' + Cols(line, 22, 27);
    }
    QCOMPARE(numbers.size(), 12);
    // numbers is 0-based, so index 8 is segment 9, the last one with a blank in column 1.
    QCOMPARE(numbers.at(8), QStringLiteral(" 9|KCHKUL"));
    QCOMPARE(numbers.at(9), QStringLiteral("10|KULSIN"));
    QCOMPARE(numbers.at(11), QStringLiteral("12|KULTPE"));

    // A booking without electronic tickets has no pointer to the list.
    Session norloc(QStringLiteral("norloc.json"));
    const QString plain = norloc.Entry(QStringLiteral("*R"));
    QVERIFY(plain.contains(QLatin1String("HSU/KUANTING MR")));
    QVERIFY(!plain.contains(QLatin1String("*HTE")));
}

void TestTrainingScreens::ticketListColumns() {
    Session demo(QStringLiteral("demo.json"));
    QStringList numbers;
    QStringList voids;
    for (const QString& line : demo.Screen(QStringLiteral("*HTE"))) {
        // Only list items are read. Each starts with ">*TE", and the 13-digit number sits in
        // columns 28-40.
        if (Cols(line, 1, 4) != QLatin1String(">*TE"))
            continue;
        numbers << Cols(line, 28, 40);
        if (line.contains(QLatin1String("VOID")))
            voids << Cols(line, 28, 40);
    }
    QCOMPARE(numbers,
             QStringList({QStringLiteral("1602401384756"), QStringLiteral("1602401384757"),
                          QStringLiteral("1602401384758"), QStringLiteral("1602401384759")}));
    QCOMPARE(voids, QStringList({QStringLiteral("1602401384758")}));
    // The list items are links: the raw line begins with the start-of-message tag.
    QVERIFY(demo.Entry(QStringLiteral("*HTE")).contains(QLatin1String("\r\n<SOM/>*TE001 ")));

    // With a single ticket the list is the ticket's display.
    Session single(QStringLiteral("single.json"));
    const QString response = single.Entry(QStringLiteral("*HTE"));
    QVERIFY(response.startsWith(QLatin1String("TKT: 695 2401 118823     NAME: WU/JIAHAO MR")));
    // A single-ticket list must be identical to the direct display of that ticket, not just begin
    // like it.
    QCOMPARE(response, single.Entry(QStringLiteral("*TE/6952401118823")));
}

void TestTrainingScreens::pagesJoinBackThroughTheConversation_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("pages");
    // Each row carries the carriage-return tag the renderer ends its rows with.
    auto numbered = [](int count) {
        QStringList rows;
        for (int i = 0; i < count; ++i)
            rows << QStringLiteral("ROW %1<CARRIAGE_RETURN/>").arg(i);
        return rows;
    };
    const QString blank = QStringLiteral(" <CARRIAGE_RETURN/>");
    // The page sizes come from training::Paginate. Twenty rows fit on one page, and a twenty-first
    // row forces a second page.
    QTest::newRow("one full page") << numbered(20) << 1;
    QTest::newRow("one row more") << numbered(21) << 2;
    QTest::newRow("three pages") << numbered(50) << 3;
    QStringList blankAtBreak = numbered(30);
    // The blank rows make the repeated rows at the break indistinguishable by content. The
    // conversation must drop them by position.
    blankAtBreak[1] = blank;
    blankAtBreak[19] = blank; // would open the second page's new text
    QTest::newRow("repeated row at the break") << blankAtBreak << 2;
    QStringList runAtBreak = numbered(40);
    // Four identical rows straddle the first break, so a reader that drops duplicates by content
    // would lose rows.
    for (int i : {3, 17, 18, 19})
        runAtBreak[i] = QStringLiteral("NVA10MAR");
    QTest::newRow("run of repeated rows at the break") << runAtBreak << 3;
    QStringList caseOnly = numbered(25);
    caseOnly[19] = QStringLiteral("row 2<CARRIAGE_RETURN/>"); // repeated but for case
    QTest::newRow("repeated in other case") << caseOnly << 2;
}

void TestTrainingScreens::pagesJoinBackThroughTheConversation() {
    QFETCH(QStringList, rows);
    QFETCH(int, pages);
    // Pages come from the same paginator the host uses. Through then checks that the conversation
    // reassembles them exactly.
    const QList<QStringList> cut = training::Paginate(rows);
    QCOMPARE(cut.size(), pages);
    qsizetype shown = 0;
    for (qsizetype p = 0; p < cut.size(); ++p) {
        const QStringList& page = cut.at(p);
        QVERIFY(page.size() <= training::kPageLines);
        // Every page but the last ends with the continuation line, and the last page never does.
        QCOMPARE(page.last() == kContinuationLine, p + 1 < cut.size());
        if (p > 0) {
            // A further page repeats the last two rows of the previous one.
            const QStringList previous = cut.at(p - 1);
            // A later page opens with the two rows just before the previous page's continuation
            // line, which sits at size-3 and size-2.
            QCOMPARE(page.mid(0, 2), previous.mid(previous.size() - 3, 2));
        }
        // Counting each page's rows minus the two repeated ones and the continuation line must
        // account for every input row exactly once.
        shown += page.size() - (p > 0 ? 2 : 0) - (page.last() == kContinuationLine ? 1 : 0);
    }
    QCOMPARE(shown, rows.size());
    QCOMPARE(Through(cut), Joined(rows));
}

void TestTrainingScreens::longDisplayIsPaged() {
    Session session(QStringLiteral("long.json"));
    const QString entry = QStringLiteral("*TE/2972401600598");
    // The first page holds 19 lines, the last being the continuation line. "MD" fetches the next
    // page, and a further "MD" past the end answers NOTHING TO SCROLL.
    const QStringList first = session.Page(entry);
    QCOMPARE(first.size(), 19);
    QCOMPARE(first.last(), kContinuationLine);
    QVERIFY(first.first().startsWith(QLatin1String("TKT: 297 2401 600598")));
    const QStringList second = session.Page(QStringLiteral("MD"));
    QCOMPARE(second.mid(0, 2), first.mid(first.size() - 3, 2));
    QVERIFY(second.last().startsWith(QLatin1String("RLOC 1G P3LX9F")));
    QCOMPARE(session.Page(QStringLiteral("MD")),
             QStringList({QStringLiteral("NOTHING TO SCROLL<CARRIAGE_RETURN/>")}));

    // Every shipped display, paged or not, reaches the program as rendered.
    for (const QString& name : AllScenarios()) {
        // Each display a session returns, paged or not, must equal the display rendered directly
        // from the parsed scenario.
        const training::Scenario scenario = training::ReadScenario(ScenarioJson(name), kToday);
        if (scenario.signedOut)
            continue;
        Session s(name);
        for (const training::Ticket& ticket : scenario.tickets) {
            QCOMPARE(s.Entry(QStringLiteral("*TE/") + ticket.number),
                     Joined(training::TicketDisplay(scenario, ticket)));
        }
        if (scenario.hasPnr)
            QCOMPARE(s.Entry(QStringLiteral("*R")), Joined(training::PnrDisplay(scenario)));
    }
    // The twelve-segment booking and its tickets need paging too.
    Session tenseg(QStringLiteral("tenseg.json"));
    tenseg.Entry(QStringLiteral("*R"));
    tenseg.Entry(QStringLiteral("*TE/2322401220410"));
    QCOMPARE(tenseg.Sent(QStringLiteral("MD")), 2);
}

// The "*FF" list as the exchange worksheet reads it: the fare number from the third column of the
// "FQ" row, passengers from rows beginning " P", each name from column 6 up to column 48, or up
// to column 31 when the row has text in columns 49-63.
void TestTrainingScreens::filedFareListColumns() {
    Session demo(QStringLiteral("demo.json"));
    const QString response = demo.Entry(QStringLiteral("*FF"));
    const QStringList raw = ResponseLines(response);
    QStringList fareRows;
    // FQ and FB rows carry the fare number in their third character. exchange-othername shows FB
    // for a fare filed by hand.
    for (const QString& line : raw) {
        if (line.startsWith(QLatin1String("FQ")) || line.startsWith(QLatin1String("FB")))
            fareRows << line.left(3);
        if (line.startsWith(QLatin1String(" P"))) {
            // Full width, so that columns 49-63 are there to read and no tag cuts the name.
            QCOMPARE(line.size(), 64);
            QVERIFY(!line.contains(u'<'));
        }
    }
    QCOMPARE(fareRows, QStringList({QStringLiteral("FQ1"), QStringLiteral("FQ2")}));
    const QString child = LineStartingWith(raw, QStringLiteral(" P1  LIN/CHENGEN"));
    QCOMPARE(Cols(child, 1, 5), QStringLiteral(" P1  "));
    QCOMPARE(Cols(child, 6, 31).trimmed(), QStringLiteral("LIN/CHENGEN MSTR"));
    QCOMPARE(Cols(child, 32, 48).trimmed(), QString());
    QCOMPARE(Cols(child, 49, 63).trimmed(), QStringLiteral("CNN"));
    // Under each passenger the fare as priced for them: fare, taxes and total.
    const QString amounts = CleanScreenText(raw.value(raw.indexOf(child) + 1));
    QCOMPARE(Cols(amounts, 6, 8), QStringLiteral("TWD"));
    QCOMPARE(Cols(amounts, 10, 18), QStringLiteral("     7350"));
    QCOMPARE(Cols(amounts, 41, 48), QStringLiteral("    2580"));
    QCOMPARE(Cols(amounts, 54, 62), QStringLiteral("     9930"));
    // The response ends with the start-of-message tag on its own line.
    QCOMPARE(raw.last(), QStringLiteral("<SOM/>"));

    // Flattens ReadFiledFareList into "fare/passenger name" strings, so each whole list compares
    // in one step.
    auto listed = [](const QString& text) {
        QStringList items;
        for (const FiledFareItem& item : ReadFiledFareList(text))
            items << item.fare + u'/' + item.passenger + u' ' + item.name;
        return items;
    };
    QCOMPARE(listed(response),
             QStringList(
                 {QStringLiteral("1/1 CHEN/MEIHUA MS"), QStringLiteral("1/2 LIN/CHIHHAO MR"),
                  QStringLiteral("1/3 LIN/YUTING MISS"), QStringLiteral("2/1 LIN/CHENGEN MSTR")}));
    // The passenger menu's caption (fare, " - ", passenger text) from its tenth character is the
    // passenger as listed.
    const FiledFareItem last = ReadFiledFareList(response).last();
    QCOMPARE(QString(last.fare + QStringLiteral(" - ") + last.text).mid(9).trimmed(),
             QStringLiteral("LIN/CHENGEN MSTR"));

    // "*FF" and a number: that fare alone, with its modifiers.
    const QString second = demo.Entry(QStringLiteral("*FF2"));
    QCOMPARE(listed(second), QStringList({QStringLiteral("2/1 LIN/CHENGEN MSTR")}));
    // The modifiers read back as one text, whichever row they came from. Fare 2 is FMR and fare 1
    // is FCASH.
    QCOMPARE(ReadModifierText(second), QStringLiteral("FMR/Z0/EBNONREF*EBVALID ON CX ONLY"));
    QCOMPARE(ReadModifierText(demo.Entry(QStringLiteral("*FF1"))),
             QStringLiteral("FCASH/Z0/EBNONREF*EBVALID ON CX ONLY/NR"));

    // Every passenger with text: the names still read whole; one passenger in two fares, the
    // second filed by hand.
    Session other(QStringLiteral("exchange-othername.json"));
    const QStringList otherRows = ResponseLines(other.Entry(QStringLiteral("*FF")));
    QVERIFY(!LineStartingWith(otherRows, QStringLiteral("FQ1 ")).isEmpty());
    QVERIFY(!LineStartingWith(otherRows, QStringLiteral("FB2 ")).isEmpty());
    QCOMPARE(
        listed(other.Entry(QStringLiteral("*FF"))),
        QStringList({QStringLiteral("1/1 HUANG/JIAYI MS"), QStringLiteral("1/2 HUANG/WEIMIN MR"),
                     QStringLiteral("2/1 HUANG/WEIMIN MR")}));
}

void TestTrainingScreens::modifierRowsReadBackWhole_data() {
    QTest::addColumn<QString>("modifiers");
    QTest::newRow("one row") << QStringLiteral("FCASH/Z0/NR");
    // Long texts over several rows; shifting the words moves blanks onto and around the row
    // ends, where a reader that trims each row would lose them.
    const QString words = QStringLiteral("EBNONREF*EBVALID ON CX ONLY*EBCHG FEE TWD 1500 APPLY "
                                         "BEFORE DEPARTURE*EBNO SHOW FEE TWD 3000/Z0/NR/TCTW25");
    // Shifts of 1 to 6 characters move each blank in the words onto, before and after the row ends
    // in turn.
    for (int shift = 1; shift <= 6; ++shift) {
        QTest::addRow("blanks near the row end, shift %d", shift)
            << QStringLiteral("FCASH/") + QString(shift, u'X') + u'/' + words;
    }
    // 132 characters with no blank must still be split at the row width and read back whole.
    QTest::newRow("no blank at all") << QStringLiteral("TC") + QString(130, u'A');
}

// The ticketing modifiers run over as many rows as they need and read back exactly.
void TestTrainingScreens::modifierRowsReadBackWhole() {
    QFETCH(QString, modifiers);
    // The scenario is built from FareParts with only the modifiers replaced, so any refusal or
    // misreading comes from them.
    Session session(FareScenarioJson([&](FareParts& p) { p.modifiers = modifiers.toLatin1(); }));
    const QString response = session.Entry(QStringLiteral("*FF1"));
    QCOMPARE(ReadModifierText(response), modifiers);
    // Each line stays within the 64-column screen width once the tags are removed.
    for (const QString& line : ResponseLines(CleanScreenText(response)))
        QVERIFY(line.size() <= 64);
}

// The payment screen: the start tag and the amount receivable first, then three form-of-payment
// fields " /F" with the form of payment from column 5, filled with dots.
void TestTrainingScreens::paymentScreenColumns() {
    Session session(QStringLiteral("demo.json"));
    // Fare 2, passenger 1. Its total receivable, 9930, matches that passenger's total on the "*FF"
    // list.
    const QString response = session.Entry(QStringLiteral("*MR2/1"));
    QVERIFY(response.startsWith(QLatin1String("<SOM/>*MR TOTAL AMOUNT RECEIVABLE")));
    // The carriage-return tags are removed first, so the line sizes and the dot runs count screen
    // columns only.
    const QStringList lines =
        ResponseLines(QString(response).remove(QStringLiteral("<CARRIAGE_RETURN/>")));
    QCOMPARE(lines.size(), 4);
    // mid(6) skips the six characters of "<SOM/>" before the entry echo.
    QCOMPARE(lines.at(0).mid(6).simplified(),
             QStringLiteral("*MR TOTAL AMOUNT RECEIVABLE TWD 9930"));
    QStringList fops; // as the worksheet names them
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QString& line = lines.at(n);
        QCOMPARE(Cols(line, 1, 3), QStringLiteral(" /F"));
        QCOMPARE(line.size(), 63);
        // The form of payment starts at column 5. Trailing dots are padding, and an all-dot field
        // is an empty slot that gets no FOP entry.
        QString value = line.mid(4);
        while (value.endsWith(u'.'))
            value.chop(1);
        if (!value.isEmpty())
            fops << QStringLiteral("FOP%1=%2").arg(n).arg(value.trimmed());
    }
    QCOMPARE(fops, QStringList({QStringLiteral("FOP1=CASH")}));
}

void TestTrainingScreens::manualFareScreenColumns_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("entry");
    // Per row: mark | columns 3-29 | fare basis | designator | NVB | NVA | baggage | number.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("fareCalc");
    // Each row string is FareRow::Joined as the worksheet reads it. An X in the first field marks
    // a connection, and " |TPE||||||" is a final destination with no fields.
    auto rows = [](std::initializer_list<const char*> list) {
        QStringList out;
        for (const char* r : list)
            out << QString::fromLatin1(r);
        return out;
    };
    QTest::newRow("surface sector")
        << QStringLiteral("exchange-addcoll.json") << QStringLiteral("*FB1P1")
        << rows({" |TPE CI 753 B 18MAR  0840 OK|BLOWTW||18MAR|18MAR|30K|1",
                 " |SIN        ARNK||||||",
                 " |KUL CI 722 B 25MAR  1250 OK|BLOWTW||25MAR|25MAR|30K|2", " |TPE||||||"})
        << QStringLiteral("TPE CI SIN 288.38/-KUL CI TPE 288.38NUC576.76END ROE31.035");
    QTest::newRow("ticket designator")
        << QStringLiteral("demo.json") << QStringLiteral("*FB2P1")
        << rows({" |TPE CX 465 V 24MAR  1545 OK|VLOWHK|CH25|24MAR|24MAR|20K|1",
                 " |HKG CX 408 V 03APR  2015 OK|VLOWHK|CH25|03APR|03APR|20K|2", " |TPE||||||"})
        << QStringLiteral("TPE CX HKG 118.41CX TPE 118.41NUC236.82END ROE31.035");
    QTest::newRow("connection and a four-digit flight")
        << QStringLiteral("exchange-xfzp.json") << QStringLiteral("*FB1P1")
        << rows({" |TPE BR  18 L 20MAR  2340 OK|LLOWTW||20MAR|20MAR|2PC|1",
                 "X|SFO UA1534 L 21MAR  0905 OK|LLOWTW||21MAR|21MAR|2PC|2", " |LAS||||||"})
        << QStringLiteral("TPE BR X/SFO UA LAS 757.21NUC757.21END ROE31.035");
    QTest::newRow("dates not set")
        << QStringLiteral("exchange-othername.json") << QStringLiteral("*FB2P1")
        << rows({" |TPE CX 463 V 14MAR  0800 OK|VFLXHK||||30K|1",
                 " |HKG CX 420 V 19MAR  1830 OK|VFLXHK||||30K|2", " |TPE||||||"})
        << QStringLiteral("TPE CX HKG 203.00CX TPE 203.00NUC406.00END ROE31.035");
    QTest::newRow("filed by hand without a calculation")
        << QStringLiteral("exchange-nocalc.json") << QStringLiteral("*FB2P1")
        << rows({" |SIN SQ 876 K 15MAR  1545 OK|KSPLSG||||30K|1",
                 " |TPE SQ 877 K 22MAR  0930 OK|KSPLSG||||30K|2", " |SIN||||||"})
        << QString();
    QTest::newRow("segment sold HS")
        << QStringLiteral("estimate.json") << QStringLiteral("*FB1P1")
        << rows({" |TPE MH 367 M 16MAR  1245 HS|MOWMY||16MAR|16MAR|30K|1", " |KUL||||||"})
        << QStringLiteral("TPE MH KUL 399.50NUC399.50END ROE4.305556");
}

// The manual-fare screen at the columns the worksheet reads: the entry first, then the segment
// header, segment rows of full width (X mark in column 1, the segment in 3-29, fare basis and
// designator in 31-45, NVB 47-51, NVA 53-57, baggage 59-61, segment number in 64, ".." for a
// field not set), ARNK in columns 14-17 of a surface row, the final destination as the first row
// that ends early, "FC" and the calculation, ended by the endorsement box and the prompt.
void TestTrainingScreens::manualFareScreenColumns() {
    QFETCH(QString, scenario);
    QFETCH(QString, entry);
    QFETCH(QStringList, rows);
    QFETCH(QString, fareCalc);
    static const QString marker = QStringLiteral("<CARRIAGE_RETURN/>");
    Session session(scenario);
    const QString response = session.Entry(entry);
    QVERIFY2(response.startsWith(QStringLiteral("<SOM/>") + entry + marker), qPrintable(response));
    const QStringList raw = ResponseLines(response);
    // The segment rows follow the "X CTY" header directly, and row i sits at header + 1 + i.
    const qsizetype header = raw.indexOf(LineStartingWith(raw, QStringLiteral("X CTY")));
    QVERIFY(header > 0);
    QCOMPARE(raw.at(header).left(29), QStringLiteral("X CTY CX FLT CL DATE  TIME ST"));

    const ManualFare fare = ReadManualFareScreen(response);
    QStringList read;
    for (const FareRow& row : fare.rows)
        read << row.Joined();
    QCOMPARE(read, rows);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString& row = raw.at(header + 1 + i);
        const FareRow& r = fare.rows.at(i);
        // Rows of a flight fill the screen; the destination and surface rows end early.
        QCOMPARE(row.contains(marker), r.destination || r.surface);
        if (r.destination || r.surface)
            continue;
        QCOMPARE(row.size(), 64);
        const int fields[][2] = {{47, 51}, {53, 57}, {59, 61}};
        for (const auto& f : fields) {
            // A date or baggage field that is blank, or partly dotted, must begin with the ".."
            // that marks a field not set.
            if (Cols(row, f[0], f[1]).trimmed().isEmpty() || Cols(row, f[0], f[1]).contains(u'.'))
                QCOMPARE(Cols(row, f[0], f[0] + 1), QStringLiteral(".."));
        }
    }
    // The "FC" row comes right after the last segment row. The calculation, if any, follows it.
    QCOMPARE(raw.at(header + 1 + rows.size()), QStringLiteral("FC") + marker);
    // Without a calculation the endorsement box follows at once.
    if (fareCalc.isEmpty())
        QVERIFY(raw.at(header + 2 + rows.size()).startsWith(QLatin1String("ENDORSEMENTS<SOM/>")));
    QCOMPARE(fare.fareCalc, fareCalc);
    // The rate is the text after "END ROE", for example "31.035". An empty calculation gives an
    // empty rate.
    QCOMPARE(fare.roe, fareCalc.section(QStringLiteral("END ROE"), 1));
    // "ENDORSEMENTS<SOM/>" alone is 18 characters, so the line must carry the endorsement box
    // beyond it.
    QVERIFY(LineStartingWith(raw, QStringLiteral("ENDORSEMENTS<SOM/>")).size() > 18);
    QCOMPARE(raw.last(), QStringLiteral("<SOM/>"));
}

void TestTrainingScreens::taxScreenColumns_data() {
    QTest::addColumn<QString>("scenario");
    // Empty equivalent fields mean the fare has no equivalent, so the currency columns show "...".
    QTest::addColumn<QString>("fare");      // currency|amount|equivalent currency|amount
    QTest::addColumn<QStringList>("taxes"); // "CODE amount" per slot in use
    auto taxes = [](const QString& text) { return text.split(u','); };
    QTest::newRow("no equivalent") << QStringLiteral("demo.json") << QStringLiteral("TWD|9800||")
                                   << taxes(QStringLiteral("TW 500,YR 1100,HK 490,G3 225,I5 365"));
    QTest::newRow("equivalent") << QStringLiteral("exchange-equiv.json")
                                << QStringLiteral("USD|330.00|TWD|10750")
                                << taxes(QStringLiteral("TW 500,YQ 3400,US 1200"));
    QTest::newRow("every slot used")
        << QStringLiteral("exchange-manytax.json") << QStringLiteral("TWD|58600||")
        << taxes(QStringLiteral("TW 500,YQ 6900,HK 490,G3 225,I5 365,SG 1020,L7 190,OP 130,"
                                "MY 260,D8 40,TS 270,E7 40,G8 60,SW 530,OI 290,BP 310,LI 240,"
                                "JC 390,D5 260,IN 410"));
    QTest::newRow("amounts with decimals")
        << QStringLiteral("estimate.json") << QStringLiteral("MYR|1720.00||")
        << taxes(QStringLiteral("TW 70.00,YQ 150.00"));
}

// The tax screen: the fare row (currency 6-8, amount 10-18, equivalent currency 23-25 or "..."
// when there is none, equivalent amount 27-35), the "TAX " row and five rows of four slots
// (amounts 8-15, 23-30, 38-45, 53-60, codes 17-18, 32-33, 47-48, 62-63; ".." for a free slot).
void TestTrainingScreens::taxScreenColumns() {
    QFETCH(QString, scenario);
    QFETCH(QString, fare);
    QFETCH(QStringList, taxes);
    Session session(scenario);
    // The tax screen is asked for after "*FB1P1" has opened fare 1 for passenger 1. The test
    // relies on that order.
    QVERIFY(session.Entry(QStringLiteral("*FB1P1")).startsWith(QLatin1String("<SOM/>*FB1P1")));
    const QString response = session.Entry(QStringLiteral("*FBTAX"));
    const QStringList raw = ResponseLines(response);
    const QString fareRow = CleanScreenText(LineStartingWith(raw, QStringLiteral("FARE ")));
    const QStringList f = fare.split(u'|');
    QCOMPARE(Cols(fareRow, 6, 8), f.at(0));
    QCOMPARE(Cols(fareRow, 10, 18), f.at(1).rightJustified(9));
    QCOMPARE(Cols(fareRow, 23, 25), f.at(2).isEmpty() ? QStringLiteral("...") : f.at(2));
    if (!f.at(2).isEmpty())
        QCOMPARE(Cols(fareRow, 27, 35), f.at(3).rightJustified(9));

    const qsizetype header = raw.indexOf(LineStartingWith(raw, QStringLiteral("TAX ")));
    QVERIFY(header > raw.indexOf(LineStartingWith(raw, QStringLiteral("FARE "))));
    // Slot s is in row s/4 below the "TAX " row and in group s%4, with the code at 17+15c and the
    // amount at 8+15c. For example, slot 5 is row 2 with its code in columns 32-33.
    for (int slot = 0; slot < 20; ++slot) {
        const QString& row = raw.at(header + 1 + slot / 4);
        QCOMPARE(row.size(), 64);
        const int c = slot % 4;
        // Only used for slots in use. QStringList::value gives an empty string past the end, and
        // the comparison then expects "..".
        const QStringList tax = taxes.value(slot).split(u' ');
        QCOMPARE(Cols(row, 17 + 15 * c, 18 + 15 * c),
                 slot < taxes.size() ? tax.at(0) : QStringLiteral(".."));
        QCOMPARE(Cols(row, 8 + 15 * c, 15 + 15 * c).trimmed(),
                 slot < taxes.size() ? tax.at(1) : QStringLiteral(".."));
    }
    const TaxScreen screen = ReadTaxScreen(response);
    // The fields read back join into the same "currency|amount|equivalent|amount" form as the
    // table, empty fields included.
    QCOMPARE(screen.fareCurrency + u'|' + screen.fare + u'|' + screen.equivCurrency + u'|' +
                 screen.equiv,
             fare);
    QStringList read;
    for (const auto& [code, amount] : screen.taxes)
        read << code + u' ' + amount;
    QCOMPARE(read, taxes);
    QCOMPARE(raw.last(), QStringLiteral("<SOM/>"));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestTrainingScreens)
#include "tst_trainingscreens.moc"
