// Window texts and messages from the language file, and the template that "Write INI" makes.

#include "TestFolder.h"
#include "core/Catalogue.h"
#include "core/IniFile.h"
#include "gui/Captions.h"
#include "gui/ExMemTable.h"
#include "gui/ExStdCtrls.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// A small window with one control of every kind the captions know about.
struct Window {
    QDialog dialog;
    QGroupBox* gbDetail;
    QLabel* lbSelect;
    QLabel* lbEmpty;
    QCheckBox* cbSelectAll;
    QPushButton* BtnOk;
    QPushButton* BtnReLoad;
    QRadioButton* rbDTD;
    QLineEdit* EdNo;
    QTabWidget* tabs;
    QWidget* TsFare;
    QToolButton* Ribbon;

    // The objects are given their names here because the caption keys are these object names, with
    // the window's name as the section. The creation order also matters: writeMakesTheTemplate
    // expects the written keys in this order.
    Window() {
        // "FmVoid" is the section every test reads and writes. The design title "ETicket Void" is
        // what gets written as the Caption key.
        dialog.setObjectName(QStringLiteral("FmVoid"));
        dialog.setWindowTitle(QStringLiteral("ETicket Void"));
        // Each control is parented to the dialog or to the group box, so Qt deletes it with the
        // dialog. Window therefore needs no destructor.
        gbDetail = Named(new QGroupBox(QStringLiteral("Ticket Details"), &dialog), "gbDetail");
        lbSelect =
            Named(new QLabel(QStringLiteral("Select E-Ticket to void."), gbDetail), "lbSelect");
        // lbEmpty has no text, and the template written in writeMakesTheTemplate has no lbEmpty
        // key. A control whose caption is empty is left out of the file.
        lbEmpty = Named(new QLabel(gbDetail), "lbEmpty");
        cbSelectAll = Named(new QCheckBox(QStringLiteral("Select All"), gbDetail), "cbSelectAll");
        BtnOk = Named(new QPushButton(QStringLiteral("OK"), &dialog), "BtnOk");
        BtnReLoad = Named(new QPushButton(QStringLiteral("ReLoad"), &dialog), "BtnReLoad");
        rbDTD = Named(new QRadioButton(QStringLiteral("DTD"), &dialog), "rbDTD");
        // The line edit's text is neither read from the file nor written to it. EdNo=999 in
        // captionsEveryCaptionedKind leaves it at "1234".
        EdNo = Named(new QLineEdit(QStringLiteral("1234"), &dialog), "EdNo");
        // The tab widget itself never appears as a key. Its tab page TsFare carries the tab text
        // instead.
        tabs = Named(new QTabWidget(&dialog), "tabs");
        // TsFare starts without a parent. addTab reparents it into the tab widget, so it is still
        // deleted with the dialog. Its caption is the tab's text, read through tabText(0).
        TsFare = Named(new QWidget, "TsFare");
        tabs->addTab(TsFare, QStringLiteral("Fare"));
        // The tool button is written into the template, as the key "Ribbon", but a Ribbon key in
        // the file does not change it when captions are applied.
        Ribbon = Named(new QToolButton(&dialog), "Ribbon");
        Ribbon->setText(QStringLiteral("Farovia v0.1.0"));
    }

    // Named returns the same pointer it was given, so a control can be built, named and stored in
    // one expression. The name goes through QLatin1String, so only plain ASCII names fit.
    template <class T> static T* Named(T* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    }
};

// A window with a list, a table and a data grid whose headings are captioned, and a word it
// writes into its list.
struct ListWindow {
    QDialog dialog;
    QLabel* lbSelect;
    QTreeWidget* ListView;
    QTableWidget* gdTax;
    // tbSegment holds the fields that gdSegment's columns are bound to. The grid's heading keys
    // are built from these field names.
    TExMemTable* tbSegment;
    TExDBGrid* gdSegment;
    QLabel* lbCount;

