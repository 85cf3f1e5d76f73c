// The training host's screens, read back at the columns the program reads them.
#include "TrainingFixtures.h"

#include "host/training/TrainingScenario.h"
#include "host/training/TrainingScreens.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QStringList kShippedScenarios = {
    QStringLiteral("demo.json"),     QStringLiteral("single.json"),
    QStringLiteral("estimate.json"), QStringLiteral("conjunction.json"),
    QStringLiteral("long.json"),     QStringLiteral("nopnr.json"),
    QStringLiteral("infant.json"),   QStringLiteral("tenseg.json"),
    QStringLiteral("signedout.json")};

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

using TaxList = QList<QPair<QString, QString>>;

// The taxes of a ticket display read as the exchange worksheet reads them: the three boxes of
// the fare row and, when a box holds "XT", the taxes itemised after "XT " in the fare
// calculation (its first row and up to five further rows of full width).
TaxList ReadTaxes(const QStringList& lines) {
    TaxList taxes;
    bool xt = false;
    QString currency;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.startsWith(QLatin1String("FARE "))) {
            currency = Cols(line, 6, 8).trimmed();
            const QString equiv = lines.value(i + 2);
            if (equiv.startsWith(QLatin1String("EQUIV ")))
                currency = Cols(equiv, 7, 9).trimmed();
            if (currency.isEmpty())
                currency = Cols(lines.value(i + 1), 7, 9);
            const int boxes[][3] = {{23, 30, 31}, {38, 45, 46}, {53, 60, 61}};
            for (const auto& box : boxes) {
                const QString code = Cols(line, box[2], box[2] + 1);
                if (code == QLatin1String("XT"))
                    xt = true;
                else if (!code.trimmed().isEmpty())
                    taxes.append({code, Cols(line, box[0], box[1]).trimmed()});
            }
            continue;
        }
        if (!xt ||
            !(line.contains(QLatin1String("END ROE")) || line.contains(QLatin1String(" XT "))))
            continue;
        QString calc = line.left(51);
        for (qsizetype j = i + 1; j < lines.size() && j <= i + 5; ++j) {
            if (lines.at(j).size() != 64 || lines.at(j).startsWith(QLatin1String("RLOC")))
                break;
            calc += lines.at(j).left(51);
        }
        const qsizetype at = calc.indexOf(QLatin1String("XT "));
        if (at < 0)
            continue;
        const QString items = calc.mid(at + 3).trimmed();
        if (!items.isEmpty() && items.at(0).isDigit()) {
            QString amount;
            for (qsizetype k = 0; k < items.size() && items.at(k) != u' ';) {
                if (items.at(k).isDigit() || items.at(k) == u'.') {
                    amount += items.at(k++);
                } else {
                    taxes.append({items.mid(k, 2), amount});
                    amount.clear();
                    k += 2;
                }
            }
        } else {
            for (const QString& item : items.split(u' ', Qt::SkipEmptyParts)) {
                if (item.startsWith(QLatin1String("PD")))
                    taxes.append({item.right(2), item.mid(2, item.size() - 4)});
                else if (item.left(3) == currency)
                    taxes.append({item.right(2), item.mid(3, item.size() - 5)});
            }
        }
        break;
    }
    return taxes;
}

// A coupon of the scenario file as the display must show it: board and off points, status.
struct ExpectedCoupon {
    QString cityPair;
    QString status;
};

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
    RecordingUi ui;
    HostConversation conversation(ui);
    conversation.SetHost(std::make_unique<ScriptedHost>(pages));
    return conversation.HostEntry(QStringLiteral("*TE/1"), true);
}

} // namespace

class TestTrainingScreens : public QObject {
    Q_OBJECT

