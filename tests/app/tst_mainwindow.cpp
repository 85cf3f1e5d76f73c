// The main window's start-up, its country and language menus, the "Write INI" template, the log
// and the orderly close.

#include "ScriptedPrompts.h"
#include "TestFolder.h"
#include "app/SignalClose.h"
#include "app/uLog.h"
#include "app/uMain.h"
#include "core/IniFile.h"
#include "host/ReplayHost.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>

#include <csignal>

namespace {

// Exercises the main window TFmMain under Qt Test. Each test builds a MainDesk, which writes a
// settings file and two language files into a test folder, then starts the window on a ReplayHost
// fed a scripted transcript, with ScriptedPrompts that collect the message boxes shown and hand
// out queued answers. The tests drive menu actions, buttons and host entries, then check captions,
// ticks, the country profile, the files written back, the log window's lines and the log file
// written on close. Several tests depend on order: LoadCountryProfile before reading Profile,
// answers queued before the click that asks, and close before the saved log is read.
const QChar kIdeographicSpace(0x3000);

// Startup picks EN and TW. The Country keys appear in the order TW, HK, DE, which is the menu
// order the tests expect. Decimal 0 and 2 show how AmountFormat is derived, and only DE sets
// IsRefund and IsModTTL, so those flags can be checked against the defaults.
const QString kSettings = QStringLiteral("[System]\nLanguage=EN\nCountry=TW\n"
                                         "[Country]\nTW=Taiwan\nHK=Hong Kong\nDE=Germany\n"
                                         "[Language]\nEN=English\nZH_TW=繁體中文\n"
                                         "[TW]\nCurrency=TWD\nDecimal=0\n"
                                         "[HK]\nCurrency=HKD\nDecimal=2\n"
                                         "[DE]\nCurrency=EUR\nDecimal=2\nIsRefund=0\nIsModTTL=1\n");

// Every text here differs from the window's design texts, so an assertion can tell whether a
// caption came from this file or fell back. Caption titles the window, the Atn keys caption the
// ribbon menu, FmLog captions the log window, and Const feeds MessageText, including the NoPno
// error.
const QString kEnglish = QStringLiteral("[FmMain]\n"
                                        "Caption=Farovia EN\n"
                                        "BtnVoid=Void it\n"
                                        "BtnExchange=Exchange it\n"
                                        "AtnCountry=Agency country\n"
                                        "AtnLanguage=Display language\n"
                                        "AtnLog=Journal\n"
                                        "AtnUpdate=Update program\n"
                                        "AtnClose=Quit\n"
                                        "[FmLog]\nCaption=Journal\nBtnClear=Clear all\n"
                                        "[Const]\nError=Error\nNoPno=No PNR is open.\n");

// No "Caption" in FmMain: after a switch to it the window is titled with its form name.
const QString kChinese = QStringLiteral("[FmMain]\n"
                                        "BtnVoid=作廢\n"
                                        "BtnExchange=換票\n"
                                        "AtnCountry=國家\n"
                                        "AtnLanguage=語言\n"
                                        "AtnLog=記錄檔\n"
                                        "AtnUpdate=更新程式\n"
                                        "AtnClose=關閉\n"
                                        "[FmLog]\nCaption=記錄檔\nBtnClear=清除\n"
                                        "[Const]\nError=錯誤\n");

// Returns the actions' object names in menu order, so a comparison checks both which entries were
// built and their order.
QStringList Names(const QList<QAction*>& actions) {
    QStringList names;
    for (const QAction* a : actions)
        names.append(a->objectName());
    return names;
}

// Returns only the names of the checked actions; an empty list means nothing is ticked.
QStringList Ticked(const QList<QAction*>& actions) {
    QStringList names;
    for (const QAction* a : actions) {
        if (a->isChecked())
            names.append(a->objectName());
    }
    return names;
}

// A program folder with its settings and language files, and a main window on a replay host.
struct MainDesk {
    // Members are destroyed in reverse order, so main goes before prompts and folder. That matters
    // because the window holds the address of prompts and reads files in folder.
    ScriptedPrompts prompts;
    TestFolder folder;
    // Stays empty until Start. Action and LogLines dereference it, so they need Start first.
    std::unique_ptr<TFmMain> main;
    // The raw pointer is taken before the unique_ptr moves into the context, so tests can still
    // call SentEntries on the host.
    ReplayHost* host = nullptr; // owned by the window until it closes

    // A null string skips writing vardex.ini, which is how missingSettingsFile and the raw-bytes
    // test get no settings file, or one of their own. An empty but non-null string would still
    // write an empty file. Both language files are always written.
    explicit MainDesk(const QString& settings = kSettings) {
        if (!settings.isNull())
            folder.Write(QStringLiteral("vardex.ini"), settings);
        folder.Write(QStringLiteral("EN.ini"), kEnglish);
        folder.Write(QStringLiteral("ZH_TW.ini"), kChinese);
    }

    // Each call builds a fresh context and replaces main and host, so one call per desk is the
    // intended use.
    TFmMain& Start(const QStringList& arguments = {}, const QStringList& transcript = {}) {
        AppContext ctx;
        ctx.programFolder = folder.Path();
        ctx.arguments = arguments;
        ctx.prompts = &prompts;
        auto replay = std::make_unique<ReplayHost>(transcript);
        host = replay.get();
        ctx.host = std::move(replay);
        main = std::make_unique<TFmMain>(std::move(ctx));
        return *main;
    }

