// The program worked by keyboard alone: Tab leaves every grid and multi-line field, no field
// takes a tab, every dialog opens on a focused control and Escape cancels it, and the buttons
// carry mnemonics that do not clash within a window, in both shipped languages.

#include "TestWindow.h"
#include "app/uExchangeTkNo.h"
#include "app/uLog.h"
#include "app/uMain.h"
#include "app/uRevalidateTkNo.h"
#include "app/uWorkReport.h"
#include "core/IniFile.h"
#include "exchange/ui/uExchange.h"
#include "exchange/ui/uExchangeConfirm.h"
#include "exchange/ui/uExchangeConfirmR.h"
#include "exchange/ui/uRefundEMD.h"
#include "gui/ExStdCtrls.h"
#include "gui/FormWidgets.h"
#include "revalidate/ui/uRevalidate.h"
#include "void/ui/uVoid.h"
#include "void/ui/uVoidNoPnr.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The training host's business date; the scenarios' dates are relative to it.
const QDate kToday(2026, 3, 2);

// The window made the active one, as the window system makes a window that opens.
bool Activate(QWidget* window) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// The main window on a training scenario, shown and active, its booking loaded.
struct KeyWindow : TestWindow {
    explicit KeyWindow(const QString& scenario)
        : TestWindow(TrainingHostFor(scenario, kToday), {}, {}, kToday) {
        main->show();
        main->FirstLoadTimer->stop();
        main->LoadCountryProfile();
        main->LoadPnrTickets();
        Activate(main.get());
    }
};

QString FocusName() {
    const QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("(nothing)");
}

// The shown columns of a grid in the order the agent sees them.
QList<int> ShownColumns(const QTableView* grid) {
    QList<int> columns;
    const QHeaderView* header = grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            columns << header->logicalIndex(visual);
    }
    return columns;
}

// The worksheet of the listed ticket's passenger, fare 1 read.
void ChooseTheFirstFare(QDialog& d) {
    auto& sheet = static_cast<TFmExchange&>(d);
    sheet.cbFare->setCurrentIndex(0);
    emit sheet.cbFare->activated(0);
}

// How a test reaches a dialog of the main window, and what it does there before the checks.
struct Opening {
    std::function<void(TFmMain&)> open;
    std::function<void(QDialog&)> prepare = {};
};

Opening ByButton(QPushButton* TFmMain::*button, std::function<void(QDialog&)> prepare = {}) {
    return {[button](TFmMain& main) { (main.*button)->click(); }, std::move(prepare)};
}

// Every mnemonic of the window's own controls (buttons, group boxes, labels with a buddy), as
// "name=key"; controls of a window it owns have their own.
QStringList Mnemonics(QWidget* window) {
    QStringList mnemonics;
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (w->window() != window)
            continue;
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            text = button->text();
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            text = box->title();
        else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
            text = label->text();
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty())
            mnemonics << w->objectName() + u'=' + key.toString();
    }
    return mnemonics;
}

// The push buttons of the window without a mnemonic.
QStringList ButtonsWithout(QWidget* window) {
    QStringList names;
    const auto buttons = window->findChildren<QPushButton*>();
    for (QPushButton* b : buttons) {
        if (b->window() == window && QKeySequence::mnemonic(b->text()).isEmpty())
            names << b->objectName();
    }
    names.sort();
    return names;
}

// The editable one-line and multi-line fields the agent can reach in the window.
QList<QWidget*> ReachableFields(QWidget* window) {
    QList<QWidget*> fields;
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (w->window() != window || !w->isVisible() || !w->isEnabled() ||
            !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (auto* line = qobject_cast<QLineEdit*>(w); line && !line->isReadOnly())
            fields << w;
        if (auto* memo = qobject_cast<QPlainTextEdit*>(w); memo && !memo->isReadOnly())
            fields << w;
    }
    return fields;
}

QString TextOf(const QWidget* field) {
    if (const auto* line = qobject_cast<const QLineEdit*>(field))
        return line->text();
    return qobject_cast<const QPlainTextEdit*>(field)->toPlainText();
}

