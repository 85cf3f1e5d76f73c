#pragma once

#include "gui/ExMemTable.h"

#include <QColor>
#include <QComboBox>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTableView>

#include <functional>

class QKeyEvent;

// One column of a TExDBGrid: the table field it shows and how.
struct TExGridColumn {
    QString FieldName;
    QString Title; // header text; empty shows the field name
    int Width = 0; // pixels; 0 keeps the default width
    bool ReadOnly = false;
    bool Visible = true;
    Qt::Alignment Alignment = {}; // of the cell text; empty keeps the default
    bool UpperCase = false;       // the cell editor turns what is typed into capitals
};

// A data-aware grid over a TExMemTable. It shows the columns given to it (in that order; fields
// without a column are hidden), Boolean fields as check boxes, lets the agent edit the writable
// columns and tick the check boxes (each edit goes through the table's Edit and Post, so its
// BeforeEdit handler can refuse it), and never adds or deletes rows. Enter moves to the next
// cell; Tab and Shift+Tab leave the grid, Ctrl+Tab and Ctrl+Shift+Tab move between its cells
// (GridKeys). The table's current record follows the agent's moves in the grid and the grid follows
// the table's moves. The row numbers at the left have room for at least RowNumberDigits digits
// (two unless set), and for as many as the row count has.
class TExDBGrid : public QTableView {
    Q_OBJECT

  public:
    // The background of a cell that is not selected, by row and field name; an invalid colour
    // leaves the cell as it is.
    using CellColourHandler = std::function<QColor(int row, const QString& fieldName)>;

    explicit TExDBGrid(QWidget* parent = nullptr);
    ~TExDBGrid() override;

    void SetDataSet(TExMemTable* table);
    TExMemTable* DataSet() const { return table_; }

    // The columns, by position; an empty list shows every field under its own name.
    void SetColumns(const QList<TExGridColumn>& columns);
    const QList<TExGridColumn>& Columns() const { return columns_; }
    void SetColumnReadOnly(int column, bool readOnly);
    void SetColumnVisible(int column, bool visible);
    // The header of a column: its title, or its field's name when it has none.
    QString ColumnTitle(int column) const;
    void SetColumnTitle(int column, const QString& title);

    // A read-only grid edits and ticks nothing.
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return readOnly_; }

    void SetCellColour(CellColourHandler handler);

    void SetRowNumberDigits(int digits);
    int RowNumberDigits() const { return rowNumberDigits_; }

    // The column definition that shows the field, or nullptr.
    const TExGridColumn* ColumnOfField(const QString& fieldName) const;
    const CellColourHandler& CellColour() const { return cellColour_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void changeEvent(QEvent* event) override;

  private:
    void ApplyColumns();
    // Fixes the row number column's width to the widest number it shows, from the font metrics.
    void UpdateRowNumberWidth();
    void FollowTable();
    void MoveToNextCell();
    int FirstVisibleColumn() const;

    class GridModel;
    class GridDelegate;
    GridModel* gridModel_;
    QPointer<TExMemTable> table_;
    QMetaObject::Connection scrollConnection_;
    QList<TExGridColumn> columns_;
    CellColourHandler cellColour_;
    bool readOnly_ = false;
    bool following_ = false;
    int rowNumberDigits_ = 2;
};

// A drop-down list with a second list of values beside its items: ItemValues[i] belongs to
// item i, and Value gives the value of the selected item. Enter and (when TabOnArrow is set) Up
// and Down move the focus to the next or previous control, as in a form filled in by keyboard.
class TExComboBox : public QComboBox {
    Q_OBJECT

  public:
    explicit TExComboBox(QWidget* parent = nullptr);

    // The control's own list: a caller may clear it and append to it directly. Assigning copies
    // the given list. The caller keeps it in step with the items.
    QStringList& ItemValues() { return itemValues_; }
    const QStringList& ItemValues() const { return itemValues_; }
    void SetItemValues(const QStringList& values) { itemValues_ = values; }

    // Empty when no item is selected; the item's text when ItemValues is empty; otherwise the
    // entry of ItemValues at the selected index. A selected index beyond the end of a non-empty
    // ItemValues (lists out of step) gives empty and a warning in the debug output. The last
    // result is remembered in LastValue.
    QString Value() const;
    const QString& LastValue() const { return value_; }

    bool TabOnEnter() const { return tabOnEnter_; }
    void SetTabOnEnter(bool on) { tabOnEnter_ = on; }
    bool TabOnArrow() const { return tabOnArrow_; }
    void SetTabOnArrow(bool on) { tabOnArrow_ = on; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QStringList itemValues_;
    mutable QString value_;
    bool tabOnEnter_ = true;
    bool tabOnArrow_ = false;
};
