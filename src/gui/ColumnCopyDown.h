#pragma once

#include <QString>

#include <functional>

class TExMemTable;

// The copy-down of a segment table's column, as the worksheet's and the revalidation's boxes
// above their columns do it. Ticked, every row after the first takes the first row's value of
// `field`; unticked, each of those rows takes back its own value, kept in `field` + "_O". A row
// for which `leaveRow` (asked on the current record) is true is left alone, and so is a row whose
// edit BeforeEdit refuses. The table ends on its first row. Raises DataSetError as the table does
// (an unknown field, a value too long).
void CopyColumnDown(TExMemTable& table, const QString& field, bool ticked,
                    const std::function<bool()>& leaveRow);
