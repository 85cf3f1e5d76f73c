// Qt's own texts in the agent's language: the buttons of the program's message boxes follow the
// language through Qt's translation of its base module, and stay English without it.

#include "TestFolder.h"
#include "app/uLog.h"
#include "app/uMain.h"
#include "core/ToolkitTranslation.h"
#include "gui/Prompts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// The %1 is filled with the desk's starting language code. Both codes listed under [Language] get
// their own language file in BoxDesk, and Switch looks up an action named after one of these
// codes.
const QString kSettings = QStringLiteral("[System]\nLanguage=%1\nCountry=TW\n"
                                         "[Country]\nTW=Taiwan\n"
                                         "[Language]\nEN=English\nZH_TW=繁體中文\n"
                                         "[TW]\nCurrency=TWD\nDecimal=0\n");

// This is where the Qt Chinese base translation is looked for. The tests that need it skip when it
// is absent, and onlyTheLanguagesOwnFileIsTaken copies it into a folder of its own under other
// names.
QString InstalledChinese() {
    return QDir(ToolkitTranslation::DefaultFolder()).filePath(QStringLiteral("qtbase_zh_TW.qm"));
}

// A main window with Qt's own message boxes (no script), in a folder of its own.
struct BoxDesk {
    // The folder is declared before main, so main is destroyed first and the program folder is
    // still there while the window goes away.
    TestFolder folder;
    std::unique_ptr<TFmMain> main;

    // The language argument becomes System/Language in the settings. The translations argument is
    // the folder searched for Qt's own translations: the tests pass either
    // ToolkitTranslation::DefaultFolder() or an empty folder to get a desk whose Qt has no Chinese
    // file.
    BoxDesk(const QString& language, const QString& translations) {
        folder.Write(QStringLiteral("vardex.ini"), kSettings.arg(language));
        // Both language files give BtnVoid its own text, so a test can see the program's words
        // change even when Qt's stay English.
        folder.Write(QStringLiteral("EN.ini"), QStringLiteral("[FmMain]\nBtnVoid=Void\n"));
        folder.Write(QStringLiteral("ZH_TW.ini"), QStringLiteral("[FmMain]\nBtnVoid=作廢\n"));
        AppContext ctx;
        ctx.programFolder = folder.Path();
        ctx.host = std::make_unique<NoHost>();
        ctx.toolkitTranslations = translations;
        // The context is moved into the window, so ctx is not used afterwards.
        main = std::make_unique<TFmMain>(std::move(ctx));
    }

    void Switch(const QString& language) {
        // An action named AtnLang plus the code must exist, or findChild gives null. The tests
        // only pass EN and ZH_TW, the codes listed in kSettings.
        main->findChild<QAction*>(QStringLiteral("AtnLang") + language)->trigger();
    }

    // The buttons of the program's questions, as the boxes showed them: Yes and No of a
    // question, then Yes, No and Cancel of a three-way one. Each box is answered No or Cancel.
    QStringList QuestionButtons() {
        QStringList texts;
        // The questions are asked while the timer runs, so the answering happens in the timer's
        // slot, polled every 10 ms, while a question is open.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                // Ticks that come before a box is shown find no visible QMessageBox and simply
                // wait for the next tick.
                if (!box || !box->isVisible())
                    continue;
                // The fixed order Yes, No, Cancel makes the list come out as two texts from the
                // first box, then three from the second, five in all.
                for (auto button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
                    if (QAbstractButton* b = box->button(button))
                        texts.append(b->text());
                }
                // Only the three-way box has Cancel, so it is cancelled, and the two-way box is
                // answered No. The return handles one box per tick.
                box->button(box->button(QMessageBox::Cancel) ? QMessageBox::Cancel
                                                             : QMessageBox::No)
                    ->click();
                return;
            }
        });
        answer.start(10);
        main->Ask().AskYesNo(main.get(), QStringLiteral("?"), Prompts::DefaultButton::No);
        main->Ask().AskYesNoCancel(main.get(), QStringLiteral("?"));
        // Both questions have been answered by now, so polling stops before the texts are handed
        // back.
        answer.stop();
        return texts;
    }
};

// "是(&Y)" and the like: the Chinese word and no English one.
bool IsChineseButton(const QString& text, const QString& word, const QString& english) {
    // The English word is matched without regard to case. For example, "是(&Y)" passes for 是/Yes,
    // while "&Yes" fails because it lacks 是.
    return text.contains(word) && !text.contains(english, Qt::CaseInsensitive);
}

} // namespace

