// "Today's work": the jobs of a day or a range from a real work record, filtered, sorted and
// totalled per currency; the CSV (a table of quoting cases), the PDF and the print read back
// with pdftotext; the customer's summary of an exchange in both shipped languages.
#include "ScriptedPrompts.h"
#include "TestFolder.h"
#include "agency/AgencySender.h"
#include "app/uMain.h"
#include "app/uWorkReport.h"
#include "gui/JobDocuments.h"
#include "host/HostAccess.h"
#include "workrecord/WorkReport.h"
#include "workrecord/WorkStore.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

const QDate kDay(2026, 3, 2);

JobRow Job(JobKind kind, JobOutcome outcome, const QString& time, const QString& ticket,
           const QString& passenger) {
    JobRow row;
    row.kind = kind;
    row.outcome = outcome;
    row.started = QDateTime(kDay, QTime::fromString(time, QStringLiteral("HH:mm")));
    row.ended = row.started.addSecs(120);
    row.host = S("training");
    row.recordLocator = S("Q7DKZ2");
    row.ticket = ticket;
    row.passenger = passenger;
    row.step = kind == JobKind::Exchange ? JobStep::kExchangeEnded : JobStep::kVoidAsked;
    return row;
}

JobRow Exchange(const QString& time, const QString& ticket, const QString& passenger,
                const QString& currency, const QString& total, const QString& fee,
                JobOutcome outcome = JobOutcome::Done) {
    JobRow row = Job(JobKind::Exchange, outcome, time, ticket, passenger);
    row.newTicket = QString::number(ticket.toLongLong() + 43);
    ExchangeFigures& f = row.figures;
    f.currency = currency;
    f.oldFare = S("9800");
    f.newFare = S("12300");
    f.collected = S("2500");
    f.taxesCollected = S("150");
    f.taxCodesCollected = S("YQ 100; TW 50");
    f.taxCodesRefunded = S("XT 150");
    f.taxesRefunded = S("150");
    f.fee = fee;
    f.total = total;
    f.formsOfPayment = S("CASH$1000; CCVI4111111111111111/D1230$1800");
    f.filedFare = S("1");
    return row;
}

// A program folder with the shipped files (the language chosen), an agency line, and a record
// of one day.
struct DayDesk {
    // `server`: the agency server of the settings ([WorkRecord] Server=), none when empty.
    explicit DayDesk(const QString& language = S("EN"), const QString& server = {}) {
        QFile shipped(ShippedDataDir() + S("/vardex.ini"));
        shipped.open(QIODevice::ReadOnly);
        QString settings = QString::fromUtf8(shipped.readAll());
        settings.replace(S("Language=EN"), S("Language=") + language);
        // The agency line of the summaries, the shipped file's empty key given a value.
        settings.replace(QRegularExpression(S("(^|\\n)Agency=[^\\r\\n]*")), S("\\1"));
        settings.replace(S("[System]"), S("[System]\r\nAgency=Formosa Travel, 12 Nanjing E. Rd, "
                                          "Taipei"));
        if (!server.isEmpty())
            settings += S("\r\n[WorkRecord]\r\nServer=") + server + S("\r\n");
        folder.Write(S("vardex.ini"), settings);
        folder.CopyShipped(S("EN.ini"));
        folder.CopyShipped(S("ZH_TW.ini"));
        {
            WorkStore store;
            store.Open(folder.FilePath(S("vardex-work.db")));
            QList<JobRow> rows{
                Job(JobKind::Void, JobOutcome::Done, S("09:05"), S("1602401384756"),
                    S("CHEN/MEIHUA MS")),
                Job(JobKind::Void, JobOutcome::Refused, S("09:10"), S("1602401384757"),
                    S("陳/大文 MR")),
                Exchange(S("10:00"), S("6952401470910"), S("WANG/CHIENMING MR"), S("TWD"),
                         S("2800"), S("300")),
                Exchange(S("11:30"), S("2972401471310"), S("HO/CHIAHUI MS"), S("TWD"), S("-100"),
                         S("0")),
                Exchange(S("12:15"), S("1602401471210"), S("CHAN/KAMING MR"), S("HKD"),
                         S("7776.00"), S("150.50")),
                // Not done: no money moved.
                Exchange(S("13:00"), S("1602401471299"), S("LEE/MAN MR"), S("HKD"), S("99.00"),
                         S("1.00"), JobOutcome::Cancelled),
            };
            JobRow yesterday = Job(JobKind::Revalidation, JobOutcome::Done, S("16:00"),
                                   S("1602401556826"), S("LIN/YU MS"));
            yesterday.started = yesterday.started.addDays(-1);
            rows << yesterday;
            for (JobRow& row : rows)
                store.Insert(row);
        }
        AppContext context;
        context.programFolder = folder.Path();
        context.prompts = &prompts;
        context.host = std::make_unique<NoHost>();
        context.today = kDay;
        main = std::make_unique<TFmMain>(std::move(context));
    }
    TestFolder folder;
    ScriptedPrompts prompts;
    std::unique_ptr<TFmMain> main;
};

