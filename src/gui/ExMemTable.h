#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <stdexcept>

// The table's own error: an operation on a closed table, a field name the table does not have,
// a text that does not convert, a write outside edit state. Dialogs catch it and show its text
// in an error box.
class DataSetError : public std::runtime_error {
  public:
    explicit DataSetError(const QString& message);
    QString Message() const { return QString::fromUtf8(what()); }
};

enum class TExFieldType { String, Boolean, Integer };

class TExMemTable;

// One column of the current record, reached through TExMemTable::FieldByName. A light handle:
// it reads and writes whatever record is current in its table at the time of the call.
// Null values read as "", false and 0.
class TExField {
  public:
    QString FieldName() const;
    TExFieldType DataType() const;
    int Size() const; // maximum length of a string field, 0 for other types
    bool Calculated() const;

    bool IsNull() const;
    QString AsString() const;
    bool AsBoolean() const;
    int AsInteger() const;

    // Writes need the table in edit or insert state. A string field keeps at most Size
    // characters of the text; "" makes a Boolean or integer field null.
    void SetAsString(const QString& value);
    void SetAsBoolean(bool value);
    void SetAsInteger(int value);

  private:
    friend class TExMemTable;
    TExField(TExMemTable* table, int index) : table_(table), index_(index) {}
    TExMemTable* table_;
    int index_;
};

// The keyed in-memory table behind the coupon and segment grids. Its fields are declared by the
// window that owns it; its rows live in memory only and are dropped when it closes.
//
// Like a database cursor it has a current record and a state: closed, browsing, editing the
// current record, or inserting an appended one. Post writes a pending record, and so does moving
// to another record or appending again; Cancel and Close drop it. It is also a Qt table model (one
// column per field, in declaration order), so a TExDBGrid or any QTableView shows and edits its
// rows; edits from a view go through Edit and Post, so BeforeEdit can refuse them.
class TExMemTable : public QAbstractTableModel {
    Q_OBJECT

  public:
    // BeforeEdit handler: return false to cancel the edit silently.
    using BeforeEditHandler = std::function<bool()>;

    // Model role giving a string field's maximum length (int), for the grid's cell editor.
    static constexpr int MaxLengthRole = Qt::UserRole + 1;

    explicit TExMemTable(QObject* parent = nullptr);
    ~TExMemTable() override;

    // Field declarations, made while the table is closed. A calculated field is shown but holds
    // nothing of its own: it reads empty and refuses writes.
    void AddStringField(const QString& name, int size, bool calculated = false);
    void AddBooleanField(const QString& name);
    void AddIntegerField(const QString& name);
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    QString FieldNameAt(int index) const;
    // Index of the field with that name (names compare without regard to case), -1 if absent.
    int FindFieldIndex(const QString& name) const;
    // Raises "Field 'X' not found" when the table has no such field.
    TExField FieldByName(const QString& name);

    // Properties a window may set; they have no effect besides being stored, except that
    // IndexFieldNames and KeyFields name the fields that GetIndexValues and GetKeyValues read.
    QString TableName;
    QString KeyFields; // names separated by ","
    QString JoinFields;
    QString CommandText;
    QString IndexFieldNames; // names separated by ";"

    // The current record's values as text: index fields separated by CR, then joined with
    // nothing between them; the same over KeyFields.
    QString GetIndexValues();
    QString GetIndexValue();
    QString GetKeyValues();
    QString GetKeyValue();

    // The four values above as they were when the current edit began; empty when the table is
    // created and after every append.
    const QString& OldIndexValue() const { return oldIndexValue_; }
    const QString& OldIndexValues() const { return oldIndexValues_; }
    const QString& OldKeyValue() const { return oldKeyValue_; }
    const QString& OldKeyValues() const { return oldKeyValues_; }

    // Opening an open table and closing a closed one do nothing. Close drops all rows and any
    // pending edit.
    void Open();
    void Close();
    bool Active() const { return state_ != State::Inactive; }
    bool Editing() const { return state_ == State::Edit || state_ == State::Insert; }

    // Navigation. Each posts a pending record first and emits AfterScroll when it lands on a
    // record. Next on the last record sets Eof and stays there; First on an empty table sets
    // Eof. Eof of a closed table is true.
    void First();
    void Next();
    void MoveTo(int row); // 0-based; out-of-range rows raise
    bool Eof() const { return !Active() || eof_; }
    bool IsEmpty() const { return rows_.isEmpty(); }
    int RecordCount() const { return static_cast<int>(rows_.size()); }
    int CurrentRow() const { return current_; } // -1 when there is no current record

    // Append posts a pending record, adds an empty record at the end and makes it current (insert
    // state). Edit runs the BeforeEdit handler and, unless it refuses, captures the Old* values
    // and enters edit state; it returns whether the record is now editable (a field the index or
    // key list names but the table lacks raises, as GetIndexValues does). Edit in edit or
    // insert state returns true and does nothing else; Edit on an empty table appends. Post
    // writes a pending record (and does nothing when none is pending); Cancel drops it.
    void Append();
    bool Edit();
    void Post();
    void Cancel();

    void SetBeforeEdit(BeforeEditHandler handler) { beforeEdit_ = std::move(handler); }

    // A value of any row by row number, for painting cells and reading rows without moving the
    // current record. The current record reads its pending values.
    QString TextAt(int row, const QString& fieldName) const;

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  signals:
    // The current record changed (or was landed on again by First, MoveTo and the like).
    void AfterScroll();
    // A record was appended; the Old* values are cleared right after this.
    void AfterInsert();

  private:
    friend class TExField;
    enum class State { Inactive, Browse, Edit, Insert };
    struct FieldDef {
        QString name;
        TExFieldType type;
        int size;
        bool calculated;
    };
    using Record = QVector<QVariant>;

    [[noreturn]] void Fail(const QString& message) const;
    void CheckActive() const;
    void CheckInactive() const;
    void AddField(const QString& name, TExFieldType type, int size, bool calculated);
    int FieldIndexOrFail(const QString& name) const;
    const Record& CurrentValues() const;
    QVariant ValueAt(int row, int field) const;
    QVariant Read(int field) const;
    void Write(int field, const QVariant& value);
    QString ValueText(int field, const QVariant& value) const;
    QString JoinedValues(const QString& names, QChar delimiter);
    void CheckBrowseMode();
    void ResetRows(State state);
    void Scrolled(int row);

    QVector<FieldDef> fields_;
    QVector<Record> rows_;
    Record buffer_; // pending values of the current record in edit or insert state
    State state_ = State::Inactive;
    int current_ = -1;
    bool eof_ = true;
    BeforeEditHandler beforeEdit_;
    QString oldIndexValue_;
    QString oldIndexValues_;
    QString oldKeyValue_;
    QString oldKeyValues_;
};

// Splits a list of names as delimited text: the delimiter and blanks (any character up to
// U+0020) separate names, a name in double quotes is taken whole (a doubled quote inside stands
// for one), and a delimiter with nothing before it, or at the very end, gives an empty name.
QStringList SplitDelimitedNames(const QString& text, QChar delimiter);