    ListWindow() {
        dialog.setObjectName(QStringLiteral("FmVoid"));
        lbSelect = Window::Named(new QLabel(QStringLiteral("Select."), &dialog), "lbSelect");
        ListView = Window::Named(new QTreeWidget(&dialog), "ListView");
        // Column 0's heading is a single space. A blank heading like this is neither captioned nor
        // written, even though NameColumns names that column "Check".
        ListView->setHeaderLabels({QStringLiteral(" "), QStringLiteral("Name"),
                                   QStringLiteral("Ticket Number"), QStringLiteral("Status")});
        // NameColumns gives each column the name used in its key, "ListView.<name>". The empty
        // name leaves Status unnamed, so "ListView.Status" in a file is ignored and the column is
        // never written.
        NameColumns(ListView, {QStringLiteral("Check"), QStringLiteral("Name"),
                               QStringLiteral("TicketNumber"), QString()});
        gdTax = Window::Named(new QTableWidget(0, 2, &dialog), "gdTax");
        gdTax->setHorizontalHeaderLabels({QStringLiteral("TaxCode"), QStringLiteral("Amount")});
        // The table's column names match its headings. This gives the keys gdTax.TaxCode and
        // gdTax.Amount.
        NameColumns(gdTax, {QStringLiteral("TaxCode"), QStringLiteral("Amount")});
        tbSegment = new TExMemTable(&dialog);
        tbSegment->AddBooleanField(QStringLiteral("isSel"));
        tbSegment->AddStringField(QStringLiteral("SegmentNumber"), 10);
        tbSegment->AddStringField(QStringLiteral("Flight"), 100);
        gdSegment = Window::Named(new TExDBGrid(&dialog), "gdSegment");
        gdSegment->SetDataSet(tbSegment);
        // Each entry gives a field name, a heading, a width and a flag. Flight has no heading. The
        // template still writes "Flight" for it, and isSel's blank " " heading keeps it out of
        // both reading and writing.
        gdSegment->SetColumns(
            {{QStringLiteral("isSel"), QStringLiteral(" "), 25, false},
             {QStringLiteral("SegmentNumber"), QStringLiteral("Segment No"), 90, false},
             {QStringLiteral("Flight"), {}, 240, true}});
        // A count the window keeps up to date: no caption.
        lbCount = Window::Named(new QLabel(QStringLiteral("0"), &dialog), "lbCount");
        // Keeping lbCount out means "lbCount=99" in a file does not change it, and
        // WriteFormCaptions writes no lbCount key.
        KeepOutOfCaptions(lbCount);
        // This registers a word the window uses itself rather than shows in a control. FormText
        // returns "FAILED" until a file supplies StatusFailed, and the template writes it after
        // all control keys.
        AddFormText(&dialog, QStringLiteral("StatusFailed"), QStringLiteral("FAILED"));
    }

    // The heading helpers read back what captioning set. Each one looks at the widget's own header
    // so the tests compare what is actually shown.
    QString TreeHeading(int column) const { return ListView->headerItem()->text(column); }
    QString TaxHeading(int column) const { return gdTax->horizontalHeaderItem(column)->text(); }
    QString GridHeading(int column) const {
        // The grid's heading comes from its model's horizontal headerData. This is checked next to
        // ColumnTitle in listHeadingsAndWindowTexts.
        return gdSegment->model()->headerData(column, Qt::Horizontal).toString();
    }
};

// Each call writes the given text to EN.ini in the folder and returns that path. Several calls in
// one folder use the same file name.
QString LanguageFile(const TestFolder& folder, const QString& text) {
    folder.Write(QStringLiteral("EN.ini"), text);
    return folder.FilePath(QStringLiteral("EN.ini"));
}

} // namespace

// Qt Test runs every private slot as a test. A slot ending in _data supplies the rows that the
// slot of the same name reads with QFETCH.
class TestCaptions : public QObject {
    Q_OBJECT

  private slots:
    void captionsEveryCaptionedKind();
    void captionKeysFindComponentsWithoutRegardToCase();
    void captionIsTakenLiterally();
    void emptyValueLeavesCaption();
    void titleWithoutCaptionKey_data();
    void titleWithoutCaptionKey();
    void captionsOnlyTheWindowsOwnComponents();
    void writeMakesTheTemplate();
    void writeLeavesOwnedWindowsOut();
    void listHeadingsAndWindowTexts();
    void keyLessCaptionsShowTheDesignText_data();
    void keyLessCaptionsShowTheDesignText();
    void writeAddsHeadingsAndWindowTexts();
    void messageText_data();
    void messageText();
    void messagesWithoutLanguageFile();
    void designMessagesAreTheEnglishFile();
};

