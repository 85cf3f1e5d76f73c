// Settings and language files as agents and translators leave them: with or without a
// byte-order mark, saved by Notepad as "Unicode", with stray lines, doubled sections, bad bytes.

#include "IniRoundTrip.h"
#include "TestFolder.h"
#include "core/IniFile.h"
#include "core/WholeFile.h"

#include <QStringEncoder>
#include <QtTest>

namespace {

// The three bytes a UTF-8 file may start with as its byte-order mark.
const QByteArray kBom("\xEF\xBB\xBF");

// Reads a file's raw bytes; if it cannot be opened, a marker text comes back instead, so a missing
// file never compares equal to empty expected bytes.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Encodes text as UTF-16 little-endian with its two-byte mark in front, the layout of a UTF-16
// file saved with a mark.
QByteArray Utf16LeWithMark(const QString& text) {
    QStringEncoder encode(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encode(text);
}

} // namespace

// Most slots write a file into a TestFolder, act on it through IniFile, and check either what
// IniFile reads back or the bytes left on disk.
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
    void invalidUtf8IsReadButNeverWrittenBack();
    void writtenBackWithByteOrderMark();
    void writeMatchesExistingKeyWithoutRegardToCase();
    void eraseSectionRemovesOnlyThatSection();
    void unwritableFileReportsFailure();
    void writeChangesOnlyTheKeysLine_data();
    void writeChangesOnlyTheKeysLine();
    void unreadableFileIsNotWrittenOver();
    void namesTheFileCannotHoldAreRefused_data();
    void namesTheFileCannotHoldAreRefused();
    void erasedSectionIsWrittenAgainInItsPlace();
    void keptFileIsReadAnewOnceChanged_data();
    void keptFileIsReadAnewOnceChanged();
};

// A path with no file behind it is no error for reading: lookups give their defaults and the key
// and section lists are empty.
void TestIniFile::missingFileGivesDefaults() {
    TestFolder folder;
    const IniFile ini(folder.FilePath(QStringLiteral("absent.ini")));
    QCOMPARE(ini.Read(QStringLiteral("System"), QStringLiteral("Language"), QStringLiteral("EN")),
             QStringLiteral("EN"));
    QVERIFY(!ini.HasKey(QStringLiteral("System"), QStringLiteral("Language")));
    QCOMPARE(ini.Keys(QStringLiteral("Country")), QStringList());
    QCOMPARE(ini.Sections(), QStringList());
}

// One text in four byte layouts; every row must read to the same keys, values and single section.
void TestIniFile::encodings_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QString text = QStringLiteral("[Language]\nZH_TW=繁體中文\nEN=English\n");
    QTest::newRow("UTF-8 with mark") << kBom + text.toUtf8();
    QTest::newRow("UTF-8 without mark") << text.toUtf8();
    // Turns each LF of the text into CR LF before encoding.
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
    // A section missing from the file gives the default as well.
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

void TestIniFile::sectionsAndKeysIgnoreCase() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    TestFolder folder;
    folder.Write(QStringLiteral("a.ini"), QStringLiteral("[System]\nCountry=TW\n"));
    const IniFile ini(folder.FilePath(QStringLiteral("a.ini")));
    QVERIFY(ini.HasKey(section, key));
    QCOMPARE(ini.Read(section, key), QStringLiteral("TW"));
    // Keys lists the name as the file spells it, whatever case it was asked for in.
    QCOMPARE(ini.Keys(section), QStringList{QStringLiteral("Country")});
}

void TestIniFile::keysAndSectionsInFileOrder() {
    TestFolder folder;
    folder.Write(QStringLiteral("a.ini"),
                 QStringLiteral("[Country]\nTW=Taiwan\nHK=Hong Kong\nAU=Australia\nMY=Malaysia\n"
                                "[Language]\nZH_TW=Chinese\nEN=English\n[TW]\nCurrency=TWD\n"));
    const IniFile ini(folder.FilePath(QStringLiteral("a.ini")));
    // The order is the file's own, not sorted: TW, HK, AU, MY.
    QCOMPARE(ini.Keys(QStringLiteral("Country")),
             QStringList({QStringLiteral("TW"), QStringLiteral("HK"), QStringLiteral("AU"),
                          QStringLiteral("MY")}));
    QCOMPARE(ini.Sections(), QStringList({QStringLiteral("Country"), QStringLiteral("Language"),
                                          QStringLiteral("TW")}));
}

