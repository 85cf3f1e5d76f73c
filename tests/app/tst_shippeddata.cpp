// The settings and language files that ship beside the program: complete, readable, and
// addressing the controls the windows really have.

#include "ScriptedPrompts.h"
#include "TestFolder.h"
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
#include "gui/Captions.h"
#include "gui/ExMemTable.h"
#include "gui/ExStdCtrls.h"
#include "revalidate/ui/uRevalidate.h"
#include "void/ui/uVoid.h"
#include "void/ui/uVoidNoPnr.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <optional>
#include <tuple>
#include <vector>

namespace {

// Checks the shipped settings file and both language files in three ways: by reading them with
// IniFile against the fixed lists below, by building every window in a temporary program folder
// and comparing what each control, column heading or list word shows with the file's text, and by
// removing the kNewTexts keys to imitate an older file and checking that the windows fall back to
// their English design texts. ShippedWindows sets up the folder and windows, and ShownFor, with
// ComponentNamed and HeadingOf, maps a section key to what a window displays. kMessageKeys order
// is never checked, but [Const] must hold exactly these keys.
const QStringList kMessageKeys = {QStringLiteral("Error"),
                                  QStringLiteral("NoPno"),
                                  QStringLiteral("TkNoLengthError"),
                                  QStringLiteral("GetTicketCaption"),
                                  QStringLiteral("GetTicketInput"),
                                  QStringLiteral("ConfirmDeleteTickets"),
                                  QStringLiteral("ConfirmDeleteTicket"),
                                  QStringLiteral("ConfirmSelectTickets"),
                                  QStringLiteral("VoidOK"),
                                  QStringLiteral("VoidFail"),
                                  QStringLiteral("VoidIssuedUnknown"),
                                  QStringLiteral("RevalidateIssue"),
                                  QStringLiteral("InputSegmentNo"),
                                  QStringLiteral("RevalidateOK"),
                                  QStringLiteral("MsgNoFare"),
                                  QStringLiteral("SelectSegment"),
                                  QStringLiteral("ExchangeIssue"),
                                  QStringLiteral("MsgPFC"),
                                  QStringLiteral("MsgZP"),
                                  QStringLiteral("MsgFCWords"),
                                  QStringLiteral("MsgTicketUnread"),
                                  QStringLiteral("MsgFareUnread"),
                                  QStringLiteral("MsgAmount"),
                                  QStringLiteral("MsgTaxCode"),
                                  QStringLiteral("MsgTaxSlots"),
                                  QStringLiteral("MsgCurrency"),
                                  QStringLiteral("MsgNotEnded"),
                                  QStringLiteral("MsgFOP"),
                                  QStringLiteral("MsgTC"),
                                  QStringLiteral("MsgAI"),
                                  QStringLiteral("MsgPaidTaxScreen"),
                                  QStringLiteral("MsgEmdEndorsement"),
                                  QStringLiteral("MsgExchangeScreen"),
                                  QStringLiteral("MsgUnknownAnswer"),
                                  QStringLiteral("MsgNoAnswer"),
                                  QStringLiteral("MsgMoneyChanged"),
                                  QStringLiteral("MsgMultiFopUnsent"),
                                  QStringLiteral("MsgExchangeNotEnded"),
                                  QStringLiteral("ConfirmClearLog"),
                                  QStringLiteral("MsgFareLeftFiled"),
                                  QStringLiteral("ExchangeOK"),
                                  QStringLiteral("JobVoid"),
                                  QStringLiteral("JobVoidByNumber"),
                                  QStringLiteral("JobRevalidation"),
                                  QStringLiteral("JobExchange"),
                                  QStringLiteral("JobExchangeEstimate"),
                                  QStringLiteral("JobRollback"),
                                  QStringLiteral("JobUpdate"),
                                  QStringLiteral("OutcomeInProgress"),
                                  QStringLiteral("OutcomeDone"),
                                  QStringLiteral("OutcomeRefused"),
                                  QStringLiteral("OutcomeCancelled"),
                                  QStringLiteral("OutcomeInterrupted"),
                                  QStringLiteral("StepStarted"),
                                  QStringLiteral("StepVoidAsked"),
                                  QStringLiteral("StepRevalidationAsked"),
                                  QStringLiteral("StepFareFiled"),
                                  QStringLiteral("StepFareSaved"),
                                  QStringLiteral("StepExchangeSubmitted"),
                                  QStringLiteral("StepExchangeEnded"),
                                  QStringLiteral("StepRollbackAsked"),
                                  QStringLiteral("StepUpdateAsked"),
                                  QStringLiteral("CheckStarted"),
                                  QStringLiteral("CheckVoidAsked"),
                                  QStringLiteral("CheckRevalidationAsked"),
                                  QStringLiteral("CheckFareFiled"),
                                  QStringLiteral("CheckFareSaved"),
                                  QStringLiteral("CheckExchangeSubmitted"),
                                  QStringLiteral("CheckExchangeEnded"),
                                  QStringLiteral("CheckRollbackAsked"),
                                  QStringLiteral("CheckUpdateAsked"),
                                  QStringLiteral("MsgJobInterrupted"),
                                  QStringLiteral("MsgWorkRecordUnwritable"),
                                  QStringLiteral("MsgWorkRecordSetAside"),
                                  QStringLiteral("ExchangeCollected"),
                                  QStringLiteral("ExchangeRefunded"),
                                  QStringLiteral("ExchangeEven"),
                                  QStringLiteral("ExchangeNewTicketUnknown"),
                                  QStringLiteral("ExchangeNewTicketPending"),
                                  QStringLiteral("CustomerPays"),
                                  QStringLiteral("CustomerReceives"),
                                  QStringLiteral("CustomerEven"),
                                  QStringLiteral("WorkAll"),
                                  QStringLiteral("WorkThisDesk"),
                                  QStringLiteral("WorkAllDesks"),
                                  QStringLiteral("WorkReportTitle"),
                                  QStringLiteral("WorkTotals"),
                                  QStringLiteral("WorkChooseExchange"),
                                  QStringLiteral("WorkColStarted"),
                                  QStringLiteral("WorkColKind"),
                                  QStringLiteral("WorkColOutcome"),
                                  QStringLiteral("WorkColBooking"),
                                  QStringLiteral("WorkColPassenger"),
                                  QStringLiteral("WorkColTicket"),
                                  QStringLiteral("WorkColNewTicket"),
                                  QStringLiteral("WorkColCoupons"),
                                  QStringLiteral("WorkColCurrency"),
                                  QStringLiteral("WorkColCollected"),
                                  QStringLiteral("WorkColRefunded"),
                                  QStringLiteral("WorkColTaxesCollected"),
                                  QStringLiteral("WorkColTaxesRefunded"),
                                  QStringLiteral("WorkColFee"),
                                  QStringLiteral("WorkColTotal"),
                                  QStringLiteral("WorkColPayment"),
                                  QStringLiteral("WorkColStep"),
                                  QStringLiteral("WorkColHostLine"),
                                  QStringLiteral("WorkColHost"),
                                  QStringLiteral("WorkColDesk"),
                                  QStringLiteral("SummaryTitle"),
                                  QStringLiteral("SummaryDate"),
                                  QStringLiteral("SummaryBooking"),
                                  QStringLiteral("SummaryPassenger"),
                                  QStringLiteral("SummaryOldTicket"),
                                  QStringLiteral("SummaryNewTicket"),
                                  QStringLiteral("SummaryOldFare"),
                                  QStringLiteral("SummaryNewFare"),
                                  QStringLiteral("SummaryFareCollected"),
                                  QStringLiteral("SummaryFareRefunded"),
                                  QStringLiteral("SummaryFareDifference"),
                                  QStringLiteral("SummaryTaxCollected"),
                                  QStringLiteral("SummaryTaxRefunded"),
                                  QStringLiteral("SummaryFee"),
                                  QStringLiteral("SummaryTotalCollected"),
                                  QStringLiteral("SummaryTotalRefunded"),
                                  QStringLiteral("SummaryTotalEven"),
                                  QStringLiteral("SummaryPayment")};

// Each name is both a section of a language file and the objectName of one window built by
// ShippedWindows. languageFileComplete expects exactly these sections plus [Const], and
// sectionsAddressRealControls expects a window for each. The spellings must match exactly, since
// Window() compares object names case-sensitively.
const QStringList kWindowSections = {
    QStringLiteral("FmMain"),           QStringLiteral("FmLog"),
    QStringLiteral("FmVoid"),           QStringLiteral("FmVoidNoPNR"),
    QStringLiteral("FmReValidate"),     QStringLiteral("FmRevalidateTkNo"),
    QStringLiteral("FmExchangeTkNo"),   QStringLiteral("FmExchange"),
    QStringLiteral("FmExchageConfirm"), QStringLiteral("FmExchageConfirmR"),
    QStringLiteral("FmRefundEMD"),      QStringLiteral("FmWorkReport")};

// These [FmMain] keys caption the main window's menu and actions rather than widgets, so
// sectionsAddressRealControls skips them when looking for controls. AtnCountry and AtnClose are
// then checked on the menu and the action themselves.
const QStringList kRibbonKeys = {QStringLiteral("AtnCountry"), QStringLiteral("AtnLanguage"),
                                 QStringLiteral("AtnLog"),     QStringLiteral("AtnWork"),
                                 QStringLiteral("AtnUpdate"),  QStringLiteral("AtnClose")};

// Every country section must hold these keys in this order and no others. settingsFileComplete
// compares each section's key list with this one as an ordered list, so a reordered or extra key
// fails just as a missing one does.
const QStringList kCountryKeys = {
    QStringLiteral("Currency"),     QStringLiteral("ROUND"),       QStringLiteral("Decimal"),
    QStringLiteral("IsRefund"),     QStringLiteral("IsAdminFee"),  QStringLiteral("IsROE"),
    QStringLiteral("IsFlightInfo"), QStringLiteral("IsIssueAll"),  QStringLiteral("IsIT"),
    QStringLiteral("IsIF"),         QStringLiteral("IsModOriTax"), QStringLiteral("IsModTTL"),
    QStringLiteral("IsChgName"),    QStringLiteral("FOP"),         QStringLiteral("ENDORMENT3"),
    QStringLiteral("TC"),           QStringLiteral("AI"),          QStringLiteral("VC"),
    QStringLiteral("ASF"),          QStringLiteral("NR"),          QStringLiteral("IsModCity")};

// Path of a file in the shipped data folder, which is read in place. Tests that build windows copy
// the files into a TestFolder instead.
QString Shipped(const QString& name) {
    return ShippedDataDir() + QLatin1Char('/') + name;
}

// True only when the file opens and its first three bytes are the UTF-8 byte order mark. A file
// that is shorter than three bytes or cannot be opened gives false.
bool StartsWithByteOrderMark(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(3) == QByteArray("\xEF\xBB\xBF");
}

// Finds a widget of the window by object name, ignoring case, so the key "btnvoid" matches
// "BtnVoid". Widgets whose window() is another top-level widget are skipped, so a control of a
// nested window never answers for the outer one. The first match in findChildren order wins.
QWidget* ComponentNamed(QWidget* window, const QString& name) {
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (w->window() == window && w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    }
    // No control has that name, so the caller goes on to try the key as a column key or a written
    // word.
    return nullptr;
}

// The heading a list or grid shows for a column key's column part: a data grid's column by its
// field, another view's by the names it gave its columns; none when no column has that name.
std::optional<QString> HeadingOf(QAbstractItemView* view, const QString& column) {
    // A view without a model has no headings, so every column key on it gives none.
    QAbstractItemModel* model = view->model();
    if (!model)
        return std::nullopt;
    // A data grid names its columns by its data set's fields, so the column part is compared with
    // the field name at each model column, and the heading is the model's header text for that
    // column. For example, "gdSegment.NVB" gives the header of the column whose field is "NVB".
    if (auto* grid = qobject_cast<TExDBGrid*>(view)) {
        for (int section = 0; section < model->columnCount(); ++section) {
            if (grid->DataSet()->FieldNameAt(section).compare(column, Qt::CaseInsensitive) == 0)
                return model->headerData(section, Qt::Horizontal).toString();
        }
        // A grid with no matching field gives none, and ColumnNames is not tried for it.
        return std::nullopt;
    }
    // Other views are matched by the names ColumnNames returns, and a name's position is used as
    // the model column number.
    const QStringList names = ColumnNames(view);
    for (int section = 0; section < names.size(); ++section) {
        if (names[section].compare(column, Qt::CaseInsensitive) == 0)
            return model->headerData(section, Qt::Horizontal).toString();
    }
    return std::nullopt;
}

// What the window shows for a key of its section: a control's caption, a column's heading
// ("ListView.Status"), or a word the window writes into a list; none when the key addresses
// nothing the window has.
std::optional<QString> ShownFor(QWidget* window, const QString& key) {
    // A whole-key match on a control is tried first, so a key that names a control is never read
    // as a column key, even when it contains a dot.
    if (QWidget* control = ComponentNamed(window, key))
        return CaptionOf(control);
    // For "ListView.Status" the dot is at 8, so the view is "ListView" and the column is "Status".
    // A dot at position 0 does not make a column key, and such a key falls through to the written
    // words.
    const qsizetype dot = key.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        auto* view = qobject_cast<QAbstractItemView*>(ComponentNamed(window, key.left(dot)));
        // When the part before the dot names no item view, the answer is none and FormText is
        // never consulted for that key.
        return view ? HeadingOf(view, key.mid(dot + 1)) : std::nullopt;
    }
    // The last resort is a word the window writes into a list. An empty text counts as not shown,
    // so a key whose value is empty cannot pass.
    const QString word = FormText(window, key);
    return word.isEmpty() ? std::nullopt : std::optional<QString>(word);
}

