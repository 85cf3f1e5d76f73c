// The void dialog of the open PNR and the main window's Void button, against transcripts.
#include "VoidFixture.h"
#include "core/IniFile.h"
#include "core/TicketEntry.h"
#include "gui/Captions.h"
#include "void/ui/uVoid.h"
#include "void/ui/uVoidNoPnr.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QtTest>

namespace {

const QString kA = QStringLiteral("1572345678901");
const QString kB = QStringLiteral("1572345678902");
const QString kC = QStringLiteral("1572345678903");

const QStringList kNames = {QStringLiteral("CHEN/MEIMS"), QStringLiteral("LIN/TAOMR"),
                            QStringLiteral("WANG/YUMSTR")};

// Lists tickets in the main window as its ticket load does: one entry per number, in order.
void ListTickets(TFmMain& main, const QStringList& numbers) {
    for (int i = 0; i < numbers.size(); ++i) {
        const QString name = kNames.value(i, QStringLiteral("PAX/%1").arg(i));
        main.AddTicket({name + QStringLiteral(" ") + numbers[i], numbers[i], name});
    }
}

// Ticks rows by a pattern: "x" ticked, "." not.
void Tick(TFmVoid& dialog, const QString& pattern) {
    for (int i = 0; i < pattern.size(); ++i) {
        dialog.ListView->topLevelItem(i)->setCheckState(
            TFmVoid::ColCheck, pattern[i] == QLatin1Char('x') ? Qt::Checked : Qt::Unchecked);
    }
}

QList<Qt::CheckState> CheckStates(const TFmVoid& dialog) {
    QList<Qt::CheckState> states;
    for (int i = 0; i < dialog.ListView->topLevelItemCount(); ++i)
        states.append(dialog.ListView->topLevelItem(i)->checkState(TFmVoid::ColCheck));
    return states;
}

QString Block(const QString& number, const QString& outcome) {
    return QStringLiteral("Ticket Number:") + number + QStringLiteral("\r\n") + outcome +
           QStringLiteral("\r\n\r\n");
}

} // namespace

class TestVoid : public QObject {
    Q_OBJECT
  private slots:
    void listShowsTheMainWindowTickets();
    void designTextsAreWrittenForTranslators();
    void voidsTickedTickets_data();
    void voidsTickedTickets();
    void noTickedRowAsksFirstThenSendsNothing();
    void answerNoSendsNothing();
    void selectAllSetsEveryRow();
    void selectAllOnAnEmptyList();
    void cancelSendsNothing();
    void selectedRowKeepsTheHighlight();
    void currentRowFramedWhileFocused();
    void spaceTicksTheCurrentRow_data();
    void spaceTicksTheCurrentRow();
    void voidButtonOpensTheDialogForThePnr_data();
    void voidButtonOpensTheDialogForThePnr();
    void cancelAfterAVoidShowsTheTicketAgain_data();
    void cancelAfterAVoidShowsTheTicketAgain();
    void voidTicketNotOffered();
    void issueDateMarked_data();
    void issueDateMarked();
};