    // Opens the file anew on each call, so it reports what the window wrote to disk, not anything
    // held in memory.
    QString Setting(const QString& section, const QString& key) const {
        return IniFile(folder.FilePath(QStringLiteral("vardex.ini"))).Read(section, key);
    }
    // Looks the action up by object name; findChild returns nullptr when no action has that name.
    QAction* Action(const QString& name) const { return main->findChild<QAction*>(name); }
    // Returns the log window's lines in memory, not the contents of the log file.
    QStringList LogLines() const { return main->FmLog()->Lines(); }
};

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies rows to the slot of
// the same name without that suffix.
class TestMainWindow : public QObject {
    Q_OBJECT

  private slots:
    void startUpBuildsMenusFromSettings();
    void languageTickIsCaseSensitive();
    void absentCountryTicksNothingAndTakesDefaults();
    void choosingCountryWritesItAndReloadsProfile();
    void choosingLanguageWritesItAndRecaptions();
    void debugSwitch_data();
    void debugSwitch();
    void missingSettingsFile();
    void codesThatCannotNameActionsAreSkipped();
    void writeIniMakesTemplateAndDropsRibbonKeys();
    void writeIniWritesEveryWindowText_data();
    void writeIniWritesEveryWindowText();
    void logLinesAndClear();
    void ticketViewMasksCards();
    void closeReleasesHostThenSavesLog();
    void logWindowReopenedShowsEverything();
    void logWindowOpensOnTheLastLine();
    void absentHostFirstLoadShowsNoPnr();
    void enterInLogWindowKeepsTheLog();
    void failedLogSaveIsToldAndKeepsTheLines();
    void sigtermDuringPagedEntryWaitsForItsEnd();
    void startUpLoadWaitsForRunningEntry();
    void menusCarryTheirCodes();
    void settingsThatCannotBeStoredAreTold();
};

void TestMainWindow::startUpBuildsMenusFromSettings() {
    MainDesk desk;
    TFmMain& main = desk.Start();
    QCOMPARE(main.CurrentLanguage(), QStringLiteral("EN"));

    // Country entries follow the key order of the [Country] section, and each action's object name
    // is "AtnCountry" followed by its code.
    const QList<QAction*> countries = main.MnCountry->actions();
    QCOMPARE(Names(countries),
             QStringList({QStringLiteral("AtnCountryTW"), QStringLiteral("AtnCountryHK"),
                          QStringLiteral("AtnCountryDE")}));
    // An entry's text is two ASCII spaces, one ideographic space, then the name from the settings
    // file, so "HK=Hong Kong" yields "  " + U+3000 + "Hong Kong".
    QCOMPARE(countries.at(1)->text(),
             QStringLiteral("  ") + kIdeographicSpace + QStringLiteral("Hong Kong"));
    for (const QAction* a : countries)
        QVERIFY(a->isCheckable());
    QCOMPARE(Ticked(countries), QStringList{QStringLiteral("AtnCountryTW")});

    const QList<QAction*> languages = main.MnLanguage->actions();
    QCOMPARE(Names(languages),
             QStringList({QStringLiteral("AtnLangEN"), QStringLiteral("AtnLangZH_TW")}));
    QCOMPARE(languages.at(1)->text(),
             QStringLiteral("  ") + kIdeographicSpace + QStringLiteral("繁體中文"));
    QCOMPARE(Ticked(languages), QStringList{QStringLiteral("AtnLangEN")});

    // Captioned from the language file at creation, the menu too.
    QCOMPARE(main.windowTitle(), QStringLiteral("Farovia EN"));
    QCOMPARE(main.BtnVoid->text(), QStringLiteral("Void it"));
    QCOMPARE(main.FmLog()->windowTitle(), QStringLiteral("Journal"));
    // Submenu titles and most ribbon actions get one trailing ideographic space. AtnClose is the
    // exception and keeps its text bare.
    QCOMPARE(main.MnCountry->title(), QStringLiteral("Agency country") + kIdeographicSpace);
    QCOMPARE(main.MnLanguage->title(), QStringLiteral("Display language") + kIdeographicSpace);
    QCOMPARE(main.AtnLog->text(), QStringLiteral("Journal") + kIdeographicSpace);
    QCOMPARE(main.AtnUpdate->text(), QStringLiteral("Update program") + kIdeographicSpace);
    QCOMPARE(main.AtnClose->text(), QStringLiteral("Quit"));

    // The profile is not filled at startup. LoadCountryProfile reads the [TW] section, and the
    // tick stays on TW afterwards.
    main.LoadCountryProfile();
    QCOMPARE(main.Profile().CountryCurrency, QStringLiteral("TWD"));
    QCOMPARE(Ticked(main.MnCountry->actions()), QStringList{QStringLiteral("AtnCountryTW")});
}

void TestMainWindow::languageTickIsCaseSensitive() {
    MainDesk desk(
        QString(kSettings).replace(QStringLiteral("Language=EN"), QStringLiteral("Language=en")));
    TFmMain& main = desk.Start();
    // The code is kept exactly as written. "en" matches no action code "EN", so no language is
    // ticked.
    QCOMPARE(main.CurrentLanguage(), QStringLiteral("en"));
    QCOMPARE(Ticked(main.MnLanguage->actions()), QStringList());
    // The file is still found: on the agents' desks file names ignore case.
    QCOMPARE(main.BtnVoid->text(), QStringLiteral("Void it"));
}

void TestMainWindow::absentCountryTicksNothingAndTakesDefaults() {
    // Only the Country key is removed; the [Country] list stays, so the menu is still built.
    MainDesk desk(QString(kSettings).remove(QStringLiteral("Country=TW\n")));
    TFmMain& main = desk.Start();
    QCOMPARE(Ticked(main.MnCountry->actions()), QStringList());
    main.LoadCountryProfile();
    QCOMPARE(Ticked(main.MnCountry->actions()), QStringList());
    const CountryProfile& p = main.Profile();
    QCOMPARE(p.CountryCurrency, QString());
    // With no country section to read, Decimal falls back to none. AmountFormat is then "0", and
    // the flags take their defaults: three true, three false.
    QCOMPARE(p.AmountFormat, QStringLiteral("0"));
    QVERIFY(p.IsRefund && p.IsAdminFee && p.IsROE);
    QVERIFY(!p.IsModTTL && !p.IsIF && !p.IsChgName);
}

void TestMainWindow::choosingCountryWritesItAndReloadsProfile() {
    MainDesk desk;
    TFmMain& main = desk.Start();
    main.LoadCountryProfile();

    // Triggering writes System/Country and reloads the profile straight away, with no separate
    // LoadCountryProfile call.
    desk.Action(QStringLiteral("AtnCountryDE"))->trigger();
    QCOMPARE(desk.Setting(QStringLiteral("System"), QStringLiteral("Country")),
             QStringLiteral("DE"));
    QCOMPARE(main.Profile().CountryCurrency, QStringLiteral("EUR"));
    // Decimal=2 in [DE] becomes "0.00", and TW's Decimal=0 becomes "0".
    QCOMPARE(main.Profile().AmountFormat, QStringLiteral("0.00"));
    // IsRefund=0 in [DE] overrides a default that is true when the key is absent.
    QCOMPARE(main.Profile().IsRefund, false);
    QCOMPARE(main.Profile().IsModTTL, true);
    QCOMPARE(Ticked(main.MnCountry->actions()), QStringList{QStringLiteral("AtnCountryDE")});

    // The rest of the file is kept, in its order.
    const IniFile settings(desk.folder.FilePath(QStringLiteral("vardex.ini")));
    QCOMPARE(settings.Read(QStringLiteral("System"), QStringLiteral("Language")),
             QStringLiteral("EN"));
    // Rewriting one key keeps the other keys and their order, checked here through the Country
    // list.
    QCOMPARE(settings.Keys(QStringLiteral("Country")),
             QStringList({QStringLiteral("TW"), QStringLiteral("HK"), QStringLiteral("DE")}));

    // Choosing the ticked country again keeps it ticked.
    desk.Action(QStringLiteral("AtnCountryTW"))->trigger();
    // The group is exclusive, so triggering an action that is already checked leaves it checked
    // rather than clearing it.
    desk.Action(QStringLiteral("AtnCountryTW"))->trigger();
    QCOMPARE(desk.Setting(QStringLiteral("System"), QStringLiteral("Country")),
             QStringLiteral("TW"));
    QCOMPARE(main.Profile().CountryCurrency, QStringLiteral("TWD"));
    QCOMPARE(main.Profile().AmountFormat, QStringLiteral("0"));
    QCOMPARE(Ticked(main.MnCountry->actions()), QStringList{QStringLiteral("AtnCountryTW")});
    // Neither switch reloads the ticket list.
    QCOMPARE(desk.host->SentEntries(), QStringList());
}

void TestMainWindow::choosingLanguageWritesItAndRecaptions() {
    MainDesk desk;
    TFmMain& main = desk.Start();

    desk.Action(QStringLiteral("AtnLangZH_TW"))->trigger();
    QCOMPARE(desk.Setting(QStringLiteral("System"), QStringLiteral("Language")),
             QStringLiteral("ZH_TW"));
    QCOMPARE(main.CurrentLanguage(), QStringLiteral("ZH_TW"));
    QCOMPARE(main.BtnVoid->text(), QStringLiteral("作廢"));
    QCOMPARE(main.BtnExchange->text(), QStringLiteral("換票"));
    // ZH_TW.ini has no Caption, so the title falls back to the form's name.
    QCOMPARE(main.windowTitle(), QStringLiteral("FmMain"));
    QCOMPARE(Ticked(main.MnLanguage->actions()), QStringList{QStringLiteral("AtnLangZH_TW")});
    QCOMPARE(main.MnCountry->title(), QStringLiteral("國家") + kIdeographicSpace);
    QCOMPARE(main.AtnLog->text(), QStringLiteral("記錄檔") + kIdeographicSpace);
    QCOMPARE(main.AtnClose->text(), QStringLiteral("關閉"));
    // MessageText reads the [Const] section of the current language file.
    QCOMPARE(main.MessageText(QStringLiteral("Error")), QStringLiteral("錯誤"));
    // The log window keeps the texts it got at start-up.
    QCOMPARE(main.FmLog()->windowTitle(), QStringLiteral("Journal"));
    QCOMPARE(main.FmLog()->BtnClear->text(), QStringLiteral("Clear all"));

    // And back: each run adds the one ideographic space, not one more.
    desk.Action(QStringLiteral("AtnLangEN"))->trigger();
    QCOMPARE(desk.Setting(QStringLiteral("System"), QStringLiteral("Language")),
             QStringLiteral("EN"));
    QCOMPARE(main.BtnVoid->text(), QStringLiteral("Void it"));
    QCOMPARE(main.windowTitle(), QStringLiteral("Farovia EN"));
    QCOMPARE(main.AtnLog->text(), QStringLiteral("Journal") + kIdeographicSpace);
    QCOMPARE(Ticked(main.MnLanguage->actions()), QStringList{QStringLiteral("AtnLangEN")});
    // An empty SentEntries means neither language switch sent anything to the host.
    QCOMPARE(desk.host->SentEntries(), QStringList());
}

// The switch counts only when the first argument is exactly "-d". Another case, a slash form, a
// longer word, or "-d" in second place all leave it off.
void TestMainWindow::debugSwitch_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("shown");
    QTest::newRow("-d") << QStringList{QStringLiteral("-d")} << true;
    QTest::newRow("-d and more") << QStringList({QStringLiteral("-d"), QStringLiteral("x")})
                                 << true;
    QTest::newRow("none") << QStringList() << false;
    QTest::newRow("-D") << QStringList{QStringLiteral("-D")} << false;
    QTest::newRow("/d") << QStringList{QStringLiteral("/d")} << false;
    QTest::newRow("-debug") << QStringList{QStringLiteral("-debug")} << false;
    QTest::newRow("-d second") << QStringList({QStringLiteral("x"), QStringLiteral("-d")}) << false;
}

