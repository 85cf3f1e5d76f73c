#include "gui/ExStdCtrls.h"

#include "gui/GridKeys.h"
#include "gui/TypingLimit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBrush>
#include <QDebug>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------------
// The grid's view of the table: the table's rows and fields as they are, with the grid's titles,
// alignments, read-only columns and cell colours laid over them.

class TExDBGrid::GridModel : public QIdentityProxyModel {
  public:
    explicit GridModel(TExDBGrid* grid) : QIdentityProxyModel(grid), grid_(grid) {}

    QString FieldName(int column) const {
        return grid_->table_ ? grid_->table_->FieldNameAt(column) : QString();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            const TExGridColumn* column = grid_->ColumnOfField(FieldName(section));
            if (column && !column->Title.isEmpty())
                return column->Title;
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags result = QIdentityProxyModel::flags(index);
        const TExGridColumn* column = grid_->ColumnOfField(FieldName(index.column()));
        if (grid_->readOnly_ || (column && column->ReadOnly))
            result &= ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        return result;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::BackgroundRole && grid_->cellColour_ && index.isValid()) {
            // The handler reads the table; a failure there only leaves the cell unpainted.
            try {
                const QColor colour = grid_->cellColour_(index.row(), FieldName(index.column()));
                if (colour.isValid())
                    return QBrush(colour);
            } catch (const DataSetError& error) {
                qWarning().noquote() << error.Message();
            }
            return {};
        }
        if (role == Qt::TextAlignmentRole) {
            const TExGridColumn* column = grid_->ColumnOfField(FieldName(index.column()));
            if (column && column->Alignment != Qt::Alignment())
                return QVariant::fromValue(column->Alignment);
        }
        return QIdentityProxyModel::data(index, role);
    }

  private:
    TExDBGrid* grid_;
};

namespace {

// A cell editor's rules: no more typed characters than the field holds, and in an upper-case
// column every letter typed or pasted turned into a capital as it comes in.
class CellValidator : public LimitedValidator {
  public:
    CellValidator(bool upper, QObject* parent) : LimitedValidator(parent), upper_(upper) {}

  protected:
    State Filter(QString& input, int&) const override {
        if (upper_)
            input = input.toUpper();
        return Acceptable;
    }

  private:
    bool upper_;
};

} // namespace

// Cell editing: a string cell's editor takes no more typed characters than the field holds, and
// in an upper-case column only capitals. The cell's own text is given to the editor whole, as
// the agent must see what the cell holds. (A selected cell needs nothing here: a table view
// paints the selection over the whole cell and leaves out its background colour.)
class TExDBGrid::GridDelegate : public TExCellDelegate {
  public:
    explicit GridDelegate(TExDBGrid* grid) : TExCellDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = TExCellDelegate::createEditor(parent, option, index);
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line)
            return editor;
        const QVariant maxLength = index.data(TExMemTable::MaxLengthRole);
        if (maxLength.isValid())
            SetTypingLimit(line, maxLength.toInt());
        const TExGridColumn* column =
            grid_->ColumnOfField(grid_->gridModel_->FieldName(index.column()));
        line->setValidator(new CellValidator(column && column->UpperCase, line));
        return editor;
    }

  private:
    TExDBGrid* grid_;
};

// ---------------------------------------------------------------------------------------------
// TExDBGrid

TExDBGrid::TExDBGrid(QWidget* parent) : QTableView(parent), gridModel_(new GridModel(this)) {
    setModel(gridModel_);
    setItemDelegate(new GridDelegate(this));
    GridKeys::Prepare(this);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    horizontalHeader()->setMinimumSectionSize(8); // narrow check and flag columns
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Opening and closing the table resets the model, and with it the header's sections.
    connect(gridModel_, &QAbstractItemModel::modelReset, this, &TExDBGrid::ApplyColumns);
    connect(gridModel_, &QAbstractItemModel::modelReset, this, &TExDBGrid::UpdateRowNumberWidth);
    connect(gridModel_, &QAbstractItemModel::rowsInserted, this, &TExDBGrid::UpdateRowNumberWidth);
    connect(gridModel_, &QAbstractItemModel::rowsRemoved, this, &TExDBGrid::UpdateRowNumberWidth);
    UpdateRowNumberWidth();
}

TExDBGrid::~TExDBGrid() = default;

void TExDBGrid::SetDataSet(TExMemTable* table) {
    disconnect(scrollConnection_);
    table_ = table;
    gridModel_->setSourceModel(table);
    if (table)
        scrollConnection_ =
            connect(table, &TExMemTable::AfterScroll, this, &TExDBGrid::FollowTable);
    ApplyColumns();
}

void TExDBGrid::SetColumns(const QList<TExGridColumn>& columns) {
    columns_ = columns;
    ApplyColumns();
}

void TExDBGrid::SetColumnReadOnly(int column, bool readOnly) {
    if (column < 0 || column >= columns_.size())
        return;
    columns_[column].ReadOnly = readOnly;
    viewport()->update();
}

void TExDBGrid::SetColumnVisible(int column, bool visible) {
    if (column < 0 || column >= columns_.size())
        return;
    columns_[column].Visible = visible;
    ApplyColumns();
}

