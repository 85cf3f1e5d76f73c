// Settings and language files as agents and translators leave them: with or without a
// byte-order mark, saved by Notepad as "Unicode", with stray lines, doubled sections, bad bytes.

#include "TestFolder.h"
#include "app/shell/IniFile.h"

#include <QStringEncoder>
#include <QtTest>

namespace {

// The three bytes of the UTF-8 byte-order mark; the test inputs put it in front of the text, and
// writtenBackWithByteOrderMark expects the saved file to begin with it exactly once.
const QByteArray kBom("\xEF\xBB\xBF");

// Encodes with the WriteBom flag, so the bytes open with the UTF-16 little-endian mark and then
// hold two bytes per character; this is the form the file comment calls "Unicode".
QByteArray Utf16LeWithMark(const QString& text) {
    QStringEncoder encode(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encode(text);
}

} // namespace

// Qt Test runs each private slot as one test; a slot with a _data twin runs once per row that twin
// adds, and reads the row's columns through QFETCH.
class TestIniFile : public QObject {
    Q_OBJECT

  private slots:
    void missingFileGivesDefaults();
    void encodings_data();
    void encodings();
    void absentAndEmptyKeys();
    void sectionsAndKeysIgnoreCase_data();
    void sectionsAndKeysIgnoreCase();
    void keysAndSectionsInFileOrder();
    void strayLinesAreSkipped();
    void linesBeforeFirstSectionBelongToNoSection();
    void duplicateSectionsMerge();
    void invalidUtf8KeepsTheRestOfTheFile();
    void writtenBackWithByteOrderMark();
    void writeMatchesExistingKeyWithoutRegardToCase();
    void eraseSectionRemovesOnlyThatSection();
    void unwritableFileReportsFailure();
};

// The path is never written, so nothing exists on disk: every query must answer as for an empty
// file, Read with the caller's default and the others with nothing, rather than fail.
void TestIniFile::missingFileGivesDefaults() {
    TestFolder folder;
    const IniFile ini(folder.FilePath(QStringLiteral("absent.ini")));
    QCOMPARE(ini.Read(QStringLiteral("System"), QStringLiteral("Language"), QStringLiteral("EN")),
             QStringLiteral("EN"));
    QVERIFY(!ini.HasKey(QStringLiteral("System"), QStringLiteral("Language")));
    QCOMPARE(ini.Keys(QStringLiteral("Country")), QStringList());
    QCOMPARE(ini.Sections(), QStringList());
}

// One text in four byte forms; every row must parse to the same keys and values. The expected key
// order ZH_TW before EN is file order, not sorted order.
void TestIniFile::encodings_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QString text = QStringLiteral("[Language]\nZH_TW=繁體中文\nEN=English\n");
    QTest::newRow("UTF-8 with mark") << kBom + text.toUtf8();
    QTest::newRow("UTF-8 without mark") << text.toUtf8();
    // The copy is needed because replace changes the string it is called on and text is const.
    QTest::newRow("CR LF line ends")
        << kBom + QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toUtf8();
    QTest::newRow("UTF-16 saved by Notepad") << Utf16LeWithMark(text);
}

void TestIniFile::encodings() {
    QFETCH(QByteArray, bytes);
    TestFolder folder;
    folder.WriteBytes(QStringLiteral("vardex.ini"), bytes);
    const IniFile ini(folder.FilePath(QStringLiteral("vardex.ini")));
    QCOMPARE(ini.Keys(QStringLiteral("Language")),
             QStringList({QStringLiteral("ZH_TW"), QStringLiteral("EN")}));
    QCOMPARE(ini.Read(QStringLiteral("Language"), QStringLiteral("ZH_TW")),
             QStringLiteral("繁體中文"));
    // The first key must not carry the mark as part of the section name.
    QCOMPARE(ini.Sections(), QStringList{QStringLiteral("Language")});
}

