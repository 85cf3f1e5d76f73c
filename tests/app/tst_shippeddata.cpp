// The settings and language files that ship beside the program: complete, readable, and
// addressing the controls the windows really have.

#include "ScriptedPrompts.h"
#include "TestFolder.h"
#include "app/shell/IniFile.h"
#include "app/uExchangeTkNo.h"
#include "app/uLog.h"
#include "app/uMain.h"
#include "app/uRevalidateTkNo.h"
#include "app/uWorkReport.h"
#include "revalidate/uRevalidate.h"
#include "void/uVoid.h"
#include "void/uVoidNoPnr.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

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
                                  QStringLiteral("VoidColName"),
                                  QStringLiteral("VoidColTicketNumber"),
                                  QStringLiteral("VoidColStatus"),
                                  QStringLiteral("VoidColIssued"),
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

const QStringList kWindowSections = {
    QStringLiteral("FmMain"),           QStringLiteral("FmLog"),
    QStringLiteral("FmVoid"),           QStringLiteral("FmVoidNoPNR"),
    QStringLiteral("FmReValidate"),     QStringLiteral("FmRevalidateTkNo"),
    QStringLiteral("FmExchangeTkNo"),   QStringLiteral("FmExchange"),
    QStringLiteral("FmExchageConfirm"), QStringLiteral("FmExchageConfirmR"),
    QStringLiteral("FmWorkReport")};

const QStringList kRibbonKeys = {QStringLiteral("AtnCountry"), QStringLiteral("AtnLanguage"),
                                 QStringLiteral("AtnLog"),     QStringLiteral("AtnWork"),
                                 QStringLiteral("AtnUpdate"),  QStringLiteral("AtnClose")};

const QStringList kCountryKeys = {
    QStringLiteral("Currency"),     QStringLiteral("ROUND"),       QStringLiteral("Decimal"),
    QStringLiteral("IsRefund"),     QStringLiteral("IsAdminFee"),  QStringLiteral("IsROE"),
    QStringLiteral("IsFlightInfo"), QStringLiteral("IsIssueAll"),  QStringLiteral("IsIT"),
    QStringLiteral("IsIF"),         QStringLiteral("IsModOriTax"), QStringLiteral("IsModTTL"),
    QStringLiteral("IsChgName"),    QStringLiteral("FOP"),         QStringLiteral("ENDORMENT3"),
    QStringLiteral("TC"),           QStringLiteral("AI"),          QStringLiteral("VC"),
    QStringLiteral("ASF"),          QStringLiteral("NR"),          QStringLiteral("IsModCity")};

QString Shipped(const QString& name) {
    return ShippedDataDir() + QLatin1Char('/') + name;
}

bool StartsWithByteOrderMark(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(3) == QByteArray("\xEF\xBB\xBF");
}

QString CaptionOf(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* box = qobject_cast<QGroupBox*>(w))
        return box->title();
    return {};
}

QWidget* ComponentNamed(QWidget* window, const QString& name) {
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (w->window() == window && w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    }
    return nullptr;
}

} // namespace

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
};

void TestShippedData::languageFileComplete_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("English") << QStringLiteral("EN.ini");
    QTest::newRow("Traditional Chinese") << QStringLiteral("ZH_TW.ini");
}