// One file captions every kind of control. The key NoSuchControl names no object and must be
// skipped without harm, while the EdNo and Ribbon keys are present but must have no effect.
void TestCaptions::captionsEveryCaptionedKind() {
    TestFolder folder;
    const IniFile file(LanguageFile(folder, QStringLiteral("[FmVoid]\n"
                                                           "Caption=電子機票作廢\n"
                                                           "gbDetail=機票明細\n"
                                                           "lbSelect=請勾選要作廢的電子機票。\n"
                                                           "cbSelectAll=全選\n"
                                                           "BtnOk=確定\n"
                                                           "TsFare=票價\n"
                                                           "BtnReLoad=重新載入\n"
                                                           "rbDTD=單程\n"
                                                           "EdNo=999\n"
                                                           "Ribbon=Other\n"
                                                           "NoSuchControl=x\n")));
    Window w;
    // Everything is checked after a single call. A second call is not needed to reach the tab page
    // or the controls inside the group box.
    ApplyFormCaptions(&w.dialog, file);
    QCOMPARE(w.dialog.windowTitle(), QStringLiteral("電子機票作廢"));
    QCOMPARE(w.gbDetail->title(), QStringLiteral("機票明細"));
    QCOMPARE(w.lbSelect->text(), QStringLiteral("請勾選要作廢的電子機票。"));
    QCOMPARE(w.cbSelectAll->text(), QStringLiteral("全選"));
    QCOMPARE(w.BtnOk->text(), QStringLiteral("確定"));
    QCOMPARE(w.tabs->tabText(0), QStringLiteral("票價"));
    // Flat buttons and radio buttons are captioned like any button.
    QCOMPARE(w.BtnReLoad->text(), QStringLiteral("重新載入"));
    QCOMPARE(w.rbDTD->text(), QStringLiteral("單程"));
    // Not read: edits, the ribbon.
    QCOMPARE(w.EdNo->text(), QStringLiteral("1234"));
    QCOMPARE(w.Ribbon->text(), QStringLiteral("Farovia v0.1.0"));
}

// The section "[fmvoid]" and the keys CAPTION, LBSELECT and btnok differ from the object names
// only in case, and they still match.
void TestCaptions::captionKeysFindComponentsWithoutRegardToCase() {
    TestFolder folder;
    const IniFile file(
        LanguageFile(folder, QStringLiteral("[fmvoid]\nCAPTION=Void\nLBSELECT=Tick.\nbtnok=Go\n")));
    Window w;
    ApplyFormCaptions(&w.dialog, file);
    QCOMPARE(w.dialog.windowTitle(), QStringLiteral("Void"));
    QCOMPARE(w.lbSelect->text(), QStringLiteral("Tick."));
    QCOMPARE(w.BtnOk->text(), QStringLiteral("Go"));
}

// The same value is stored in two sections. The [FmVoid] caption keeps "#13#10" verbatim, while
// MessageText reads [Const] and turns "#13#10" into "\r\n".
void TestCaptions::captionIsTakenLiterally() {
    TestFolder folder;
    const IniFile file(
        LanguageFile(folder, QStringLiteral("[FmVoid]\nlbSelect=Select#13#10tickets\n"
                                            "[Const]\nlbSelect=Select#13#10tickets\n")));
    Window w;
    ApplyFormCaptions(&w.dialog, file);
    QCOMPARE(w.lbSelect->text(), QStringLiteral("Select#13#10tickets"));
    // The same text as a message does break.
    QCOMPARE(MessageText(file, QStringLiteral("lbSelect")), QStringLiteral("Select\r\ntickets"));
}