void TestMainWindow::debugSwitch() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, shown);
    MainDesk desk;
    TFmMain& main = desk.Start(arguments);
    QCOMPARE(main.DebugSwitch(), shown);
    // isHidden is used because the window is never shown. isVisible would be false for every row,
    // while isHidden reflects only an explicit hide.
    QCOMPARE(!main.BtnIni->isHidden(), shown);
    QCOMPARE(!main.BtnRollBack->isHidden(), shown);
}

void TestMainWindow::missingSettingsFile() {
    MainDesk desk(QString{});
    TFmMain& main = desk.Start();
    // With no settings file the language falls back to EN, and the EN.ini written by MainDesk
    // still captions the window.
    QCOMPARE(main.CurrentLanguage(), QStringLiteral("EN"));
    QCOMPARE(main.MnCountry->actions().size(), 0);
    QCOMPARE(main.MnLanguage->actions().size(), 0);
    QCOMPARE(main.BtnVoid->text(), QStringLiteral("Void it"));
    main.LoadCountryProfile();
    QCOMPARE(main.Profile().CountryCurrency, QString());
    QCOMPARE(main.Profile().AmountFormat, QStringLiteral("0"));
    QCOMPARE(main.Profile().IsRefund, true);
    // IsFlightInfo is another flag that defaults to false when no country section is read.
    QCOMPARE(main.Profile().IsFlightInfo, false);
    // Starting reads; it does not create the file.
    QVERIFY(!QFile::exists(desk.folder.FilePath(QStringLiteral("vardex.ini"))));
}