void TestShippedData::languageFileComplete() {
    QFETCH(QString, file);
    QVERIFY(StartsWithByteOrderMark(Shipped(file)));
    const IniFile language(Shipped(file));
    for (const QString& key : kMessageKeys)
        QVERIFY2(!language.Read(QStringLiteral("Const"), key).trimmed().isEmpty(), qPrintable(key));
    QCOMPARE(language.Keys(QStringLiteral("Const")).size(), kMessageKeys.size());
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
    QCOMPARE(chinese.Sections(), english.Sections());
    for (const QString& section : english.Sections())
        QCOMPARE(chinese.Keys(section), english.Keys(section));
    // Translated, not copied: the window texts an agent reads most differ.
    QVERIFY(chinese.Read(QStringLiteral("FmMain"), QStringLiteral("BtnVoid")) !=
            english.Read(QStringLiteral("FmMain"), QStringLiteral("BtnVoid")));
    QVERIFY(chinese.Read(QStringLiteral("Const"), QStringLiteral("VoidOK")) !=
            english.Read(QStringLiteral("Const"), QStringLiteral("VoidOK")));
    // So are the void list's columns and note, and the look-up's title and prompt.
    for (const char* key : {"VoidColName", "VoidColTicketNumber", "VoidColStatus", "VoidColIssued",
                            "VoidIssuedUnknown", "GetTicketCaption", "GetTicketInput"})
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
    QCOMPARE(settings.Read(system, QStringLiteral("Language")), QStringLiteral("EN"));
    QCOMPARE(settings.Read(system, QStringLiteral("Country")), QStringLiteral("TW"));
    QCOMPARE(settings.Read(system, QStringLiteral("Host")), QStringLiteral("training"));
    QVERIFY(
        settings.Read(system, QStringLiteral("UpdateURL")).startsWith(QStringLiteral("https://")));
    QVERIFY(settings.HasKey(system, QStringLiteral("TMU_Option")));

    const QStringList countries = settings.Keys(QStringLiteral("Country"));
    QVERIFY(countries.size() >= 3);
    QVERIFY(countries.contains(settings.Read(system, QStringLiteral("Country"))));
    for (const QString& code : countries) {
        QVERIFY2(!settings.Read(QStringLiteral("Country"), code).isEmpty(), qPrintable(code));
        QCOMPARE(settings.Keys(code), kCountryKeys);
        for (const QString& key : kCountryKeys)
            QVERIFY2(!settings.Read(code, key).isEmpty(),
                     qPrintable(code + QLatin1Char('/') + key));
    }
    // Taiwan dollars have no decimals; the other currencies two.
    QCOMPARE(settings.Read(QStringLiteral("TW"), QStringLiteral("Currency")),
             QStringLiteral("TWD"));
    QCOMPARE(settings.Read(QStringLiteral("TW"), QStringLiteral("Decimal")), QStringLiteral("0"));
    for (const char* code : {"HK", "MY", "SG"})
        QCOMPARE(settings.Read(QLatin1String(code), QStringLiteral("Decimal")),
                 QStringLiteral("2"));

    // Every language offered has its file beside the program.
    const QStringList languages = settings.Keys(QStringLiteral("Language"));
    QCOMPARE(languages, QStringList({QStringLiteral("EN"), QStringLiteral("ZH_TW")}));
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
    ScriptedPrompts prompts;
    TestFolder folder;
    folder.CopyShipped(QStringLiteral("vardex.ini"));
    folder.CopyShipped(QStringLiteral("EN.ini"));
    folder.CopyShipped(QStringLiteral("ZH_TW.ini"));
    AppContext ctx;
    ctx.programFolder = folder.Path();
    ctx.prompts = &prompts;
    ctx.host = std::make_unique<NoHost>();
    TFmMain main(std::move(ctx));
    if (language != main.CurrentLanguage())
        main.findChild<QAction*>(QStringLiteral("AtnLang") + language)->trigger();
    QCOMPARE(main.CurrentLanguage(), language);

    TFmVoid void1(main);
    TFmVoidNoPNR void2(main);
    TFmReValidate revalidate(main);
    TFmRevalidateTkNo revalidateNo(main);
    TFmExchangeTkNo exchangeNo(main);
    TFmWorkReport work(main, main.WorkRecordStore());
    const QList<QWidget*> windows = {&main,       main.FmLog(),  &void1,      &void2,
                                     &revalidate, &revalidateNo, &exchangeNo, &work};

    // Every key of a built window's section names one of its captioned controls, and captioning
    // the window shows the file's text.
    const IniFile file(main.LanguagePath());
    for (QWidget* window : windows) {
        const QString section = window->objectName();
        main.ApplyFormCaptions(window);
        QCOMPARE(window->windowTitle(), file.Read(section, QStringLiteral("Caption")));
        for (const QString& key : file.Keys(section)) {
            if (key == QLatin1String("Caption") || kRibbonKeys.contains(key))
                continue;
            QWidget* control = ComponentNamed(window, key);
            QVERIFY2(control, qPrintable(section + QLatin1Char('/') + key));
            QCOMPARE(CaptionOf(control), file.Read(section, key));
        }
    }
    // The void list's column headers and the look-up's texts are messages of the file.
    const QString messages = QStringLiteral("Const");
    const QTreeWidgetItem* header = void1.ListView->headerItem();
    QCOMPARE(header->text(TFmVoid::ColName), file.Read(messages, QStringLiteral("VoidColName")));
    QCOMPARE(header->text(TFmVoid::ColTicketNumber),
             file.Read(messages, QStringLiteral("VoidColTicketNumber")));
    QCOMPARE(header->text(TFmVoid::ColStatus),
             file.Read(messages, QStringLiteral("VoidColStatus")));
    QCOMPARE(header->text(TFmVoid::ColIssued),
             file.Read(messages, QStringLiteral("VoidColIssued")));
    TFmExchangeTkNo lookUp(main, nullptr, TFmExchangeTkNo::Use::LookUp);
    QCOMPARE(lookUp.windowTitle(), file.Read(messages, QStringLiteral("GetTicketCaption")));
    QCOMPARE(lookUp.lbInput->text(), file.Read(messages, QStringLiteral("GetTicketInput")));

    QCOMPARE(main.MnCountry->title(),
             file.Read(QStringLiteral("FmMain"), QStringLiteral("AtnCountry")) + QChar(0x3000));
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
    main.BtnIniClick();
    QCOMPARE(prompts.Texts(QStringLiteral("Error")), QStringList());

    const IniFile shipped(Shipped(QStringLiteral("EN.ini")));
    const IniFile written(folder.FilePath(QStringLiteral("EN.ini")));
    for (const char* name : {"FmVoid", "FmVoidNoPNR", "FmReValidate", "FmRevalidateTkNo",
                             "FmExchangeTkNo", "FmWorkReport"}) {
        const QString section = QLatin1String(name);
        QStringList shippedKeys = shipped.Keys(section);
        QStringList writtenKeys = written.Keys(section);
        shippedKeys.sort();
        writtenKeys.sort();
        QCOMPARE(writtenKeys, shippedKeys);
        for (const QString& key : shippedKeys)
            QCOMPARE(written.Read(section, key), shipped.Read(section, key));
    }
}

QTEST_MAIN(TestShippedData)
#include "tst_shippeddata.moc"