// "lbSelect=" with nothing after it keeps the design text rather than blanking the label. BtnOk,
// on the same file, shows that the other keys are still applied.
void TestCaptions::emptyValueLeavesCaption() {
    TestFolder folder;
    const IniFile file(
        LanguageFile(folder, QStringLiteral("[FmVoid]\nCaption=Void\nlbSelect=\nBtnOk=Go\n")));
    Window w;
    ApplyFormCaptions(&w.dialog, file);
    QCOMPARE(w.lbSelect->text(), QStringLiteral("Select E-Ticket to void."));
    QCOMPARE(w.BtnOk->text(), QStringLiteral("Go"));
}

// A window keeping its design title (one captioned only since its texts joined the file) takes
// it where others take their form name.
void TestCaptions::titleWithoutCaptionKey_data() {
    // An empty fileText stands for no file at all. The test then passes the path of an EN.ini that
    // was never written.
    QTest::addColumn<QString>("fileText"); // empty: no file at all
    QTest::addColumn<bool>("keepsDesignTitle");
    QTest::addColumn<QString>("title");
    // Without KeepDesignTitle, a window with no usable Caption key gets its object name "FmVoid"
    // as its title. A present but empty Caption gives an empty title whether or not the design
    // title is kept.
    QTest::newRow("no language file") << QString() << false << QStringLiteral("FmVoid");
    QTest::newRow("no section") << QStringLiteral("[FmLog]\nCaption=Log\n") << false
                                << QStringLiteral("FmVoid");
    QTest::newRow("section without Caption")
        << QStringLiteral("[FmVoid]\nBtnOk=Go\n") << false << QStringLiteral("FmVoid");
    QTest::newRow("present but empty Caption")
        << QStringLiteral("[FmVoid]\nCaption=\n") << false << QString();
    QTest::newRow("no language file, design title kept")
        << QString() << true << QStringLiteral("ETicket Void");
    QTest::newRow("section without Caption, design title kept")
        << QStringLiteral("[FmVoid]\nBtnOk=Go\n") << true << QStringLiteral("ETicket Void");
    QTest::newRow("present but empty Caption, design title kept")
        << QStringLiteral("[FmVoid]\nCaption=\n") << true << QString();
    QTest::newRow("Caption, design title kept")
        << QStringLiteral("[FmVoid]\nCaption=作廢\n") << true << QStringLiteral("作廢");
}

void TestCaptions::titleWithoutCaptionKey() {
    QFETCH(QString, fileText);
    QFETCH(bool, keepsDesignTitle);
    QFETCH(QString, title);
    TestFolder folder;
    // On the empty branch, folder.FilePath names a file that was never written, so IniFile opens a
    // file that does not exist.
    const QString path = fileText.isEmpty() ? folder.FilePath(QStringLiteral("EN.ini"))
                                            : LanguageFile(folder, fileText);
    Window w;
    // KeepDesignTitle is called before ApplyFormCaptions. Only with that order do the "design
    // title kept" rows expect "ETicket Void".
    if (keepsDesignTitle)
        KeepDesignTitle(&w.dialog);
    ApplyFormCaptions(&w.dialog, IniFile(path));
    QCOMPARE(w.dialog.windowTitle(), title);
    // The controls keep their design texts.
    QCOMPARE(w.lbSelect->text(), QStringLiteral("Select E-Ticket to void."));
    QCOMPARE(w.gbDetail->title(), QStringLiteral("Ticket Details"));
}

void TestCaptions::captionsOnlyTheWindowsOwnComponents() {
    // A window owned by another (the log window of the main window, a dialog opened over it) has
    // its own section: the owner's section does not reach its controls.
    TestFolder folder;
    const IniFile file(LanguageFile(
        folder, QStringLiteral("[FmVoid]\nBtnClear=Wrong\n[FmLog]\nBtnClear=Clear all\n")));
    Window w;
    // log is parented to the main dialog, so it is one of the dialog's descendants. Yet applying
    // [FmVoid] to the main dialog must leave its button alone.
    auto* log = new QDialog(&w.dialog);
    log->setObjectName(QStringLiteral("FmLog"));
    auto* clear = Window::Named(new QPushButton(QStringLiteral("Clear"), log), "BtnClear");
    ApplyFormCaptions(&w.dialog, file);
    QCOMPARE(clear->text(), QStringLiteral("Clear"));
    // Only captioning the owned dialog itself, which reads its own [FmLog] section, changes its
    // button.
    ApplyFormCaptions(log, file);
    QCOMPARE(clear->text(), QStringLiteral("Clear all"));
}

