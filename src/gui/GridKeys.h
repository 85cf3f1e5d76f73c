#pragma once

#include <QStyledItemDelegate>

class QKeyEvent;
class QTableView;

// The keys of the program's grids, as in a form filled in by keyboard: a grid is one stop of
// the form, like an edit. Tab and Shift+Tab leave it for the next or previous control, whether
// a cell is being edited or not (an edited cell keeps what was typed); Ctrl+Tab and
// Ctrl+Shift+Tab move to the next or previous cell, row by row over the shown columns, and stop
// at the grid's first and last cell; the arrows move inside the grid as they always do.
//
// A grid calls Prepare once, KeyPress first thing in its key handler, and gives its cells a
// delegate derived from TExCellDelegate, which holds the same keys while a cell is edited.
namespace GridKeys {

void Prepare(QTableView* grid);
// True when the key was Tab or Backtab with Ctrl, now done.
bool KeyPress(QTableView* grid, QKeyEvent* event);
// Makes the next (or previous) shown cell current; false at the grid's last (or first) cell.
bool MoveToCell(QTableView* grid, bool forward);

} // namespace GridKeys

// The cells of a grid: Tab, Shift+Tab, Ctrl+Tab and Ctrl+Shift+Tab in a cell's editor write the
// cell and close the editor, then act as in the grid itself. A line editor made here takes no
// tab or line break typed or pasted into it.
class TExCellDelegate : public QStyledItemDelegate {
  public:
    explicit TExCellDelegate(QTableView* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QTableView* grid_;
};