void TestMainWindow::codesThatCannotNameActionsAreSkipped() {
    // Codes with a space, a dash or a dot cannot form an action name and are skipped. HK is the
    // only country kept, and EN the only language. The configured country "T W" then matches no
    // action, so nothing is ticked.
    MainDesk desk(QStringLiteral("[System]\nLanguage=EN\nCountry=T W\n"
                                 "[Country]\nT W=Blank\nHK=Hong Kong\nS-G=Dash\nMY.=Dot\n"
                                 "[Language]\nEN=English\nZH TW=Blank\n"));
    TFmMain& main = desk.Start();
    QCOMPARE(Names(main.MnCountry->actions()), QStringList{QStringLiteral("AtnCountryHK")});
    QCOMPARE(Names(main.MnLanguage->actions()), QStringList{QStringLiteral("AtnLangEN")});
    QCOMPARE(Ticked(main.MnCountry->actions()), QStringList());
    // Each skipped entry leaves a line in the log naming its code.
    const QString log = desk.LogLines().join(QLatin1Char('\n'));
    // The quotes are part of each search string, so the log must quote the code exactly.
    for (const char* code : {"\"T W\"", "\"S-G\"", "\"MY.\"", "\"ZH TW\""})
        QVERIFY2(log.contains(QLatin1String(code)), code);
}

void TestMainWindow::writeIniMakesTemplateAndDropsRibbonKeys() {
    MainDesk desk;
    TFmMain& main = desk.Start({QStringLiteral("-d")});
    // The entry puts text in the status panel, so the test can later check that LbMsg is left out
    // of the template even when it holds text.
    main.Conversation().HostEntry(QStringLiteral("*R"),
                                  true); // the status panel now shows the entry
    QVERIFY(!main.LbMsg->text().isEmpty());
    main.BtnIni->click();

    const IniFile language(desk.folder.FilePath(QStringLiteral("EN.ini")));
    const QStringList keys = language.Keys(QStringLiteral("FmMain"));
    // Caption is written as the first key of the FmMain section.
    QCOMPARE(keys.value(0), QStringLiteral("Caption"));
    QCOMPARE(language.Read(QStringLiteral("FmMain"), QStringLiteral("Caption")),
             QStringLiteral("Farovia EN"));
    QCOMPARE(language.Read(QStringLiteral("FmMain"), QStringLiteral("BtnVoid")),
             QStringLiteral("Void it"));
    QCOMPARE(language.Read(QStringLiteral("FmMain"), QStringLiteral("lbView")),
             main.lbView->text());
    QVERIFY(language.Read(QStringLiteral("FmMain"), QStringLiteral("Ribbon"))
                .startsWith(QStringLiteral("Farovia v")));
    // The flat buttons are written like the others.
    QCOMPARE(language.Read(QStringLiteral("FmMain"), QStringLiteral("BtnTkt")),
             QStringLiteral("&Get Ticket"));
    QCOMPARE(language.Read(QStringLiteral("FmMain"), QStringLiteral("BtnReLoad")),
             QStringLiteral("Re&Load"));
    // Not written: the ribbon menu keys, the training banner, the status panel, the log
    // window's own controls.
    for (const char* key : {"AtnCountry", "AtnLanguage", "AtnLog", "AtnUpdate", "AtnClose",
                            "lbTraining", "LbMsg", "BtnClear", "MmLog"})
        QVERIFY2(!keys.contains(QLatin1String(key), Qt::CaseInsensitive), key);
    // The FmLog section holds exactly these two keys in this order; none of the log window's other
    // controls is written.
    QCOMPARE(language.Keys(QStringLiteral("FmLog")),
             QStringList({QStringLiteral("Caption"), QStringLiteral("BtnClear")}));
    QCOMPARE(language.Read(QStringLiteral("FmLog"), QStringLiteral("BtnClear")),
             QStringLiteral("Clear all"));
    QCOMPARE(language.Read(QStringLiteral("Const"), QStringLiteral("NoPno")),
             QStringLiteral("No PNR is open."));

    // Each dialog, created and never shown, gives its design texts.
    const QList<std::pair<const char*, const char*>> titles = {
        {"FmVoid", "ETicket Void"},
        {"FmVoidNoPNR", "ETicket Void"},
        {"FmReValidate", "ETicket Revalidate"},
        {"FmRevalidateTkNo", "ETicket Number"},
        {"FmExchangeTkNo", "ETicket Number"}};
    for (const auto& [section, title] : titles)
        QCOMPARE(language.Read(QLatin1String(section), QStringLiteral("Caption")),
                 QLatin1String(title));
    QCOMPARE(language.Read(QStringLiteral("FmVoid"), QStringLiteral("lbSelect")),
             QStringLiteral("Select E-Ticket to void."));
    QCOMPARE(language.Read(QStringLiteral("FmExchangeTkNo"), QStringLiteral("lbInput")),
             QStringLiteral("Input E-Ticket Number to exchange."));
    // No prompt is shown, so writing the template raises no error or question.
    QCOMPARE(desk.prompts.shown.size(), 0);

    // Without its keys the ribbon menu falls back: fixed texts for the submenus, the current
    // caption for the actions.
    main.ApplyMenuCaptions();
    QCOMPARE(main.MnCountry->title(), QStringLiteral("Country") + kIdeographicSpace);
    QCOMPARE(main.MnLanguage->title(), QStringLiteral("Language") + kIdeographicSpace);
    QCOMPARE(main.AtnLog->text(), QStringLiteral("Journal") + kIdeographicSpace);
    QCOMPARE(main.AtnUpdate->text(), QStringLiteral("Update program") + kIdeographicSpace);
    QCOMPARE(main.AtnClose->text(), QStringLiteral("Quit"));
}