// What the agent pastes and types into each field: digits, which every field takes, around a
// tab and a line break.
const QString kPasted = QStringLiteral("1\t2\r\n3");

// Pastes (Ctrl+V) and presses Ctrl+Tab in the field, emptied first; then Tab. The field's text,
// or a note of what went wrong.
QString PasteAndTabInto(QWidget* field) {
    field->setFocus();
    if (!field->hasFocus())
        return QStringLiteral("no focus");
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QGuiApplication::clipboard()->setText(kPasted);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Tab, Qt::ControlModifier);
    const QString text = TextOf(field);
    QTest::keyClick(field, Qt::Key_Tab);
    if (field->hasFocus())
        return QStringLiteral("Tab kept the focus");
    if (TextOf(field) != text)
        return QStringLiteral("Tab changed the text");
    return text;
}

} // namespace

Q_DECLARE_METATYPE(Opening)

class TestKeyboard : public QObject {
    Q_OBJECT
  private slots:
    void tabLeavesEveryGrid_data();
    void tabLeavesEveryGrid();
    void tabLeavesEveryMultiLineField_data();
    void tabLeavesEveryMultiLineField();
    void noTabInAnyField_data();
    void noTabInAnyField();
    void dialogsOpenFocusedAndEscapeCancels_data();
    void dialogsOpenFocusedAndEscapeCancels();
    void logWindowOpensOnItsText();
    void mnemonicsUniquePerWindow_data();
    void mnemonicsUniquePerWindow();
};

// ---- grids ---------------------------------------------------------------------------------

void TestKeyboard::tabLeavesEveryGrid_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<Opening>("opening");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("next");     // the control Tab goes to
    QTest::addColumn<QString>("previous"); // the control Shift+Tab goes to
    QTest::addColumn<int>("editColumn");   // a cell the agent types into; -1: none

    const QString demo = QStringLiteral("demo.json");
    QTest::newRow("void list") << demo << ByButton(&TFmMain::BtnVoid) << QStringLiteral("ListView")
                               << QStringLiteral("BtnOk") << QStringLiteral("cbSelectAll") << -1;
    QTest::newRow("revalidation coupons")
        << demo << ByButton(&TFmMain::BtnRevalidate) << QStringLiteral("gdSegment")
        << QStringLiteral("MmPNR") << QStringLiteral("cbNVA") << 1;
    const Opening sheet = ByButton(&TFmMain::BtnExchange, ChooseTheFirstFare);
    QTest::newRow("worksheet segments") << demo << sheet << QStringLiteral("gdSegment")
                                        << QStringLiteral("cbFB") << QStringLiteral("cbFare") << 3;
    QTest::newRow("original taxes") << demo << sheet << QStringLiteral("gdOriTax")
                                    << QStringLiteral("gdNewTax") << QStringLiteral("cbBG") << 1;
    QTest::newRow("new taxes") << demo << sheet << QStringLiteral("gdNewTax")
                               << QStringLiteral("gdRefoundTax") << QStringLiteral("gdOriTax") << 1;
    QTest::newRow("refundable taxes") << demo << sheet << QStringLiteral("gdRefoundTax")
                                      << QStringLiteral("edPFC") << QStringLiteral("gdNewTax") << 0;
}