// A program folder with the shipped files and a main window in the given language; every window
// the language file has a section for is made on it, as created and not yet shown.
struct ShippedWindows {
    // Declared first so it is destroyed last, because the main window keeps a pointer to it
    // through the context.
    ScriptedPrompts prompts;
    // Declared before main so that the folder holding the files outlives the windows that read
    // them.
    TestFolder folder;
    std::unique_ptr<TFmMain> main;
    // The three exchange dialogs are built on this object. They sit in dialogs, which is declared
    // later and therefore destroyed first, so this object outlives them.
    ExchangeHandOver handOver; // the exchange dialogs', built alone
    // Members are destroyed in reverse order, so these dialogs go before main, which each of them
    // was given when it was built.
    std::vector<std::unique_ptr<QWidget>> dialogs;

    explicit ShippedWindows(const QString& language, const QString& englishFile = {}) {
        // Both language files are always present so that either language action can find its file.
        // Only the English file can be replaced.
        folder.CopyShipped(QStringLiteral("vardex.ini"));
        folder.CopyShipped(QStringLiteral("ZH_TW.ini"));
        // A null string, the default, copies the shipped English file. Any other string, even an
        // empty one, is written as EN.ini's whole content, which lets a test put an older or a
        // Chinese-derived text in the English slot.
        if (englishFile.isNull())
            folder.CopyShipped(QStringLiteral("EN.ini"));
        else
            folder.Write(QStringLiteral("EN.ini"), englishFile);
        // The context points the main window at the temporary folder as its program folder and at
        // the scripted prompts. The window takes the context by move.
        AppContext ctx;
        ctx.programFolder = folder.Path();
        ctx.prompts = &prompts;
        ctx.host = std::make_unique<NoHost>();
        main = std::make_unique<TFmMain>(std::move(ctx));
        // The main window starts in the language the settings file names. Only when that differs
        // is the action named "AtnLang" plus the code triggered, for example "AtnLangZH_TW" for
        // "ZH_TW".
        if (language != main->CurrentLanguage())
            main->findChild<QAction*>(QStringLiteral("AtnLang") + language)->trigger();
        // The dialogs are built after any language switch and are neither shown nor captioned
        // here. Tests call ApplyFormCaptions on a dialog before comparing its texts.
        dialogs.push_back(std::make_unique<TFmVoid>(*main));
        dialogs.push_back(std::make_unique<TFmVoidNoPNR>(*main));
        dialogs.push_back(std::make_unique<TFmReValidate>(*main));
        dialogs.push_back(std::make_unique<TFmRevalidateTkNo>(*main));
        dialogs.push_back(std::make_unique<TFmTicketByNumber>(*main));
        dialogs.push_back(std::make_unique<TFmExchange>(*main, handOver));
        dialogs.push_back(std::make_unique<TFmExchangeConfirm>(*main, handOver));
        dialogs.push_back(std::make_unique<TFmExchangeResultView>(*main, handOver));
        dialogs.push_back(std::make_unique<TFmRefundEMD>(main.get()));
        // The work report is given the main window's work record store.
        dialogs.push_back(std::make_unique<TFmWorkReport>(*main, main->WorkRecordStore()));
    }