// Lines with no '=', comments starting with ';' or '#', a line whose key is empty, a header
// missing its bracket and blank lines add no key.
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
        IniFile ini(folder.FilePath(QStringLiteral("a.ini")));
        // A header without its bracket opens no section: the keys below stay in the one above.
        QCOMPARE(ini.Keys(QStringLiteral("Const")), keys);
        QCOMPARE(ini.Read(QStringLiteral("Const"), QStringLiteral("VoidOK")),
                 QStringLiteral("Voided."));
        QCOMPARE(ini.Sections(), QStringList{QStringLiteral("Const")});
        // A key written after reading goes in after the last key of Const, and the skipped lines
        // stay on disk as they were.
        ini.Write(QStringLiteral("Const"), QStringLiteral("VoidFail"),
                  QStringLiteral("Not voided"));
        QVERIFY(ini.Update());
    }
    const IniFile back(folder.FilePath(QStringLiteral("a.ini")));
    QCOMPARE(back.Sections(), QStringList{QStringLiteral("Const")});
    QCOMPARE(back.Keys(QStringLiteral("Const")), keys + QStringList{QStringLiteral("VoidFail")});
    // The header left without its bracket is still in the saved text.
    QVERIFY(folder.Read(QStringLiteral("a.ini")).contains(QStringLiteral("[broken header")));
}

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
        // An empty section name is refused, so YYY never reaches the file, while the TW write
        // still gives Update a change to save.
        ini.Write(QString(), QStringLiteral("Currency"), QStringLiteral("YYY"));
        ini.Write(QStringLiteral("TW"), QStringLiteral("Decimal"), QStringLiteral("0"));
        QVERIFY(ini.Update());
    }
    // Written back, the lines are still there, unchanged.
    const QString text = folder.Read(QStringLiteral("a.ini"));
    QVERIFY2(text.contains(QStringLiteral("Currency=XXX")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("YYY")), qPrintable(text));
    // A temporary IniFile rereads the saved file to find Decimal=0 in [TW].
    QCOMPARE(IniFile(folder.FilePath(QStringLiteral("a.ini")))
                 .Read(QStringLiteral("TW"), QStringLiteral("Decimal")),
             QStringLiteral("0"));
}

// [tw] is the same section as [TW], since section names ignore case; Sections reports it once,
// spelled as first seen.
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
        // Update succeeds with nothing written, and the file comes back as it was read.
        QVERIFY(ini.Update());
    }
    // Written back as it was: both headers, the earlier Decimal too.
    QCOMPARE(folder.Read(QStringLiteral("a.ini")),
             QStringLiteral("[TW]\nCurrency=TWD\nDecimal=0\n[HK]\nCurrency=HKD\n"
                            "[tw]\nDecimal=2\nIsIT=1\n"));
}

void TestIniFile::invalidUtf8IsReadButNeverWrittenBack() {
    TestFolder folder;
    // After the mark, the bytes include ones that are not valid UTF-8: one after "Void" and two
    // inside a key's name.
    QByteArray bytes = kBom + QByteArray("[Const]\nVoidOK=Void\xC3\nBad\xFF\xFEKey=x\n"
                                         "VoidFail=Not voided\n[After]\nKey=");
    // The NUL goes in by append, since a QByteArray built from a C string stops at its first NUL.
    bytes.append('\0');
    bytes.append("still\n");
    folder.WriteBytes(QStringLiteral("a.ini"), bytes);
    IniFile ini(folder.FilePath(QStringLiteral("a.ini")));
    // The byte that does not decode reads as U+FFFD, the replacement character.
    QCOMPARE(ini.Read(QStringLiteral("Const"), QStringLiteral("VoidOK")),
             QStringLiteral("Void\uFFFD"));
    QCOMPARE(ini.Read(QStringLiteral("Const"), QStringLiteral("VoidFail")),
             QStringLiteral("Not voided"));
    // A NUL byte neither ends the file nor becomes part of the value.
    QCOMPARE(ini.Read(QStringLiteral("After"), QStringLiteral("Key")), QStringLiteral("still"));
    // Written back, the bytes that did not decode would be U+FFFD for good: the file stays as it
    // is, and the reason names it.
    QVERIFY(ini.Write(QStringLiteral("Const"), QStringLiteral("Error"), QStringLiteral("錯誤")));
    // Write returned true, yet Contents gives an empty optional and Update returns false, so the
    // refusal comes only when bytes are asked for.
    QVERIFY(!ini.Contents());
    QVERIFY(!ini.Update());
    QCOMPARE(FileBytes(folder.FilePath(QStringLiteral("a.ini"))), bytes);
    QVERIFY2(ini.SaveError().contains(folder.FilePath(QStringLiteral("a.ini"))),
             qPrintable(ini.SaveError()));
    QVERIFY2(ini.SaveError().contains(QStringLiteral("UTF-8")), qPrintable(ini.SaveError()));
}