// TMU_Option has an empty value, and Country has blanks on both sides of " TW ".
void TestIniFile::absentAndEmptyKeys() {
    TestFolder folder;
    folder.Write(QStringLiteral("a.ini"), QStringLiteral("[System]\nTMU_Option=\nCountry = TW \n"));
    const IniFile ini(folder.FilePath(QStringLiteral("a.ini")));
    const QString system = QStringLiteral("System");
    // Present but empty: the empty text, not the default.
    QVERIFY(ini.HasKey(system, QStringLiteral("TMU_Option")));
    QCOMPARE(ini.Read(system, QStringLiteral("TMU_Option"), QStringLiteral("DTD")), QString());
    // Absent: the default.
    QVERIFY(!ini.HasKey(system, QStringLiteral("Language")));
    QCOMPARE(ini.Read(system, QStringLiteral("Language"), QStringLiteral("EN")),
             QStringLiteral("EN"));
    // A section missing from the file gives the default just as a missing key does.
    QCOMPARE(ini.Read(QStringLiteral("Other"), QStringLiteral("Country"), QStringLiteral("x")),
             QStringLiteral("x"));
    // Blanks around the value are not part of it.
    QCOMPARE(ini.Read(system, QStringLiteral("Country")), QStringLiteral("TW"));
}

void TestIniFile::sectionsAndKeysIgnoreCase_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::newRow("as written") << QStringLiteral("System") << QStringLiteral("Country");
    QTest::newRow("lower") << QStringLiteral("system") << QStringLiteral("country");
    QTest::newRow("upper") << QStringLiteral("SYSTEM") << QStringLiteral("COUNTRY");
    QTest::newRow("mixed") << QStringLiteral("sYsTeM") << QStringLiteral("cOUNTRy");
}

// Whatever spelling the caller uses, Keys returns the name as it stands in the file ("Country"),
// not as it was asked for.
void TestIniFile::sectionsAndKeysIgnoreCase() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    TestFolder folder;
    folder.Write(QStringLiteral("a.ini"), QStringLiteral("[System]\nCountry=TW\n"));
    const IniFile ini(folder.FilePath(QStringLiteral("a.ini")));
    QVERIFY(ini.HasKey(section, key));
    QCOMPARE(ini.Read(section, key), QStringLiteral("TW"));
    QCOMPARE(ini.Keys(section), QStringList{QStringLiteral("Country")});
}

// The keys TW, HK, AU, MY would sort to AU, HK, MY, TW, so this list proves file order. The
// section list happens to be sorted already and proves less.
void TestIniFile::keysAndSectionsInFileOrder() {
    TestFolder folder;
    folder.Write(QStringLiteral("a.ini"),
                 QStringLiteral("[Country]\nTW=Taiwan\nHK=Hong Kong\nAU=Australia\nMY=Malaysia\n"
                                "[Language]\nZH_TW=Chinese\nEN=English\n[TW]\nCurrency=TWD\n"));
    const IniFile ini(folder.FilePath(QStringLiteral("a.ini")));
    QCOMPARE(ini.Keys(QStringLiteral("Country")),
             QStringList({QStringLiteral("TW"), QStringLiteral("HK"), QStringLiteral("AU"),
                          QStringLiteral("MY")}));
    QCOMPARE(ini.Sections(), QStringList({QStringLiteral("Country"), QStringLiteral("Language"),
                                          QStringLiteral("TW")}));
}