    // The main window and the log window as they are, then the dialogs.
    QList<QWidget*> Windows() const {
        // The log window is the one the main window owns, not one built here. Dialogs follow in
        // the order they were pushed.
        QList<QWidget*> windows{main.get(), main->FmLog()};
        for (const auto& dialog : dialogs)
            windows.append(dialog.get());
        return windows;
    }
    // Returns the first window in Windows() order whose object name equals the section exactly,
    // with case counted. Returns null when no window has that name.
    QWidget* Window(const QString& section) const {
        for (QWidget* w : Windows()) {
            if (w->objectName() == section)
                return w;
        }
        return nullptr;
    }
};

// The texts the language files gained when the flat buttons, the headings of lists and grids,
// the radio buttons, the words written into lists and the EMD refund dialog joined them, with the
// English the windows showed before; and whether the Chinese file must translate them (codes of
// the host such as "NVB" or "DTD", and the host's column ruler, stay as they are).
struct NewText {
    const char* section;
    const char* key;
    // The design text the window shows when the file has no entry for the key. The English file
    // must hold this text trimmed, so "ENDORSEMENT " must read "ENDORSEMENT" there.
    const char* english;
    // False marks host codes and the column ruler. For those rows the Chinese file must hold
    // exactly the English text.
    bool translated;
};
// Has 37 rows, and fileWithoutTheNewTextsShowsEnglish runs each once per language, 74 rows in all.
// WithoutNewTexts drops each listed key's line and the whole [FmRefundEMD] section, so every row's
// key is absent from a stripped file.
const NewText kNewTexts[] = {
    {"FmMain", "BtnTkt", "&Get Ticket", true},
    {"FmMain", "BtnReLoad", "Re&Load", true},
    {"FmVoid", "ListView.Name", "Name", true},
    {"FmVoid", "ListView.TicketNumber", "Ticket Number", true},
    {"FmVoid", "ListView.Status", "Status", true},
    {"FmVoid", "StatusVoided", "VOID", true},
    {"FmVoid", "StatusFailed", "FAILED", true},
    {"FmReValidate", "gdSegment.SegmentNumber", "Segment No", true},
    {"FmReValidate", "gdSegment.Status", "Status", true},
    {"FmReValidate", "gdSegment.Flight", "Flight", true},
    {"FmReValidate", "gdSegment.Coupon", "Coupon", true},
    {"FmReValidate", "gdSegment.NVB", "NVB", false},
    {"FmReValidate", "gdSegment.NVA", "NVA", false},
    {"FmReValidate", "StatusDone", "DONE", true},
    {"FmReValidate", "StatusFailed", "FAILED", true},
    {"FmExchange", "gdSegment.X", "X", false},
    {"FmExchange", "gdSegment.Segment", "CTY CX FLT CL DATE  TIME ST", false},
    {"FmExchange", "gdSegment.FB", "FB", false},
    {"FmExchange", "gdSegment.TD", "TD", false},
    {"FmExchange", "gdSegment.NVB", "NVB", false},
    {"FmExchange", "gdSegment.NVA", "NVA", false},
    {"FmExchange", "gdSegment.BG", "BG", false},
    {"FmExchange", "gdSegment.NO", "NO", true},
    {"FmExchange", "gdOriTax.TaxCode", "TaxCode", true},
    {"FmExchange", "gdOriTax.Amount", "Amount", true},
    {"FmExchange", "gdNewTax.TaxCode", "TaxCode", true},
    {"FmExchange", "gdNewTax.Amount", "Amount", true},
    {"FmExchange", "gdRefoundTax.TaxCode", "TaxCode", true},
    {"FmExchange", "gdRefoundTax.Amount", "Amount", true},
    {"FmExchange", "BtnExpand", "P&D Taxes", true},
    {"FmExchageConfirm", "rbDTD", "DTD", false},
    {"FmExchageConfirm", "rbDTDAD", "DTDAD", false},
    {"FmExchageConfirm", "rbNone", "None", true},
    {"FmRefundEMD", "Caption", "Refund EMD", true},
    {"FmRefundEMD", "lbEndorsement", "ENDORSEMENT ", true},
    {"FmRefundEMD", "BtnOk", "&OK", true},
    {"FmRefundEMD", "BtnCancel", "&Cancel", true},
};

