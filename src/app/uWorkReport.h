#pragma once

#include "workrecord/WorkReport.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

#include <memory>

class AgencyLink;
class Desk;
class QComboBox;
class QDateEdit;
class QLabel;
class QPrinter;
class QPushButton;
class QTableView;
class WorkStore;

// "Today's work": the jobs of a day or a range of days from the work record, sortable by any
// column and filtered by kind and outcome, with the money of the exchanges totalled per
// currency; exported as CSV or PDF, printed, and for an exchange the customer's summary. With an
// agency server, the same for every desk's rows ("All desks"), read from the server while it is
// reached.
class TFmWorkReport : public QDialog {
    Q_OBJECT
  public:
    TFmWorkReport(Desk& desk, WorkStore& store, QWidget* parent = nullptr,
                  const AgencyLink* agency = nullptr);
    ~TFmWorkReport() override;

    // Every desk's rows are shown (and exported), with the desk's name last.
    bool AllDesks() const;
    // The filter as the controls set it.
    ReportFilter Filter() const;
    // Runs the query of the filter again and shows its totals.
    void Refresh();
    // The report's table as shown (headers first, the view's order).
    QList<QStringList> Table() const;
    QList<CurrencyTotals> Totals() const;

    bool ExportCsv(const QString& path, QString* error) const;
    bool ExportPdf(const QString& path, QString* error) const;
    void Print(QPrinter& printer) const;
    // The customer's summary of the chosen row, when it is an exchange; empty otherwise.
    QString SummaryHtmlOfCurrent() const;

    void BtnCsvClick();
    void BtnPdfClick();
    void BtnPrintClick();
    void BtnSummaryClick();

    QLabel *lbFrom, *lbTo, *lbKind, *lbResult;
    QDateEdit *edFrom, *edTo;
    QComboBox *cbKind, *cbResult;
    QTableView* tbJobs;
    QLabel* lbTotalsText;
    QComboBox* cbDesks = nullptr; // this desk or all desks; shown with an agency server only
    QLabel* lbAgencyText;         // why every desk's rows cannot be shown
    QPushButton *BtnCsv, *BtnPdf, *BtnPrint, *BtnSummary, *BtnClose;
    WorkReportModel* Model() const { return model_; }

  private:
    QStringList Headers() const;
    // The source the view reads: the work record, or the agency server's connection when it
    // is reached (opened here, on the window's thread); empty text or why not.
    QString ChooseSource();
    ReportLabels Labels() const;
    // The path the agent chose for a file of the report, suggested from the period.
    QString AskPath(const QString& suffix, const QString& filter);

    Desk& desk_;
    WorkStore& store_;
    const AgencyLink* agency_;
    QString agencyConnection_;
    WorkReportModel* model_;
    QHash<int, QString> kindTexts_;
    QHash<int, QString> outcomeTexts_;
    QStringList headers_;
};