// The file starts without a mark; after Update it must start with exactly one, and the new section
// and keys read back in the order written.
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
    QCOMPARE(bytes.count(kBom), 1);
    // Skips the three bytes of the mark before decoding the rest.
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

// Writing "language" in "SYSTEM" must change the existing Language line, with no second key and no
// second [System] header, and the file keeps its own spelling of both names.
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
    QCOMPARE(text.count(QStringLiteral("language="), Qt::CaseInsensitive), 1);
    QCOMPARE(text.count(QStringLiteral("[System]")), 1);
    const IniFile back(folder.FilePath(QStringLiteral("vardex.ini")));
    QCOMPARE(back.Keys(QStringLiteral("System")),
             QStringList({QStringLiteral("Language"), QStringLiteral("Country")}));
    QCOMPARE(back.Read(QStringLiteral("System"), QStringLiteral("Language")),
             QStringLiteral("ZH_TW"));
}

// EraseSection finds the section without regard to case; a Write after it starts the section again
// with only the written key, and [Const] is untouched.
void TestIniFile::eraseSectionRemovesOnlyThatSection() {
    TestFolder folder;
    folder.Write(QStringLiteral("EN.ini"),
                 QStringLiteral("[FmMain]\nCaption=Farovia\nAtnLog=Log\n[Const]\nError=Error\n"));
    {
        IniFile ini(folder.FilePath(QStringLiteral("EN.ini")));
        ini.EraseSection(QStringLiteral("fmmain"));
        QCOMPARE(ini.Keys(QStringLiteral("FmMain")), QStringList());
        ini.Write(QStringLiteral("FmMain"), QStringLiteral("Caption"), QStringLiteral("New"));
        QVERIFY(ini.Update());
    }
    const IniFile back(folder.FilePath(QStringLiteral("EN.ini")));
    QCOMPARE(back.Keys(QStringLiteral("FmMain")), QStringList{QStringLiteral("Caption")});
    QCOMPARE(back.Read(QStringLiteral("FmMain"), QStringLiteral("Caption")), QStringLiteral("New"));
    QCOMPARE(back.Read(QStringLiteral("Const"), QStringLiteral("Error")), QStringLiteral("Error"));
}

// The folder named in the path does not exist, so nothing can be saved and SaveError says why.
void TestIniFile::unwritableFileReportsFailure() {
    TestFolder folder;
    IniFile ini(folder.FilePath(QStringLiteral("no-such-folder/vardex.ini")));
    ini.Write(QStringLiteral("System"), QStringLiteral("Country"), QStringLiteral("TW"));
    QVERIFY(!ini.Update());
    QVERIFY2(
        ini.SaveError().startsWith(folder.FilePath(QStringLiteral("no-such-folder/vardex.ini")) +
                                   QStringLiteral(" could not be written")),
        qPrintable(ini.SaveError()));
}

