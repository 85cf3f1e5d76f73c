/*
 * Holds an in-memory table of typed fields and records behind a single cursor, and presents it as
 * a Qt table model for views. TExField handles reach the current record through Read and Write.
 * Those go to buffer_ while a record is being edited or inserted, and to rows_ otherwise; Post
 * copies buffer_ into the row and Cancel drops it. Navigation and Append post any pending record
 * first, so only one record is ever pending. Errors are raised through Fail as DataSetError;
 * setData catches them so a view never receives one.
 */
#include "gui/ExMemTable.h"

#include <QDebug>

#include <optional>

DataSetError::DataSetError(const QString& message) : std::runtime_error(message.toStdString()) {}

// ---------------------------------------------------------------------------------------------
// Names as delimited text

QStringList SplitDelimitedNames(const QString& text, QChar delimiter) {
    QStringList names;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Bounds-checked, so every skipping loop below stops at the end of the text as well as at the
    // first non-blank.
    const auto blank = [&](qsizetype k) { return k < n && text[k].unicode() <= 0x20; };
    while (blank(i))
        ++i;
    while (i < n) {
        QString name;
        if (text[i] == u'"') {
            // Quoted: taken whole up to the closing quote (or the end); "" stands for one quote.
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        name += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                name += text[i++];
            }
        } else {
            // An unquoted name runs to the next blank or delimiter. A delimiter right here (a
            // leading one, or two in a row) therefore gives an empty name.
            const qsizetype start = i;
            while (i < n && text[i].unicode() > 0x20 && text[i] != delimiter)
                ++i;
            name = text.mid(start, i - start);
        }
        // Example with delimiter ';': `A; "B""C" ;` gives "A", then `B"C`, then an empty last name
        // for the trailing ';'.
        names << name;
        while (blank(i))
            ++i;
        if (i < n && text[i] == delimiter) {
            // Only a delimiter that is the very last character adds the empty name; "A; " gives
            // just "A", because the blanks after the delimiter are skipped to the end.
            if (i + 1 == n)
                names << QString(); // a trailing delimiter gives a last, empty name
            do {
                ++i;
            } while (blank(i));
        }
    }
    return names;
}

// ---------------------------------------------------------------------------------------------
// TExField

namespace {

// The words a Boolean is read from, without regard to case; an empty text is false.
std::optional<bool> ParseBoolean(const QString& text) {
    // Trimmed and lower-cased first, so " Yes " and "YES" both read as true. Any other word gives
    // nullopt, and callers turn that into a DataSetError.
    const QString word = text.trimmed().toLower();
    if (word.isEmpty() || word == u"false" || word == u"f" || word == u"no" || word == u"n" ||
        word == u"0")
        return false;
    if (word == u"true" || word == u"t" || word == u"yes" || word == u"y" || word == u"1")
        return true;
    return std::nullopt;
}

} // namespace

QString TExField::FieldName() const {
    return table_->fields_[index_].name;
}
TExFieldType TExField::DataType() const {
    return table_->fields_[index_].type;
}
int TExField::Size() const {
    return table_->fields_[index_].size;
}
bool TExField::Calculated() const {
    return table_->fields_[index_].calculated;
}

bool TExField::IsNull() const {
    return table_->Read(index_).isNull();
}

QString TExField::AsString() const {
    return table_->ValueText(index_, table_->Read(index_));
}

bool TExField::AsBoolean() const {
    // Read returns null when there is no current record, so that case also gives false.
    const QVariant value = table_->Read(index_);
    if (value.isNull())
        return false;
    switch (DataType()) {
    case TExFieldType::Boolean:
        return value.toBool();
    case TExFieldType::Integer:
        return value.toInt() != 0;
    case TExFieldType::String:
        break;
    }
    // Only string fields get here. For example, a stored "Y" reads as true, and "maybe" raises.
    // Fail never returns, so *parsed is only reached with a value.
    const std::optional<bool> parsed = ParseBoolean(value.toString());
    if (!parsed)
        table_->Fail(QStringLiteral("'%1' is not a valid boolean value for field '%2'")
                         .arg(value.toString(), FieldName()));
    return *parsed;
}

int TExField::AsInteger() const {
    const QVariant value = table_->Read(index_);
    if (value.isNull())
        return 0;
    switch (DataType()) {
    case TExFieldType::Boolean:
        return value.toBool() ? 1 : 0;
    case TExFieldType::Integer:
        return value.toInt();
    case TExFieldType::String:
        break;
    }
    // A string holding only blanks reads as 0 rather than raising; " 42 " reads as 42.
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok)
        table_->Fail(QStringLiteral("'%1' is not a valid integer value for field '%2'")
                         .arg(text, FieldName()));
    return number;
}