// "Write INI" writes what used to be left out of the language file: the flat buttons, the lists'
// and grids' headings, the radio buttons, the words a list writes, and the ticket-number and EMD
// refund dialogs; marks copied from the host's screen and the worksheet's count stay out.
void TestMainWindow::writeIniWritesEveryWindowText_data() {
    // Each row names one section and key, with the text expected after "Write INI" runs.
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text"); // empty: not written
    // addRow formats the row name as section/key, so a failure names the key concerned.
    const auto row = [](const char* section, const char* key, const char* text) {
        QTest::addRow("%s/%s", section, key)
            << QString::fromUtf8(section) << QString::fromUtf8(key) << QString::fromUtf8(text);
    };
    row("FmMain", "BtnTkt", "&Get Ticket");
    row("FmMain", "BtnReLoad", "Re&Load");
    row("FmVoid", "ListView.Name", "Name");
    row("FmVoid", "ListView.TicketNumber", "Ticket Number");
    row("FmVoid", "ListView.Status", "Status");
    row("FmVoid", "StatusVoided", "VOID");
    row("FmVoid", "StatusFailed", "FAILED");
    row("FmReValidate", "gdSegment.SegmentNumber", "Segment No");
    row("FmReValidate", "gdSegment.Flight", "Flight");
    // Rows with an empty text must not appear in the file at all.
    row("FmReValidate", "gdSegment.isSel", "");
    row("FmReValidate", "StatusDone", "DONE");
    row("FmRevalidateTkNo", "lbInput", "Input E-Ticket Number to revalidate.");
    row("FmExchangeTkNo", "BtnCancel", "&Cancel");
    row("FmExchange", "BtnExpand", "P&D Taxes");
    row("FmExchange", "gdOriTax.TaxCode", "TaxCode");
    row("FmExchange", "gdNewTax.Amount", "Amount");
    row("FmExchange", "gdRefoundTax.TaxCode", "TaxCode");
    row("FmExchange", "gdSegment.Segment", "CTY CX FLT CL DATE  TIME ST");
    row("FmExchange", "gdSegment.NO", "NO");
    row("FmExchange", "lbFCStatus", "");
    row("FmExchageConfirm", "rbNone", "None");
    row("FmExchageConfirm", "rbDTDAD", "DTDAD");
    row("FmExchageConfirm", "lbTC", "Tour Code:");
    row("FmExchageConfirm", "lbTaxNo7", "");
    row("FmExchageConfirm", "lbTaxSlash7", "");
    row("FmExchageConfirm", "lbNewFareSlash", "");
    row("FmExchageConfirm", "lbPSGRList", "");
    row("FmExchageConfirmR", "lbTaxSlash1", "");
    row("FmRefundEMD", "Caption", "Refund EMD");
    row("FmRefundEMD", "lbEndorsement", "ENDORSEMENT");
    row("FmRefundEMD", "BtnOk", "&OK");
    row("FmRefundEMD", "BtnCancel", "&Cancel");
}

void TestMainWindow::writeIniWritesEveryWindowText() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, text);
    MainDesk desk;
    TFmMain& main = desk.Start({QStringLiteral("-d")});
    main.BtnIni->click();
    QCOMPARE(desk.prompts.shown.size(), 0);
    const IniFile language(desk.folder.FilePath(QStringLiteral("EN.ini")));
    // A key that was not written reads as empty, so the HasKey check is what separates "not
    // written" from "written empty".
    QCOMPARE(language.HasKey(section, key), !text.isEmpty());
    QCOMPARE(language.Read(section, key), text);
}