// Each file is written back byte for byte as it was, but for the line of the key that was set
// (or the line inserted for it) and the byte-order mark a file without one gains. Writing the
// same key again changes nothing more, and the round trip that the fuzzer checks holds.
void TestIniFile::writeChangesOnlyTheKeysLine_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after"); // empty: the file must not be written

    const QString system = QStringLiteral("System");
    const QString language = QStringLiteral("Language");
    const QString zhTw = QStringLiteral("ZH_TW");

    // "Taiwan 台灣" as a Big5 editor saves it: not UTF-8, so it would come back as U+FFFD.
    QTest::newRow("Big5 code page: refused")
        << QByteArray("[System]\nLanguage=EN\n[Country]\nTW=Taiwan \xA5\x78\xC6\x57\n") << system
        << language << zhTw << QByteArray();
    // A UTF-16 file with a lone surrogate: it reads back to the same bytes, but written as UTF-8
    // the character would become U+FFFD.
    QTest::newRow("UTF-16 with a lone surrogate: refused")
        << QByteArray("\xFF\xFE\x05\xDF", 4) +
               Utf16LeWithMark(QStringLiteral("\n[System]\n")).mid(2)
        << system << language << zhTw << QByteArray();
    // The value changes in place; the comment line after it stays.
    QTest::newRow("trailing comment")
        << kBom + QByteArray("[System]\nLanguage=EN\n; set by the language menu\n") << system
        << language << zhTw
        << kBom + QByteArray("[System]\nLanguage=ZH_TW\n; set by the language menu\n");
    // The new key goes right after the section's last key, ahead of the blank line and the note,
    // and the file's last line still has no line end.
    QTest::newRow("trailing comment without line end, key added")
        << kBom + QByteArray("[System]\nLanguage=EN\n\n; end of the agency's settings") << system
        << QStringLiteral("Country") << QStringLiteral("TW")
        << kBom + QByteArray("[System]\nLanguage=EN\nCountry=TW\n\n; end of the agency's settings");
    // Lines without '=' stay where they are; only the value after Error= changes, here to text
    // outside ASCII.
    QTest::newRow("lines without =")
        << kBom + QString::fromUtf8("[Const]\nnote from the translator\nError=Error\n"
                                    "  another note\n[FmMain]\nCaption=Farovia\n")
                      .toUtf8()
        << QStringLiteral("Const") << QStringLiteral("Error") << QStringLiteral("錯誤")
        << kBom + QString::fromUtf8("[Const]\nnote from the translator\nError=錯誤\n"
                                    "  another note\n[FmMain]\nCaption=Farovia\n")
                      .toUtf8();
    // Of two lines for one key that differ only in case and blanks, the later is the one Write
    // changes, keeping its spelling and the blanks around '='.
    QTest::newRow("duplicate keys with comments: the later one is set")
        << kBom + QByteArray("[System]\n; before the change\nLanguage=EN\n"
                             "# chosen in the menu\nlanguage = ZH_TW\nCountry=TW\n")
        << system << language << QStringLiteral("EN")
        << kBom + QByteArray("[System]\n; before the change\nLanguage=EN\n"
                             "# chosen in the menu\nlanguage = EN\nCountry=TW\n");
    // The new key goes after the last key of the later [tw] block, not into the first [TW] block.
    QTest::newRow("duplicate sections: a new key goes to the later one")
        << kBom + QByteArray("[TW]\nCurrency=TWD\n; Hong Kong\n[HK]\nCurrency=HKD\n"
                             "[tw]\nDecimal=0\n\n; end\n")
        << QStringLiteral("TW") << QStringLiteral("IsIT") << QStringLiteral("1")
        << kBom + QByteArray("[TW]\nCurrency=TWD\n; Hong Kong\n[HK]\nCurrency=HKD\n"
                             "[tw]\nDecimal=0\nIsIT=1\n\n; end\n");
    // A CR not followed by LF stays the single byte it was, inside the header as in the input.
    QTest::newRow("lone CR inside a header stays one CR")
        << kBom + QByteArray("[System]\r\nLanguage=EN\r\n[Coun\rtry]\r\nTW=Taiwan\r\n") << system
        << language << zhTw
        << kBom + QByteArray("[System]\r\nLanguage=ZH_TW\r\n[Coun\rtry]\r\nTW=Taiwan\r\n");
    QTest::newRow("byte-order mark kept")
        << kBom + QByteArray("[System]\nLanguage=EN\n") << system << language << zhTw
        << kBom + QByteArray("[System]\nLanguage=ZH_TW\n");
    // The bytes change in two places: the mark in front and the value.
    QTest::newRow("no byte-order mark: one is added")
        << QByteArray("[System]\nLanguage=EN\n") << system << language << zhTw
        << kBom + QByteArray("[System]\nLanguage=ZH_TW\n");
    // The inserted line ends in CR LF, like the file's own lines.
    QTest::newRow("CR LF: an added key ends the same way")
        << kBom + QByteArray("[System]\r\nLanguage=EN\r\n\r\n[Country]\r\nTW=Taiwan\r\n") << system
        << QStringLiteral("Country") << QStringLiteral("TW")
        << kBom + QByteArray("[System]\r\nLanguage=EN\r\nCountry=TW\r\n\r\n[Country]\r\n"
                             "TW=Taiwan\r\n");
    // With no final line end, a new section is set off by a blank line, and its last line again
    // has no line end.
    QTest::newRow("LF, no line end at the end: a new section")
        << kBom + QByteArray("[System]\nLanguage=EN") << QStringLiteral("Country")
        << QStringLiteral("TW") << QStringLiteral("Taiwan")
        << kBom + QByteArray("[System]\nLanguage=EN\n\n[Country]\nTW=Taiwan");
    // An empty file gains the mark, the header and the key, each line ending in LF.
    QTest::newRow("empty file") << QByteArray() << system << language << zhTw
                                << kBom + QByteArray("[System]\nLanguage=ZH_TW\n");
    // The key is found as "country"; the leading blanks and the blanks around '=' stay, and the
    // old value's trailing blanks go with it.
    QTest::newRow("blanks around = stay, the old value goes")
        << kBom + QByteArray("[System]\n  Country =\tTW  \n") << system << QStringLiteral("country")
        << QStringLiteral("HK") << kBom + QByteArray("[System]\n  Country =\tHK\n");
    // 27 bytes: "[After]\n" 8, "Key=" 4, the NUL 1, "still\n" 6 and "Other=1\n" 8, so the length
    // given takes in everything after the NUL.
    QTest::newRow("NUL byte kept")
        << kBom + QByteArray("[After]\nKey=\0still\nOther=1\n", 27) << QStringLiteral("After")
        << QStringLiteral("Other") << QStringLiteral("2")
        << kBom + QByteArray("[After]\nKey=\0still\nOther=2\n", 27);
    // Each line break in the value is written as #13#10, the lone LF at the end as well, so the
    // value stays on one line.
    QTest::newRow("line break in the value")
        << kBom + QByteArray("[Const]\nError=Error\n") << QStringLiteral("Const")
        << QStringLiteral("VoidOK") << QStringLiteral("Voided.\r\nDone.\n")
        << kBom + QByteArray("[Const]\nError=Error\nVoidOK=Voided.#13#10Done.#13#10\n");
    // A UTF-16 file comes back as UTF-8 with a mark, its CR LF line ends kept and its text
    // unchanged but for the one value.
    QTest::newRow("UTF-16 saved by Notepad: written as UTF-8")
        << Utf16LeWithMark(
               QStringLiteral("[Country]\r\nTW=Taiwan 台灣\r\n[System]\r\nLanguage=EN\r\n"))
        << system << language << zhTw
        << kBom + QStringLiteral("[Country]\r\nTW=Taiwan 台灣\r\n[System]\r\nLanguage=ZH_TW\r\n")
                      .toUtf8();
}