// Compatibility forms (a CJK font may map 日 to the radical ⽇, "ff" to a ligature) read as
// the characters they stand for, and blanks single.
QString Plain(const QString& text) {
    return text.normalized(QString::NormalizationForm_KC).simplified();
}

// The text of a PDF as pdftotext reads it, line by line as laid out, in plain form.
QString PdfText(const QString& path) {
    QProcess pdftotext;
    pdftotext.start(S("pdftotext"), {S("-layout"), S("-enc"), S("UTF-8"), path, S("-")});
    if (!pdftotext.waitForFinished(20000) || pdftotext.exitCode() != 0)
        return S("(pdftotext failed: ") + QString::fromUtf8(pdftotext.readAllStandardError()) +
               S(")");
    return Plain(QString::fromUtf8(pdftotext.readAllStandardOutput()));
}

QStringList Column(const QAbstractItemModel& model, ReportColumn column) {
    QStringList cells;
    for (int row = 0; row < model.rowCount(); ++row)
        cells << model.index(row, int(column)).data().toString();
    return cells;
}

} // namespace

class TestWorkReport : public QObject {
    Q_OBJECT
  private slots:
    void csvQuoting_data();
    void csvQuoting();
    void csvFileHasMarkAndLineEnds();
    void dayFilteredAndSorted();
    void totalsPerCurrency();
    void exportsCsvPdfAndPrint();
    void customerSummary_data();
    void customerSummary();
    void openedFromTheRibbon();
    void allDesksWhileUnreachable();
    void agencyStatusOnTheMainWindow();
    void allDesksFromTheServer();
};

void TestWorkReport::csvQuoting_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << S("Q7DKZ2") << S("Q7DKZ2");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("comma") << S("WANG, CHIEN MING") << S("\"WANG, CHIEN MING\"");
    QTest::newRow("quote") << S("ENDORSE \"NONREF\"") << S("\"ENDORSE \"\"NONREF\"\"\"");
    QTest::newRow("only a quote") << S("\"") << S("\"\"\"\"");
    QTest::newRow("line break") << S("FOP 1\nFOP 2") << S("\"FOP 1\nFOP 2\"");
    QTest::newRow("CR LF") << S("a\r\nb") << S("\"a\r\nb\"");
    QTest::newRow("Chinese name") << S("陳/美華 MS") << S("陳/美華 MS");
    QTest::newRow("Chinese with a comma") << S("陳，美華, MS") << S("\"陳，美華, MS\"");
    QTest::newRow("leading blank") << S(" 100") << S("\" 100\"");
    QTest::newRow("semicolon") << S("CASH$1000; CK$500") << S("CASH$1000; CK$500");
}