// Written in Chinese: Han characters (codes such as "EMD" may stand beside them).
bool IsChinese(const QString& text) {
    // Compiled once, on the first call. \p{Han} matches any character of the Han script, so a
    // single such character anywhere makes the text count as Chinese.
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return han.match(text).hasMatch();
}

// The shipped file's text without the lines of the keys that joined it: a language file as it
// was before them.
QString WithoutNewTexts(const QString& shippedName) {
    // Reads the file in the shipped folder, not the test's copy.
    QFile file(Shipped(shippedName));
    // A file that cannot be opened gives a null string. The row test rejects that through isEmpty.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList kept;
    QString section;
    // The whole file is decoded as UTF-8 and split on line feeds only. The leading byte order mark
    // stays on the first line until the text is joined again.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // A line starting with '[' opens a section named by the text up to the first ']', so
        // "[FmVoid]" gives "FmVoid". The section is updated before the line is judged, so a header
        // counts as part of its own section.
        if (line.startsWith(QLatin1Char('[')))
            section = line.mid(1, line.indexOf(QLatin1Char(']')) - 1);
        // Every line of [FmRefundEMD] is dropped, its header included, because the whole dialog
        // joined the files.
        bool isNew = section == QLatin1String("FmRefundEMD");
        // A line is new only in its listed section and only when it begins with exactly the key
        // followed by '='. "gdSegment.NVB=" is therefore dropped under [FmReValidate] and under
        // [FmExchange], but nowhere else.
        for (const NewText& t : kNewTexts) {
            if (section == QLatin1String(t.section) &&
                line.startsWith(QLatin1String(t.key) + QLatin1Char('=')))
                isNew = true;
        }
        if (!isNew)
            kept.append(line);
    }
    // Kept lines are joined back with line feeds, so apart from the dropped lines the text keeps
    // its original line breaks.
    QString text = kept.join(QLatin1Char('\n'));
    // Removes the byte order mark that was decoded with the first line, so the returned text
    // begins with that line's own characters.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