void TestVoid::listShowsTheMainWindowTickets() {
    VoidWindow w;
    ListTickets(*w.main, {kA, kB, kC});
    TFmVoid dialog(*w.main);
    QCOMPARE(dialog.ListView->topLevelItemCount(), 0); // filled when shown
    dialog.show();
    dialog.hide();
    dialog.show(); // a second show does not list the tickets again

    // The language file names no column: the program's English headers.
    const QTreeWidgetItem* header = dialog.ListView->headerItem();
    QCOMPARE(dialog.ListView->columnCount(), 5);
    QCOMPARE(header->text(0), QStringLiteral(" "));
    QCOMPARE(header->text(1), QStringLiteral("Name"));
    QCOMPARE(header->text(2), QStringLiteral("Ticket Number"));
    QCOMPARE(header->text(3), QStringLiteral("Status"));
    QCOMPARE(header->text(4), QStringLiteral("Issued"));
    QCOMPARE(dialog.ListView->columnWidth(0), 26);
    QCOMPARE(dialog.ListView->columnWidth(1), 240);
    QCOMPARE(dialog.ListView->columnWidth(2), 180);
    QCOMPARE(dialog.ListView->columnWidth(3), 60);
    QCOMPARE(dialog.ListView->columnWidth(4), 110);

    QCOMPARE(dialog.ListView->topLevelItemCount(), 3);
    const QStringList numbers = {kA, kB, kC};
    for (int i = 0; i < 3; ++i) {
        const QTreeWidgetItem* row = dialog.ListView->topLevelItem(i);
        QCOMPARE(row->text(TFmVoid::ColName), kNames[i]);
        QCOMPARE(row->text(TFmVoid::ColTicketNumber), numbers[i]);
        QCOMPARE(row->text(TFmVoid::ColStatus), QString());
        QCOMPARE(row->text(TFmVoid::ColIssued), QStringLiteral("unknown"));
        QCOMPARE(row->checkState(TFmVoid::ColCheck), Qt::Unchecked);
        QVERIFY(row->flags() & Qt::ItemIsUserCheckable);
        QVERIFY(!(row->flags() & Qt::ItemIsEditable));
    }
    QCOMPARE(w.host->SentEntries(), QStringList());
}

// "Write INI" writes a fresh dialog's texts: this finds every captioned control by its name.
void TestVoid::designTextsAreWrittenForTranslators() {
    VoidWindow w;
    const QString path = w.folder.FilePath(QStringLiteral("template.ini"));
    {
        IniFile file(path);
        TFmVoid list(*w.main);
        TFmVoidNoPNR byNumber(*w.main);
        WriteFormCaptions(&list, file);
        WriteFormCaptions(&byNumber, file);
        QVERIFY(file.Update());
    }
    const IniFile file(path);
    const QString des = QStringLiteral(
        "*E Tickets may only be voided on date of issue and must be at OPEN status.");
    const QList<std::pair<QString, QString>> voidTexts = {
        {QStringLiteral("Caption"), QStringLiteral("ETicket Void")},
        {QStringLiteral("gbDetail"), QStringLiteral("Ticket Details")},
        {QStringLiteral("lbSelect"), QStringLiteral("Select E-Ticket to void.")},
        {QStringLiteral("cbSelectAll"), QStringLiteral("Select All")},
        // The list's headings (not the tick column's blank one) and its outcome words.
        {QStringLiteral("ListView.Name"), QStringLiteral("Name")},
        {QStringLiteral("ListView.TicketNumber"), QStringLiteral("Ticket Number")},
        {QStringLiteral("ListView.Status"), QStringLiteral("Status")},
        {QStringLiteral("ListView.Issued"), QStringLiteral("Issued")},
        {QStringLiteral("lbDes"), des},
        {QStringLiteral("lbNotToday"),
         QStringLiteral("Not issued today, or no issue date shown: most settlement plans accept a "
                        "void only on the day of issue; a late void may be refused, or charged to "
                        "the agency as a debit memo.")},
        {QStringLiteral("BtnOk"), QStringLiteral("&OK")},
        {QStringLiteral("BtnCancel"), QStringLiteral("&Cancel")},
        {QStringLiteral("StatusVoided"), QStringLiteral("VOID")},
        {QStringLiteral("StatusFailed"), QStringLiteral("FAILED")}};
    for (const auto& [key, text] : voidTexts)
        QCOMPARE(file.Read(QStringLiteral("FmVoid"), key), text);
    QCOMPARE(file.Keys(QStringLiteral("FmVoid")).size(), voidTexts.size());

    const QList<std::pair<QString, QString>> byNumberTexts = {
        {QStringLiteral("Caption"), QStringLiteral("ETicket Void")},
        {QStringLiteral("lbInput"), QStringLiteral("Input E-Ticket Number to void.")},
        {QStringLiteral("lbDes"), des},
        {QStringLiteral("BtnOk"), QStringLiteral("&OK")},
        {QStringLiteral("BtnCancel"), QStringLiteral("&Cancel")}};
    for (const auto& [key, text] : byNumberTexts)
        QCOMPARE(file.Read(QStringLiteral("FmVoidNoPNR"), key), text);
    QCOMPARE(file.Keys(QStringLiteral("FmVoidNoPNR")).size(), byNumberTexts.size());
}