void TestMainWindow::logLinesAndClear() {
    MainDesk desk;
    // The transcript lines come back as log lines in order: the entry marked with ">" and the
    // host's answer lines after it.
    TFmMain& main = desk.Start({}, {QStringLiteral(">*R"), QStringLiteral("ABC123/"),
                                    QStringLiteral(" 1.1SMITH/JOHN MR")});
    main.Conversation().HostEntry(QStringLiteral("*R"), true);
    // A CRLF inside one call splits it into two log lines.
    main.LogLine(QStringLiteral("first\r\nsecond"));
    QCOMPARE(desk.LogLines(), QStringList({QStringLiteral(">*R"), QStringLiteral("ABC123/"),
                                           QStringLiteral(" 1.1SMITH/JOHN MR"),
                                           QStringLiteral("first"), QStringLiteral("second")}));

    // Clear asks first, No being the default; No keeps every line.
    const QStringList before = desk.LogLines();
    // Answers are used in order: false answers No to the first Clear and keeps the lines, true
    // answers the second and empties the log.
    desk.prompts.answers << false << true;
    main.FmLog()->BtnClear->click();
    QCOMPARE(desk.LogLines(), before);
    main.FmLog()->BtnClear->click();
    QCOMPARE(desk.LogLines(), QStringList());
    QCOMPARE(desk.prompts.Texts(QStringLiteral("Question")),
             QStringList(2, main.MessageText(QStringLiteral("ConfirmClearLog"))));
    QCOMPARE(desk.prompts.QuestionDefaults(), QStringList(2, QStringLiteral("No")));
    main.LogLine(QStringLiteral("after clearing"));
    // An empty line is kept; in the file it appears as the second of two consecutive CRLFs.
    main.LogLine(QString());
    main.LogLine(QStringLiteral("錯誤> last"));
    main.close();

    QFile file(main.LogFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Only the lines logged after clearing reach the file, each ending in CRLF and encoded as
    // UTF-8.
    QCOMPARE(file.readAll(),
             QByteArray("after clearing\r\n\r\n") + QStringLiteral("錯誤> last").toUtf8() + "\r\n");
}

// The ticket view shows card numbers masked; the flows that read the view get them whole.
void TestMainWindow::ticketViewMasksCards() {
    MainDesk desk;
    TFmMain& main = desk.Start();
    // <SOM/> becomes ">", and <CARRIAGE_RETURN/> is dropped before the line end.
    const QString display = QStringLiteral("<SOM/>TKT: 1602401384756<CARRIAGE_RETURN/>\r\n"
                                           "FOP: CCVI4111111111111111/D1230<CARRIAGE_RETURN/>\r\n");
    main.ShowInTicketView(display);
    // On screen a 16-digit card number keeps its first six and last four digits, with six X
    // between: 4111111111111111 becomes 411111XXXXXX1111. The ticket number is left as is.
    QCOMPARE(main.TicketScreen->toPlainText(),
             QStringLiteral(">TKT: 1602401384756\nFOP: CCVI411111XXXXXX1111/D1230\n"));
    // TicketView returns the unmasked text with CRLF line ends, which is what the flows that parse
    // the view read.
    QCOMPARE(main.TicketView(),
             QStringLiteral(">TKT: 1602401384756\r\nFOP: CCVI4111111111111111/D1230\r\n"));
}

void TestMainWindow::closeReleasesHostThenSavesLog() {
    MainDesk desk;
    // A log from an earlier run is put in place first, to show that close overwrites it rather
    // than appending.
    desk.folder.Write(QStringLiteral("vardex.log"), QStringLiteral("a line of the last run\r\n"),
                      false);
    TFmMain& main = desk.Start({}, {QStringLiteral(">*R"), QStringLiteral("ABC123/"),
                                    QStringLiteral(">*R"), QStringLiteral("ABC123/")});
    // The answer comes back with CRLF after each line.
    QCOMPARE(main.Conversation().HostEntry(QStringLiteral("*R"), true),
             QStringLiteral("ABC123/\r\n"));
    QSignalSpy closed(&main, &TFmMain::Closed);
    main.close();
    // Closed fires exactly once for a close.
    QCOMPARE(closed.count(), 1);

    // The transcript still holds an answer, but the host is gone: the entry fails and is logged.
    QCOMPARE(main.Conversation().HostEntry(QStringLiteral("*R"), true), QString());
    // The failed entry is still logged: the entry line, then an error line carrying the Chinese
    // error prefix.
    QCOMPARE(desk.LogLines().value(desk.LogLines().size() - 2), QStringLiteral(">*R"));
    QVERIFY2(desk.LogLines().constLast().startsWith(QStringLiteral("錯誤> ")),
             qPrintable(desk.LogLines().constLast()));

    // The file holds this run only, up to the close.
    QCOMPARE(desk.folder.Read(QStringLiteral("vardex.log")), QStringLiteral(">*R\r\nABC123/\r\n"));
}

void TestMainWindow::logWindowReopenedShowsEverything() {
    MainDesk desk;
    TFmMain& main = desk.Start();
    // The log window can be closed and reopened through AtnLog. Lines logged while it is hidden
    // must appear when it opens again.
    main.AtnLog->trigger();
    QVERIFY(main.FmLog()->isVisible());
    main.FmLog()->close();
    QVERIFY(!main.FmLog()->isVisible());
    main.LogLine(QStringLiteral("while hidden"));
    main.AtnLog->trigger();
    QVERIFY(main.FmLog()->isVisible());
    QCOMPARE(desk.LogLines().constLast(), QStringLiteral("while hidden"));
    QVERIFY(main.FmLog()->MmLog->toPlainText().endsWith(QStringLiteral("while hidden")));
}

// Lines that came while the window was closed: it opens at the end of the log, the last line in
// view to its last character, and scrolls back to the first.
void TestMainWindow::logWindowOpensOnTheLastLine() {
    MainDesk desk;
    TFmMain& main = desk.Start();
    // Three hundred lines make the text taller than the view, and a last line of more than 400
    // characters makes it wider, so both scroll bars get a range.
    for (int i = 0; i < 300; ++i)
        main.LogLine(QStringLiteral("line %1").arg(i));
    const QString last =
        QStringLiteral("last ") + QString(400, QLatin1Char('X')) + QStringLiteral("END");
    main.LogLine(last);
    main.AtnLog->trigger();
    QPlainTextEdit* memo = main.FmLog()->MmLog;
    QVERIFY(QTest::qWaitForWindowExposed(main.FmLog()));
    // Lets the pending layout and scrolling run before the view's geometry is read.
    QCoreApplication::processEvents();

    // Each log line is one block of the document, so the block count equals the number of lines.
    QCOMPARE(memo->document()->blockCount(), int(main.FmLog()->Lines().size()));
    QCOMPARE(memo->document()->lastBlock().text(), last);
    QScrollBar* down = memo->verticalScrollBar();
    QVERIFY(down->maximum() > 0);
    QScrollBar* across = memo->horizontalScrollBar();
    QVERIFY(across->maximum() > 0);
    // The cursor's centre lies inside the viewport, so the view has scrolled both down and across
    // to the end of the last line.
    QVERIFY(memo->viewport()->rect().contains(memo->cursorRect().center()));
    QCOMPARE(memo->cursorForPosition(memo->cursorRect().center()).block().text(), last);

    down->setValue(down->minimum());
    across->setValue(across->minimum());
    // After both bars are reset to their minimum, the top-left point falls in the first line.
    QCOMPARE(memo->cursorForPosition(QPoint(1, 1)).block().text(),
             main.FmLog()->Lines().constFirst());
}

void TestMainWindow::absentHostFirstLoadShowsNoPnr() {
    MainDesk desk;
    TFmMain& main = desk.Start(); // an empty transcript answers nothing, as an absent terminal
    // With nothing answered, the load logs its ">Request" entry, the entry fails, and the error
    // box shows the Error word, "->", and the NoPno text.
    main.LoadPnrTickets();
    QCOMPARE(desk.prompts.Texts(QStringLiteral("Error")),
             QStringList{QStringLiteral("Error->No PNR is open.")});
    // The ticket combo box stays empty after the failed load.
    QCOMPARE(main.cbTickets->count(), 0);
    const QStringList log = desk.LogLines();
    QVERIFY(log.contains(QStringLiteral(">Request")));
    QVERIFY2(log.constLast().startsWith(QStringLiteral("錯誤> ")),
             qPrintable(log.join(QLatin1Char('\n'))));
}

// The log window's only button clears the record of the host transactions: Enter, wherever the
// focus is in that window, must never press it.
void TestMainWindow::enterInLogWindowKeepsTheLog() {
    MainDesk desk;
    TFmMain& main = desk.Start();
    main.LogLine(QStringLiteral(">TRV/2972401733001"));
    main.AtnLog->trigger();
    TFmLog* log = main.FmLog();
    QVERIFY(!log->BtnClear->isDefault());
    // Return and Enter are pressed both with the text area focused and with the window itself
    // focused, since either could reach a default button.
    for (QWidget* focus : {static_cast<QWidget*>(log->MmLog), static_cast<QWidget*>(log)}) {
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Return);
        QTest::keyClick(focus, Qt::Key_Enter);
    }
    QCOMPARE(desk.LogLines().constLast(), QStringLiteral(">TRV/2972401733001"));
    main.close();
    // The log file still holds the line, so no key press cleared the log.
    QCOMPARE(desk.folder.Read(QStringLiteral("vardex.log")),
             QStringLiteral(">TRV/2972401733001\r\n"));
}