// Each field alone and between two plain ones: the record reads back as three fields.
void TestWorkReport::csvQuoting() {
    QFETCH(QString, field);
    QFETCH(QString, written);
    QCOMPARE(CsvText({{field}}), written + S("\r\n"));
    QCOMPARE(CsvText({{S("a"), field, S("b")}, {S("c")}}), S("a,") + written + S(",b\r\nc\r\n"));
}

void TestWorkReport::csvFileHasMarkAndLineEnds() {
    TestFolder folder;
    const QString path = folder.FilePath(S("day.csv"));
    QString error;
    QVERIFY(WriteCsv(path, {{S("Passenger"), S("Total")}, {S("陳/美華 MS"), S("2,800")}}, &error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBFPassenger,Total\r\n") +
                                 S("陳/美華 MS").toUtf8() + QByteArray(",\"2,800\"\r\n"));
    // A folder in the way: refused, with the reason.
    QVERIFY(QDir().mkpath(folder.FilePath(S("taken.csv"))));
    QVERIFY(!WriteCsv(folder.FilePath(S("taken.csv")), {{S("x")}}, &error));
    QVERIFY(!error.isEmpty());
}

void TestWorkReport::dayFilteredAndSorted() {
    DayDesk d;
    TFmWorkReport report(*d.main, d.main->WorkRecordStore());
    QAbstractItemModel& model = *report.tbJobs->model();
    // The desk's day: six jobs, yesterday's revalidation not among them.
    QCOMPARE(model.rowCount(), 6);
    QCOMPARE(Column(model, ReportColumn::Started).first(), S("2026-03-02 09:05:00"));
    QCOMPARE(Column(model, ReportColumn::Kind).first(), d.main->MessageText(S("JobVoid")));
    // The range takes it in.
    report.edFrom->setDate(kDay.addDays(-1));
    QCOMPARE(model.rowCount(), 7);
    QCOMPARE(Column(model, ReportColumn::Ticket).first(), S("1602401556826"));
    report.edFrom->setDate(kDay);

    // By kind, by outcome, and both.
    report.cbKind->setCurrentIndex(report.cbKind->findData(S("exchange")));
    QCOMPARE(model.rowCount(), 4);
    report.cbResult->setCurrentIndex(report.cbResult->findData(S("done")));
    QCOMPARE(Column(model, ReportColumn::Ticket),
             (QStringList{S("6952401470910"), S("2972401471310"), S("1602401471210")}));
    QCOMPARE(Column(model, ReportColumn::Outcome).first(), d.main->MessageText(S("OutcomeDone")));
    report.cbKind->setCurrentIndex(0);
    report.cbResult->setCurrentIndex(report.cbResult->findData(S("refused")));
    QCOMPARE(Column(model, ReportColumn::Passenger), QStringList{S("陳/大文 MR")});
    report.cbResult->setCurrentIndex(0);

    // A click on a column's header sorts by it, both ways.
    report.tbJobs->sortByColumn(int(ReportColumn::Passenger), Qt::AscendingOrder);
    QCOMPARE(Column(model, ReportColumn::Passenger).first(), S("CHAN/KAMING MR"));
    report.tbJobs->sortByColumn(int(ReportColumn::Passenger), Qt::DescendingOrder);
    QCOMPARE(Column(model, ReportColumn::Passenger).first(), S("陳/大文 MR"));
    // The export follows the view's order.
    QCOMPARE(report.Table().value(1).value(int(ReportColumn::Passenger)), S("陳/大文 MR"));
    QCOMPARE(report.Table().first().value(int(ReportColumn::Passenger)),
             d.main->MessageText(S("WorkColPassenger")));
}

// The money of the exchanges done, per currency: what the customers paid, what they received,
// the fees; a cancelled exchange moved nothing.
void TestWorkReport::totalsPerCurrency() {
    DayDesk d;
    TFmWorkReport report(*d.main, d.main->WorkRecordStore());
    QCOMPARE(report.Totals(),
             (QList<CurrencyTotals>{{S("HKD"), S("7776.00"), S("0.00"), S("150.50"), 1},
                                    {S("TWD"), S("2800"), S("100"), S("300"), 2}}));
    QCOMPARE(report.lbTotalsText->text(), TotalsLine(*d.main, report.Totals()[0]) + S("\n") +
                                              TotalsLine(*d.main, report.Totals()[1]));
    // Filtered to voids, no money is totalled.
    report.cbKind->setCurrentIndex(report.cbKind->findData(S("void")));
    QCOMPARE(report.Totals(), QList<CurrencyTotals>());
    QCOMPARE(report.lbTotalsText->text(), QString());
}

void TestWorkReport::exportsCsvPdfAndPrint() {
    DayDesk d;
    TFmWorkReport report(*d.main, d.main->WorkRecordStore());
    const QString csv = d.folder.FilePath(S("out/day.csv"));
    QDir().mkpath(d.folder.FilePath(S("out")));
    d.prompts.savePaths << csv;
    report.BtnCsv->click();
    QCOMPARE(d.prompts.Texts(S("Error")), QStringList());
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes);
    QCOMPARE(text.count(S("\r\n")), 7); // the headers and six jobs
    QVERIFY(text.contains(S("\"CASH$1000; CCVI411111XXXXXX1111/D1230$1800\"")) ||
            text.contains(S(",CASH$1000; CCVI411111XXXXXX1111/D1230$1800,")));
    QVERIFY(!text.contains(S("4111111111111111")));

    const QString pdf = d.folder.FilePath(S("out/day.pdf"));
    d.prompts.savePaths << pdf;
    report.BtnPdf->click();
    const QString read = PdfText(pdf);
    for (const QString& expected :
         {S("2026-03-02"), S("6952401470910"), S("1602401471210"), S("WANG/CHIENMING MR"),
          S("陳/大文 MR"), Plain(TotalsLine(*d.main, report.Totals()[0])),
          Plain(TotalsLine(*d.main, report.Totals()[1]))})
        QVERIFY2(read.contains(Plain(expected)),
                 qPrintable(expected + S("\n---\n") + read.left(3000)));

    // Printed on a printer that writes a PDF.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = d.folder.FilePath(S("out/printed.pdf"));
    printer.setOutputFileName(printed);
    report.Print(printer);
    const QString readPrinted = PdfText(printed);
    QVERIFY2(readPrinted.contains(S("2972401471310")), qPrintable(readPrinted.left(2000)));
    QVERIFY2(readPrinted.contains(Plain(TotalsLine(*d.main, report.Totals()[1]))),
             qPrintable(readPrinted.left(2000)));
}