void TExField::SetAsString(const QString& value) {
    switch (DataType()) {
    case TExFieldType::String:
        // Keeps at most Size characters: with Size 3, "ABCDE" is stored as "ABC". An empty text
        // makes the field null.
        table_->Write(index_, value.isEmpty() ? QVariant() : QVariant(value.left(Size())));
        return;
    case TExFieldType::Boolean: {
        if (value.trimmed().isEmpty()) {
            table_->Write(index_, QVariant());
            return;
        }
        // ParseBoolean takes an empty word as false, but blank text was already turned into null
        // above, so here it only decides between true, false and failure.
        const std::optional<bool> parsed = ParseBoolean(value);
        if (!parsed)
            table_->Fail(QStringLiteral("'%1' is not a valid boolean value for field '%2'")
                             .arg(value, FieldName()));
        table_->Write(index_, *parsed);
        return;
    }
    case TExFieldType::Integer: {
        const QString text = value.trimmed();
        if (text.isEmpty()) {
            table_->Write(index_, QVariant());
            return;
        }
        bool ok = false;
        const int number = text.toInt(&ok);
        if (!ok)
            table_->Fail(QStringLiteral("'%1' is not a valid integer value for field '%2'")
                             .arg(value, FieldName()));
        table_->Write(index_, number);
        return;
    }
    }
}

void TExField::SetAsBoolean(bool value) {
    switch (DataType()) {
    case TExFieldType::Boolean:
        table_->Write(index_, value);
        return;
    case TExFieldType::Integer:
        table_->Write(index_, value ? 1 : 0);
        return;
    case TExFieldType::String:
        // "T" and "F" are words ParseBoolean accepts, so AsBoolean reads them back unchanged.
        SetAsString(value ? QStringLiteral("T") : QStringLiteral("F"));
        return;
    }
}