void TestCaptions::writeMakesTheTemplate() {
    TestFolder folder;
    // The old file has a stale key and an old Caption under FmVoid, plus a [Const] section.
    // Writing replaces the FmVoid section and must keep [Const] as it was.
    const QString path = LanguageFile(folder, QStringLiteral("[FmVoid]\nCaption=Old\nStale=gone\n"
                                                             "[Const]\nError=Error\n"));
    Window w;
    {
        // The IniFile lives in its own block so that it is destroyed after Update writes the file
        // and before back reads it. Update returning true is the success check.
        IniFile file(path);
        WriteFormCaptions(&w.dialog, file);
        QVERIFY(file.Update());
    }
    const IniFile back(path);
    // Erased first, then the title and every captioned control with a caption, in creation order;
    // the ribbon is written too.
    QCOMPARE(
        back.Keys(QStringLiteral("FmVoid")),
        QStringList({QStringLiteral("Caption"), QStringLiteral("gbDetail"),
                     QStringLiteral("lbSelect"), QStringLiteral("cbSelectAll"),
                     QStringLiteral("BtnOk"), QStringLiteral("BtnReLoad"), QStringLiteral("rbDTD"),
                     QStringLiteral("TsFare"), QStringLiteral("Ribbon")}));
    // Caption is written from the window's design title, not from the "Old" value that was in the
    // file before.
    QCOMPARE(back.Read(QStringLiteral("FmVoid"), QStringLiteral("Caption")),
             QStringLiteral("ETicket Void"));
    QCOMPARE(back.Read(QStringLiteral("FmVoid"), QStringLiteral("lbSelect")),
             QStringLiteral("Select E-Ticket to void."));
    QCOMPARE(back.Read(QStringLiteral("FmVoid"), QStringLiteral("TsFare")), QStringLiteral("Fare"));
    QCOMPARE(back.Read(QStringLiteral("FmVoid"), QStringLiteral("Ribbon")),
             QStringLiteral("Farovia v0.1.0"));
    QCOMPARE(back.Read(QStringLiteral("Const"), QStringLiteral("Error")), QStringLiteral("Error"));

    // Read back into a fresh window, the template gives the same texts.
    Window fresh;
    // lbSelect is changed first, so the comparison proves the text came from the template and was
    // not simply left in place.
    fresh.lbSelect->setText(QStringLiteral("changed"));
    ApplyFormCaptions(&fresh.dialog, back);
    QCOMPARE(fresh.lbSelect->text(), QStringLiteral("Select E-Ticket to void."));
}

void TestCaptions::writeLeavesOwnedWindowsOut() {
    TestFolder folder;
    // This path is never written before WriteFormCaptions, so writing has to create the file.
    const QString path = folder.FilePath(QStringLiteral("EN.ini"));
    Window w;
    auto* log = new QDialog(&w.dialog);
    log->setObjectName(QStringLiteral("FmLog"));
    Window::Named(new QPushButton(QStringLiteral("Clear"), log), "BtnClear");
    {
        IniFile file(path);
        WriteFormCaptions(&w.dialog, file);
        QVERIFY(file.Update());
    }
    const IniFile back(path);
    // BtnClear belongs to the owned FmLog dialog and stays out of FmVoid. BtnOk shows the section
    // was still written.
    QVERIFY(!back.HasKey(QStringLiteral("FmVoid"), QStringLiteral("BtnClear")));
    QVERIFY(back.HasKey(QStringLiteral("FmVoid"), QStringLiteral("BtnOk")));
}