// Tab and Shift+Tab leave the grid, from a cell and from a cell being edited, which keeps what
// was typed; Ctrl+Tab and Ctrl+Shift+Tab move from cell to cell and stop at the grid's ends; the
// arrows move inside. Nothing of it reaches the host.
void TestKeyboard::tabLeavesEveryGrid() {
    QFETCH(QString, scenario);
    QFETCH(Opening, opening);
    QFETCH(QString, grid);
    QFETCH(QString, next);
    QFETCH(QString, previous);
    QFETCH(int, editColumn);

    KeyWindow w(scenario);
    bool checked = false;
    QStringList sentWhileOpen;
    w.prompts.dialogs << [&](QDialog& d) {
        if (opening.prepare)
            opening.prepare(d);
        QVERIFY(Activate(&d));
        const QStringList before = w.LoggedEntries();
        auto* view = d.findChild<QAbstractItemView*>(grid);
        QVERIFY(view);
        QVERIFY2(view->model()->rowCount() >= 2, qPrintable(grid));
        const auto* table = qobject_cast<QTableView*>(view);
        const QList<int> columns = table ? ShownColumns(table) : QList<int>{0};
        QVERIFY(columns.size() >= 2 || !table);
        const auto at = [&](int row, int column) {
            view->setFocus();
            view->setCurrentIndex(view->model()->index(row, column));
        };

        at(0, columns.first());
        QTest::keyClick(view, Qt::Key_Tab);
        QCOMPARE(FocusName(), next);
        at(1, columns.first());
        QTest::keyClick(view, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(FocusName(), previous);
        at(1, columns.first());
        QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(FocusName(), previous);

        // The arrows stay inside.
        at(0, columns.first());
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(view->currentIndex().row(), 1);
        QCOMPARE(FocusName(), grid);
        if (table) {
            QTest::keyClick(view, Qt::Key_Right);
            QCOMPARE(view->currentIndex().column(), columns[1]);
            QTest::keyClick(view, Qt::Key_Up);
            QCOMPARE(view->currentIndex().row(), 0);
            QCOMPARE(FocusName(), grid);

            // Ctrl+Tab from cell to cell, into the next row, and back; no further than the ends.
            at(0, columns.last());
            QTest::keyClick(view, Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(view->currentIndex().row(), 1);
            QCOMPARE(view->currentIndex().column(), columns.first());
            QCOMPARE(FocusName(), grid);
            QTest::keyClick(view, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(view->currentIndex().row(), 0);
            QCOMPARE(view->currentIndex().column(), columns.last());
            QTest::keyClick(view, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(view->currentIndex().column(), columns[columns.size() - 2]);
            at(0, columns.first());
            QTest::keyClick(view, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(view->currentIndex().row(), 0);
            QCOMPARE(view->currentIndex().column(), columns.first());
            const int lastRow = view->model()->rowCount() - 1;
            at(lastRow, columns.last());
            QTest::keyClick(view, Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(view->currentIndex().row(), lastRow);
            QCOMPARE(view->currentIndex().column(), columns.last());
            QCOMPARE(FocusName(), grid);
        }

        if (editColumn >= 0) {
            QVERIFY(table);
            const int column = columns[editColumn];
            const auto cell = [&](int row) {
                return view->model()->index(row, column).data().toString();
            };
            // Typing opens the cell's editor; Tab writes the cell and leaves the grid.
            at(0, column);
            QTest::keyClick(view, Qt::Key_7);
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY2(editor && view->isAncestorOf(editor), qPrintable(FocusName()));
            QTest::keyClicks(editor, QStringLiteral("8"));
            // A paste into the cell leaves out its tab.
            QGuiApplication::clipboard()->setText(QStringLiteral("\t9"));
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
            const QString typed = editor->text();
            QVERIFY2(typed.contains(QLatin1String("789")), qPrintable(typed));
            QTest::keyClick(editor, Qt::Key_Tab);
            QCOMPARE(FocusName(), next);
            QCOMPARE(cell(0), typed);
            // Shift+Tab from an editor goes back.
            at(1, column);
            QTest::keyClick(view, Qt::Key_5);
            editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(editor && view->isAncestorOf(editor));
            const QString typed1 = editor->text();
            QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(FocusName(), previous);
            QCOMPARE(cell(1), typed1);
            // Ctrl+Tab from an editor writes the cell and moves to the next one.
            at(0, column);
            QTest::keyClick(view, Qt::Key_4);
            editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(editor && view->isAncestorOf(editor));
            const QString typed0 = editor->text();
            QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(FocusName(), grid);
            QCOMPARE(cell(0), typed0);
            const int nextColumn =
                editColumn + 1 < columns.size() ? columns[editColumn + 1] : columns.first();
            QCOMPARE(view->currentIndex().column(), nextColumn);
            QCOMPARE(view->currentIndex().row(), editColumn + 1 < columns.size() ? 0 : 1);
            // Down from an editor writes the cell and moves down the column.
            at(0, column);
            QTest::keyClick(view, Qt::Key_3);
            editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(editor && view->isAncestorOf(editor));
            const QString typed3 = editor->text();
            QTest::keyClick(editor, Qt::Key_Down);
            QCOMPARE(cell(0), typed3);
            QCOMPARE(view->currentIndex().row(), 1);
            QCOMPARE(view->currentIndex().column(), column);
            QCOMPARE(FocusName(), grid);
        }
        sentWhileOpen = w.LoggedEntries().mid(before.size());
        checked = true;
        d.reject();
    };
    opening.open(*w.main);
    QVERIFY(checked);
    QCOMPARE(sentWhileOpen, QStringList());
    QCOMPARE(w.prompts.unscripted, QStringList());
}

// ---- multi-line fields --------------------------------------------------------------------------

void TestKeyboard::tabLeavesEveryMultiLineField_data() {
    QTest::addColumn<Opening>("opening");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("next");

    // The log window's memo: logWindowOpensOnItsText.
    QTest::newRow("revalidation: the PNR")
        << ByButton(&TFmMain::BtnRevalidate) << QStringLiteral("MmPNR")
        << QStringLiteral("cbConfirm");
    QTest::newRow("worksheet: the fare calculation")
        << ByButton(&TFmMain::BtnExchange, ChooseTheFirstFare) << QStringLiteral("edFC")
        << QStringLiteral("cbAgree");
    QTest::newRow("main window: the ticket view")
        << Opening{} << QStringLiteral("MmLog") << QStringLiteral("BtnVoid");
}

// Tab moves on from every multi-line field, Shift+Tab back, Ctrl+Tab types no tab; the text
// stays as it was.
void TestKeyboard::tabLeavesEveryMultiLineField() {
    QFETCH(Opening, opening);
    QFETCH(QString, field);
    QFETCH(QString, next);

    KeyWindow w(QStringLiteral("demo.json"));
    bool checked = false;
    const auto check = [&](QWidget& window) {
        // The window's own memo: the main window owns the log window, which has one as well.
        QPlainTextEdit* memo = nullptr;
        for (QPlainTextEdit* m : window.findChildren<QPlainTextEdit*>(field)) {
            if (m->window() == &window)
                memo = m;
        }
        QVERIFY(memo);
        memo->setFocus();
        QVERIFY(memo->hasFocus());
        const QString text = memo->toPlainText();
        QVERIFY2(!text.isEmpty(), qPrintable(field));
        QTest::keyClick(memo, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_Tab);
        QCOMPARE(FocusName(), next);
        QCOMPARE(memo->toPlainText(), text);
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(!memo->hasFocus());
        QCOMPARE(memo->toPlainText(), text);
        checked = true;
    };
    if (!opening.open) {
        check(*w.main);
    } else {
        w.prompts.dialogs << [&](QDialog& d) {
            if (opening.prepare)
                opening.prepare(d);
            QVERIFY(Activate(&d));
            check(d);
            d.reject();
        };
        opening.open(*w.main);
    }
    QVERIFY(checked);
}

// ---- no tab in a field ------------------------------------------------------------------------

void TestKeyboard::noTabInAnyField_data() {
    QTest::addColumn<std::function<QDialog*(TFmMain&)>>("make");
    QTest::addColumn<QStringList>("fields"); // the fields checked, to be sure none is missed

    QTest::newRow("void by number")
        << std::function<QDialog*(TFmMain&)>([](TFmMain& m) { return new TFmVoidNoPNR(m); })
        << QStringList{QStringLiteral("EdNo")};
    QTest::newRow("ticket number for an exchange")
        << std::function<QDialog*(TFmMain&)>([](TFmMain& m) { return new TFmTicketByNumber(m); })
        << QStringList{QStringLiteral("EdNo")};
    QTest::newRow("refund endorsement") << std::function<QDialog*(TFmMain&)>([](TFmMain& m) {
        return new TFmRefundEMD(&m);
    }) << QStringList{QStringLiteral("edEDM1"), QStringLiteral("edEDM2"), QStringLiteral("edEDM3")};
    QTest::newRow("worksheet") << std::function<QDialog*(TFmMain&)>([](TFmMain& m) {
        static ExchangeHandOver handOver; // no exchange runs: what it hands on is never read
        return new TFmExchange(m, handOver);
    }) << QStringList{QStringLiteral("edPFC"),        QStringLiteral("edZP"),
                      QStringLiteral("edNewFareCur"), QStringLiteral("edNewFare"),
                      QStringLiteral("edEqvFareCur"), QStringLiteral("edEqvFare"),
                      QStringLiteral("edFee"),        QStringLiteral("edROE"),
                      QStringLiteral("edFC")};
    QTest::newRow("confirmation") << std::function<QDialog*(TFmMain&)>([](TFmMain& m) {
        static ExchangeHandOver handOver;
        return new TFmExchangeConfirm(m, handOver);
    }) << QStringList{QStringLiteral("edThru"),  QStringLiteral("edNoCpns"),
                      QStringLiteral("edTax1"),  QStringLiteral("edTaxCode1"),
                      QStringLiteral("edTax2"),  QStringLiteral("edTaxCode2"),
                      QStringLiteral("edTax3"),  QStringLiteral("edTaxCode3"),
                      QStringLiteral("edTax4"),  QStringLiteral("edTaxCode4"),
                      QStringLiteral("edTax5"),  QStringLiteral("edTaxCode5"),
                      QStringLiteral("edTax6"),  QStringLiteral("edTaxCode6"),
                      QStringLiteral("edTax7"),  QStringLiteral("edTaxCode7"),
                      QStringLiteral("edTax8"),  QStringLiteral("edTaxCode8"),
                      QStringLiteral("edTax9"),  QStringLiteral("edTaxCode9"),
                      QStringLiteral("edTax10"), QStringLiteral("edTaxCode10"),
                      QStringLiteral("edTax11"), QStringLiteral("edTaxCode11"),
                      QStringLiteral("edTax12"), QStringLiteral("edTaxCode12"),
                      QStringLiteral("edTax13"), QStringLiteral("edTaxCode13"),
                      QStringLiteral("edTax14"), QStringLiteral("edTaxCode14"),
                      QStringLiteral("edTax15"), QStringLiteral("edTaxCode15"),
                      QStringLiteral("edTax16"), QStringLiteral("edTaxCode16"),
                      QStringLiteral("edTax17"), QStringLiteral("edTaxCode17"),
                      QStringLiteral("edTax18"), QStringLiteral("edTaxCode18"),
                      QStringLiteral("edTax19"), QStringLiteral("edTaxCode19"),
                      QStringLiteral("edTax20"), QStringLiteral("edTaxCode20"),
                      QStringLiteral("edTTL"),   QStringLiteral("edBSR"),
                      QStringLiteral("edFop"),   QStringLiteral("edTicketNo"),
                      QStringLiteral("EdOFP"),   QStringLiteral("edFOP1"),
                      QStringLiteral("edEDM1"),  QStringLiteral("edEDM2"),
                      QStringLiteral("edCom"),   QStringLiteral("edNET"),
                      QStringLiteral("edIT"),    QStringLiteral("edTC")};
}

// A tab (or a line break) pasted into a field is left out and the rest kept; Ctrl+Tab types
// none; Tab moves on without changing the text. Every field the agent can reach is tried.
void TestKeyboard::noTabInAnyField() {
    QFETCH(std::function<QDialog*(TFmMain&)>, make);
    QFETCH(QStringList, fields);

    KeyWindow w(QStringLiteral("nopnr.json"));
    const std::unique_ptr<QDialog> dialog(make(*w.main));
    w.main->ApplyFormCaptions(dialog.get());
    dialog->show();
    // The confirmation's screen is not fetched here.
    if (auto* confirmation = qobject_cast<TFmExchangeConfirm*>(dialog.get()))
        confirmation->FirstLoadTimer->stop();
    QVERIFY(Activate(dialog.get()));
    const QStringList before = w.LoggedEntries();

    QStringList tried;
    for (QWidget* field : ReachableFields(dialog.get())) {
        tried << field->objectName();
        const QString text = PasteAndTabInto(field);
        QVERIFY2(text.startsWith(u'1'), qPrintable(field->objectName() + u' ' + text));
        QVERIFY2(!text.contains(u'\t') && !text.contains(u'\r') && !text.contains(u'\n'),
                 qPrintable(field->objectName() + u' ' + text));
    }
    tried.sort();
    fields.sort();
    QCOMPARE(tried.join(u' '), fields.join(u' '));
    QCOMPARE(w.LoggedEntries(), before);
}

// ---- focus at opening, Escape -------------------------------------------------------------------

void TestKeyboard::dialogsOpenFocusedAndEscapeCancels_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("mnemonic"); // Alt + this key on the main window opens the dialog
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("currentRow"); // of the focused list or grid; -1: not one

    const QString demo = QStringLiteral("demo.json");
    const QString noPnr = QStringLiteral("nopnr.json");
    QTest::newRow("void list") << demo << int(Qt::Key_V) << QStringLiteral("FmVoid")
                               << QStringLiteral("ListView") << 0;
    QTest::newRow("revalidation") << demo << int(Qt::Key_R) << QStringLiteral("FmReValidate")
                                  << QStringLiteral("gdSegment") << 0;
    QTest::newRow("exchange worksheet")
        << demo << int(Qt::Key_E) << QStringLiteral("FmExchange") << QStringLiteral("cbFare") << -1;
    QTest::newRow("get ticket") << demo << int(Qt::Key_G) << QStringLiteral("FmExchangeTkNo")
                                << QStringLiteral("EdNo") << -1;
    QTest::newRow("void by number")
        << noPnr << int(Qt::Key_V) << QStringLiteral("FmVoidNoPNR") << QStringLiteral("EdNo") << -1;
    QTest::newRow("revalidation: the number first")
        << noPnr << int(Qt::Key_R) << QStringLiteral("FmRevalidateTkNo") << QStringLiteral("EdNo")
        << -1;
    QTest::newRow("exchange: the number first")
        << noPnr << int(Qt::Key_E) << QStringLiteral("FmExchangeTkNo") << QStringLiteral("EdNo")
        << -1;
}

// The main window's button is pressed by its mnemonic; its dialog opens with the focus on the
// control the agent starts with, drawn as focused; Escape closes it with nothing sent.
void TestKeyboard::dialogsOpenFocusedAndEscapeCancels() {
    QFETCH(QString, scenario);
    QFETCH(int, mnemonic);
    QFETCH(QString, dialog);
    QFETCH(QString, focus);
    QFETCH(int, currentRow);

    KeyWindow w(scenario);
    QVERIFY(Activate(w.main.get()));
    QCOMPARE(FocusName(), QStringLiteral("cbTickets"));
    QString opened;
    QString focused;
    bool drawnFocused = false;
    int row = -2;
    QStringList sentAtOpening;
    bool closedByEscape = false;
    w.prompts.dialogs << [&](QDialog& d) {
        opened = d.objectName();
        QVERIFY(Activate(&d));
        focused = FocusName();
        drawnFocused = d.testAttribute(Qt::WA_KeyboardFocusChange);
        if (auto* view = qobject_cast<QAbstractItemView*>(QApplication::focusWidget()))
            row = view->currentIndex().row();
        sentAtOpening = w.LoggedEntries();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        closedByEscape = !d.isVisible() && d.result() == QDialog::Rejected;
    };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(mnemonic), Qt::AltModifier);
    // The mnemonic presses its button as a click would, a moment later.
    QTRY_COMPARE(opened, dialog);
    QCOMPARE(focused, focus);
    QVERIFY(drawnFocused);
    if (currentRow >= 0)
        QCOMPARE(row, currentRow);
    QVERIFY(closedByEscape);
    QCOMPARE(w.LoggedEntries(), sentAtOpening);
    QCOMPARE(w.prompts.unscripted, QStringList());
    QCOMPARE(w.prompts.Texts(QStringLiteral("Dialog")), QStringList{dialog});
}

// The log window opens on its text, for the keys to scroll it; Escape closes it.
void TestKeyboard::logWindowOpensOnItsText() {
    KeyWindow w(QStringLiteral("demo.json"));
    w.main->AtnLog->trigger();
    TFmLog* log = w.main->FmLog();
    QVERIFY(Activate(log));
    QCOMPARE(FocusName(), QStringLiteral("MmLog"));
    QVERIFY(log->MmLog->hasFocus());
    QTest::keyClick(log->MmLog, Qt::Key_Tab);
    QCOMPARE(FocusName(), QStringLiteral("BtnClear"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!log->isVisible());
    QVERIFY(!w.main->FmLog()->Lines().isEmpty());
}

// ---- mnemonics ---------------------------------------------------------------------------------

void TestKeyboard::mnemonicsUniquePerWindow_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("mnemonics"); // every one of the window, "name=key"
    QTest::addColumn<QStringList>("without");   // its push buttons without one

    const QStringList okCancel{QStringLiteral("BtnOk=Alt+O"), QStringLiteral("BtnCancel=Alt+C")};
    const QStringList busyCancel{QStringLiteral("BtnCancelEntry")};
    const QList<std::tuple<const char*, QStringList, QStringList>> windows = {
        {"FmMain",
         {QStringLiteral("BtnTkt=Alt+G"), QStringLiteral("BtnReLoad=Alt+L"),
          QStringLiteral("BtnVoid=Alt+V"), QStringLiteral("BtnRevalidate=Alt+R"),
          QStringLiteral("BtnExchange=Alt+E")},
         // the maintenance buttons of the "-d" switch, and the Cancel of a running entry
         {QStringLiteral("BtnCancel"), QStringLiteral("BtnIni"), QStringLiteral("BtnRollBack")}},
        {"FmLog", {QStringLiteral("BtnClear=Alt+C")}, {}},
        {"FmVoid", okCancel, {}},
        {"FmVoidNoPNR", okCancel, {}},
        {"FmReValidate", okCancel, {}},
        {"FmRevalidateTkNo", okCancel, {}},
        {"FmExchangeTkNo", okCancel, {}},
        {"FmExchange",
         {QStringLiteral("BtnName=Alt+P"), QStringLiteral("BtnExpand=Alt+D"),
          QStringLiteral("BtnOk1=Alt+I"), QStringLiteral("BtnOk2=Alt+A"),
          QStringLiteral("BtnCancel=Alt+C")},
         // the tax panel's close (a sign, "Ｘ") and the maintenance button of the "-d" switch
         busyCancel + QStringList{QStringLiteral("BtnClose"), QStringLiteral("BtnDebug")}},
        {"FmExchageConfirm", okCancel, busyCancel},
        {"FmExchageConfirmR",
         {QStringLiteral("BtnOK=Alt+O"), QStringLiteral("BtnSummaryPdf=Alt+S"),
          QStringLiteral("BtnSummaryPrint=Alt+P")},
         busyCancel},
        {"FmRefundEMD", okCancel, {}},
        // Escape closes the report; its Close needs no key of its own
        {"FmWorkReport",
         {QStringLiteral("BtnCsv=Alt+C"), QStringLiteral("BtnPdf=Alt+D"),
          QStringLiteral("BtnPrint=Alt+P"), QStringLiteral("BtnSummary=Alt+S")},
         {QStringLiteral("BtnClose")}},
    };
    for (const char* language : {"EN", "ZH_TW"}) {
        for (const auto& [window, mnemonics, without] : windows) {
            QStringList sortedWithout = without;
            sortedWithout.sort();
            QTest::addRow("%s %s", language, window)
                << QString::fromLatin1(language) << QString::fromLatin1(window) << mnemonics
                << sortedWithout;
        }
    }
}

// Every window's buttons have their mnemonics in both shipped languages, as the program captions
// them, and no two controls of a window share one.
void TestKeyboard::mnemonicsUniquePerWindow() {
    QFETCH(QString, language);
    QFETCH(QString, window);
    QFETCH(QStringList, mnemonics);
    QFETCH(QStringList, without);
    // Captioned from the language file when the program opens it (the main and log windows at
    // start); the others keep the texts of their design.
    const QStringList fromFile{
        QStringLiteral("FmMain"),           QStringLiteral("FmLog"),
        QStringLiteral("FmVoid"),           QStringLiteral("FmVoidNoPNR"),
        QStringLiteral("FmReValidate"),     QStringLiteral("FmExchange"),
        QStringLiteral("FmExchageConfirm"), QStringLiteral("FmExchageConfirmR"),
        QStringLiteral("FmWorkReport")};

    // The program started in the language, as the agent's settings name it.
    ScriptedPrompts prompts;
    TestFolder folder;
    folder.CopyShipped(QStringLiteral("vardex.ini"));
    folder.Write(
        QStringLiteral("vardex.ini"),
        folder.Read(QStringLiteral("vardex.ini"))
            .replace(QStringLiteral("Language=EN"), QStringLiteral("Language=") + language));
    folder.CopyShipped(QStringLiteral("EN.ini"));
    folder.CopyShipped(QStringLiteral("ZH_TW.ini"));
    AppContext ctx;
    ctx.programFolder = folder.Path();
    ctx.prompts = &prompts;
    ctx.host = std::make_unique<NoHost>();
    TFmMain main(std::move(ctx));
    QCOMPARE(main.CurrentLanguage(), language);

    // Each window as the program makes it; those the language file captions, captioned.
    ExchangeHandOver handOver; // the exchange dialogs', built alone
    std::unique_ptr<QWidget> own;
    QWidget* w = nullptr;
    if (window == QLatin1String("FmMain")) {
        w = &main;
    } else if (window == QLatin1String("FmLog")) {
        w = main.FmLog();
    } else if (window == QLatin1String("FmVoid")) {
        own = std::make_unique<TFmVoid>(main);
    } else if (window == QLatin1String("FmVoidNoPNR")) {
        own = std::make_unique<TFmVoidNoPNR>(main);
    } else if (window == QLatin1String("FmReValidate")) {
        own = std::make_unique<TFmReValidate>(main);
    } else if (window == QLatin1String("FmRevalidateTkNo")) {
        own = std::make_unique<TFmRevalidateTkNo>(main);
    } else if (window == QLatin1String("FmExchangeTkNo")) {
        own = std::make_unique<TFmTicketByNumber>(main);
    } else if (window == QLatin1String("FmExchange")) {
        own = std::make_unique<TFmExchange>(main, handOver);
    } else if (window == QLatin1String("FmExchageConfirm")) {
        own = std::make_unique<TFmExchangeConfirm>(main, handOver);
    } else if (window == QLatin1String("FmExchageConfirmR")) {
        own = std::make_unique<TFmExchangeResultView>(main, handOver);
    } else if (window == QLatin1String("FmRefundEMD")) {
        own = std::make_unique<TFmRefundEMD>(&main);
    } else if (window == QLatin1String("FmWorkReport")) {
        own = std::make_unique<TFmWorkReport>(main, main.WorkRecordStore());
    }
    if (own)
        w = own.get();
    QVERIFY(w);
    QCOMPARE(w->objectName(), window);
    if (own && fromFile.contains(window))
        main.ApplyFormCaptions(w);

    QStringList found = Mnemonics(w);
    found.sort();
    mnemonics.sort();
    QCOMPARE(found, mnemonics);
    // None twice: Alt and the letter press one control only.
    QStringList keys;
    for (const QString& m : found)
        keys << m.section(u'=', 1);
    keys.removeDuplicates();
    QCOMPARE(keys.size(), found.size());
    QCOMPARE(ButtonsWithout(w), without);

    // The captions the language file gives are its own texts, the mnemonic among them.
    const IniFile file(main.LanguagePath());
    if (fromFile.contains(window)) {
        for (const QString& m : std::as_const(found)) {
            const QString name = m.section(u'=', 0, 0);
            const QString text = file.Read(window, name);
            if (!text.isEmpty())
                QCOMPARE(w->findChild<QAbstractButton*>(name)->text(), text);
        }
    }
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