// Skipped lines: one with no '=', lines opening with ';' or '#', one with an empty key, an
// unclosed header and blank or all-blank lines. Only VoidOK and Error count as keys.
void TestIniFile::strayLinesAreSkipped() {
    TestFolder folder;
    folder.Write(QStringLiteral("a.ini"), QStringLiteral("[Const]\n"
                                                         "a note a translator left without a key\n"
                                                         "; a comment=not a key\n"
                                                         "# another comment\n"
                                                         "=value without a key\n"
                                                         "[broken header\n"
                                                         "VoidOK=Voided.\n"
                                                         "\n"
                                                         "   \n"
                                                         "Error=Error\n"));
    const QStringList keys{QStringLiteral("VoidOK"), QStringLiteral("Error")};
    {
        // The block ends this object's use before the file is opened again as back.
        IniFile ini(folder.FilePath(QStringLiteral("a.ini")));
        // A header without its bracket opens no section: the keys below stay in the one above.
        QCOMPARE(ini.Keys(QStringLiteral("Const")), keys);
        QCOMPARE(ini.Read(QStringLiteral("Const"), QStringLiteral("VoidOK")),
                 QStringLiteral("Voided."));
        QCOMPARE(ini.Sections(), QStringList{QStringLiteral("Const")});
        // The new key goes after the existing ones, so the reread key list is the old list with
        // VoidFail at its end.
        ini.Write(QStringLiteral("Const"), QStringLiteral("VoidFail"),
                  QStringLiteral("Not voided"));
        QVERIFY(ini.Update());
    }
    const IniFile back(folder.FilePath(QStringLiteral("a.ini")));
    QCOMPARE(back.Sections(), QStringList{QStringLiteral("Const")});
    QCOMPARE(back.Keys(QStringLiteral("Const")), keys + QStringList{QStringLiteral("VoidFail")});
    // Saving keeps the skipped lines in the text; here the unclosed header is still found after
    // the write.
    QVERIFY(folder.Read(QStringLiteral("a.ini")).contains(QStringLiteral("[broken header")));
}

// Keys above the first header are reachable through no section name, the empty one included. A
// write to the empty section must leave them as they were.
void TestIniFile::linesBeforeFirstSectionBelongToNoSection() {
    TestFolder folder;
    folder.Write(QStringLiteral("a.ini"),
                 QStringLiteral("Currency=XXX\nIsRefund=0\n[TW]\nCurrency=TWD\n"));
    {
        IniFile ini(folder.FilePath(QStringLiteral("a.ini")));
        // An empty country code names an empty section, never the lines above the first header.
        QCOMPARE(ini.Read(QString(), QStringLiteral("Currency"), QStringLiteral("none")),
                 QStringLiteral("none"));
        QVERIFY(!ini.HasKey(QString(), QStringLiteral("IsRefund")));
        QCOMPARE(ini.Keys(QString()), QStringList());
        QCOMPARE(ini.Sections(), QStringList{QStringLiteral("TW")});
        // The test then expects "YYY" nowhere in the saved text, so this write reaches no line of
        // the file.
        ini.Write(QString(), QStringLiteral("Currency"), QStringLiteral("YYY"));
        ini.Write(QStringLiteral("TW"), QStringLiteral("Decimal"), QStringLiteral("0"));
        QVERIFY(ini.Update());
    }
    // Written back, the lines are still there, unchanged.
    const QString text = folder.Read(QStringLiteral("a.ini"));
    QVERIFY2(text.contains(QStringLiteral("Currency=XXX")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("YYY")), qPrintable(text));
    // The write to TW in the same session must still be saved.
    QCOMPARE(IniFile(folder.FilePath(QStringLiteral("a.ini")))
                 .Read(QStringLiteral("TW"), QStringLiteral("Decimal")),
             QStringLiteral("0"));
}

// [tw] repeats [TW] in another case. Both merge under the first spelling: Decimal keeps its first
// position but takes the later value 2, and IsIT follows it.
void TestIniFile::duplicateSectionsMerge() {
    TestFolder folder;
    folder.Write(QStringLiteral("a.ini"),
                 QStringLiteral("[TW]\nCurrency=TWD\nDecimal=0\n[HK]\nCurrency=HKD\n"
                                "[tw]\nDecimal=2\nIsIT=1\n"));
    {
        IniFile ini(folder.FilePath(QStringLiteral("a.ini")));
        // One section: keys in the order first seen, a key given again takes its later value.
        QCOMPARE(ini.Sections(), QStringList({QStringLiteral("TW"), QStringLiteral("HK")}));
        QCOMPARE(ini.Keys(QStringLiteral("TW")),
                 QStringList({QStringLiteral("Currency"), QStringLiteral("Decimal"),
                              QStringLiteral("IsIT")}));
        QCOMPARE(ini.Read(QStringLiteral("TW"), QStringLiteral("Decimal")), QStringLiteral("2"));
        QVERIFY(ini.Update());
    }
    const QString text = folder.Read(QStringLiteral("a.ini"));
    // Counting without case catches [tw] as well, so 1 means the saved file holds a single header
    // for the merged section.
    QCOMPARE(text.count(QStringLiteral("[TW]"), Qt::CaseInsensitive), 1);
}