void TestCaptions::listHeadingsAndWindowTexts() {
    TestFolder folder;
    // The keys mix case, include an empty value ("gdTax.Amount="), name a blank heading (Check,
    // isSel) and an unnamed column (Status), and include a kept-out label. Each case has its own
    // check below.
    const IniFile file(LanguageFile(folder, QStringLiteral("[FmVoid]\n"
                                                           "listview.ticketnumber=機票號碼\n"
                                                           "ListView.Name=旅客姓名\n"
                                                           "ListView.Status=狀態\n"
                                                           "ListView.Check=勾\n"
                                                           "gdTax.TaxCode=稅別\n"
                                                           "gdTax.Amount=\n"
                                                           "gdSegment.SegmentNumber=航段編號\n"
                                                           "gdSegment.Flight=航班\n"
                                                           "gdSegment.isSel=選\n"
                                                           "StatusFailed=失敗\n"
                                                           "lbCount=99\n"
                                                           "ListView=x\n")));
    ListWindow w;
    // Before any file is applied, FormText returns the design word given to AddFormText.
    QCOMPARE(FormText(&w.dialog, QStringLiteral("StatusFailed")), QStringLiteral("FAILED"));
    ApplyFormCaptions(&w.dialog, file);
    // Keys match without regard to case, as component names do.
    QCOMPARE(w.TreeHeading(1), QStringLiteral("旅客姓名"));
    QCOMPARE(w.TreeHeading(2), QStringLiteral("機票號碼"));
    // A column without a name, and a blank heading, are no captions.
    QCOMPARE(w.TreeHeading(3), QStringLiteral("Status"));
    QCOMPARE(w.TreeHeading(0), QStringLiteral(" "));
    QCOMPARE(w.TaxHeading(0), QStringLiteral("稅別"));
    // The empty value leaves the design heading, as empty control keys do.
    QCOMPARE(w.TaxHeading(1), QStringLiteral("Amount")); // present but empty
    // A grid's columns are named by their fields, the title-less one included.
    QCOMPARE(w.GridHeading(0), QStringLiteral(" "));
    QCOMPARE(w.GridHeading(1), QStringLiteral("航段編號"));
    QCOMPARE(w.GridHeading(2), QStringLiteral("航班"));
    // ColumnTitle reports the same captioned title as the model's header, so both views of the
    // grid's heading move together.
    QCOMPARE(w.gdSegment->ColumnTitle(2), QStringLiteral("航班"));
    QCOMPARE(FormText(&w.dialog, QStringLiteral("StatusFailed")), QStringLiteral("失敗"));
    // A word that was never registered gives a null QString. This is not an error.
    QCOMPARE(FormText(&w.dialog, QStringLiteral("NoSuchText")), QString());
    // A control kept out is not set.
    QCOMPARE(w.lbCount->text(), QStringLiteral("0"));
}

// A key the file lacks gives the text the window was built with, also after a file that had it:
// switching from Chinese to a file written before the caption existed shows English, not Chinese.
void TestCaptions::keyLessCaptionsShowTheDesignText_data() {
    // A null "second" means no second file. The test then points at EN.ini, which it never writes.
    QTest::addColumn<QString>("second"); // the second file's section, after the Chinese one
    QTest::addColumn<QStringList>("shown");
    const QStringList english = {QStringLiteral("Select."), QStringLiteral("Name"),
                                 QStringLiteral("TaxCode"), QStringLiteral("Segment No"),
                                 QStringLiteral("FAILED")};
    QTest::newRow("no keys") << QStringLiteral("[FmVoid]\nCaption=Void\n") << english;
    QTest::newRow("no section") << QStringLiteral("[FmLog]\nCaption=Log\n") << english;
    QTest::newRow("no file") << QString() << english;
    // Here empty keys do not undo the first file. The texts the Chinese file set stay, which is
    // why this row expects the Chinese words rather than the English ones.
    QTest::newRow("empty keys keep what is shown")
        << QStringLiteral("[FmVoid]\nlbSelect=\nListView.Name=\ngdTax.TaxCode=\n"
                          "gdSegment.SegmentNumber=\nStatusFailed=\n")
        << QStringList{QStringLiteral("請勾選。"), QStringLiteral("旅客姓名"),
                       QStringLiteral("稅別"), QStringLiteral("航段編號"), QStringLiteral("失敗")};
    QTest::newRow("some keys")
        << QStringLiteral("[FmVoid]\nListView.Name=Passenger\nStatusFailed=Refused\n")
        << QStringList{QStringLiteral("Select."), QStringLiteral("Passenger"),
                       QStringLiteral("TaxCode"), QStringLiteral("Segment No"),
                       QStringLiteral("Refused")};
}

