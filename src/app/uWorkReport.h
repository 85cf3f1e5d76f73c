#pragma once

#include "workrecord/WorkReport.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

#include <memory>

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
// currency; exported as CSV or PDF, printed, and for an exchange the customer's summary.
class TFmWorkReport : public QDialog {
    Q_OBJECT
  public:
    TFmWorkReport(Desk& desk, WorkStore& store, QWidget* parent = nullptr);
    ~TFmWorkReport() override;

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
    QPushButton *BtnCsv, *BtnPdf, *BtnPrint, *BtnSummary, *BtnClose;
    WorkReportModel* Model() const { return model_; }

  private:
    QStringList Headers() const;
    ReportLabels Labels() const;
    // The path the agent chose for a file of the report, suggested from the period.
    QString AskPath(const QString& suffix, const QString& filter);

    Desk& desk_;
    WorkStore& store_;
    WorkReportModel* model_;
    QHash<int, QString> kindTexts_;
    QHash<int, QString> outcomeTexts_;
    QStringList headers_;
};
