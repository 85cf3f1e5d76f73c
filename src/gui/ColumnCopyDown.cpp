/*
 * Fills one column of a memory table from its first row down, or puts back each later row's own
 * value from the field's "_O" copy, and returns to the first row. leaveRow is asked before Edit,
 * so a row left alone is never put in edit; a refused Edit skips the row without Post.
 */
#include "gui/ColumnCopyDown.h"

#include "gui/ExMemTable.h"

void CopyColumnDown(TExMemTable& table, const QString& field, bool ticked,
                    const std::function<bool()>& leaveRow) {
    table.First();
    const QString first = table.FieldByName(field).AsString();
    table.Next();
    while (!table.Eof()) {
        if (!leaveRow() && table.Edit()) {
            const QString value =
                ticked ? first : table.FieldByName(field + QStringLiteral("_O")).AsString();
            table.FieldByName(field).SetAsString(value);
            table.Post();
        }
        table.Next();
    }
    table.First();
}