// A log that cannot be written beside the program is not lost silently: the agent is told
// which file and why, and the lines go to a file of their own that the box names.
void TestMainWindow::failedLogSaveIsToldAndKeepsTheLines() {
    MainDesk desk;
    // A folder where the log file should be: it cannot be replaced by a file.
    QVERIFY(QDir(desk.folder.Path()).mkdir(QStringLiteral("vardex.log")));
    TFmMain& main = desk.Start();
    main.LogLine(QStringLiteral(">TRV/2972401733001"));
    // Closing tries to save the log into the folder that blocks the path, which makes the single
    // error shown below.
    main.close();

    const QStringList errors = desk.prompts.Texts(QStringLiteral("Error"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(QStringLiteral("The log could not be saved to ") +
                                  main.LogFilePath() + QStringLiteral(": ")),
             qPrintable(errors[0]));
    // Captures the fallback file's path, which the box names at its end.
    static const QRegularExpression savedTo(QStringLiteral("It was saved to (.+) instead\\.$"));
    const QRegularExpressionMatch match = savedTo.match(errors[0]);
    QVERIFY2(match.hasMatch(), qPrintable(errors[0]));
    QFile fallback(match.captured(1));
    QVERIFY(fallback.open(QIODevice::ReadOnly));
    QCOMPARE(fallback.readAll(), QByteArray(">TRV/2972401733001\r\n"));
    // The fallback file is removed so a later run starts without it.
    fallback.remove();
}

// SIGTERM (a logoff) in the middle of an entry whose answer spans two pages: the close waits
// until the entry has ended, then releases the host and saves the log, which holds the whole
// entry.
void TestMainWindow::sigtermDuringPagedEntryWaitsForItsEnd() {
    MainDesk desk;
    TFmMain& main =
        desk.Start({}, {QStringLiteral(">*HTE"), QStringLiteral("LINE 1"), QStringLiteral("LINE 2"),
                        QStringLiteral(")<SOM/>"), QStringLiteral(">MD"), QStringLiteral("LINE 3"),
                        QStringLiteral(">*R"), QStringLiteral("ABC123/")});
    // Hooks SIGTERM to closing the window; the test relies on this to reach close.
    CloseOnTerminationSignals(&main);
    QSignalSpy closed(&main, &TFmMain::Closed);
    // The signal arrives as the entry starts; the program notices it between the host's lines.
    QTimer::singleShot(0, &main, [] { std::raise(SIGTERM); });
    QCOMPARE(main.Conversation().HostEntry(QStringLiteral("*HTE"), true),
             QStringLiteral("LINE 1\r\nLINE 2\r\nLINE 3\r\n"));
    // Right after the entry returns, the close has not happened yet. QTRY_COMPARE then keeps
    // processing events until it does, or until its timeout.
    QCOMPARE(closed.count(), 0);
    QTRY_COMPARE(closed.count(), 1);

    // The saved log holds the whole paged exchange, including the marker and the MD entry.
    QCOMPARE(desk.folder.Read(QStringLiteral("vardex.log")),
             QStringLiteral(">*HTE\r\nLINE 1\r\nLINE 2\r\n)<SOM/>\r\n>MD\r\nLINE 3\r\n"));
    // The host was released before the log was saved: the next entry fails.
    QCOMPARE(main.Conversation().HostEntry(QStringLiteral("*R"), true), QString());
}

// The start-up load must not cut into an entry the agent started first (its pages would mix):
// its timer tries again once the entry has ended.
void TestMainWindow::startUpLoadWaitsForRunningEntry() {
    MainDesk desk;
    TFmMain& main = desk.Start({}, {QStringLiteral(">*TE/2972401733001"), QStringLiteral("TKT:")});
    bool timerRan = false;
    // The timer fires while the agent's entry is running, and calls the deferred load in the
    // middle of it.
    QTimer::singleShot(0, &main, [&] {
        timerRan = true;
        main.DeferredFirstLoad();
    });
    QCOMPARE(main.Conversation().HostEntry(QStringLiteral("*TE/2972401733001"), true),
             QStringLiteral("TKT:\r\n"));
    // The timer running shows that the load really was attempted during the entry.
    QVERIFY(timerRan);
    // The load re-arms its timer rather than sending, and no ">Request" is logged.
    QVERIFY(main.FirstLoadTimer->isActive());
    QVERIFY(!desk.LogLines().contains(QStringLiteral(">Request")));
}

void TestMainWindow::menusCarryTheirCodes() {
    MainDesk desk;
    TFmMain& main = desk.Start();
    // Each country action carries its code in data(), and its object name is built from the same
    // code.
    QCOMPARE(desk.Action(QStringLiteral("AtnCountryHK"))->data().toString(), QStringLiteral("HK"));
    // The group is exclusive, so ticking HK unticks TW.
    QVERIFY(main.CountryGroup->isExclusive());
    desk.Action(QStringLiteral("AtnCountryHK"))->trigger();
    QCOMPARE(Ticked(main.MnCountry->actions()), QStringList{QStringLiteral("AtnCountryHK")});
    desk.Action(QStringLiteral("AtnLangZH_TW"))->trigger();
    QCOMPARE(Ticked(main.MnLanguage->actions()), QStringList{QStringLiteral("AtnLangZH_TW")});
    QCOMPARE(main.CurrentLanguage(), QStringLiteral("ZH_TW"));
}

// A settings file in a legacy code page (here Big5, "台灣" in the country list) is never written
// back: the language holds for the session, the country stays, and the agent is told that the
// choice was not stored and why.
void TestMainWindow::settingsThatCannotBeStoredAreTold() {
    // The null string stops MainDesk from writing vardex.ini, so the raw bytes below are written
    // unchanged, never re-encoded from a QString.
    MainDesk desk{QString()};
    const QByteArray big5("[System]\nLanguage=EN\nCountry=TW\n"
                          "[Country]\nTW=Taiwan \xA5\x78\xC6\x57\nHK=Hong Kong\n"
                          "[Language]\nEN=English\nZH_TW=Chinese\n"
                          "[TW]\nCurrency=TWD\n[HK]\nCurrency=HKD\nDecimal=2\n");
    desk.folder.WriteBytes(QStringLiteral("vardex.ini"), big5);
    const QString path = desk.folder.FilePath(QStringLiteral("vardex.ini"));
    TFmMain& main = desk.Start();

    // The language file is applied for the session, even though the choice cannot be written back.
    desk.Action(QStringLiteral("AtnLangZH_TW"))->trigger();
    QCOMPARE(main.CurrentLanguage(), QStringLiteral("ZH_TW"));
    QCOMPARE(main.BtnVoid->text(), QStringLiteral("作廢"));
    // The country profile is read from the file: the country stays as it was.
    desk.Action(QStringLiteral("AtnCountryHK"))->trigger();
    QCOMPARE(main.Profile().CountryCurrency, QStringLiteral("TWD"));
    QCOMPARE(Ticked(main.MnCountry->actions()), QStringList{QStringLiteral("AtnCountryTW")});

    const QStringList errors = desk.prompts.Texts(QStringLiteral("Error"));
    // Exactly two errors are shown, in the order of the two menu actions: one for the language,
    // one for the country.
    QCOMPARE(errors.size(), 2);
    QVERIFY2(errors[0].startsWith(QStringLiteral("The language is changed until Farovia closes")),
             qPrintable(errors[0]));
    QVERIFY2(errors[1].startsWith(QStringLiteral("The country could not be stored")),
             qPrintable(errors[1]));
    for (const QString& text : errors) {
        QVERIFY2(text.contains(path) && text.contains(QStringLiteral("UTF-8")), qPrintable(text));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The settings file is byte for byte what was written, so neither action touched it.
    QCOMPARE(file.readAll(), big5);
    // The last log line also names the settings file's path.
    QVERIFY(desk.LogLines().constLast().contains(path));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
