// Each flow's rows in the work record, on a real file beside the program: written before the
// host is asked, again at each step that commits something, ended with the host's word. On the
// training host and on the replay host.
#include "TestWindow.h"
#include "app/uLog.h"
#include "app/uMain.h"
#include "exchange/ExchangeOutcome.h"
#include "exchange/ui/TaxGrid.h"
#include "exchange/ui/uExchange.h"
#include "exchange/ui/uExchangeConfirm.h"
#include "exchange/ui/uExchangeConfirmR.h"
#include "gui/ExMemTable.h"
#include "gui/ExStdCtrls.h"
#include "revalidate/ui/uRevalidate.h"
#include "void/ui/uVoid.h"
#include "void/ui/uVoidNoPnr.h"
#include "workrecord/WorkStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QtTest>

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

const QDate kToday(2026, 3, 2);

// Every row of the window's record, oldest first.
QList<JobRow> Rows(TFmMain& main) {
    return main.WorkRecordStore().Jobs(QDate(2000, 1, 1), QDate(2100, 1, 1));
}

// A row as "kind outcome step ticket passenger booking host hostLine".
QString Brief(const JobRow& row) {
    return QStringList{JobKindName(row.kind), JobOutcomeName(row.outcome), row.step, row.ticket,
                       row.passenger,         row.recordLocator,           row.host, row.hostLine}
        .join(u'|');
}

QStringList Briefs(const QList<JobRow>& rows) {
    QStringList briefs;
    for (const JobRow& row : rows)
        briefs << Brief(row);
    return briefs;
}

// The text of a PDF as pdftotext lays it out, compatibility forms plain, blanks single.
QString PdfText(const QString& path) {
    QProcess pdftotext;
    pdftotext.start(S("pdftotext"), {S("-layout"), S("-enc"), S("UTF-8"), path, S("-")});
    if (!pdftotext.waitForFinished(20000) || pdftotext.exitCode() != 0)
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC)
        .simplified();
}

QString Raw(const QString& line) {
    return S("<SOM/>") + line + S("<CARRIAGE_RETURN/>");
}

} // namespace

class TestWorkRecordFlows : public QObject {
    Q_OBJECT
  private slots:
    void voidsOnTheTrainingHost();
    void voidByNumberRefusedOnTheReplayHost();
    void revalidationPerCoupon();
    void exchangeRowAfterEachStep();
    void exchangeLeftInTheWorksheet();
    void rollbackOnTheReplayHost();
    void lockedRecordTellsOnce();
};

// The demo booking: the first ticket voids with "TRV/", the second only with "TRVE/"; each its
// own row, written before the host was asked and ended done.
void TestWorkRecordFlows::voidsOnTheTrainingHost() {
    TestWindow w(TrainingHostFor(S("demo.json"), kToday), S("[System]\r\nLanguage=EN\r\n"), {},
                 kToday);
    w.main->LoadPnrTickets();
    QStringList rowsWhileAsked;
    w.prompts.answers << true;
    w.prompts.dialogs << [&](QDialog& d) {
        auto& dialog = dynamic_cast<TFmVoid&>(d);
        for (int i = 0; i < 2; ++i)
            dialog.ListView->topLevelItem(i)->setCheckState(TFmVoid::ColCheck, Qt::Checked);
        dialog.BtnOk->click();
    };
    w.main->BtnVoidClick();

    const QList<JobRow> rows = Rows(*w.main);
    QCOMPARE(
        Briefs(rows),
        (QStringList{S("void|done|void-asked|1602401384756|CHEN/MEIHUA MS|Q7DKZ2|training|"),
                     S("void|done|void-asked|1602401384757|LIN/CHIHHAO MR|Q7DKZ2|training|")}));
    for (const JobRow& row : rows) {
        QVERIFY(row.started.isValid());
        QVERIFY(row.ended >= row.started);
    }
}