void TestIniFile::writeChangesOnlyTheKeysLine() {
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    TestFolder folder;
    const QString path = folder.FilePath(QStringLiteral("vardex.ini"));
    folder.WriteBytes(QStringLiteral("vardex.ini"), before);
    {
        IniFile ini(path);
        // Write accepts the key in every row; only Update can refuse.
        QVERIFY(ini.Write(section, key, value));
        // Update succeeds exactly when the row expects new bytes, and SaveError is empty exactly
        // then.
        QCOMPARE(ini.Update(), !after.isEmpty());
        QCOMPARE(ini.SaveError().isEmpty(), !after.isEmpty());
    }
    // A refused save leaves the old bytes in place.
    QCOMPARE(FileBytes(path), after.isEmpty() ? before : after);
    if (!after.isEmpty()) {
        // Saved again, unchanged: nothing grows from save to save.
        IniFile again(path);
        QVERIFY(again.Write(section, key, value));
        QVERIFY(again.Update());
        QCOMPARE(FileBytes(path), after);
    }
    // For these bytes too, the round-trip check must give empty text, its result when no fault is
    // found.
    QCOMPARE(IniRoundTripFault(before, section, key, value), QString());
}

void TestIniFile::unreadableFileIsNotWrittenOver() {
    TestFolder folder;
    // A folder where the file should be: it exists, but cannot be read as a file.
    QVERIFY(QDir(folder.Path()).mkdir(QStringLiteral("vardex.ini")));
    IniFile ini(folder.FilePath(QStringLiteral("vardex.ini")));
    QVERIFY(ini.Write(QStringLiteral("System"), QStringLiteral("Country"), QStringLiteral("TW")));
    QVERIFY(!ini.Update());
    // SaveError says "not a file", and the folder is left where it was.
    QVERIFY2(ini.SaveError().contains(QStringLiteral("not a file")), qPrintable(ini.SaveError()));
    QVERIFY(QFileInfo(folder.FilePath(QStringLiteral("vardex.ini"))).isDir());

    // A file far larger than any settings file is not read (every key takes its default) and
    // never written over.
    const QString huge = folder.FilePath(QStringLiteral("huge.ini"));
    {
        QFile file(huge);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("[System]\nCountry=HK\n") > 0);
        // Resizing pads the file to one byte past kWholeFileLimit, so its size alone refuses it,
        // though it starts with a valid section.
        QVERIFY(file.resize(kWholeFileLimit + 1));
    }
    IniFile big(huge);
    QVERIFY2(big.ReadError().contains(QStringLiteral("larger than")), qPrintable(big.ReadError()));
    // Read gives its own default, the empty text, not HK.
    QCOMPARE(big.Read(QStringLiteral("System"), QStringLiteral("Country")), QString());
    QVERIFY(big.Write(QStringLiteral("System"), QStringLiteral("Country"), QStringLiteral("TW")));
    QVERIFY(!big.Update());
    // Update fails and the size is still the limit plus one, so nothing was written.
    QCOMPARE(QFileInfo(huge).size(), kWholeFileLimit + 1);
}