void TestIniFile::invalidUtf8KeepsTheRestOfTheFile() {
    TestFolder folder;
    // \xC3 opens a two-byte UTF-8 sequence but a newline follows it, and the key of the "Bad" line
    // holds bytes that never appear in UTF-8. Only the lines around them are checked.
    QByteArray bytes = kBom + QByteArray("[Const]\nVoidOK=Void\xC3\nBad\xFF\xFEKey=x\n"
                                         "VoidFail=Not voided\n[After]\nKey=");
    // Added on its own because QByteArray's const char* constructor stops at the first NUL, so a
    // NUL inside the literal would cut the text short.
    bytes.append('\0');
    bytes.append("still\n");
    folder.WriteBytes(QStringLiteral("a.ini"), bytes);
    IniFile ini(folder.FilePath(QStringLiteral("a.ini")));
    QCOMPARE(ini.Read(QStringLiteral("Const"), QStringLiteral("VoidOK")),
             QStringLiteral("Void\uFFFD"));
    QCOMPARE(ini.Read(QStringLiteral("Const"), QStringLiteral("VoidFail")),
             QStringLiteral("Not voided"));
    // A NUL byte neither ends the file nor becomes part of the value.
    QCOMPARE(ini.Read(QStringLiteral("After"), QStringLiteral("Key")), QStringLiteral("still"));
    // The file is saved after holding bad bytes, and back then rereads it from disk to show that
    // the keys after those bytes survived.
    ini.Write(QStringLiteral("Const"), QStringLiteral("Error"), QStringLiteral("錯誤"));
    QVERIFY(ini.Update());
    const IniFile back(folder.FilePath(QStringLiteral("a.ini")));
    QCOMPARE(back.Read(QStringLiteral("Const"), QStringLiteral("VoidFail")),
             QStringLiteral("Not voided"));
    QCOMPARE(back.Read(QStringLiteral("After"), QStringLiteral("Key")), QStringLiteral("still"));
    QCOMPARE(back.Read(QStringLiteral("Const"), QStringLiteral("Error")), QStringLiteral("錯誤"));
}