// Groups the tests in three kinds: direct reads of the shipped files, windows built from those
// files, and the fallback to English when an older file lacks the newer keys. Each _data slot
// feeds rows to the test of the same name.
class TestShippedData : public QObject {
    Q_OBJECT

  private slots:
    void languageFileComplete_data();
    void languageFileComplete();
    void languageFilesHaveTheSameKeys();
    void settingsFileComplete();
    void sectionsAddressRealControls_data();
    void sectionsAddressRealControls();
    void englishDialogTextsAreTheDesignTexts();
    void chineseFileTranslatesTheNewTexts();
    void fileWithoutTheNewTextsShowsEnglish_data();
    void fileWithoutTheNewTextsShowsEnglish();
    void mainWindowBackToAnOlderFileShowsEnglish();
};

void TestShippedData::languageFileComplete_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("English") << QStringLiteral("EN.ini");
    QTest::newRow("Traditional Chinese") << QStringLiteral("ZH_TW.ini");
}

void TestShippedData::languageFileComplete() {
    QFETCH(QString, file);
    // The file must begin with the UTF-8 byte order mark before any of its contents are checked.
    QVERIFY(StartsWithByteOrderMark(Shipped(file)));
    const IniFile language(Shipped(file));
    // Each message is trimmed before the check, so a value made only of spaces counts as missing.
    for (const QString& key : kMessageKeys)
        QVERIFY2(!language.Read(QStringLiteral("Const"), key).trimmed().isEmpty(), qPrintable(key));
    // Every listed key is present, so an equal count means [Const] holds no key beyond
    // kMessageKeys.
    QCOMPARE(language.Keys(QStringLiteral("Const")).size(), kMessageKeys.size());
    // Window sections are only checked for a Caption and for values that are not empty, without
    // trimming. Which keys a section may hold is checked against the windows in
    // sectionsAddressRealControls.
    for (const QString& section : kWindowSections) {
        QVERIFY2(!language.Read(section, QStringLiteral("Caption")).isEmpty(), qPrintable(section));
        for (const QString& key : language.Keys(section))
            QVERIFY2(!language.Read(section, key).isEmpty(),
                     qPrintable(section + QLatin1Char('/') + key));
    }
    for (const QString& key : kRibbonKeys)
        QVERIFY2(!language.Read(QStringLiteral("FmMain"), key).isEmpty(), qPrintable(key));
    // The Cancel beside the busy animation, shown only while the host answers.
    QVERIFY(!language.Read(QStringLiteral("FmMain"), QStringLiteral("BtnCancel")).isEmpty());
    // Only window sections and the messages.
    QCOMPARE(language.Sections().size(), kWindowSections.size() + 1);
}