// QtTest runs each private slot as a test function, and each _data slot supplies the rows of the
// slot with the same name.
class TestToolkitTranslation : public QObject {
    Q_OBJECT

  private slots:
    void qtLanguageName_data();
    void qtLanguageName();
    void boxButtonsFollowTheLanguage_data();
    void boxButtonsFollowTheLanguage();
    void withoutTheTranslationButtonsStayEnglish();
    void onlyTheLanguagesOwnFileIsTaken_data();
    void onlyTheLanguagesOwnFileIsTaken();
};

// Each row gives a settings code, the name Qt's files use and whether the code counts as English.
// The language part becomes lower case and the country upper case, so ZH_TW and zh_tw both give
// zh_TW, and EN_GB gives en_GB and counts as English.
void TestToolkitTranslation::qtLanguageName_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("english");
    QTest::newRow("settings' spelling")
        << QStringLiteral("ZH_TW") << QStringLiteral("zh_TW") << false;
    QTest::newRow("small letters") << QStringLiteral("zh_tw") << QStringLiteral("zh_TW") << false;
    QTest::newRow("language only") << QStringLiteral("EN") << QStringLiteral("en") << true;
    QTest::newRow("download default") << QStringLiteral("en") << QStringLiteral("en") << true;
    QTest::newRow("English of a country")
        << QStringLiteral("EN_GB") << QStringLiteral("en_GB") << true;
    QTest::newRow("Japanese") << QStringLiteral("JA") << QStringLiteral("ja") << false;
}

void TestToolkitTranslation::qtLanguageName() {
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(bool, english);
    QCOMPARE(ToolkitTranslation::QtLanguageName(code), name);
    QCOMPARE(ToolkitTranslation::IsEnglish(code), english);
}

// Start language, an optional switch and whether Chinese buttons are expected. The switch rows
// check that a change of language both installs and removes Qt's translation.
void TestToolkitTranslation::boxButtonsFollowTheLanguage_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("switchTo"); // empty: no switch
    QTest::addColumn<bool>("chinese");
    QTest::newRow("Chinese desk") << QStringLiteral("ZH_TW") << QString() << true;
    QTest::newRow("English desk") << QStringLiteral("EN") << QString() << false;
    QTest::newRow("switched to Chinese") << QStringLiteral("EN") << QStringLiteral("ZH_TW") << true;
    QTest::newRow("switched back to English")
        << QStringLiteral("ZH_TW") << QStringLiteral("EN") << false;
}

void TestToolkitTranslation::boxButtonsFollowTheLanguage() {
    QFETCH(QString, start);
    QFETCH(QString, switchTo);
    QFETCH(bool, chinese);
    // The rows with Chinese expected cannot pass without the system's file, so the whole test is
    // skipped when it is missing.
    if (!QFile::exists(InstalledChinese()))
        QSKIP("Qt's Chinese translation (qt6-translations-l10n) is not installed");
    BoxDesk desk(start, ToolkitTranslation::DefaultFolder());
    if (!switchTo.isEmpty())
        desk.Switch(switchTo);
    // For an English desk no file is installed, so the expected value is the empty string, also
    // after switching back from Chinese.
    QCOMPARE(desk.main->Toolkit().InstalledFile(), chinese ? InstalledChinese() : QString());

    const QStringList buttons = desk.QuestionButtons();
    // Two buttons from the Yes/No question and three from the three-way one.
    QCOMPARE(buttons.size(), 5);
    if (chinese) {
        QVERIFY2(IsChineseButton(buttons[0], QStringLiteral("是"), QStringLiteral("Yes")),
                 qPrintable(buttons[0]));
        QVERIFY2(IsChineseButton(buttons[1], QStringLiteral("否"), QStringLiteral("No")),
                 qPrintable(buttons[1]));
        // Yes and No must read the same in both boxes.
        QCOMPARE(buttons[2], buttons[0]);
        QCOMPARE(buttons[3], buttons[1]);
        QVERIFY2(IsChineseButton(buttons[4], QStringLiteral("取消"), QStringLiteral("Cancel")),
                 qPrintable(buttons[4]));
    } else {
        // These are Qt's own English texts: Yes and No carry an & mnemonic, Cancel has none.
        QCOMPARE(buttons,
                 (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("&Yes"),
                              QStringLiteral("&No"), QStringLiteral("Cancel")}));
    }
    // Nothing said about a translation that was found or not needed.
    for (const QString& line : desk.main->FmLog()->Lines())
        QVERIFY2(!line.contains(QStringLiteral("qtbase_")), qPrintable(line));
}