// Names Write refuses: an empty section or key, characters that would end a header or a line or
// split a key from its value, a key that would read as a comment or a header, and blanks that
// reading would trim.
void TestIniFile::namesTheFileCannotHoldAreRefused_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::newRow("no section") << QString() << QStringLiteral("Country");
    QTest::newRow("no key") << QStringLiteral("System") << QString();
    QTest::newRow("] in the section") << QStringLiteral("Sys]tem") << QStringLiteral("Country");
    QTest::newRow("line break in the section") << QStringLiteral("Sys\ntem") << QStringLiteral("A");
    QTest::newRow("blank around the section") << QStringLiteral(" System") << QStringLiteral("A");
    QTest::newRow("= in the key") << QStringLiteral("System") << QStringLiteral("Coun=try");
    QTest::newRow("CR in the key") << QStringLiteral("System") << QStringLiteral("Coun\rtry");
    QTest::newRow("NUL in the key") << QStringLiteral("System") << QStringLiteral("A") + QChar(0);
    QTest::newRow("comment key") << QStringLiteral("System") << QStringLiteral(";Country");
    QTest::newRow("header key") << QStringLiteral("System") << QStringLiteral("[Country");
    QTest::newRow("blank after the key") << QStringLiteral("System") << QStringLiteral("Country ");
}

void TestIniFile::namesTheFileCannotHoldAreRefused() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    const QByteArray bytes = kBom + QByteArray("[System]\nCountry=TW\n");
    // FromBytes builds the IniFile from bytes in memory, with no path given.
    IniFile ini = IniFile::FromBytes(bytes);
    QVERIFY(!ini.Write(section, key, QStringLiteral("HK")));
    // A refused Write leaves Contents equal to the bytes given.
    QCOMPARE(ini.Contents().value_or(QByteArray()), bytes);
    QCOMPARE(IniRoundTripFault(bytes, section, key, QStringLiteral("HK")), QString());
}

// "Write INI" erases a window's section and writes it anew: it stays where it was, and the notes
// before the next section stay with that section.
void TestIniFile::erasedSectionIsWrittenAgainInItsPlace() {
    // The file has two spellings of the FmMain header, with notes before, inside and after the
    // first block and [Const] between the two.
    const QByteArray bytes =
        kBom + QByteArray("; Farovia captions\n[FmMain]\nCaption=Old\n; a stale note\nAtnLog=Log\n"
                          "\n; messages\n[Const]\nError=Error\n[fmmain]\nBtnVoid=Void\n");
    IniFile ini = IniFile::FromBytes(bytes);
    // Erasing takes out both the [FmMain] and the [fmmain] block with the keys and notes inside
    // them, while the first note and the blank line and note before [Const] stay.
    ini.EraseSection(QStringLiteral("FmMain"));
    QCOMPARE(ini.Keys(QStringLiteral("FmMain")), QStringList());
    QCOMPARE(ini.Sections(), QStringList{QStringLiteral("Const")});
    QCOMPARE(ini.Contents().value_or(QByteArray()),
             kBom + QByteArray("; Farovia captions\n\n; messages\n[Const]\nError=Error\n"));
    // The first Write puts [FmMain] back where the first block stood, right after the first note,
    // and the second Write adds to it.
    QVERIFY(ini.Write(QStringLiteral("FmMain"), QStringLiteral("Caption"), QStringLiteral("New")));
    QVERIFY(ini.Write(QStringLiteral("FmMain"), QStringLiteral("BtnVoid"), QStringLiteral("作廢")));
    QCOMPARE(ini.Contents().value_or(QByteArray()),
             kBom + QString::fromUtf8("; Farovia captions\n[FmMain]\nCaption=New\nBtnVoid=作廢\n"
                                      "\n; messages\n[Const]\nError=Error\n")
                        .toUtf8());
}