void TestShippedData::languageFilesHaveTheSameKeys() {
    const IniFile english(Shipped(QStringLiteral("EN.ini")));
    const IniFile chinese(Shipped(QStringLiteral("ZH_TW.ini")));
    // Sections and keys are compared as ordered lists, so both files must list them in the same
    // order, not just as the same set.
    QCOMPARE(chinese.Sections(), english.Sections());
    for (const QString& section : english.Sections())
        QCOMPARE(chinese.Keys(section), english.Keys(section));
    // Translated, not copied: the window texts an agent reads most differ.
    QVERIFY(chinese.Read(QStringLiteral("FmMain"), QStringLiteral("BtnVoid")) !=
            english.Read(QStringLiteral("FmMain"), QStringLiteral("BtnVoid")));
    QVERIFY(chinese.Read(QStringLiteral("Const"), QStringLiteral("VoidOK")) !=
            english.Read(QStringLiteral("Const"), QStringLiteral("VoidOK")));
    // So are the void list's columns and note, and the look-up's title and prompt.
    for (const char* key : {"VoidIssuedUnknown", "GetTicketCaption", "GetTicketInput"})
        QVERIFY2(chinese.Read(QStringLiteral("Const"), QLatin1String(key)) !=
                     english.Read(QStringLiteral("Const"), QLatin1String(key)),
                 key);
    QVERIFY(chinese.Read(QStringLiteral("FmVoid"), QStringLiteral("lbNotToday")) !=
            english.Read(QStringLiteral("FmVoid"), QStringLiteral("lbNotToday")));
}

void TestShippedData::settingsFileComplete() {
    QVERIFY(StartsWithByteOrderMark(Shipped(QStringLiteral("vardex.ini"))));
    const IniFile settings(Shipped(QStringLiteral("vardex.ini")));
    const QString system = QStringLiteral("System");
    // These are the shipped defaults: English, the TW country and the training host.
    QCOMPARE(settings.Read(system, QStringLiteral("Language")), QStringLiteral("EN"));
    QCOMPARE(settings.Read(system, QStringLiteral("Country")), QStringLiteral("TW"));
    QCOMPARE(settings.Read(system, QStringLiteral("Host")), QStringLiteral("training"));
    QVERIFY(
        settings.Read(system, QStringLiteral("UpdateURL")).startsWith(QStringLiteral("https://")));
    // TMU_Option only has to exist; its value is allowed to be empty.
    QVERIFY(settings.HasKey(system, QStringLiteral("TMU_Option")));

    // The keys of [Country] are country codes, and each code also names a section of its own.
    const QStringList countries = settings.Keys(QStringLiteral("Country"));
    QVERIFY(countries.size() >= 3);
    // The default country in [System] must be one of the listed codes.
    QVERIFY(countries.contains(settings.Read(system, QStringLiteral("Country"))));
    for (const QString& code : countries) {
        QVERIFY2(!settings.Read(QStringLiteral("Country"), code).isEmpty(), qPrintable(code));
        // An ordered comparison: each country section holds kCountryKeys in that order and nothing
        // else.
        QCOMPARE(settings.Keys(code), kCountryKeys);
        for (const QString& key : kCountryKeys)
            QVERIFY2(!settings.Read(code, key).isEmpty(),
                     qPrintable(code + QLatin1Char('/') + key));
    }
    // Taiwan dollars have no decimals; the other currencies two.
    QCOMPARE(settings.Read(QStringLiteral("TW"), QStringLiteral("Currency")),
             QStringLiteral("TWD"));
    // Decimal is compared as text, so the value must read exactly "0" here and "2" for the three
    // codes below.
    QCOMPARE(settings.Read(QStringLiteral("TW"), QStringLiteral("Decimal")), QStringLiteral("0"));
    // Besides the default, these three codes must each have a section with two decimals.
    for (const char* code : {"HK", "MY", "SG"})
        QCOMPARE(settings.Read(QLatin1String(code), QStringLiteral("Decimal")),
                 QStringLiteral("2"));

    // Every language offered has its file beside the program.
    const QStringList languages = settings.Keys(QStringLiteral("Language"));
    // Exactly these two languages, in this order. Adding a language means adding its code here and
    // a row to languageFileComplete_data.
    QCOMPARE(languages, QStringList({QStringLiteral("EN"), QStringLiteral("ZH_TW")}));
    // A language code maps to the file named after it with ".ini", so "ZH_TW" maps to ZH_TW.ini.
    for (const QString& code : languages)
        QVERIFY2(QFile::exists(Shipped(code + QStringLiteral(".ini"))), qPrintable(code));
}

void TestShippedData::sectionsAddressRealControls_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QStringLiteral("EN");
    QTest::newRow("Traditional Chinese") << QStringLiteral("ZH_TW");
}