// A ticket number the host does not know, on a replay of an agent's log: one row, refused with
// the host's first line, the passenger unknown.
void TestWorkRecordFlows::voidByNumberRefusedOnTheReplayHost() {
    const QString number = S("1602401399999");
    QStringList transcript = Step(S("TRV/") + number, {Raw(S("TICKET NUMBER NOT FOUND"))});
    transcript += Step(S("TRVE/") + number, {Raw(S("TKT NBR NOT FOUND - CHECK NUMBER"))});
    ReplayWindow w(transcript, {}, {});
    w.prompts.answers << true;
    w.prompts.dialogs << [&](QDialog& d) {
        auto& dialog = dynamic_cast<TFmVoidNoPNR&>(d);
        dialog.EdNo->setText(number);
        dialog.BtnOk->click();
    };
    w.main->BtnVoidClick();
    QCOMPARE(w.host->Mismatch(), QString());
    QCOMPARE(Briefs(Rows(*w.main)),
             QStringList{S("void-by-number|refused|void-asked|1602401399999|||replay|TKT NBR NOT "
                           "FOUND - CHECK NUMBER")});
}

// A row per coupon, under the booklet's own number, with the dates given.
void TestWorkRecordFlows::revalidationPerCoupon() {
    TestWindow w(TrainingHostFor(S("conjunction.json"), QDate(2025, 3, 10)),
                 S("[System]\r\nLanguage=EN\r\n"), {});
    w.main->LoadPnrTickets();
    const auto set = [](TFmReValidate& dialog, int row, const char* field, const QVariant& value,
                        int role) {
        const QModelIndex cell = dialog.gdSegment->model()->index(
            row, dialog.tbSegment->FindFieldIndex(QLatin1String(field)));
        return dialog.gdSegment->model()->setData(cell, value, role);
    };
    w.prompts.dialogs << [&](QDialog& d) {
        auto& dialog = static_cast<TFmReValidate&>(d);
        QVERIFY(set(dialog, 0, "isSel", Qt::Checked, Qt::CheckStateRole));
        QVERIFY(set(dialog, 0, "NVB", S("30MAR"), Qt::EditRole));
        QVERIFY(set(dialog, 0, "NVA", S("30APR"), Qt::EditRole));
        QVERIFY(set(dialog, 6, "isSel", Qt::Checked, Qt::CheckStateRole));
        QVERIFY(set(dialog, 6, "SegmentNumber", S("6"), Qt::EditRole));
        QVERIFY(set(dialog, 6, "NVA", S("26MAY"), Qt::EditRole));
        dialog.cbConfirm->click();
        dialog.BtnOk->click();
    };
    w.main->BtnRevalidateClick();
    const QList<JobRow> rows = Rows(*w.main);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].ticket, S("1602401556826"));
    QCOMPARE(rows[0].coupons, S("1"));
    QCOMPARE(rows[0].detail, S("S1 NVB 30MAR NVA 30APR"));
    QCOMPARE(rows[1].ticket, S("1602401556827"));
    QCOMPARE(rows[1].detail, S("S6 NVA 26MAY"));
    for (const JobRow& row : rows) {
        QCOMPARE(row.kind, JobKind::Revalidation);
        QCOMPARE(row.outcome, JobOutcome::Done);
        QCOMPARE(row.step, JobStep::kRevalidationAsked);
    }
}

