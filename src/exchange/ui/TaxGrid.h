#pragma once

#include "exchange/TaxItem.h"

#include <QList>
#include <QStringList>
#include <QTableWidget>

// A grid of tax rows: the code in column 0 ("TaxCode"), the amount in column 1 ("Amount"), both
// texts. The worksheet's original, new and refundable taxes each live in one. Its keys are every
// grid's (GridKeys): Tab leaves it, Ctrl+Tab moves between its cells.
class TaxGrid : public QTableWidget {
    Q_OBJECT
  public:
    explicit TaxGrid(QWidget* parent = nullptr);

    void AddRow(const QString& code = {}, const QString& amount = {});
    void DeleteRow(int row);
    void Clear(); // no rows
    // Empty rows added until the grid has `rows` rows.
    void PadTo(int rows);

    QString Code(int row) const;
    QString Amount(int row) const;
    void SetCode(int row, const QString& code);
    void SetAmount(int row, const QString& amount);
    QStringList Codes() const;
    QStringList Amounts() const;
    // Every row as a tax, empty rows included.
    QList<TaxItem> Rows() const;

    // A read-only grid takes no typing; an editable one may also grow: moving down past its
    // last row adds a row.
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return readOnly_; }
    void SetGrowsAtEnd(bool grows) { growsAtEnd_ = grows; }

  signals:
    // The agent typed a cell's text.
    void CellEdited(int row, int column);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QString Text(int row, int column) const;
    void SetText(int row, int column, const QString& text);

    bool readOnly_ = false;
    bool growsAtEnd_ = false;
    bool filling_ = false; // the program, not the agent, writes cells
};