  private slots:
    void shippedScenariosLoad_data();
    void shippedScenariosLoad();
    void unusableScenarioFilesAreRefused_data();
    void unusableScenarioFilesAreRefused();
    void ticketDisplayColumns();
    void everyTicketDisplayReadsBack_data();
    void everyTicketDisplayReadsBack();
    void pnrDisplayColumns();
    void ticketListColumns();
    void pagesJoinBackThroughTheConversation_data();
    void pagesJoinBackThroughTheConversation();
    void longDisplayIsPaged();
};

void TestTrainingScreens::shippedScenariosLoad_data() {
    QTest::addColumn<QString>("name");
    for (const QString& name : AllScenarios())
        QTest::newRow(qPrintable(name)) << name;
}

void TestTrainingScreens::shippedScenariosLoad() {
    QFETCH(QString, name);
    QString failure;
    try {
        const auto host = TrainingHost::FromFile(ScenarioPath(name), kToday);
        QVERIFY(host->TrainingLabel().startsWith(QLatin1String("TRAINING: ")));
        QVERIFY(host->TrainingLabel().size() > 10);
    } catch (const HostError& e) {
        failure = e.message();
    }
    QCOMPARE(failure, QString());
}

void TestTrainingScreens::unusableScenarioFilesAreRefused_data() {
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("expected");   // part of the error's message

    const QByteArray ticket =
        R"({"number":"%1","name":"WU/JIAHAO MR","issued":"TODAY","coupons":[{"carrier":"BR",
        "flight":"205","class":"K","date":"TODAY+3","board":"TPE","off":"BKK","time":"0720",
        "fareBasis":"%2"}],"fare":{"currency":"TWD","amount":"100"},"fareCalc":"%3"})";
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
    QTest::newRow("short ticket number")
        << scenario("297240111882", "KLOWTW", "TPE BR BKK 1.00NUC1.00END ROE1.0")
        << QStringLiteral("\"number\"");
    QTest::newRow("double hyphen")
        << scenario("2972401118823", "KLOW--TW", "TPE BR BKK 1.00NUC1.00END ROE1.0")
        << QStringLiteral("\"--\"");
    QTest::newRow("fare calculation without rate")
        << scenario("2972401118823", "KLOWTW", "TPE BR BKK 1.00NUC1.00")
        << QStringLiteral("END ROE");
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
}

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

void TestTrainingScreens::ticketDisplayColumns() {
    Session session(QStringLiteral("demo.json"));
    const QString response = session.Entry(QStringLiteral("*TE/1602401384756"));
    // The ticket list reads the raw response: no tag before the header's columns.
    QVERIFY(response.startsWith(QLatin1String("TKT:")));
    const QStringList lines = ResponseLines(CleanScreenText(response));
    QCOMPARE(lines.size(), 17);

    const QString header = lines.at(0);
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
    QCOMPARE(lines.at(14) + lines.at(15).left(51).trimmed(),
             QStringLiteral("TPE CX HKG 143.38CX TPE 143.38NUC286.76END ROE31.035 XT "
                            "490HK225G3365I5"));
    QCOMPARE(lines.at(16), QStringLiteral("RLOC 1G Q7DKZ2    CX ZX8T9P").leftJustified(64));
}