void TExField::SetAsInteger(int value) {
    switch (DataType()) {
    case TExFieldType::Boolean:
        // Any nonzero integer, negative included, is stored as true.
        table_->Write(index_, value != 0);
        return;
    case TExFieldType::Integer:
        table_->Write(index_, value);
        return;
    case TExFieldType::String:
        SetAsString(QString::number(value));
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// TExMemTable: fields

TExMemTable::TExMemTable(QObject* parent) : QAbstractTableModel(parent) {}

TExMemTable::~TExMemTable() = default;

void TExMemTable::Fail(const QString& message) const {
    const QString owner = objectName();
    // Prefixes the table's object name when one is set, giving "owner: message".
    throw DataSetError(owner.isEmpty() ? message : owner + QStringLiteral(": ") + message);
}

void TExMemTable::CheckActive() const {
    if (!Active())
        Fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TExMemTable::CheckInactive() const {
    if (Active())
        Fail(QStringLiteral("Cannot perform this operation on an open dataset"));
}

void TExMemTable::AddField(const QString& name, TExFieldType type, int size, bool calculated) {
    // Fields can only be added while closed, so no row ever has fewer slots than there are fields.
    CheckInactive();
    if (FindFieldIndex(name) >= 0)
        Fail(QStringLiteral("Duplicate field name '%1'").arg(name));
    // Adding a column changes the model's shape, so views are told to reset rather than to insert
    // one column.
    beginResetModel();
    fields_.append(FieldDef{name, type, size, calculated});
    endResetModel();
}

void TExMemTable::AddStringField(const QString& name, int size, bool calculated) {
    AddField(name, TExFieldType::String, size, calculated);
}

void TExMemTable::AddBooleanField(const QString& name) {
    AddField(name, TExFieldType::Boolean, 0, false);
}

void TExMemTable::AddIntegerField(const QString& name) {
    AddField(name, TExFieldType::Integer, 0, false);
}

QString TExMemTable::FieldNameAt(int index) const {
    return index >= 0 && index < fields_.size() ? fields_[index].name : QString();
}

int TExMemTable::FindFieldIndex(const QString& name) const {
    // Comparison ignores case, so AddField rejects "Name" when "NAME" already exists.
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TExMemTable::FieldIndexOrFail(const QString& name) const {
    const int index = FindFieldIndex(name);
    if (index < 0)
        Fail(QStringLiteral("Field '%1' not found").arg(name));
    return index;
}

TExField TExMemTable::FieldByName(const QString& name) {
    return TExField(this, FieldIndexOrFail(name));
}

// ---------------------------------------------------------------------------------------------
// Values

QVariant TExMemTable::ValueAt(int row, int field) const {
    // A calculated field always reads null: it shows as empty and counts as null for IsNull.
    if (fields_[field].calculated)
        return {}; // calculated fields are not stored with the record
    // While editing, the current row reads its pending values from buffer_, so views and TextAt
    // see edits before they are posted.
    const Record& values = Editing() && row == current_ ? buffer_ : rows_[row];
    // QVector::value gives a null QVariant for an index outside the record instead of failing.
    return values.value(field);
}

QVariant TExMemTable::Read(int field) const {
    CheckActive();
    // With no current record every field reads null, which the TExField accessors turn into "",
    // false or 0.
    if (current_ < 0)
        return {};
    return ValueAt(current_, field);
}

void TExMemTable::Write(int field, const QVariant& value) {
    CheckActive();
    if (!Editing())
        Fail(QStringLiteral("Dataset not in edit or insert mode"));
    if (fields_[field].calculated)
        Fail(QStringLiteral("Field '%1' cannot be modified").arg(fields_[field].name));
    // buffer_ was sized to the field count by Append or copied from a full row by Edit. The
    // emitted change lets views repaint the cell with the pending value.
    buffer_[field] = value;
    const QModelIndex cell = index(current_, field);
    emit dataChanged(cell, cell);
}

QString TExMemTable::ValueText(int field, const QVariant& value) const {
    if (value.isNull())
        return {};
    switch (fields_[field].type) {
    case TExFieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TExFieldType::Integer:
        return QString::number(value.toInt());
    case TExFieldType::String:
        break;
    }
    return value.toString();
}

QString TExMemTable::TextAt(int row, const QString& fieldName) const {
    const int field = FieldIndexOrFail(fieldName);
    // The row is checked here because ValueAt indexes rows_ without checking.
    if (row < 0 || row >= rows_.size())
        Fail(QStringLiteral("Record %1 out of range").arg(row));
    return ValueText(field, ValueAt(row, field));
}

// ---------------------------------------------------------------------------------------------
// Index and key values

QString TExMemTable::JoinedValues(const QString& names, QChar delimiter) {
    QString result;
    if (names.isEmpty())
        return result;
    for (const QString& name : SplitDelimitedNames(names, delimiter))
        result += u'\r' + FieldByName(name).AsString();
    return result.mid(1);
}

QString TExMemTable::GetIndexValues() {
    return JoinedValues(IndexFieldNames, u';');
}

QString TExMemTable::GetIndexValue() {
    return GetIndexValues().remove(u'\r');
}

QString TExMemTable::GetKeyValues() {
    return JoinedValues(KeyFields, u',');
}

QString TExMemTable::GetKeyValue() {
    return GetKeyValues().remove(u'\r');
}

// ---------------------------------------------------------------------------------------------
// Open, close, navigation

void TExMemTable::Open() {
    if (!Active())
        ResetRows(State::Browse);
}

void TExMemTable::Close() {
    if (Active())
        ResetRows(State::Inactive);
}

// A table starts empty when it opens and drops its rows when it closes.
void TExMemTable::ResetRows(State state) {
    // State and rows change inside the reset bracket, so views re-read everything against the new
    // state.
    beginResetModel();
    rows_.clear();
    buffer_.clear();
    current_ = -1;
    eof_ = true;
    state_ = state;
    endResetModel();
}

void TExMemTable::CheckBrowseMode() {
    CheckActive();
    // Posting here is what makes navigation and Append write a pending record instead of dropping
    // it.
    if (Editing())
        Post();
}

void TExMemTable::Scrolled(int row) {
    current_ = row;
    eof_ = false;
    emit AfterScroll();
}

void TExMemTable::First() {
    CheckBrowseMode();
    if (rows_.isEmpty()) {
        eof_ = true;
        return;
    }
    Scrolled(0);
}

void TExMemTable::Next() {
    CheckBrowseMode();
    // On the last record, or with no current record, Next only sets Eof. The current row stays and
    // AfterScroll is not emitted.
    if (current_ < 0 || current_ + 1 >= rows_.size()) {
        eof_ = true;
        return;
    }
    Scrolled(current_ + 1);
}

void TExMemTable::MoveTo(int row) {
    CheckActive();
    // The range is checked before posting, so an out-of-range row raises and leaves any pending
    // record still pending.
    if (row < 0 || row >= rows_.size())
        Fail(QStringLiteral("Record %1 out of range").arg(row));
    CheckBrowseMode();
    Scrolled(row);
}

// ---------------------------------------------------------------------------------------------
// Append, edit, post, cancel

void TExMemTable::Append() {
    CheckBrowseMode();
    const int row = static_cast<int>(rows_.size());
    // State becomes Insert before endInsertRows, so views reading the new row get the empty
    // buffer_ through ValueAt.
    beginInsertRows(QModelIndex(), row, row);
    rows_.append(Record(fields_.size()));
    buffer_ = Record(fields_.size());
    current_ = row;
    state_ = State::Insert;
    endInsertRows();
    eof_ = false;
    emit AfterInsert();
    // Cleared only after AfterInsert, so its handlers still see the Old* values of the previous
    // edit.
    oldIndexValue_.clear();
    oldIndexValues_.clear();
    oldKeyValue_.clear();
    oldKeyValues_.clear();
    emit AfterScroll();
}

bool TExMemTable::Edit() {
    CheckActive();
    if (Editing())
        return true;
    if (rows_.isEmpty()) {
        Append();
        return true;
    }
    if (beforeEdit_ && !beforeEdit_())
        return false;
    // The record as it is before editing; each value is kept as soon as it is read.
    oldIndexValue_ = GetIndexValue();
    oldIndexValues_ = GetIndexValues();
    oldKeyValue_ = GetKeyValue();
    oldKeyValues_ = GetKeyValues();
    // The values above are captured before the state changes, so a missing index or key field
    // raises while the table is still browsing.
    buffer_ = rows_[current_];
    state_ = State::Edit;
    return true;
}

void TExMemTable::Post() {
    CheckActive();
    if (!Editing())
        return;
    // For an inserted record this fills the empty row Append added; for an edit it replaces the
    // row.
    rows_[current_] = buffer_;
    buffer_.clear();
    state_ = State::Browse;
    // The whole row is announced, because any of its cells may have changed.
    emit dataChanged(index(current_, 0), index(current_, columnCount() - 1));
}

void TExMemTable::Cancel() {
    // In browse or closed state Cancel does nothing.
    if (state_ == State::Edit) {
        buffer_.clear();
        state_ = State::Browse;
        // Views were showing the pending values, so they must re-read the row's stored ones.
        emit dataChanged(index(current_, 0), index(current_, columnCount() - 1));
    } else if (state_ == State::Insert) {
        const int row = current_;
        buffer_.clear();
        // Leaving Insert before removing the row keeps ValueAt from reading buffer_ for rows that
        // are being removed.
        state_ = State::Browse;
        beginRemoveRows(QModelIndex(), row, row);
        rows_.remove(row);
        endRemoveRows();
        if (rows_.isEmpty()) {
            current_ = -1;
            eof_ = true;
        } else {
            // Lands on the row that took the removed one's place, or on the new last row. For
            // example, cancelling an insert at row 3 of 4 leaves 3 rows and min(3, 2) selects row
            // 2.
            Scrolled(std::min(row, static_cast<int>(rows_.size()) - 1));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Model

int TExMemTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TExMemTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

QVariant TExMemTable::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const FieldDef& field = fields_[index.column()];
    const QVariant value = ValueAt(index.row(), index.column());
    const bool boolean = field.type == TExFieldType::Boolean;
    switch (role) {
    case Qt::DisplayRole:
        // A Boolean cell shows only its check box, so it has no display text.
        return boolean ? QVariant() : QVariant(ValueText(index.column(), value));
    case Qt::EditRole:
        return boolean ? QVariant(value.toBool()) : QVariant(ValueText(index.column(), value));
    case Qt::CheckStateRole:
        if (boolean)
            return value.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case MaxLengthRole:
        if (field.type == TExFieldType::String)
            return field.size;
        return {};
    default:
        return {};
    }
}

bool TExMemTable::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || !Active())
        return false;
    const FieldDef& field = fields_[index.column()];
    const bool boolean = field.type == TExFieldType::Boolean;
    // A Boolean cell accepts only check-state changes and other cells only edit-role text,
    // matching the flags given below.
    if (field.calculated || (boolean ? role != Qt::CheckStateRole : role != Qt::EditRole))
        return false;
    // An edit from a view is a whole edit of the record: moved to, edited, posted. No error
    // leaves this function, since it runs from the view's event handling.
    try {
        // A view edit may target a row other than the current one; MoveTo posts anything pending
        // on the old row first.
        if (current_ != index.row())
            MoveTo(index.row());
        // A BeforeEdit refusal ends the edit quietly, without a warning.
        if (!Edit())
            return false;
        TExField target(this, index.column());
        if (boolean)
            target.SetAsBoolean(value.toInt() == Qt::Checked);
        else
            target.SetAsString(value.toString());
        Post();
        return true;
    } catch (const DataSetError& error) {
        qWarning().noquote() << error.Message();
        // A failure drops the whole pending record, including values written before this call. A
        // record appended by Edit on an empty table is removed again.
        Cancel();
        return false;
    }
}

Qt::ItemFlags TExMemTable::flags(const QModelIndex& index) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    const FieldDef& field = fields_[index.column()];
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (field.calculated)
        return result;
    // Boolean cells change through their check box only, not through a text editor.
    if (field.type == TExFieldType::Boolean)
        return result | Qt::ItemIsUserCheckable;
    return result | Qt::ItemIsEditable;
}

QVariant TExMemTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < fields_.size())
        return fields_[section].name;
    // Vertical headers and other roles use the base model's defaults.
    return QAbstractTableModel::headerData(section, orientation, role);
}