// An exchange with a collection paid two ways: the row as each step leaves it.
void TestWorkRecordFlows::exchangeRowAfterEachStep() {
    QFile shipped(ShippedDataDir() + S("/vardex.ini"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    TestWindow w(TrainingHostFor(S("exchange-twofop.json"), kToday),
                 QString::fromUtf8(shipped.readAll()), {});
    w.main->LoadCountryProfile();
    w.main->LoadPnrTickets();
    const QString old = S("6952401470910");
    for (int i = 0; i < w.main->cbTickets->count(); ++i) {
        if (w.main->cbTickets->itemData(i).toStringList().value(0) == old)
            w.main->SelectTicket(i);
    }
    w.main->cbTicketsChange();

    QList<JobRow> atOpening, afterFiling, beforeOk, afterOk;
    QStringList sheet; // collected, refunded, new taxes, refunded taxes, fee
    QString customer;  // what the worksheet says the customer pays
    w.prompts.dialogs << [&](QDialog& d) {
        auto& s = static_cast<TFmExchange&>(d);
        atOpening = Rows(*w.main);
        s.cbFare->setCurrentIndex(0);
        emit s.cbFare->activated(0);
        s.edFee->setText(S("300"));
        customer = s.lbCustomer->text();
        sheet = QStringList{s.edColl->text(), s.edRefund->text(), s.edAddTax->text(),
                            s.edTotalRefoundTax->text(), s.edFee->text()};
        s.cbAgree->click();
        s.BtnOk1->click();
        afterFiling = Rows(*w.main);
    };
    w.prompts.dialogs << [&](QDialog& d) {
        auto& c = static_cast<TFmExchangeConfirm&>(d);
        c.FirstLoadTimer->stop();
        c.LoadExchangeScreen();
        beforeOk = Rows(*w.main);
        if (!c.Chk_FOP->isChecked())
            c.Chk_FOP->click();
        c.edFOP1->setText(S("CASH$1000"));
        // The fee is collected with the fare difference.
        c.edFOP2->setText(S("CCVI4111111111111111/D1230$1800"));
        c.BtnOk->click();
        afterOk = Rows(*w.main);
    };
    // The customer's summary from the result view, with the new ticket it found.
    const QString summary = w.folder.FilePath(S("summary.pdf"));
    w.prompts.savePaths << summary;
    w.prompts.dialogs << [&](QDialog& d) {
        auto& v = static_cast<TFmExchangeResultView&>(d);
        v.DeferredFirstLoad();
        v.BtnSummaryPdf->click();
        v.BtnOK->click();
    };
    w.prompts.answers << false;
    w.main->BtnExchangeClick();
    QCOMPARE(w.prompts.unscripted, QStringList());
    const QString read = PdfText(summary);
    const auto text = [&w](const char* key) { return w.main->MessageText(QLatin1String(key)); };
    const QStringList lines{text("SummaryOldTicket") + S(" 6952401470910"),
                            text("SummaryNewTicket") + S(" 6952401470999"),
                            text("SummaryPassenger") + S(" WANG/CHIENMING MR"),
                            text("SummaryFee") + S(" TWD 300"),
                            text("SummaryTotalCollected") + S(" TWD 2800"),
                            text("SummaryPayment") +
                                S(" CASH$1000; CCVI411111XXXXXX1111/D1230$1800")};
    for (const QString& line : lines)
        QVERIFY2(read.contains(line), qPrintable(line + S("\n---\n") + read));

    const QString head = S("exchange|in-progress|");
    QCOMPARE(Briefs(atOpening), QStringList{head + S("started|6952401470910|WANG/CHIENMING MR|") +
                                            w.main->Selection().RecordLocator + S("|training|")});
    QCOMPARE(afterFiling.size(), 1);
    QCOMPARE(afterFiling[0].outcome, JobOutcome::InProgress);
    QCOMPARE(afterFiling[0].step, JobStep::kFareSaved);
    // The figures as the worksheet showed them when the fare was filed.
    const ExchangeFigures& f = afterFiling[0].figures;
    QCOMPARE(f.currency, S("TWD"));
    QCOMPARE((QStringList{f.collected, f.refunded, f.taxesCollected, f.taxesRefunded, f.fee}),
             sheet);
    QCOMPARE(f.total, QString::number(sheet[0].toInt() + sheet[2].toInt() - sheet[1].toInt() -
                                      sheet[3].toInt() + 300));
    QCOMPARE(f.filedFare, S("1"));
    QCOMPARE(beforeOk.size(), 1);
    QCOMPARE(beforeOk[0].step, JobStep::kFareSaved); // the preview commits nothing
    QCOMPARE(afterOk.size(), 1);
    QCOMPARE(afterOk[0].outcome, JobOutcome::Done);
    QCOMPARE(afterOk[0].step, JobStep::kExchangeEnded);
    QVERIFY(afterOk[0].ended.isValid());
    QCOMPARE(afterOk[0].figures.formsOfPayment, S("CASH$1000; CCVI411111XXXXXX1111/D1230$1800"));
    QCOMPARE(ReadExchangeMoney(afterOk[0].figures.hostMoneyLine),
             (ExchangeMoney{ExchangeMoney::Kind::Collected, S("TWD"), S("2800")}));
    QCOMPARE(afterOk[0].figures.total, S("2800"));
    // The worksheet said so beside its totals, the fee in.
    QCOMPARE(customer, w.main->MessageText(S("CustomerPays")).arg(S("TWD"), S("2800")));
    // The result view found the new ticket; the row keeps it.
    const QList<JobRow> last = Rows(*w.main);
    QCOMPARE(last.size(), 1);
    QCOMPARE(last[0].newTicket, S("6952401470999"));
}

// The worksheet left without a filing: one row, cancelled where it started.
void TestWorkRecordFlows::exchangeLeftInTheWorksheet() {
    TestWindow w(TrainingHostFor(S("exchange-even.json"), kToday), {}, {});
    w.main->LoadCountryProfile();
    w.main->LoadPnrTickets();
    w.prompts.dialogs << [](QDialog& d) { d.reject(); };
    w.main->BtnExchangeClick();
    const QList<JobRow> rows = Rows(*w.main);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].kind, JobKind::Exchange);
    QCOMPARE(rows[0].outcome, JobOutcome::Cancelled);
    QCOMPARE(rows[0].step, JobStep::kStarted);
    QVERIFY(rows[0].ended.isValid());
}