void TestShippedData::sectionsAddressRealControls() {
    QFETCH(QString, language);
    ShippedWindows shipped(language);
    // The windows are built in the requested language, and the file compared against is the copy
    // at LanguagePath in the test folder, not the shipped one.
    QCOMPARE(shipped.main->CurrentLanguage(), language);
    const IniFile file(shipped.main->LanguagePath());

    // Every window of the file, each captioned from its section: every key shows its text on a
    // control, a column heading or a word of the window; and every text the window has a key
    // for ("Write INI" of the captioned window gives the file's section back, key for key).
    QStringList sections;
    for (QWidget* window : shipped.Windows()) {
        const QString section = window->objectName();
        sections.append(section);
        // Captions are applied to every window, the main one included, before any of its texts are
        // read.
        shipped.main->ApplyFormCaptions(window);
        QCOMPARE(window->windowTitle(), file.Read(section, QStringLiteral("Caption")));
        QStringList keys;
        // Caption is checked as the title above, and the ribbon keys caption actions. Both are
        // left out of the control check and of the key list compared with what is written.
        for (const QString& key : file.Keys(section)) {
            if (key == QLatin1String("Caption") ||
                (section == QLatin1String("FmMain") && kRibbonKeys.contains(key)))
                continue;
            keys.append(key);
            const std::optional<QString> shown = ShownFor(window, key);
            // A missing key fails with its section and key as the message, for example
            // "FmVoid/ListView.Status".
            QVERIFY2(shown, qPrintable(section + QLatin1Char('/') + key));
            QCOMPARE(*shown, file.Read(section, key));
        }
        // One file serves every window. Each window writes its own section, so sections written
        // earlier do not enter this window's key list.
        IniFile written(shipped.folder.FilePath(QStringLiteral("written.ini")));
        WriteFormCaptions(window, written);
        QStringList writtenKeys = written.Keys(section);
        writtenKeys.removeAll(QStringLiteral("Caption"));
        // Caption was already checked against the title, and Ribbon is a key the writer produces
        // that no language file holds.
        writtenKeys.removeAll(QStringLiteral("Ribbon")); // written, never read back
        for (const QString& key : writtenKeys)
            QCOMPARE(written.Read(section, key).trimmed(), file.Read(section, key));
        // Sorted first because the writer's key order need not match the file's. Equal lists mean
        // the window writes a key for each text the file holds, and the file holds no key the
        // window lacks.
        writtenKeys.sort();
        keys.sort();
        QCOMPARE(writtenKeys, keys);
    }
    // No section is left without its window.
    for (const QString& section : kWindowSections)
        QVERIFY2(sections.contains(section), qPrintable(section));

    TFmMain& main = *shipped.main;
    // The look-up's title and prompt are messages of the file.
    const QString messages = QStringLiteral("Const");
    // Built on its own in its look-up use. Its title and prompt come from [Const] messages rather
    // than from a window section.
    TFmTicketByNumber lookUp(main, nullptr, TFmTicketByNumber::Use::LookUp);
    QCOMPARE(lookUp.windowTitle(), file.Read(messages, QStringLiteral("GetTicketCaption")));
    QCOMPARE(lookUp.lbInput->text(), file.Read(messages, QStringLiteral("GetTicketInput")));
    // The country menu's title is the AtnCountry text with one U+3000 character appended.
    QCOMPARE(main.MnCountry->title(),
             file.Read(QStringLiteral("FmMain"), QStringLiteral("AtnCountry")) + QChar(0x3000));
    // The close action shows its key's text unchanged.
    QCOMPARE(main.AtnClose->text(),
             file.Read(QStringLiteral("FmMain"), QStringLiteral("AtnClose")));
}

void TestShippedData::englishDialogTextsAreTheDesignTexts() {
    // "Write INI" writes each dialog's design texts: for English they are what the file holds.
    ScriptedPrompts prompts;
    TestFolder folder;
    folder.CopyShipped(QStringLiteral("vardex.ini"));
    folder.CopyShipped(QStringLiteral("EN.ini"));
    AppContext ctx;
    ctx.programFolder = folder.Path();
    ctx.prompts = &prompts;
    ctx.host = std::make_unique<NoHost>();
    TFmMain main(std::move(ctx));
    // Writes the windows' design texts into the folder's EN.ini, which is the file read back below
    // as written.
    main.BtnIniClick();
    // An empty list means no prompt titled Error was raised during the write.
    QCOMPARE(prompts.Texts(QStringLiteral("Error")), QStringList());

    const IniFile shipped(Shipped(QStringLiteral("EN.ini")));
    const IniFile written(folder.FilePath(QStringLiteral("EN.ini")));
    // The English file spells the confirmation's titles right; the windows keep their design's.
    const QList<std::tuple<QString, QString, QString>> respelt = {
        {QStringLiteral("FmExchageConfirm"), QStringLiteral("Confirm Exchage"),
         QStringLiteral("Confirm Exchange")},
        {QStringLiteral("FmExchageConfirmR"), QStringLiteral("Confirm Exchage View"),
         QStringLiteral("Confirm Exchange View")}};
    // Only the dialogs are compared; FmMain and FmLog are left out.
    for (const char* name :
         {"FmVoid", "FmVoidNoPNR", "FmReValidate", "FmRevalidateTkNo", "FmExchangeTkNo",
          "FmExchange", "FmExchageConfirm", "FmExchageConfirmR", "FmRefundEMD", "FmWorkReport"}) {
        const QString section = QLatin1String(name);
        QStringList shippedKeys = shipped.Keys(section);
        QStringList writtenKeys = written.Keys(section);
        shippedKeys.sort();
        writtenKeys.sort();
        // The written and shipped sections must hold the same keys, in any order.
        QCOMPARE(writtenKeys, shippedKeys);
        for (const QString& key : shippedKeys) {
            QString expected = shipped.Read(section, key);
            // For the two confirmation captions, the shipped text must be the respelt one, such as
            // "Confirm Exchange", while the written text is the design's "Confirm Exchage". Every
            // other key must be written exactly as shipped.
            for (const auto& [respeltSection, design, english] : respelt) {
                if (section == respeltSection && key == QLatin1String("Caption")) {
                    QCOMPARE(expected, english);
                    expected = design;
                }
            }
            QCOMPARE(written.Read(section, key), expected);
        }
    }
}