void TestWorkReport::customerSummary_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << S("EN");
    QTest::newRow("Traditional Chinese") << S("ZH_TW");
}

// From an exchange's row of the report: the customer's summary in the program's language, read
// back for its figures.
void TestWorkReport::customerSummary() {
    QFETCH(QString, language);
    DayDesk d(language);
    QCOMPARE(d.main->CurrentLanguage(), language);
    TFmWorkReport report(*d.main, d.main->WorkRecordStore());
    // A void's row has no summary.
    report.tbJobs->setCurrentIndex(report.tbJobs->model()->index(0, 0));
    report.BtnSummary->click();
    QCOMPARE(d.prompts.Texts(S("Information")),
             QStringList{d.main->MessageText(S("WorkChooseExchange"))});

    report.tbJobs->setCurrentIndex(report.tbJobs->model()->index(2, 0));
    const QString pdf = d.folder.FilePath(S("summary.pdf"));
    d.prompts.savePaths << pdf;
    report.BtnSummary->click();
    QCOMPARE(d.prompts.Texts(S("Error")), QStringList());
    const QString read = PdfText(pdf);
    const auto text = [&d](const char* key) { return d.main->MessageText(QLatin1String(key)); };
    const QStringList expectations = {
        S("Formosa Travel, 12 Nanjing E. Rd, Taipei"),
        text("SummaryTitle"),
        text("SummaryBooking") + S(" Q7DKZ2"),
        text("SummaryPassenger") + S(" WANG/CHIENMING MR"),
        text("SummaryOldTicket") + S(" 6952401470910"),
        text("SummaryNewTicket") + S(" 6952401470953"),
        text("SummaryOldFare") + S(" TWD 9800"),
        text("SummaryNewFare") + S(" TWD 12300"),
        text("SummaryFareCollected") + S(" TWD 2500"),
        text("SummaryTaxCollected") + S(" YQ TWD 100"),
        text("SummaryTaxCollected") + S(" TW TWD 50"),
        text("SummaryTaxRefunded") + S(" XT TWD 150"),
        text("SummaryFee") + S(" TWD 300"),
        text("SummaryTotalCollected") + S(" TWD 2800"),
        text("SummaryPayment") + S(" CASH$1000; CCVI411111XXXXXX1111/D1230$1800"),
        text("SummaryDate") + S(" 2026-03-02"),
    };
    for (const QString& expected : expectations)
        QVERIFY2(read.contains(Plain(expected)), qPrintable(expected + S("\n---\n") + read));
    QVERIFY(!read.contains(S("4111111111111111")));
}