QString TExDBGrid::ColumnTitle(int column) const {
    if (column < 0 || column >= columns_.size())
        return {};
    const TExGridColumn& c = columns_[column];
    return c.Title.isEmpty() ? c.FieldName : c.Title;
}

void TExDBGrid::SetColumnTitle(int column, const QString& title) {
    if (column < 0 || column >= columns_.size())
        return;
    columns_[column].Title = title;
    const int sections = gridModel_->columnCount();
    if (sections > 0)
        emit gridModel_->headerDataChanged(Qt::Horizontal, 0, sections - 1);
}

void TExDBGrid::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    viewport()->update();
}

void TExDBGrid::SetRowNumberDigits(int digits) {
    rowNumberDigits_ = std::max(1, digits);
    UpdateRowNumberWidth();
}

void TExDBGrid::UpdateRowNumberWidth() {
    QHeaderView* header = verticalHeader();
    const int digits =
        std::max(rowNumberDigits_, int(QString::number(gridModel_->rowCount()).size()));
    // The selected row's number is painted bold.
    QFont font = header->font();
    font.setBold(true);
    const QFontMetricsF metrics(font);
    QChar widest = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    }
    const int text = int(std::ceil(metrics.horizontalAdvance(QString(digits, widest))));
    // The style keeps a margin on either side of a section's text; one pixel more for the
    // section's border line.
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    header->setFixedWidth(text + 2 * margin + 1);
}

void TExDBGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        UpdateRowNumberWidth();
}

void TExDBGrid::SetCellColour(CellColourHandler handler) {
    cellColour_ = std::move(handler);
    viewport()->update();
}

const TExGridColumn* TExDBGrid::ColumnOfField(const QString& fieldName) const {
    if (fieldName.isEmpty())
        return nullptr;
    for (const TExGridColumn& column : columns_)
        if (column.FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &column;
    return nullptr;
}

void TExDBGrid::ApplyColumns() {
    QHeaderView* header = horizontalHeader();
    const int count = gridModel_->columnCount();
    for (int field = 0; field < count; ++field)
        setColumnHidden(field, !columns_.isEmpty());
    if (!table_)
        return;
    int position = 0;
    for (const TExGridColumn& column : columns_) {
        const int field = table_->FindFieldIndex(column.FieldName);
        if (field < 0) {
            qWarning().noquote() << "grid" << objectName() << "has no field" << column.FieldName;
            continue;
        }
        header->moveSection(header->visualIndex(field), position++);
        setColumnHidden(field, !column.Visible);
        if (column.Width > 0)
            setColumnWidth(field, column.Width);
    }
}

int TExDBGrid::FirstVisibleColumn() const {
    const QHeaderView* header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            return header->logicalIndex(visual);
    return -1;
}

void TExDBGrid::FollowTable() {
    if (!table_ || following_)
        return;
    const int row = table_->CurrentRow();
    const QModelIndex current = currentIndex();
    if (row < 0 || (current.isValid() && current.row() == row))
        return;
    const int column = current.isValid() ? current.column() : FirstVisibleColumn();
    if (column < 0)
        return;
    following_ = true;
    setCurrentIndex(gridModel_->index(row, column));
    following_ = false;
}

void TExDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (following_ || !table_ || !current.isValid() || current.row() == table_->CurrentRow())
        return;
    // Only the agent's own moves carry the table along: the view also moves its current index by
    // itself (on focus, on reset), and that must not post a record the program is still filling.
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || (focus != this && !isAncestorOf(focus)))
        return;
    following_ = true;
    try {
        table_->MoveTo(current.row());
    } catch (const DataSetError& error) {
        qWarning().noquote() << error.Message();
    }
    following_ = false;
}

void TExDBGrid::MoveToNextCell() {
    // Past the last column: the first cell of the next row; the last row adds no new one.
    if (currentIndex().isValid())
        GridKeys::MoveToCell(this, true);
}

void TExDBGrid::keyPressEvent(QKeyEvent* event) {
    if (GridKeys::KeyPress(this, event))
        return;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        state() != QAbstractItemView::EditingState) {
        MoveToNextCell();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TExDBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, hint);
    // The delegate closes a cell editor with SubmitModelCache when Enter ends the edit.
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        MoveToNextCell();
}

// ---------------------------------------------------------------------------------------------
// TExComboBox

TExComboBox::TExComboBox(QWidget* parent) : QComboBox(parent) {}

QString TExComboBox::Value() const {
    const int index = currentIndex();
    if (index < 0)
        value_.clear();
    else if (itemValues_.isEmpty())
        value_ = itemText(index);
    else if (index < itemValues_.size())
        value_ = itemValues_[index];
    else {
        qWarning().noquote() << "combo box" << objectName() << "has no value for item" << index;
        value_.clear();
    }
    return value_;
}

void TExComboBox::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers shift = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && tabOnArrow_ && !view()->isVisible() &&
        shift != Qt::ShiftModifier) {
        event->accept();
        focusNextPrevChild(key == Qt::Key_Down);
        return;
    }
    QComboBox::keyPressEvent(event);
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && tabOnEnter_) {
        event->accept();
        focusNextPrevChild(true);
    }
}