void TestCaptions::keyLessCaptionsShowTheDesignText() {
    QFETCH(QString, second);
    QFETCH(QStringList, shown);
    TestFolder folder;
    ListWindow w;
    folder.Write(QStringLiteral("ZH_TW.ini"),
                 QStringLiteral("[FmVoid]\nlbSelect=請勾選。\nListView.Name=旅客姓名\n"
                                "gdTax.TaxCode=稅別\ngdSegment.SegmentNumber=航段編號\n"
                                "StatusFailed=失敗\n"));
    // The first file captions every checked text, so the second apply has to restore the design
    // texts where its keys are missing.
    ApplyFormCaptions(&w.dialog, IniFile(folder.FilePath(QStringLiteral("ZH_TW.ini"))));
    QCOMPARE(w.TreeHeading(1), QStringLiteral("旅客姓名"));
    const QString path =
        second.isNull() ? folder.FilePath(QStringLiteral("EN.ini")) : LanguageFile(folder, second);
    ApplyFormCaptions(&w.dialog, IniFile(path));
    // The list order is the label, tree heading 1, tax heading 0, grid heading 1 and then the
    // window word. It must line up with the "shown" lists built in the _data slot.
    QCOMPARE((QStringList{w.lbSelect->text(), w.TreeHeading(1), w.TaxHeading(0), w.GridHeading(1),
                          FormText(&w.dialog, QStringLiteral("StatusFailed"))}),
             shown);
}

void TestCaptions::writeAddsHeadingsAndWindowTexts() {
    TestFolder folder;
    const QString path = folder.FilePath(QStringLiteral("EN.ini"));
    ListWindow w;
    {
        IniFile file(path);
        WriteFormCaptions(&w.dialog, file);
        QVERIFY(file.Update());
    }
    const IniFile back(path);
    // Each list's headings right after it (blank and unnamed ones left out), the window's own
    // words last; the kept-out count not at all.
    QCOMPARE(back.Keys(QStringLiteral("FmVoid")),
             (QStringList{QStringLiteral("Caption"), QStringLiteral("lbSelect"),
                          QStringLiteral("ListView.Name"), QStringLiteral("ListView.TicketNumber"),
                          QStringLiteral("gdTax.TaxCode"), QStringLiteral("gdTax.Amount"),
                          QStringLiteral("gdSegment.SegmentNumber"),
                          QStringLiteral("gdSegment.Flight"), QStringLiteral("StatusFailed")}));
    // The key is written as "ListView.TicketNumber", with the case of the column name. Lower-case
    // keys only work when reading.
    QCOMPARE(back.Read(QStringLiteral("FmVoid"), QStringLiteral("ListView.TicketNumber")),
             QStringLiteral("Ticket Number"));
    QCOMPARE(back.Read(QStringLiteral("FmVoid"), QStringLiteral("gdSegment.Flight")),
             QStringLiteral("Flight"));
    QCOMPARE(back.Read(QStringLiteral("FmVoid"), QStringLiteral("StatusFailed")),
             QStringLiteral("FAILED"));

    // The template read into a window captioned in another language gives the same texts back.
    ListWindow other;
    folder.Write(QStringLiteral("ZH_TW.ini"),
                 QStringLiteral("[FmVoid]\nListView.TicketNumber=機票號碼\nStatusFailed=失敗\n"));
    // The other window is captioned in Chinese first, so reading the template has to bring the
    // English texts back.
    ApplyFormCaptions(&other.dialog, IniFile(folder.FilePath(QStringLiteral("ZH_TW.ini"))));
    QCOMPARE(other.TreeHeading(2), QStringLiteral("機票號碼"));
    ApplyFormCaptions(&other.dialog, back);
    QCOMPARE(other.TreeHeading(2), QStringLiteral("Ticket Number"));
    QCOMPARE(FormText(&other.dialog, QStringLiteral("StatusFailed")), QStringLiteral("FAILED"));
}