void TestVoid::voidsTickedTickets_data() {
    QTest::addColumn<QStringList>("tickets");
    QTest::addColumn<QString>("ticks");
    QTest::addColumn<QStringList>("transcript");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<bool>("accepted");

    const QString trvA = QStringLiteral("TRV/") + kA;
    const QString trveA = QStringLiteral("TRVE/") + kA;
    const QString trvB = QStringLiteral("TRV/") + kB;
    const QString trveB = QStringLiteral("TRVE/") + kB;
    const QString trvC = QStringLiteral("TRV/") + kC;

    QTest::newRow("TRV/ accepted: no TRVE/")
        << QStringList{kA} << QStringLiteral("x") << Step(trvA, VoidAccepted(kA))
        << QStringList{trvA} << Block(kA, kVoidOk) << true;
    QTest::newRow("TRV/ refused, TRVE/ accepted")
        << QStringList{kA} << QStringLiteral("x")
        << Step(trvA, TrvRefused()) + Step(trveA, VoidAccepted(kA)) << QStringList{trvA, trveA}
        << Block(kA, kVoidOk) << true;
    QTest::newRow("both refused: the TRVE/ response, cleaned")
        << QStringList{kA} << QStringLiteral("x")
        << Step(trvA, TrvRefused()) + Step(trveA, TrveRefused()) << QStringList{trvA, trveA}
        << Block(kA, kTrveRefusedClean) << false;
    QTest::newRow("TRVE/ unanswered: not voided")
        << QStringList{kA} << QStringLiteral("x") << Step(trvA, TrvRefused()) + Step(trveA, {})
        << QStringList{trvA, trveA} << Block(kA, QString()) << false;
    QTest::newRow("two ticked, the second refused")
        << QStringList{kA, kB} << QStringLiteral("xx")
        << Step(trvA, VoidAccepted(kA)) + Step(trvB, TrvRefused()) + Step(trveB, TrveRefused())
        << QStringList{trvA, trvB, trveB} << Block(kA, kVoidOk) + Block(kB, kTrveRefusedClean)
        << false;
    QTest::newRow("first refused, an unticked row skipped, the last voided")
        << QStringList{kA, kB, kC} << QStringLiteral("x.x")
        << Step(trvA, TrvRefused()) + Step(trveA, TrveRefused()) + Step(trvC, VoidAccepted(kC))
        << QStringList{trvA, trveA, trvC} << Block(kA, kTrveRefusedClean) + Block(kC, kVoidOk)
        << false;
    QTest::newRow("three ticked, all voided")
        << QStringList{kA, kB, kC} << QStringLiteral("xxx")
        << Step(trvA, VoidAccepted(kA)) + Step(trvB, VoidAccepted(kB)) +
               Step(trvC, VoidAccepted(kC))
        << QStringList{trvA, trvB, trvC}
        << Block(kA, kVoidOk) + Block(kB, kVoidOk) + Block(kC, kVoidOk) << true;
}