// Every text that joined the files has its Traditional Chinese in ZH_TW.ini, its English in
// EN.ini.
void TestShippedData::chineseFileTranslatesTheNewTexts() {
    const IniFile english(Shipped(QStringLiteral("EN.ini")));
    const IniFile chinese(Shipped(QStringLiteral("ZH_TW.ini")));
    for (const NewText& t : kNewTexts) {
        const QString section = QLatin1String(t.section);
        const QString key = QLatin1String(t.key);
        const QString where = section + QLatin1Char('/') + key;
        // The English file must hold the design text trimmed, so "ENDORSEMENT " must read
        // "ENDORSEMENT".
        QCOMPARE(english.Read(section, key), QString::fromUtf8(t.english).trimmed());
        const QString text = chinese.Read(section, key);
        // A translated text must contain a Han character and must not contain the English text
        // anywhere, so "Status" wrapped in Chinese fails. An untranslated text must equal the
        // English exactly, such as "NVB".
        if (t.translated)
            QVERIFY2(IsChinese(text) && !text.contains(english.Read(section, key)),
                     qPrintable(where + QStringLiteral(": ") + text));
        else
            QCOMPARE(text, english.Read(section, key));
    }
    // The tour code's label and message name it in Chinese too.
    QVERIFY(IsChinese(chinese.Read(QStringLiteral("FmExchageConfirm"), QStringLiteral("lbTC"))));
    // MsgTC must begin with exactly this Chinese text.
    QVERIFY(chinese.Read(QStringLiteral("Const"), QStringLiteral("MsgTC"))
                .startsWith(QStringLiteral("旅遊代碼")));
}

// A language file from before these texts joined (an agency's own, or one fetched from an older
// update location): the windows show the English they always showed, not a key or a form name.
void TestShippedData::fileWithoutTheNewTextsShowsEnglish_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("english");
    // Each NewText row appears once for each language, 2 × 37 = 74 rows, with names such as "ZH_TW
    // FmVoid/ListView.Status".
    for (const char* language : {"EN", "ZH_TW"}) {
        for (const NewText& t : kNewTexts) {
            QTest::addRow("%s %s/%s", language, t.section, t.key)
                << QString::fromUtf8(language) << QString::fromUtf8(t.section)
                << QString::fromUtf8(t.key) << QString::fromUtf8(t.english);
        }
    }
}

void TestShippedData::fileWithoutTheNewTextsShowsEnglish() {
    QFETCH(QString, language);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, english);
    // The language only chooses which shipped file is stripped. The stripped text always becomes
    // EN.ini and the main window stays in English, so a ZH_TW row gives Chinese windows that lack
    // the new keys.
    const QString older = WithoutNewTexts(language + QStringLiteral(".ini"));
    QVERIFY(!older.isEmpty());
    ShippedWindows shipped(QStringLiteral("EN"), older);
    // Confirms the setup: the key must really be absent from the file the windows read.
    QCOMPARE(IniFile(shipped.main->LanguagePath()).HasKey(section, key), false);
    QWidget* window = shipped.Window(section);
    QVERIFY(window);
    // Dialogs are captioned here. The main window is compared as ShippedWindows left it.
    if (window != shipped.main.get())
        shipped.main->ApplyFormCaptions(window);
    // Among the new keys only [FmRefundEMD] has Caption, and it is checked as the window title,
    // "Refund EMD".
    if (key == QLatin1String("Caption")) {
        QCOMPARE(window->windowTitle(), english);
        return;
    }
    // For example, the ZH_TW row FmVoid/StatusVoided must show "VOID" even though the rest of that
    // window comes from the Chinese text.
    const std::optional<QString> shown = ShownFor(window, key);
    QVERIFY(shown);
    QCOMPARE(*shown, english);
}

// Switched from Chinese to an English file without the flat buttons' keys, the main window shows
// their English again rather than keeping the Chinese.
void TestShippedData::mainWindowBackToAnOlderFileShowsEnglish() {
    // The main window starts in Chinese from the full shipped ZH_TW.ini, while EN.ini lacks BtnTkt
    // and BtnReLoad.
    ShippedWindows shipped(QStringLiteral("ZH_TW"), WithoutNewTexts(QStringLiteral("EN.ini")));
    TFmMain& main = *shipped.main;
    // Before the switch, both buttons show the Chinese file's texts.
    QCOMPARE(main.BtnTkt->text(), QStringLiteral("調閱機票(&G)"));
    QCOMPARE(main.BtnReLoad->text(), QStringLiteral("重新載入(&L)"));
    // Switching to an English file that has no entry for these buttons must bring back their
    // design texts, not keep the Chinese ones.
    main.findChild<QAction*>(QStringLiteral("AtnLangEN"))->trigger();
    QCOMPARE(main.CurrentLanguage(), QStringLiteral("EN"));
    QCOMPARE(main.BtnTkt->text(), QStringLiteral("&Get Ticket"));
    QCOMPARE(main.BtnReLoad->text(), QStringLiteral("Re&Load"));
    // BtnVoid was not removed from the file, so it shows the English file's value.
    QCOMPARE(main.BtnVoid->text(), QStringLiteral("&Void"));
}

// Provides the test program's main function. It creates the application object the widgets need
// and runs the private slots in declaration order, each _data slot feeding rows to its test.
QTEST_MAIN(TestShippedData)
#include "tst_shippeddata.moc"