void TestWorkReport::openedFromTheRibbon() {
    DayDesk d;
    QStringList captions;
    int rows = -1;
    d.prompts.dialogs << [&](QDialog& dialog) {
        auto& report = static_cast<TFmWorkReport&>(dialog);
        captions << report.windowTitle() << report.BtnCsv->text();
        rows = report.tbJobs->model()->rowCount();
        report.BtnClose->click();
    };
    d.main->AtnWork->trigger();
    QCOMPARE(d.prompts.Texts(S("Dialog")), QStringList{S("FmWorkReport")});
    QCOMPARE(captions, (QStringList{S("Today's work"), S("Export &CSV")}));
    QCOMPARE(rows, 6);
}

// "All desks" while the agency server is not reached: no rows, no totals, the line that says
// since when; "This desk" shows the record again. Without a server there is no choice at all.
void TestWorkReport::allDesksWhileUnreachable() {
    DayDesk d;
    {
        TFmWorkReport report(*d.main, d.main->WorkRecordStore());
        QVERIFY(report.cbDesks->isHidden());
    }
    AgencyOptions options;
    options.workRecordPath = d.main->WorkRecordStore().Path();
    options.server = S("host=127.0.0.1 port=1 dbname=farovia user=desk_a");
    AgencyLink link(options);
    QTRY_COMPARE(int(link.Status().state), int(AgencyStatus::State::Unreachable));
    TFmWorkReport report(*d.main, d.main->WorkRecordStore(), nullptr, &link);
    QVERIFY(!report.cbDesks->isHidden());
    QAbstractItemModel& model = *report.tbJobs->model();
    QCOMPARE(model.rowCount(), 6);
    report.cbDesks->setCurrentIndex(1);
    QVERIFY(report.AllDesks());
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(report.Totals().isEmpty());
    QCOMPARE(report.Table().size(), 1);
    QCOMPARE(report.Table().first().last(), d.main->MessageText(S("WorkColDesk")));
    QVERIFY(!report.lbAgencyText->isHidden());
    QVERIFY2(report.lbAgencyText->text().startsWith(S("agency server unreachable since ") +
                                                    link.Status().since.toString(S("HH:mm"))),
             qPrintable(report.lbAgencyText->text()));
    QVERIFY(!report.BtnSummary->isEnabled());
    report.cbDesks->setCurrentIndex(0);
    QCOMPARE(model.rowCount(), 6);
    QVERIFY(report.lbAgencyText->isHidden());
    QVERIFY(report.BtnSummary->isEnabled());
    QCOMPARE(report.Table().first().size(), kReportColumns);
}