// The source file is written without a mark. Update must add one, change Language where it stands,
// add Country after it in System, and add the new section FmMain.
void TestIniFile::writtenBackWithByteOrderMark() {
    TestFolder folder;
    folder.Write(QStringLiteral("vardex.ini"),
                 QStringLiteral("[System]\nLanguage=EN\n[Country]\nTW=Taiwan\nHK=Hong Kong\n"),
                 /*byteOrderMark*/ false);
    {
        IniFile ini(folder.FilePath(QStringLiteral("vardex.ini")));
        ini.Write(QStringLiteral("System"), QStringLiteral("Language"), QStringLiteral("ZH_TW"));
        ini.Write(QStringLiteral("System"), QStringLiteral("Country"), QStringLiteral("HK"));
        ini.Write(QStringLiteral("FmMain"), QStringLiteral("BtnVoid"), QStringLiteral("作廢"));
        QVERIFY(ini.Update());
    }
    QFile file(folder.FilePath(QStringLiteral("vardex.ini")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith(kBom));
    // Exactly one mark, so a mark read in from the file cannot end up written a second time.
    QCOMPARE(bytes.count(kBom), 1);
    // The three mark bytes are skipped before decoding, so the text checks see only the content.
    const QString text = QString::fromUtf8(bytes.mid(3));
    QVERIFY2(text.contains(QStringLiteral("Language=ZH_TW")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("BtnVoid=作廢")), qPrintable(text));

    const IniFile back(folder.FilePath(QStringLiteral("vardex.ini")));
    QCOMPARE(back.Read(QStringLiteral("System"), QStringLiteral("Language")),
             QStringLiteral("ZH_TW"));
    QCOMPARE(back.Keys(QStringLiteral("System")),
             QStringList({QStringLiteral("Language"), QStringLiteral("Country")}));
    QCOMPARE(back.Keys(QStringLiteral("Country")),
             QStringList({QStringLiteral("TW"), QStringLiteral("HK")}));
    QCOMPARE(back.Read(QStringLiteral("FmMain"), QStringLiteral("BtnVoid")),
             QStringLiteral("作廢"));
}

// The write names both section and key in other cases. It must replace the existing Language line
// under [System], not add a second line or a second header.
void TestIniFile::writeMatchesExistingKeyWithoutRegardToCase() {
    TestFolder folder;
    folder.Write(QStringLiteral("vardex.ini"),
                 QStringLiteral("[System]\nLanguage=EN\nCountry=TW\n"));
    {
        IniFile ini(folder.FilePath(QStringLiteral("vardex.ini")));
        ini.Write(QStringLiteral("SYSTEM"), QStringLiteral("language"), QStringLiteral("ZH_TW"));
        QVERIFY(ini.Update());
    }
    const QString text = folder.Read(QStringLiteral("vardex.ini"));
    // Counted without case, so both "Language=" and "language=" are caught; 1 means the line was
    // rewritten in place.
    QCOMPARE(text.count(QStringLiteral("language="), Qt::CaseInsensitive), 1);
    QCOMPARE(text.count(QStringLiteral("[System]")), 1);
    const IniFile back(folder.FilePath(QStringLiteral("vardex.ini")));
    QCOMPARE(back.Keys(QStringLiteral("System")),
             QStringList({QStringLiteral("Language"), QStringLiteral("Country")}));
    QCOMPARE(back.Read(QStringLiteral("System"), QStringLiteral("Language")),
             QStringLiteral("ZH_TW"));
}

// The section is erased by a lowercase name. Writing Caption again afterwards must give a section
// holding only Caption, with AtnLog gone and Const untouched.
void TestIniFile::eraseSectionRemovesOnlyThatSection() {
    TestFolder folder;
    folder.Write(QStringLiteral("EN.ini"),
                 QStringLiteral("[FmMain]\nCaption=Farovia\nAtnLog=Log\n[Const]\nError=Error\n"));
    {
        IniFile ini(folder.FilePath(QStringLiteral("EN.ini")));
        ini.EraseSection(QStringLiteral("fmmain"));
        // Empty already in memory, before anything is saved.
        QCOMPARE(ini.Keys(QStringLiteral("FmMain")), QStringList());
        ini.Write(QStringLiteral("FmMain"), QStringLiteral("Caption"), QStringLiteral("New"));
        QVERIFY(ini.Update());
    }
    const IniFile back(folder.FilePath(QStringLiteral("EN.ini")));
    QCOMPARE(back.Keys(QStringLiteral("FmMain")), QStringList{QStringLiteral("Caption")});
    QCOMPARE(back.Read(QStringLiteral("FmMain"), QStringLiteral("Caption")), QStringLiteral("New"));
    QCOMPARE(back.Read(QStringLiteral("Const"), QStringLiteral("Error")), QStringLiteral("Error"));
}

// The folder in the path does not exist. Write raises no error; the failure shows only as false
// from Update.
void TestIniFile::unwritableFileReportsFailure() {
    TestFolder folder;
    IniFile ini(folder.FilePath(QStringLiteral("no-such-folder/vardex.ini")));
    ini.Write(QStringLiteral("System"), QStringLiteral("Country"), QStringLiteral("TW"));
    QVERIFY(!ini.Update());
}

// Runs the tests without a GUI application; this file needs only files and strings.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
