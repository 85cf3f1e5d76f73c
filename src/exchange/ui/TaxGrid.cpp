/*
 * A two-column table of tax code and amount texts, read and written by row through Code/Amount and
 * SetCode/SetAmount, which all go through Text and SetText. SetText raises filling_ around its
 * write, so the cellChanged handler set up in the constructor emits CellEdited only for the
 * agent's typing and not for the program's filling. Keys go to GridKeys first. An editable grid
 * with growsAtEnd_ set adds a row when Down is pressed on its last row.
 */
#include "exchange/ui/TaxGrid.h"

#include "gui/Captions.h"
#include "gui/GridKeys.h"

#include <QHeaderView>
#include <QKeyEvent>

TaxGrid::TaxGrid(QWidget* parent) : QTableWidget(0, 2, parent) {
    setHorizontalHeaderLabels({QStringLiteral("TaxCode"), QStringLiteral("Amount")});
    NameColumns(this, {QStringLiteral("TaxCode"), QStringLiteral("Amount")});
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(20);
    setColumnWidth(0, 56);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new TExCellDelegate(this));
    GridKeys::Prepare(this);
    // cellChanged also fires for writes made through SetText, including AddRow's; filling_ filters
    // those out, so CellEdited reports typing only.
    connect(this, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!filling_)
            emit CellEdited(row, column);
    });
}

void TaxGrid::AddRow(const QString& code, const QString& amount) {
    const int row = rowCount();
    insertRow(row);
    SetText(row, 0, code);
    SetText(row, 1, amount);
}

void TaxGrid::DeleteRow(int row) {
    removeRow(row);
}

void TaxGrid::Clear() {
    setRowCount(0);
}

void TaxGrid::PadTo(int rows) {
    while (rowCount() < rows)
        AddRow();
}

QString TaxGrid::Code(int row) const {
    return Text(row, 0);
}

QString TaxGrid::Amount(int row) const {
    return Text(row, 1);
}

QList<TaxItem> TaxGrid::Rows() const {
    QList<TaxItem> rows;
    for (int row = 0; row < rowCount(); ++row)
        rows.append({Code(row), Amount(row)});
    return rows;
}

void TaxGrid::SetCode(int row, const QString& code) {
    SetText(row, 0, code);
}

void TaxGrid::SetAmount(int row, const QString& amount) {
    SetText(row, 1, amount);
}

QStringList TaxGrid::Codes() const {
    QStringList codes;
    for (int row = 0; row < rowCount(); ++row)
        codes << Code(row);
    return codes;
}

QStringList TaxGrid::Amounts() const {
    QStringList amounts;
    for (int row = 0; row < rowCount(); ++row)
        amounts << Amount(row);
    return amounts;
}

void TaxGrid::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    // Any key starts an edit in an editable grid, as do double-click and the platform's edit key.
    setEditTriggers(readOnly
                        ? QAbstractItemView::NoEditTriggers
                        : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
}

void TaxGrid::keyPressEvent(QKeyEvent* event) {
    // GridKeys sees each key first; a key it takes, such as Tab, goes no further.
    if (GridKeys::KeyPress(this, event))
        return;
    // Only on the last row: with 3 rows and row 2 current, Down adds row 3 and moves to it in the
    // same column. Anywhere else Down moves as usual.
    if (!readOnly_ && growsAtEnd_ && event->key() == Qt::Key_Down &&
        currentRow() == rowCount() - 1) {
        AddRow();
        setCurrentCell(rowCount() - 1, currentColumn());
        return;
    }
    QTableWidget::keyPressEvent(event);
}

QString TaxGrid::Text(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    // A cell never written has no item, and reads as an empty text.
    return cell ? cell->text() : QString();
}

void TaxGrid::SetText(int row, int column, const QString& text) {
    filling_ = true;
    if (QTableWidgetItem* cell = item(row, column))
        cell->setText(text);
    else
        setItem(row, column, new QTableWidgetItem(text));
    filling_ = false;
}