// The main window's one line about the agency server, only when the settings name one; the
// desk's jobs wait.
void TestWorkReport::agencyStatusOnTheMainWindow() {
    {
        DayDesk d;
        QVERIFY(!d.main->findChild<QLabel*>(S("lbAgency")));
    }
    DayDesk d(S("EN"), S("host=127.0.0.1 port=1 dbname=farovia user=desk_a"));
    auto* line = d.main->findChild<QLabel*>(S("lbAgency"));
    QVERIFY(line);
    QTRY_VERIFY2(line->text().startsWith(S("agency server unreachable since ")),
                 qPrintable(line->text()));
    QVERIFY2(line->text().endsWith(S(", 7 jobs waiting")), qPrintable(line->text()));
    // No box, however often it is tried.
    QTest::qWait(300);
    QVERIFY(d.prompts.shown.isEmpty());
}

// "All desks" with the agency server reached: this desk's day (sent by the main window's
// sender) and another desk's job, the desk's name last, filtered and totalled as this desk's.
// Needs the test server (scripts/pg-test-server); skipped without it.
void TestWorkReport::allDesksFromTheServer() {
    const QString server = qEnvironmentVariable("FAROVIA_TEST_PG");
    if (server.isEmpty())
        QSKIP("No test server: FAROVIA_TEST_PG is not set (scripts/pg-test-server)");
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(S("QPSQL"), S("admin"));
        admin.setConnectOptions(qEnvironmentVariable("FAROVIA_TEST_PG_ADMIN"));
        QVERIFY2(admin.open(), qPrintable(admin.lastError().text()));
        QSqlQuery query(admin);
        QVERIFY(query.exec(S("TRUNCATE farovia_jobs")));
        // Another desk's exchange of the day, collected in TWD.
        QVERIFY2(query.exec(S("INSERT INTO farovia_jobs (job_id, desk, revision, kind, day, "
                              "started, outcome, passenger, currency, total, fee) VALUES "
                              "(gen_random_uuid(), 'desk_a', 1, 'exchange', '2026-03-02', "
                              "'2026-03-02 09:30', 'done', 'LIN/YU MS', 'TWD', '500', '0')")),
                 qPrintable(query.lastError().text()));
    }
    QSqlDatabase::removeDatabase(S("admin"));
    DayDesk d(S("EN"), server + S(" user=desk_d"));
    AgencyLink* link = d.main->Agency();
    QVERIFY(link);
    QTRY_VERIFY_WITH_TIMEOUT(
        link->Status().state == AgencyStatus::State::Sending && link->Status().waiting == 0, 10000);
    TFmWorkReport report(*d.main, d.main->WorkRecordStore(), nullptr, link);
    report.cbDesks->setCurrentIndex(1);
    QVERIFY2(report.lbAgencyText->isHidden(), qPrintable(report.lbAgencyText->text()));
    QAbstractItemModel& model = *report.tbJobs->model();
    QCOMPARE(model.rowCount(), 7);
    QCOMPARE(Column(model, ReportColumn::Passenger).value(2), S("LIN/YU MS"));
    QCOMPARE(model.index(2, kReportColumns).data().toString(), S("desk_a"));
    QCOMPARE(model.index(0, kReportColumns).data().toString(), S("desk_d"));
    QCOMPARE(model.headerData(kReportColumns, Qt::Horizontal).toString(),
             d.main->MessageText(S("WorkColDesk")));
    // The same filters and totals: this desk's TWD and the other desk's exchange.
    report.cbKind->setCurrentIndex(report.cbKind->findData(S("exchange")));
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(report.Totals().value(1),
             (CurrencyTotals{S("TWD"), S("3300"), S("100"), S("300"), 3}));
    const QList<QStringList> table = report.Table();
    QCOMPARE(table.size(), 6);
    QCOMPARE(table.first().last(), d.main->MessageText(S("WorkColDesk")));
    QCOMPARE(table.value(1).last(), S("desk_a"));
}

QTEST_MAIN(TestWorkReport)
#include "tst_workreport.moc"