// The rollback's four entries, the end refused: the host's first line is kept.
void TestWorkRecordFlows::rollbackOnTheReplayHost() {
    QStringList transcript;
    for (const char* entry : {"FXALL", "FQCCA", "R.R+ER"})
        transcript += Step(QLatin1String(entry), {Raw(S("OK"))});
    transcript += Step(S("ER"), {Raw(S("UNABLE - SIMULTANEOUS CHANGES TO PNR"))});
    ReplayWindow w(transcript, {}, {});
    w.main->BtnRollBackClick();
    QCOMPARE(w.host->Mismatch(), QString());
    QCOMPARE(Briefs(Rows(*w.main)),
             QStringList{S("rollback|refused|rollback-asked||||replay|UNABLE - SIMULTANEOUS "
                           "CHANGES TO PNR")});
}

// Another program holds the record: both voids are done all the same, the agent is told once,
// and the log keeps every entry and a line for each step the record missed.
void TestWorkRecordFlows::lockedRecordTellsOnce() {
    TestWindow w(TrainingHostFor(S("demo.json"), kToday), S("[System]\r\nLanguage=EN\r\n"), {},
                 kToday);
    w.main->LoadPnrTickets();
    const QString path = w.folder.FilePath(S("vardex-work.db"));
    QCOMPARE(w.main->WorkRecordStore().Path(), path);
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(S("QSQLITE"), S("other"));
        other.setDatabaseName(path);
        QVERIFY(other.open());
        QSqlQuery lock(other);
        QVERIFY(lock.exec(S("BEGIN EXCLUSIVE")));
        w.prompts.answers << true;
        w.prompts.dialogs << [&](QDialog& d) {
            auto& dialog = dynamic_cast<TFmVoid&>(d);
            for (int i = 0; i < 2; ++i)
                dialog.ListView->topLevelItem(i)->setCheckState(TFmVoid::ColCheck, Qt::Checked);
            dialog.BtnOk->click();
        };
        w.main->BtnVoidClick();
        QVERIFY(lock.exec(S("ROLLBACK")));
    }
    QSqlDatabase::removeDatabase(S("other"));
    const QStringList warnings = w.prompts.Texts(S("Warning"));
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings[0].startsWith(S("The work record ") + path + S(" cannot be written")),
             qPrintable(warnings[0]));
    QVERIFY(w.LoggedEntries().contains(S("TRV/1602401384756")));
    QVERIFY(w.LoggedEntries().contains(S("TRVE/1602401384757")));
    QStringList missed;
    for (const QString& line : w.main->FmLog()->Lines()) {
        if (line.startsWith(S("錯誤> The work record did not take this step")))
            missed << line;
    }
    QCOMPARE(missed.size(), 4); // each void's start and end
    QVERIFY(missed[3].endsWith(S("void Q7DKZ2 1602401384757 void-asked done")));
    QCOMPARE(Rows(*w.main).size(), 0);
    // Free again, the next job is recorded without another word.
    w.main->BtnRollBackClick();
    QCOMPARE(Rows(*w.main).size(), 1);
    QCOMPARE(w.prompts.Texts(S("Warning")).size(), 1);
}

QTEST_MAIN(TestWorkRecordFlows)
#include "tst_workrecord_flows.moc"
