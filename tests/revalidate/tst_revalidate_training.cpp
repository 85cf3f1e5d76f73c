// Revalidation from start to end against the training host: the conjunction ticket's coupons get
// new dates (one of them a rebooked flight), and the ticket view shows them afterwards.
#include "TestWindow.h"
#include "app/uMain.h"
#include "core/ScreenText.h"
#include "gui/ExMemTable.h"
#include "gui/ExStdCtrls.h"
#include "host/training/TrainingHost.h"
#include "revalidate/ui/uRevalidate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The host's date: segment 1 flies 20 days later (30MAR), segment 6 47 days later (26APR).
const QDate kToday(2025, 3, 10);

bool Set(TFmReValidate& dialog, int row, const QString& field, const QVariant& value, int role) {
    const QModelIndex cell =
        dialog.gdSegment->model()->index(row, dialog.tbSegment->FindFieldIndex(field));
    return dialog.gdSegment->model()->setData(cell, value, role);
}

// The display row after the coupon row whose columns 21-32 read dateAndCities.
QString RowAfter(const QStringList& lines, const QString& dateAndCities) {
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (Cols(lines[i], 21, 32) == dateAndCities)
            return lines[i + 1];
    }
    return {};
}

} // namespace

class TestRevalidateTraining : public QObject {
    Q_OBJECT
  private slots:
    void revalidatesTwoCouponsOfTheConjunctionTicket();
};

void TestRevalidateTraining::revalidatesTwoCouponsOfTheConjunctionTicket() {
    TestWindow window(TrainingHostFor(QStringLiteral("conjunction.json"), kToday),
                      QStringLiteral("[System]\r\nLanguage=EN\r\nCountry=HK\r\n[Country]\r\n"
                                     "HK=Hong Kong\r\n[HK]\r\nIsFlightInfo=1\r\n"),
                      {});
    ScriptedPrompts& prompts = window.prompts;
    TFmMain& main = *window.main;
    main.LoadCountryProfile();
    main.LoadPnrTickets();
    QCOMPARE(main.cbTickets->count(), 1);
    QCOMPARE(main.Selection().SelectedTicketNo, QStringLiteral("1602401556826"));

    QStringList segments;
    QString title;
    prompts.dialogs << [&](QDialog& d) {
        auto& dialog = static_cast<TFmReValidate&>(d);
        title = dialog.windowTitle();
        for (int row = 0; row < dialog.tbSegment->RecordCount(); ++row)
            segments << dialog.tbSegment->TextAt(row, QStringLiteral("SegmentNumber"));
        // Coupon 1 keeps its flight with new dates; coupon 2 of the second booklet moves to
        // the rebooked segment 6, which the agent types.
        QVERIFY(Set(dialog, 0, QStringLiteral("isSel"), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(Set(dialog, 0, QStringLiteral("NVB"), QStringLiteral("30MAR"), Qt::EditRole));
        QVERIFY(Set(dialog, 0, QStringLiteral("NVA"), QStringLiteral("30APR"), Qt::EditRole));
        QVERIFY(Set(dialog, 6, QStringLiteral("isSel"), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(Set(dialog, 6, QStringLiteral("SegmentNumber"), QStringLiteral("6"), Qt::EditRole));
        QVERIFY(Set(dialog, 6, QStringLiteral("NVB"), QStringLiteral("26APR"), Qt::EditRole));
        QVERIFY(Set(dialog, 6, QStringLiteral("NVA"), QStringLiteral("26MAY"), Qt::EditRole));
        dialog.cbConfirm->click();
        dialog.BtnOk->click();
    };
    main.BtnRevalidateClick();

    QCOMPARE(title, QStringLiteral("ETicket Revalidate"));
    QCOMPARE(segments, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                    QStringLiteral("4"), QStringLiteral("__827__"),
                                    QStringLiteral("5"), QString()}));
    QCOMPARE(prompts.Texts(QStringLiteral("Error")), QStringList{});
    QCOMPARE(prompts.Texts(QStringLiteral("Information")),
             QStringList{QStringLiteral("S1:CX  400  Q  30MAR HKGTPE  0820:Revalidated.\r\n\r\n"
                                        "S6:CX  716  Q  24APR SINHKG  1245:Revalidated.\r\n\r\n")});

    // The dialog closed with OK and the ticket view shows the ticket again, with the new dates
    // under both coupons and the rebooked flight on the second booklet's coupon 2.
    const QStringList view = ResponseLines(main.TicketScreen->toPlainText());
    QVERIFY(!view.isEmpty());
    QVERIFY(view.first().startsWith(QLatin1String("TKT: 160 2401 556826")));
    const QString validity1 = RowAfter(view, QStringLiteral("30MAR HKGTPE"));
    QCOMPARE(Cols(validity1, 43, 50), QStringLiteral("NVB30MAR"));
    QCOMPARE(Cols(validity1, 52, 59), QStringLiteral("NVA30APR"));
    const QString validity6 = RowAfter(view, QStringLiteral("26APR SINHKG"));
    QCOMPARE(Cols(validity6, 43, 50), QStringLiteral("NVB26APR"));
    QCOMPARE(Cols(validity6, 52, 59), QStringLiteral("NVA26MAY"));
    QVERIFY(
        main.TicketScreen->toPlainText().contains(QLatin1String("OPEN CX  734  Q  26APR SINHKG")));
    QVERIFY(RowAfter(view, QStringLiteral("03APR TPEHKG")).startsWith(QLatin1String("   OPEN")));
}

QTEST_MAIN(TestRevalidateTraining)
#include "tst_revalidate_training.moc"
