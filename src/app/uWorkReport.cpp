#include "app/uWorkReport.h"

#include "agency/AgencySender.h"
#include "core/IniFile.h"
#include "gui/Desk.h"
#include "gui/JobDocuments.h"
#include "gui/JobTexts.h"
#include "gui/Prompts.h"
#include "workrecord/WorkStore.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

#include <array>

namespace {

const std::array<const char*, kReportColumns> kHeaderKeys{
    "WorkColStarted",       "WorkColKind",      "WorkColOutcome",   "WorkColBooking",
    "WorkColPassenger",     "WorkColTicket",    "WorkColNewTicket", "WorkColCoupons",
    "WorkColCurrency",      "WorkColCollected", "WorkColRefunded",  "WorkColTaxesCollected",
    "WorkColTaxesRefunded", "WorkColFee",       "WorkColTotal",     "WorkColPayment",
    "WorkColStep",          "WorkColHostLine",  "WorkColHost"};

const std::array<JobKind, 7> kKinds{
    JobKind::Void,     JobKind::VoidByNumber,     JobKind::Revalidation,
    JobKind::Exchange, JobKind::ExchangeEstimate, JobKind::Rollback,
    JobKind::Update};
const std::array<JobOutcome, 5> kOutcomes{JobOutcome::InProgress, JobOutcome::Done,
                                          JobOutcome::Refused, JobOutcome::Cancelled,
                                          JobOutcome::Interrupted};

QLabel* Caption(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QPushButton* Push(QWidget* parent, const char* name, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

TFmWorkReport::TFmWorkReport(Desk& desk, WorkStore& store, QWidget* parent,
                             const AgencyLink* agency)
    : QDialog(parent ? parent : desk.DialogParent()), desk_(desk), store_(store), agency_(agency) {
    setObjectName(QStringLiteral("FmWorkReport"));
    setWindowTitle(QStringLiteral("Today's work"));
    resize(980, 560);

    lbFrom = Caption(this, "lbFrom", "From:");
    lbTo = Caption(this, "lbTo", "To:");
    lbKind = Caption(this, "lbKind", "Job:");
    lbResult = Caption(this, "lbResult", "Outcome:");
    edFrom = new QDateEdit(desk.Today(), this);
    edFrom->setObjectName(QStringLiteral("edFrom"));
    edTo = new QDateEdit(desk.Today(), this);
    edTo->setObjectName(QStringLiteral("edTo"));
    for (QDateEdit* edit : {edFrom, edTo}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    // The words of the agent's language, read once: the table asks for them cell by cell.
    for (const JobKind kind : kKinds)
        kindTexts_.insert(int(kind), JobKindText(desk, kind));
    for (const JobOutcome outcome : kOutcomes)
        outcomeTexts_.insert(int(outcome), JobOutcomeText(desk, outcome));
    headers_ = Headers();
    const QString all = desk.MessageText(QStringLiteral("WorkAll"));
    cbKind = new QComboBox(this);
    cbKind->setObjectName(QStringLiteral("cbKind"));
    cbKind->addItem(all);
    for (const JobKind kind : kKinds)
        cbKind->addItem(kindTexts_.value(int(kind)), JobKindName(kind));
    cbResult = new QComboBox(this);
    cbResult->setObjectName(QStringLiteral("cbResult"));
    cbResult->addItem(all);
    for (const JobOutcome outcome : kOutcomes)
        cbResult->addItem(outcomeTexts_.value(int(outcome)), JobOutcomeName(outcome));

    model_ = new WorkReportModel(store_, Labels(), this);
    model_->SetHeaders(headers_);
    tbJobs = new QTableView(this);
    tbJobs->setObjectName(QStringLiteral("tbJobs"));
    tbJobs->setModel(model_);
    tbJobs->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbJobs->setSelectionMode(QAbstractItemView::SingleSelection);
    tbJobs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbJobs->verticalHeader()->setVisible(false);
    tbJobs->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    tbJobs->setSortingEnabled(true);
    // Ticket numbers are read whole (a conjunction ticket "1602401384756-57" included), never
    // elided.
    const int ticketWidth =
        tbJobs->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000-00")) + 16;
    for (const ReportColumn column : {ReportColumn::Ticket, ReportColumn::NewTicket})
        tbJobs->setColumnWidth(int(column), ticketWidth);

    cbDesks = new QComboBox(this);
    cbDesks->setObjectName(QStringLiteral("cbDesks"));
    cbDesks->addItem(desk.MessageText(QStringLiteral("WorkThisDesk")));
    cbDesks->addItem(desk.MessageText(QStringLiteral("WorkAllDesks")));
    cbDesks->setVisible(agency_ != nullptr);
    lbAgencyText = new QLabel(this);
    lbAgencyText->setObjectName(QStringLiteral("lbAgencyText"));
    lbAgencyText->setVisible(false);
    agencyConnection_ = QStringLiteral("farovia-all-desks-%1").arg(quintptr(this), 0, 16);

    lbTotalsText = new QLabel(this);
    lbTotalsText->setObjectName(QStringLiteral("lbTotalsText"));
    lbTotalsText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    BtnCsv = Push(this, "BtnCsv", "Export &CSV");
    BtnPdf = Push(this, "BtnPdf", "Export P&DF");
    BtnPrint = Push(this, "BtnPrint", "&Print");
    BtnSummary = Push(this, "BtnSummary", "Customer &Summary");
    BtnClose = Push(this, "BtnClose", "Close");

    auto* filters = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{cbDesks, lbFrom, edFrom, lbTo, edTo, lbKind,
                                                      cbKind, lbResult, cbResult})
        filters->addWidget(w);
    filters->addStretch(1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnCsv, BtnPdf, BtnPrint, BtnSummary})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(lbAgencyText);
    layout->addWidget(tbJobs, 1);
    layout->addWidget(lbTotalsText);
    layout->addLayout(buttons);

    connect(edFrom, &QDateEdit::dateChanged, this, &TFmWorkReport::Refresh);
    connect(edTo, &QDateEdit::dateChanged, this, &TFmWorkReport::Refresh);
    connect(cbKind, &QComboBox::currentIndexChanged, this, &TFmWorkReport::Refresh);
    connect(cbResult, &QComboBox::currentIndexChanged, this, &TFmWorkReport::Refresh);
    connect(cbDesks, &QComboBox::currentIndexChanged, this, &TFmWorkReport::Refresh);
    connect(BtnCsv, &QPushButton::clicked, this, &TFmWorkReport::BtnCsvClick);
    connect(BtnPdf, &QPushButton::clicked, this, &TFmWorkReport::BtnPdfClick);
    connect(BtnPrint, &QPushButton::clicked, this, &TFmWorkReport::BtnPrintClick);
    connect(BtnSummary, &QPushButton::clicked, this, &TFmWorkReport::BtnSummaryClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::accept);
    Refresh();
}

TFmWorkReport::~TFmWorkReport() {
    model_->clear();
    CloseAgencyConnection(agencyConnection_);
}

bool TFmWorkReport::AllDesks() const {
    return cbDesks->currentIndex() == 1;
}

QString TFmWorkReport::ChooseSource() {
    if (!AllDesks()) {
        if (model_->Source().allDesks)
            model_->SetSource(LocalSource(store_));
        CloseAgencyConnection(agencyConnection_);
        return {};
    }
    // Not reached by the sender: said with its status, and not tried here (no wait).
    const AgencyStatus status = agency_ ? agency_->Status() : AgencyStatus();
    if (status.Failing() || status.state == AgencyStatus::State::Off) {
        CloseAgencyConnection(agencyConnection_);
        return AgencyStatusText(status);
    }
    const QString server =
        IniFile(desk_.SettingsPath()).Read(QStringLiteral("WorkRecord"), QStringLiteral("Server"));
    QSqlError error;
    if (!OpenAgencyConnection(agencyConnection_, server, 5, &error))
        return QStringLiteral("agency server unreachable since %1: %2")
            .arg(QTime::currentTime().toString(QStringLiteral("HH:mm")),
                 error.databaseText().trimmed().isEmpty() ? error.text()
                                                          : error.databaseText().trimmed());
    return {};
}

ReportLabels TFmWorkReport::Labels() const {
    return {[this](JobKind kind) { return kindTexts_.value(int(kind)); },
            [this](JobOutcome outcome) { return outcomeTexts_.value(int(outcome)); }};
}

QStringList TFmWorkReport::Headers() const {
    QStringList headers;
    for (const char* key : kHeaderKeys)
        headers << desk_.MessageText(QLatin1String(key));
    if (cbDesks && AllDesks())
        headers << desk_.MessageText(QStringLiteral("WorkColDesk"));
    return headers;
}

ReportFilter TFmWorkReport::Filter() const {
    ReportFilter filter{edFrom->date(), edTo->date(), std::nullopt, std::nullopt};
    if (cbKind->currentIndex() > 0)
        filter.kind = JobKindFromName(cbKind->currentData().toString());
    if (cbResult->currentIndex() > 0)
        filter.outcome = JobOutcomeFromName(cbResult->currentData().toString());
    return filter;
}

void TFmWorkReport::Refresh() {
    const QString notShown = ChooseSource();
    lbAgencyText->setText(notShown);
    lbAgencyText->setVisible(!notShown.isEmpty());
    headers_ = Headers();
    model_->SetHeaders(headers_);
    if (AllDesks())
        model_->SetSource(AgencySource(agencyConnection_));
    model_->SetFilter(Filter());
    // The column after the report's: the row's id, hidden, or the desk's name.
    tbJobs->setColumnHidden(kReportColumns, !AllDesks());
    BtnSummary->setEnabled(!AllDesks());
    QStringList lines;
    for (const CurrencyTotals& totals : Totals())
        lines << TotalsLine(desk_, totals);
    lbTotalsText->setText(lines.join(QLatin1Char('\n')));
}

QList<CurrencyTotals> TFmWorkReport::Totals() const {
    return ReportTotals(model_->Source(), Filter());
}

QList<QStringList> TFmWorkReport::Table() const {
    const QHeaderView* header = tbJobs->horizontalHeader();
    return ReportTable(model_->Source(), Filter(), Labels(), headers_,
                       header->sortIndicatorSection(), header->sortIndicatorOrder());
}

bool TFmWorkReport::ExportCsv(const QString& path, QString* error) const {
    return WriteCsv(path, Table(), error);
}

bool TFmWorkReport::ExportPdf(const QString& path, QString* error) const {
    return WriteReportPdf(path, desk_, Filter(), Table(), Totals(), error);
}

void TFmWorkReport::Print(QPrinter& printer) const {
    printer.setPageOrientation(QPageLayout::Landscape);
    PaintReport(printer, desk_, Filter(), Table(), Totals());
}

QString TFmWorkReport::AskPath(const QString& suffix, const QString& filter) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const ReportFilter f = Filter();
    QString name = QStringLiteral("farovia-work-") + f.first.toString(QStringLiteral("yyyyMMdd"));
    if (f.last != f.first)
        name += QLatin1Char('-') + f.last.toString(QStringLiteral("yyyyMMdd"));
    return desk_.Ask().SaveFileName(this, windowTitle(), folder + QLatin1Char('/') + name + suffix,
                                    filter);
}

void TFmWorkReport::BtnCsvClick() {
    const QString path = AskPath(QStringLiteral(".csv"), QStringLiteral("CSV (*.csv)"));
    QString error;
    if (!path.isEmpty() && !ExportCsv(path, &error))
        desk_.Ask().Error(this, desk_.MessageText(QStringLiteral("Error")) + QStringLiteral(": ") +
                                    error);
}

void TFmWorkReport::BtnPdfClick() {
    const QString path = AskPath(QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
    QString error;
    if (!path.isEmpty() && !ExportPdf(path, &error))
        desk_.Ask().Error(this, desk_.MessageText(QStringLiteral("Error")) + QStringLiteral(": ") +
                                    error);
}

void TFmWorkReport::BtnPrintClick() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (desk_.Ask().ExecDialog(dialog) == QDialog::Accepted)
        Print(printer);
}

QString TFmWorkReport::SummaryHtmlOfCurrent() const {
    const QModelIndex current = tbJobs->currentIndex();
    if (!current.isValid())
        return {};
    const std::optional<JobRow> row = store_.Job(model_->JobId(current.row()));
    if (!row || row->kind != JobKind::Exchange)
        return {};
    return CustomerSummaryHtml(desk_, *row, AgencyLine(desk_));
}

void TFmWorkReport::BtnSummaryClick() {
    const QString html = SummaryHtmlOfCurrent();
    if (html.isEmpty()) {
        desk_.Ask().Information(this, desk_.MessageText(QStringLiteral("WorkChooseExchange")));
        return;
    }
    const QString path = desk_.Ask().SaveFileName(
        this, windowTitle(),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
            QStringLiteral("/farovia-exchange.pdf"),
        QStringLiteral("PDF (*.pdf)"));
    QString error;
    if (!path.isEmpty() && !WritePdf(html, path, false, &error))
        desk_.Ask().Error(this, desk_.MessageText(QStringLiteral("Error")) + QStringLiteral(": ") +
                                    error);
}