// A desk whose Qt has no Chinese translation still works: English buttons, and the log says
// which file was missing.
void TestToolkitTranslation::withoutTheTranslationButtonsStayEnglish() {
    // An empty folder as the translations folder makes the ZH_TW desk miss qtbase_zh_TW.qm.
    TestFolder empty;
    BoxDesk desk(QStringLiteral("ZH_TW"), empty.Path());
    QCOMPARE(desk.main->Toolkit().InstalledFile(), QString());
    // The program's own text still comes from ZH_TW.ini, so only Qt's words fall back to English.
    QCOMPARE(desk.main->BtnVoid->text(), QStringLiteral("作廢"));
    QCOMPARE(desk.QuestionButtons(),
             (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("&Yes"),
                          QStringLiteral("&No"), QStringLiteral("Cancel")}));
    const QString missing = empty.FilePath(QStringLiteral("qtbase_zh_TW.qm"));
    const QStringList lines = desk.main->FmLog()->Lines();
    // The missing file is named with its full path, exactly once.
    QCOMPARE(lines.filter(missing).size(), 1);
    // Back to English: nothing is missing, nothing more is logged.
    desk.Switch(QStringLiteral("EN"));
    // English needs no Qt file, so the count stays at the one line from the start.
    QCOMPARE(desk.main->FmLog()->Lines().filter(QStringLiteral("qtbase_")).size(), 1);
}

// The language's own file or none: a neighbouring language is not the agent's, and a file that
// is no translation is not taken.
void TestToolkitTranslation::onlyTheLanguagesOwnFileIsTaken_data() {
    // "junk" is a marker: that row writes bytes that are no translation instead of copying Qt's
    // file.
    QTest::addColumn<QString>("file"); // put in the folder: a copy of Qt's Chinese file
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("installed");
    QTest::newRow("own file") << QStringLiteral("qtbase_zh_TW.qm") << QStringLiteral("ZH_TW")
                              << true << true;
    QTest::newRow("code in small letters")
        << QStringLiteral("qtbase_zh_TW.qm") << QStringLiteral("zh_tw") << true << true;
    // Qt's combined qt_ file is accepted in place of qtbase_ for the same language.
    QTest::newRow("combined file of a Windows desk")
        << QStringLiteral("qt_zh_TW.qm") << QStringLiteral("ZH_TW") << true << true;
    // ZH_HK finds only the language-wide zh file, which is not taken, so nothing loads.
    QTest::newRow("neighbour only")
        << QStringLiteral("qtbase_zh.qm") << QStringLiteral("ZH_HK") << false << false;
    QTest::newRow("another country's file")
        << QStringLiteral("qtbase_zh_TW.qm") << QStringLiteral("ZH_CN") << false << false;
    // English loads successfully without installing any file.
    QTest::newRow("English needs none")
        << QStringLiteral("qtbase_zh_TW.qm") << QStringLiteral("EN") << true << false;
    // The bytes are written under the Japanese file name, so JA finds a file that fails to load.
    QTest::newRow("not a translation")
        << QStringLiteral("junk") << QStringLiteral("JA") << false << false;
}

void TestToolkitTranslation::onlyTheLanguagesOwnFileIsTaken() {
    QFETCH(QString, file);
    QFETCH(QString, code);
    QFETCH(bool, loaded);
    QFETCH(bool, installed);
    TestFolder folder;
    if (file == QLatin1String("junk")) {
        folder.WriteBytes(QStringLiteral("qtbase_ja.qm"), QByteArray("not a translation"));
    } else {
        // Every row except junk copies the real Chinese file, so they skip without it.
        if (!QFile::exists(InstalledChinese()))
            QSKIP("Qt's Chinese translation (qt6-translations-l10n) is not installed");
        QVERIFY(QFile::copy(InstalledChinese(), folder.FilePath(file)));
    }
    // Each row builds its own ToolkitTranslation on a fresh folder.
    ToolkitTranslation translation(folder.Path());
    QCOMPARE(translation.Load(code), loaded);
    // InstalledFile is empty exactly when nothing was installed, and otherwise is the full path of
    // the file in the folder.
    QCOMPARE(translation.InstalledFile().isEmpty(), !installed);
    if (installed)
        QCOMPARE(translation.InstalledFile(), folder.FilePath(file));
    // Installed, Qt's own words change; otherwise they stay English.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel") != QLatin1String("Cancel"),
             installed);
}

// QTEST_MAIN creates a QApplication, which the message boxes and the main window need.
QTEST_MAIN(TestToolkitTranslation)
#include "tst_toolkittranslation.moc"