// How the language file changes between two lookups.
enum class Change {
    RewrittenLater,      // the same size, a later time of last change
    RewrittenDatedBack,  // the same size, dated back to the time it had (a file of an update)
    Grown,               // a longer text, the same time
    WrittenByTheProgram, // IniFile::Update, dated back to the time it had
    // The file is deleted, so the lookup gives the default.
    Removed,
};

void TestIniFile::keptFileIsReadAnewOnceChanged_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("expected");
    QTest::newRow("rewritten later") << Change::RewrittenLater << QStringLiteral("TWO");
    QTest::newRow("rewritten, dated back") << Change::RewrittenDatedBack << QStringLiteral("TWO");
    QTest::newRow("grown") << Change::Grown << QStringLiteral("THREE");
    QTest::newRow("written by the program") << Change::WrittenByTheProgram << QStringLiteral("TWO");
    QTest::newRow("removed") << Change::Removed << QStringLiteral("(default)");
}

// IniFile::Current hands out a kept IniFile for the path, the same pointer while the file is
// unchanged; the rows expect it to read the file again when size or time differ, after ForgetKept,
// and after a save through Update.
void TestIniFile::keptFileIsReadAnewOnceChanged() {
    QFETCH(Change, change);
    QFETCH(QString, expected);
    TestFolder folder;
    const QString path = folder.FilePath(QStringLiteral("EN.ini"));
    folder.Write(QStringLiteral("EN.ini"), QStringLiteral("[Msg]\nError=ONE\n"));
    const QDateTime written = QFileInfo(path).lastModified();
    // Looks the key up through the kept IniFile each time, with "(default)" when the key or the
    // file is missing.
    const auto read = [&] {
        return IniFile::Current(path)->Read(QStringLiteral("Msg"), QStringLiteral("Error"),
                                            QStringLiteral("(default)"));
    };
    // Opens for Append, which keeps the text, only to get a handle that sets the modification time
    // back to the first write's.
    const auto dateBack = [&] {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
    };
    QCOMPARE(read(), QStringLiteral("ONE"));
    // Unchanged, the file is not read again.
    QCOMPARE(IniFile::Current(path), IniFile::Current(path));

    switch (change) {
    case Change::RewrittenLater: {
        // "ONE" and "TWO" have the same length, so only the time set below sets this file apart
        // from the first.
        folder.Write(QStringLiteral("EN.ini"), QStringLiteral("[Msg]\nError=TWO\n"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        QVERIFY(file.setFileTime(written.addSecs(2), QFileDevice::FileModificationTime));
        break;
    }
    case Change::RewrittenDatedBack:
        // As the update writes the files it downloads, and then says so.
        folder.Write(QStringLiteral("EN.ini"), QStringLiteral("[Msg]\nError=TWO\n"));
        dateBack();
        // Size and time both match the kept copy; ForgetKept drops it, so the next lookup reads
        // the new text.
        IniFile::ForgetKept();
        break;
    case Change::Grown:
        // "THREE" is two letters longer than "ONE", so the size differs though the time is set
        // back.
        folder.Write(QStringLiteral("EN.ini"), QStringLiteral("[Msg]\nError=THREE\n"));
        dateBack();
        break;
    case Change::WrittenByTheProgram: {
        IniFile file(path);
        QVERIFY(file.Write(QStringLiteral("Msg"), QStringLiteral("Error"), QStringLiteral("TWO")));
        QVERIFY(file.Update());
        // Size and time match again, yet the saved value is expected, so a save through Update
        // must not leave the kept copy stale.
        dateBack();
        break;
    }
    case Change::Removed:
        QVERIFY(QFile::remove(path));
        break;
    }
    QCOMPARE(read(), expected);
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