void TestCaptions::messageText_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    // Each row holds a key in [Const] and the text MessageText should return for it.
    QTest::newRow("two lines")
        << QStringLiteral("TwoLines")
        << QStringLiteral("Void the ticked tickets?\r\nA voided ticket cannot be restored.");
    // Every "#13#10" pair becomes "\r\n", including at the start and twice in a row.
    QTest::newRow("every break") << QStringLiteral("Breaks") << QStringLiteral("\r\na\r\n\r\nb");
    // "#13" or "#10" standing alone is not a break and stays as written.
    QTest::newRow("half a break stays") << QStringLiteral("Half") << QStringLiteral("a#13b#10c");
    QTest::newRow("plain") << QStringLiteral("VoidOK") << QStringLiteral("Voided.");
    QTest::newRow("key case") << QStringLiteral("voidok") << QStringLiteral("Voided.");
    // A key the file lacks: the program's own text, so that a box never reads only "->".
    QTest::newRow("absent key: the design text")
        << QStringLiteral("VoidFail")
        << QStringLiteral("The ticket was not voided. The host answered:");
    QTest::newRow("absent key: design text with a break")
        << QStringLiteral("confirmdeleteticket")
        << QStringLiteral("Void this ticket?\r\nA voided ticket cannot be restored.");
    // A key known neither to the file nor to the program gives a null QString.
    QTest::newRow("absent key without a design text") << QStringLiteral("NoSuchKey") << QString();
    // "Empty=" in the file gives an empty text rather than any fallback.
    QTest::newRow("present but empty") << QStringLiteral("Empty") << QString();
}

void TestCaptions::messageText() {
    QFETCH(QString, key);
    QFETCH(QString, text);
    TestFolder folder;
    const IniFile file(LanguageFile(
        folder, QStringLiteral(
                    "[FmVoid]\nVoidFail=not a message\n"
                    "[Const]\n"
                    "TwoLines=Void the ticked tickets?#13#10A voided ticket cannot be restored.\n"
                    "Breaks=#13#10a#13#10#13#10b\n"
                    "Half=a#13b#10c\n"
                    "VoidOK=Voided.\n"
                    "Empty=\n")));
    QCOMPARE(MessageText(file, key), text);
}

// Without a language file the boxes are composed of the design texts, not of empty pieces.
void TestCaptions::messagesWithoutLanguageFile() {
    TestFolder folder;
    // No file exists at this path, so every message comes from the program's own texts. This
    // includes the "Error" prefix of the joined string.
    const IniFile none(folder.FilePath(QStringLiteral("EN.ini")));
    QCOMPARE(MessageText(none, QStringLiteral("Error")) + QStringLiteral("->") +
                 MessageText(none, QStringLiteral("NoPno")),
             QStringLiteral("Error->No PNR is open in the terminal. Please display the booking "
                            "first."));
    // The Chinese file has only Error. TkNoLengthError falls back to the design text with its
    // "\r\n" break, so a mixed-language box is still complete.
    const IniFile chinese(LanguageFile(folder, QStringLiteral("[Const]\nError=錯誤\n")));
    QCOMPARE(MessageText(chinese, QStringLiteral("Error")) + QStringLiteral("->") +
                 MessageText(chinese, QStringLiteral("TkNoLengthError")),
             QStringLiteral("錯誤->The ticket number has the wrong number of digits.\r\nPlease "
                            "check it and type it again, digits only."));
}

// The shipped English file and the program's own texts say the same, key for key.
void TestCaptions::designMessagesAreTheEnglishFile() {
    // This reads the EN.ini shipped in ShippedDataDir, not a file written by the test.
    const IniFile english(ShippedDataDir() + QStringLiteral("/EN.ini"));
    const QString section = QStringLiteral("Const");
    // QStringList comparison is order-sensitive, so the design keys must be in the same order as
    // the file's [Const] keys, not just the same set.
    QCOMPARE(DesignMessageKeys(), english.Keys(section));
    // Each key's design text must equal the shipped value exactly, as Read returns it without
    // turning "#13#10" into a break.
    for (const QString& key : english.Keys(section))
        QCOMPARE(DesignMessageText(key), english.Read(section, key));
}

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
