#include "gui/GridKeys.h"

#include "gui/TypingLimit.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace {

bool IsTab(const QKeyEvent* event) {
    return event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
}

// Shift+Tab arrives as Backtab from the keyboard, as Tab with Shift from a synthetic event.
bool Forward(const QKeyEvent* event) {
    return event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
}

// The shown sections of a header, in the order the agent sees them.
QList<int> ShownSections(const QHeaderView* header) {
    QList<int> sections;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            sections.append(logical);
    }
    return sections;
}

// Focus to the control after (or before) the grid, as a Tab pressed on the grid itself moves it.
void LeaveGrid(QTableView* grid, bool forward) {
    QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                  forward ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(grid, &tab);
}

} // namespace

namespace GridKeys {

void Prepare(QTableView* grid) {
    // A table view's own Tab goes from cell to cell and wraps round at the end: it never leaves.
    grid->setTabKeyNavigation(false);
}

bool KeyPress(QTableView* grid, QKeyEvent* event) {
    // A plain Tab never gets here: the widget moves the focus on before it asks for the key.
    if (!IsTab(event) || !(event->modifiers() & Qt::ControlModifier))
        return false;
    MoveToCell(grid, Forward(event));
    event->accept();
    return true;
}

bool MoveToCell(QTableView* grid, bool forward) {
    const QAbstractItemModel* model = grid->model();
    if (!model)
        return false;
    const QList<int> rows = ShownSections(grid->verticalHeader());
    const QList<int> columns = ShownSections(grid->horizontalHeader());
    if (rows.isEmpty() || columns.isEmpty())
        return false;
    const QModelIndex current = grid->currentIndex();
    qsizetype row = current.isValid() ? rows.indexOf(current.row()) : -1;
    qsizetype column = current.isValid() ? columns.indexOf(current.column()) : -1;
    if (row < 0) {
        // No cell yet: the first (or last) one.
        row = forward ? 0 : rows.size() - 1;
        column = forward ? 0 : columns.size() - 1;
    } else if (forward) {
        if (column + 1 < columns.size()) {
            ++column;
        } else if (row + 1 < rows.size()) {
            ++row;
            column = 0;
        } else {
            return false;
        }
    } else {
        if (column > 0) {
            --column;
        } else if (row > 0) {
            --row;
            column = columns.size() - 1;
        } else {
            return false;
        }
    }
    grid->setCurrentIndex(model->index(rows[row], columns[column]));
    return true;
}

} // namespace GridKeys

TExCellDelegate::TExCellDelegate(QTableView* grid) : QStyledItemDelegate(grid), grid_(grid) {}

QWidget* TExCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The validator keeps tabs and line breaks out of the cell's text; a grid may set one of its
    // own (a LimitedValidator as well) in its place.
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && !line->validator())
        line->setValidator(new LimitedValidator(line));
    return editor;
}

bool TExCellDelegate::eventFilter(QObject* watched, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(watched);
    if (!editor || event->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    // The item delegate's own handling would write the cell and open the next cell's editor,
    // round and round the grid.
    if (!IsTab(key))
        return QStyledItemDelegate::eventFilter(watched, event);
    const bool forward = Forward(key);
    const bool inGrid = key->modifiers() & Qt::ControlModifier;
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (inGrid)
        GridKeys::MoveToCell(grid_, forward);
    else
        LeaveGrid(grid_, forward);
    return true;
}