void TestTrainingScreens::everyTicketDisplayReadsBack_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QJsonObject>("ticket");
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
    QCOMPARE(Cols(lines.at(0), 6, 20).remove(u' '), number);
    QCOMPARE(ColsFrom(lines.at(0), 32).trimmed(), ticket.value(QLatin1String("name")).toString());

    const QList<ExpectedCoupon> expected = CouponsOf(ScenarioJson(scenario), ticket);
    QList<ExpectedCoupon> shown;
    QString marker;
    qsizetype end = -1;
    for (qsizetype i = 4; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line == QLatin1String(" ")) {
            end = i;
            break;
        }
        if (Cols(line, 1, 2) == QLatin1String("__") && Cols(line, 6, 7) == QLatin1String("__")) {
            // The marker's digits are the last digits of the next booklet's number.
            const qsizetype booklet = shown.size() / 4;
            QCOMPARE(shown.size() % 4, 0);
            QCOMPARE(Cols(line, 3, 5), QString::number(number.toLongLong() + booklet).right(3));
            QCOMPARE(line.size(), 7);
            continue;
        }
        if (Cols(line, 61, 63) == QLatin1String("CPN") || Cols(line, 4, 7).trimmed().isEmpty())
            continue;
        QCOMPARE(Cols(line, 1, 3), QStringLiteral("   "));
        QCOMPARE(Cols(line, 8, 8), QStringLiteral(" "));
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
        if (Cols(line, 1, 1) == QLatin1String(" ") && Cols(line, 3, 4) == QLatin1String(". "))
            segments << Cols(line, 2, 2) + u'|' + Cols(line, 5, 6) + u'|' + Cols(line, 8, 11) +
                            u'|' + Cols(line, 16, 20) + u'|' + Cols(line, 22, 27);
    }
    QCOMPARE(segments, QStringList({QStringLiteral("1|CX| 465|24MAR|TPEHKG"),
                                    QStringLiteral("2|CX| 408|03APR|HKGTPE")}));
    QVERIFY(demo.Entry(QStringLiteral("*R")).contains(QLatin1String("*HTE")));

    // Segments from 10 on carry their number in columns 1-2.
    Session tenseg(QStringLiteral("tenseg.json"));
    const QStringList lines = ResponseLines(tenseg.Entry(QStringLiteral("*R")));
    QStringList numbers;
    for (const QString& line : lines) {
        const QString digit = Cols(line, 2, 2);
        if (Cols(line, 3, 4) == QLatin1String(". ") && !digit.isEmpty() && digit.at(0).isDigit())
            numbers << Cols(line, 1, 2) + u'|' + Cols(line, 22, 27);
    }
    QCOMPARE(numbers.size(), 12);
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
    QCOMPARE(response, single.Entry(QStringLiteral("*TE/6952401118823")));
}

void TestTrainingScreens::pagesJoinBackThroughTheConversation_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("pages");
    auto numbered = [](int count) {
        QStringList rows;
        for (int i = 0; i < count; ++i)
            rows << QStringLiteral("ROW %1<CARRIAGE_RETURN/>").arg(i);
        return rows;
    };
    const QString blank = QStringLiteral(" <CARRIAGE_RETURN/>");
    QTest::newRow("one full page") << numbered(20) << 1;
    QTest::newRow("one row more") << numbered(21) << 2;
    QTest::newRow("three pages") << numbered(50) << 3;
    QStringList blankAtBreak = numbered(30);
    blankAtBreak[1] = blank;
    blankAtBreak[19] = blank; // would open the second page's new text
    QTest::newRow("repeated row at the break") << blankAtBreak << 2;
    QStringList runAtBreak = numbered(40);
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
    const QList<QStringList> cut = training::Paginate(rows);
    QCOMPARE(cut.size(), pages);
    qsizetype shown = 0;
    for (qsizetype p = 0; p < cut.size(); ++p) {
        const QStringList& page = cut.at(p);
        QVERIFY(page.size() <= training::kPageLines);
        QCOMPARE(page.last() == kContinuationLine, p + 1 < cut.size());
        if (p > 0) {
            // A further page repeats the last two rows of the previous one.
            const QStringList previous = cut.at(p - 1);
            QCOMPARE(page.mid(0, 2), previous.mid(previous.size() - 3, 2));
        }
        shown += page.size() - (p > 0 ? 2 : 0) - (page.last() == kContinuationLine ? 1 : 0);
    }
    QCOMPARE(shown, rows.size());
    QCOMPARE(Through(cut), Joined(rows));
}

void TestTrainingScreens::longDisplayIsPaged() {
    Session session(QStringLiteral("long.json"));
    const QString entry = QStringLiteral("*TE/2972401600598");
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

QTEST_GUILESS_MAIN(TestTrainingScreens)
#include "tst_trainingscreens.moc"