void TestVoid::voidsTickedTickets() {
    QFETCH(QStringList, tickets);
    QFETCH(QString, ticks);
    QFETCH(QStringList, transcript);
    QFETCH(QStringList, entries);
    QFETCH(QString, summary);
    QFETCH(bool, accepted);

    VoidWindow w(transcript);
    ListTickets(*w.main, tickets);
    w.prompts.answers << true;
    TFmVoid dialog(*w.main);
    dialog.show();
    Tick(dialog, ticks);
    dialog.BtnOk->click();

    QCOMPARE(w.host->Mismatch(), QString());
    QCOMPARE(w.host->SentEntries(), entries);
    QVERIFY(w.host->AtEnd());
    QCOMPARE(w.prompts.Texts(QStringLiteral("Question")), QStringList{kConfirmTickets});
    // A void cannot be taken back: Enter on the question must not send it.
    QCOMPARE(w.prompts.QuestionDefaults(), QStringList{QStringLiteral("No")});
    QCOMPARE(w.prompts.Texts(QStringLiteral("Information")), QStringList{summary});
    QCOMPARE(w.prompts.Texts(QStringLiteral("Error")), QStringList());
    QCOMPARE(dialog.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(dialog.isVisible(), !accepted);
    QCOMPARE(dialog.AnyVoided(), summary.contains(kVoidOk));
}

void TestVoid::noTickedRowAsksFirstThenSendsNothing() {
    VoidWindow w;
    ListTickets(*w.main, {kA, kB});
    w.prompts.answers << true;
    TFmVoid dialog(*w.main);
    dialog.show();
    dialog.BtnOk->click();

    QCOMPARE(w.host->SentEntries(), QStringList());
    QCOMPARE(w.prompts.shown.size(), 2);
    QCOMPARE(w.prompts.shown[0].kind, QStringLiteral("Question"));
    QCOMPARE(w.prompts.shown[0].text, kConfirmTickets);
    QCOMPARE(w.prompts.shown[1].kind, QStringLiteral("Information"));
    QCOMPARE(w.prompts.shown[1].text, kSelectTickets);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestVoid::answerNoSendsNothing() {
    VoidWindow w;
    ListTickets(*w.main, {kA, kB});
    w.prompts.answers << false;
    TFmVoid dialog(*w.main);
    dialog.show();
    Tick(dialog, QStringLiteral("xx"));
    dialog.BtnOk->click();

    QCOMPARE(w.host->SentEntries(), QStringList());
    QCOMPARE(w.prompts.Texts(QStringLiteral("Question")), QStringList{kConfirmTickets});
    QCOMPARE(w.prompts.Texts(QStringLiteral("Information")), QStringList());
    QVERIFY(dialog.isVisible());
    QCOMPARE(CheckStates(dialog), (QList<Qt::CheckState>{Qt::Checked, Qt::Checked}));
}

void TestVoid::selectAllSetsEveryRow() {
    const QString trvA = QStringLiteral("TRV/") + kA;
    const QString trvB = QStringLiteral("TRV/") + kB;
    const QString trvC = QStringLiteral("TRV/") + kC;
    VoidWindow w(Step(trvA, VoidAccepted(kA)) + Step(trvB, VoidAccepted(kB)) +
                 Step(trvC, VoidAccepted(kC)));
    ListTickets(*w.main, {kA, kB, kC});
    TFmVoid dialog(*w.main);
    dialog.show();
    Tick(dialog, QStringLiteral(".x."));

    dialog.cbSelectAll->click();
    QCOMPARE(CheckStates(dialog), QList<Qt::CheckState>(3, Qt::Checked));
    dialog.cbSelectAll->click();
    QCOMPARE(CheckStates(dialog), QList<Qt::CheckState>(3, Qt::Unchecked));
    dialog.cbSelectAll->click();

    w.prompts.answers << true;
    dialog.BtnOk->click();
    QCOMPARE(w.host->Mismatch(), QString());
    QCOMPARE(w.host->SentEntries(), (QStringList{trvA, trvB, trvC}));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestVoid::selectAllOnAnEmptyList() {
    VoidWindow w;
    TFmVoid dialog(*w.main);
    dialog.show();
    dialog.cbSelectAll->click();
    QCOMPARE(dialog.ListView->topLevelItemCount(), 0);
    QVERIFY(dialog.cbSelectAll->isChecked());
}

void TestVoid::cancelSendsNothing() {
    VoidWindow w;
    ListTickets(*w.main, {kA});
    TFmVoid dialog(*w.main);
    dialog.show();
    Tick(dialog, QStringLiteral("x"));
    dialog.BtnCancel->click();
    QCOMPARE(w.host->SentEntries(), QStringList());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(w.prompts.shown.size(), 0);
}

// Under Fusion a selected row is painted in the palette's highlight colour with its text in the
// highlighted-text colour; the grid lines stay at the right and foot of every cell.
void TestVoid::selectedRowKeepsTheHighlight() {
    QApplication::setStyle(QStringLiteral("Fusion"));
    VoidWindow w;
    ListTickets(*w.main, {kA, kB});
    TFmVoid dialog(*w.main);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget* list = dialog.ListView;
    list->setCurrentItem(list->topLevelItem(0), TFmVoid::ColName);
    QVERIFY(list->topLevelItem(0)->isSelected());
    // The dialog opens with the focus on the list; with the focus Fusion shades the selection.
    // The plain highlight is the one read here.
    dialog.BtnCancel->setFocus();

    const QImage image = list->viewport()->grab().toImage();
    const QPalette::ColorGroup group =
        list->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    const QColor highlight = list->palette().color(group, QPalette::Highlight);
    const QColor highlightedText = list->palette().color(group, QPalette::HighlightedText);
    QVERIFY(highlight != highlightedText);

    // The selected row's empty "Status" cell shows the highlight.
    const QRect status = list->visualRect(list->model()->index(0, TFmVoid::ColStatus));
    QCOMPARE(image.pixelColor(status.center()), highlight);
    // The name is written over it in the highlighted-text colour.
    const QRect name = list->visualRect(list->model()->index(0, TFmVoid::ColName));
    int background = 0;
    int text = 0;
    for (int x = name.left(); x < name.right(); ++x) {
        for (int y = name.top(); y < name.bottom(); ++y) {
            const QColor pixel = image.pixelColor(x, y);
            background += pixel == highlight;
            text += pixel == highlightedText;
        }
    }
    QVERIFY2(background > name.width() * name.height() / 2,
             qPrintable(QString::number(background)));
    QVERIFY2(text > 10, qPrintable(QString::number(text)));

    // The row that is not selected keeps its grid lines.
    const QColor line(0xD4, 0xD4, 0xD4);
    for (int column = TFmVoid::ColCheck; column <= TFmVoid::ColStatus; ++column) {
        const QRect cell = list->visualRect(list->model()->index(1, column));
        QCOMPARE(image.pixelColor(cell.right(), cell.center().y()), line);
        QCOMPARE(image.pixelColor(cell.center().x(), cell.bottom()), line);
    }
}

// Space ticks the current row and unticks it again, whichever of its cells is current; the
// other rows keep their state.
// The dialog opens on the list's first ticket, not selected: the row is framed in the highlight
// colour while the list has the focus, and the frame goes with the focus and the current row.
void TestVoid::currentRowFramedWhileFocused() {
    QApplication::setStyle(QStringLiteral("Fusion"));
    VoidWindow w;
    ListTickets(*w.main, {kA, kB});
    TFmVoid dialog(*w.main);
    dialog.show();
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    QTRY_COMPARE(QApplication::activeWindow(), &dialog);
    QTreeWidget* list = dialog.ListView;
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(list->currentIndex().row(), 0);
    QVERIFY(list->selectedItems().isEmpty());

    // The share of the row's top inner line, across the name cell, in the highlight colour.
    const auto framed = [list](int row) {
        const QImage image = list->viewport()->grab().toImage();
        const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
        const QRect name = list->visualRect(list->model()->index(row, TFmVoid::ColName));
        int lit = 0;
        for (int x = name.left(); x < name.right(); ++x)
            lit += image.pixelColor(x, name.top() + 1) == highlight;
        return lit > name.width() / 2;
    };
    QVERIFY(framed(0));
    QVERIFY(!framed(1));
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentIndex().row(), 1);
    list->clearSelection(); // the arrow selects the row as well; the frame is what is read
    QVERIFY(!framed(0));
    QVERIFY(framed(1));
    QTest::keyClick(list, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.BtnOk);
    QVERIFY(!framed(0));
    QVERIFY(!framed(1));
}

void TestVoid::spaceTicksTheCurrentRow_data() {
    QTest::addColumn<int>("column");
    QTest::newRow("check box cell") << int(TFmVoid::ColCheck);
    QTest::newRow("name cell") << int(TFmVoid::ColName);
    QTest::newRow("ticket number cell") << int(TFmVoid::ColTicketNumber);
    QTest::newRow("status cell") << int(TFmVoid::ColStatus);
}

void TestVoid::spaceTicksTheCurrentRow() {
    QFETCH(int, column);
    VoidWindow w;
    ListTickets(*w.main, {kA, kB, kC});
    TFmVoid dialog(*w.main);
    dialog.show();
    Tick(dialog, QStringLiteral("..x"));
    dialog.ListView->setFocus();
    dialog.ListView->setCurrentItem(dialog.ListView->topLevelItem(1), column);

    QTest::keyClick(dialog.ListView, Qt::Key_Space);
    QCOMPARE(CheckStates(dialog), (QList<Qt::CheckState>{Qt::Unchecked, Qt::Checked, Qt::Checked}));
    QTest::keyClick(dialog.ListView, Qt::Key_Space);
    QCOMPARE(CheckStates(dialog),
             (QList<Qt::CheckState>{Qt::Unchecked, Qt::Unchecked, Qt::Checked}));
    QCOMPARE(dialog.ListView->currentItem(), dialog.ListView->topLevelItem(1));
    QCOMPARE(w.host->SentEntries(), QStringList());
}

void TestVoid::voidButtonOpensTheDialogForThePnr_data() {
    QTest::addColumn<QString>("recordLocator");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("listed"); // the ticket is in the main window's list
    QTest::addColumn<QStringList>("entries");

    const QString trvA = QStringLiteral("TRV/") + kA;
    const QString showA = QStringLiteral("*TE/") + kA;
    QTest::newRow("PNR open, voided: the ticket is shown again")
        << QStringLiteral("K7Q2ZD") << QStringLiteral("FmVoid")
        << QStringLiteral("Void tickets of the PNR") << true << true << QStringList{trvA, showA};
    QTest::newRow("PNR open, cancelled")
        << QStringLiteral("K7Q2ZD") << QStringLiteral("FmVoid")
        << QStringLiteral("Void tickets of the PNR") << false << true << QStringList();
    QTest::newRow("no record locator, voided by number")
        << QString() << QStringLiteral("FmVoidNoPNR") << QStringLiteral("Void a ticket by number")
        << true << true << QStringList{trvA, showA};
    // Nothing listed: the voided ticket itself is fetched and shown in its new state.
    QTest::newRow("no record locator, nothing listed, voided by number")
        << QString() << QStringLiteral("FmVoidNoPNR") << QStringLiteral("Void a ticket by number")
        << true << false << QStringList{trvA, showA};
    QTest::newRow("no record locator, cancelled")
        << QString() << QStringLiteral("FmVoidNoPNR") << QStringLiteral("Void a ticket by number")
        << false << true << QStringList();
}

void TestVoid::voidButtonOpensTheDialogForThePnr() {
    QFETCH(QString, recordLocator);
    QFETCH(QString, form);
    QFETCH(QString, title);
    QFETCH(bool, confirm);
    QFETCH(bool, listed);
    QFETCH(QStringList, entries);

    const QString display =
        QStringLiteral("TKT: 157 2345 678901     NAME: CHEN/MEIMS                      ");
    const QString voidDisplay = QStringLiteral("   VOID 02MAR");
    VoidWindow w(confirm ? Step(QStringLiteral("TRV/") + kA, VoidAccepted(kA)) +
                               Step(QStringLiteral("*TE/") + kA, {display, voidDisplay})
                         : QStringList());
    w.main->Selection().RecordLocator = recordLocator;
    if (listed) {
        ListTickets(*w.main, {kA});
        w.main->cbTickets->setCurrentIndex(0);
    }

    QString seenTitle;
    w.prompts.answers << true;
    w.prompts.dialogs << [&](QDialog& d) {
        seenTitle = d.windowTitle();
        if (!confirm) {
            d.findChild<QPushButton*>(QStringLiteral("BtnCancel"))->click();
            return;
        }
        if (auto* list = qobject_cast<TFmVoid*>(&d))
            Tick(*list, QStringLiteral("x"));
        else if (auto* byNumber = qobject_cast<TFmVoidNoPNR*>(&d))
            byNumber->EdNo->setText(kA);
        d.findChild<QPushButton*>(QStringLiteral("BtnOk"))->click();
    };
    w.main->BtnVoidClick();

    QCOMPARE(w.prompts.Texts(QStringLiteral("Dialog")), QStringList{form});
    QCOMPARE(w.prompts.unscripted, QStringList());
    QCOMPARE(seenTitle, title);
    QCOMPARE(w.host->Mismatch(), QString());
    QCOMPARE(w.host->SentEntries(), entries);
    QVERIFY(w.host->AtEnd());
    QCOMPARE(w.main->TicketScreen->toPlainText().contains(QLatin1String("   VOID ")), confirm);
}

// Left with Cancel after a partial void, the ticket view shows the selected ticket again (its
// new state); after nothing but refusals it is left alone.
void TestVoid::cancelAfterAVoidShowsTheTicketAgain_data() {
    QTest::addColumn<QStringList>("transcript");
    QTest::addColumn<QString>("view");

    const QString trvA = QStringLiteral("TRV/") + kA;
    const QString trveA = QStringLiteral("TRVE/") + kA;
    const QString trvB = QStringLiteral("TRV/") + kB;
    const QString trveB = QStringLiteral("TRVE/") + kB;
    const QString display =
        QStringLiteral("TKT: 157 2345 678901     NAME: CHEN/MEIMS                      ");
    QTest::newRow("A voided, B refused: A shown again")
        << Step(trvA, VoidAccepted(kA)) + Step(trvB, TrvRefused()) + Step(trveB, TrveRefused()) +
               Step(QStringLiteral("*TE/") + kA, {display, QStringLiteral("   VOID 02MAR")})
        << display + QStringLiteral("\n   VOID 02MAR\n");
    QTest::newRow("both refused: the view stays")
        << Step(trvA, TrvRefused()) + Step(trveA, TrveRefused()) + Step(trvB, TrvRefused()) +
               Step(trveB, TrveRefused())
        << QStringLiteral("BEFORE");
}

void TestVoid::cancelAfterAVoidShowsTheTicketAgain() {
    QFETCH(QStringList, transcript);
    QFETCH(QString, view);

    VoidWindow w(transcript);
    w.main->Selection().RecordLocator = QStringLiteral("K7Q2ZD");
    ListTickets(*w.main, {kA, kB});
    w.main->cbTickets->setCurrentIndex(0);
    w.main->ShowInTicketView(QStringLiteral("BEFORE"));

    bool openAfterOk = false;
    w.prompts.answers << true;
    w.prompts.dialogs << [&](QDialog& d) {
        auto& dialog = dynamic_cast<TFmVoid&>(d);
        Tick(dialog, QStringLiteral("xx"));
        dialog.BtnOk->click();
        openAfterOk = dialog.isVisible();
        dialog.BtnCancel->click();
    };
    w.main->BtnVoidClick();

    QVERIFY(openAfterOk);
    QCOMPARE(w.prompts.unscripted, QStringList());
    QCOMPARE(w.host->Mismatch(), QString());
    QVERIFY(w.host->AtEnd());
    QCOMPARE(w.main->TicketScreen->toPlainText(), view);
}

// A ticket the host showed void (looked up by number after the load, or voided since) keeps
// its status in the list and cannot be ticked: "Select All" and OK void only the others, and
// the main window's list learns of the new voids.
void TestVoid::voidTicketNotOffered() {
    const QString trvA = QStringLiteral("TRV/") + kA;
    const QString trvC = QStringLiteral("TRV/") + kC;
    VoidWindow w(Step(trvA, VoidAccepted(kA)) + Step(trvC, VoidAccepted(kC)), QDate(2026, 3, 2));
    const QString issued = QStringLiteral("02MAR26");
    const QStringList statuses = {QStringLiteral("OPEN"), QStringLiteral("VOID"),
                                  QStringLiteral("OPEN")};
    const QStringList numbers = {kA, kB, kC};
    for (int i = 0; i < 3; ++i)
        w.main->AddTicket({kNames[i] + QLatin1Char(' ') + numbers[i], numbers[i], kNames[i], issued,
                           statuses[i]});
    TFmVoid dialog(*w.main);
    dialog.show();

    QStringList shown;
    for (int i = 0; i < 3; ++i)
        shown << dialog.ListView->topLevelItem(i)->text(TFmVoid::ColStatus);
    QCOMPARE(shown, statuses);
    const QTreeWidgetItem* voidRow = dialog.ListView->topLevelItem(1);
    QVERIFY(!(voidRow->flags() & Qt::ItemIsEnabled));
    QVERIFY(!(voidRow->flags() & Qt::ItemIsUserCheckable));

    dialog.cbSelectAll->click();
    QCOMPARE(CheckStates(dialog), (QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::Checked}));
    w.prompts.answers << true;
    dialog.BtnOk->click();

    QCOMPARE(w.host->Mismatch(), QString());
    QCOMPARE(w.host->SentEntries(), (QStringList{trvA, trvC}));
    QVERIFY(w.host->AtEnd());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    for (const TicketEntry& ticket : w.main->Tickets())
        QCOMPARE(ticket.status, QStringLiteral("VOID"));
}

// Each ticket's issue date, as its display printed it; a ticket not issued on the desk's date,
// or whose display showed no date, is marked: the row tinted, a warning sign at its date, the
// note beneath the list and on the row. The agent may still tick it.
void TestVoid::issueDateMarked_data() {
    QTest::addColumn<QString>("issued");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("marked");

    const QString open = QStringLiteral("OPEN");
    QTest::newRow("issued today") << QStringLiteral("02MAR26") << open << QStringLiteral("02MAR26")
                                  << false;
    QTest::newRow("issued yesterday")
        << QStringLiteral("01MAR26") << open << QStringLiteral("01MAR26") << true;
    QTest::newRow("issued a year ago to the day")
        << QStringLiteral("02MAR25") << open << QStringLiteral("02MAR25") << true;
    QTest::newRow("issue date unknown") << QString() << open << QStringLiteral("unknown") << true;
    // Nothing to offer, nothing to warn of.
    QTest::newRow("void, issued yesterday") << QStringLiteral("01MAR26") << QStringLiteral("VOID")
                                            << QStringLiteral("01MAR26") << false;
}

void TestVoid::issueDateMarked() {
    QFETCH(QString, issued);
    QFETCH(QString, status);
    QFETCH(QString, shown);
    QFETCH(bool, marked);

    QApplication::setStyle(QStringLiteral("Fusion"));
    VoidWindow w({}, QDate(2026, 3, 2));
    w.main->AddTicket({kNames[0] + QLatin1Char(' ') + kA, kA, kNames[0], issued, status});
    TFmVoid dialog(*w.main);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    const QTreeWidgetItem* row = dialog.ListView->topLevelItem(0);
    QCOMPARE(row->text(TFmVoid::ColIssued), shown);
    QCOMPARE(bool(row->flags() & Qt::ItemIsUserCheckable), status != QLatin1String("VOID"));
    QCOMPARE(!row->icon(TFmVoid::ColIssued).isNull(), marked);
    QCOMPARE(dialog.lbNotToday->isVisible(), marked);
    for (int column = TFmVoid::ColCheck; column <= TFmVoid::ColIssued; ++column) {
        QCOMPARE(row->background(column).color() == QColor(TFmVoid::kNotTodayTint), marked);
        QCOMPARE(row->toolTip(column), marked ? dialog.lbNotToday->text() : QString());
    }

    // The tint is what the agent sees: it fills the name cell around the name.
    const QImage image = dialog.ListView->viewport()->grab().toImage();
    const QRect name =
        dialog.ListView->visualRect(dialog.ListView->model()->index(0, TFmVoid::ColName));
    int tinted = 0;
    for (int x = name.left(); x < name.right(); ++x) {
        for (int y = name.top(); y < name.bottom(); ++y)
            tinted += image.pixelColor(x, y) == QColor(TFmVoid::kNotTodayTint);
    }
    QCOMPARE(tinted > name.width() * name.height() / 2, marked);
    QCOMPARE(w.host->SentEntries(), QStringList());
}

QTEST_MAIN(TestVoid)
#include "tst_void.moc"
