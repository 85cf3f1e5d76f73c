/*
 * Exercises TExMemTable both as a dataset and as a Qt item model. As a dataset, a table is built
 * field by field, opened, filled with Append, Edit and Post, and walked with First, Next and
 * MoveTo. IndexFieldNames and KeyFields name the fields whose values are read joined with "\r" or
 * without a separator, and Edit captures those values as the Old values. Each failure checked here
 * raises DataSetError with a message prefixed by the table's object name. As a model, each field
 * is a column, and setData goes through the same move, BeforeEdit, edit and post steps.
 */
#include "gui/ExMemTable.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Holds the values AppendRow writes. NVB_O, "Seg No" and Count have no member here and stay
// unwritten.
struct Row {
    bool isSel = false;
    QString segmentNumber;
    QString status;
    QString coupon;
    QString nvb;
};

// A coupon table as the revalidation dialog declares it, plus a field whose name holds a blank
// and an integer field.
std::unique_ptr<TExMemTable> MakeTable() {
    auto table = std::make_unique<TExMemTable>();
    // The object name is the "tbSegment: " prefix of every error message expected below.
    table->setObjectName(QStringLiteral("tbSegment"));
    table->AddBooleanField(QStringLiteral("isSel"));
    table->AddStringField(QStringLiteral("SegmentNumber"), 10);
    table->AddStringField(QStringLiteral("Status"), 20);
    table->AddStringField(QStringLiteral("Coupon"), 10);
    table->AddStringField(QStringLiteral("NVB"), 7);
    // The extra true makes NVB_O the column that refuses writes ("cannot be modified") and gets
    // neither the edit nor the check flag in the model.
    table->AddStringField(QStringLiteral("NVB_O"), 7, true);
    // This name holds a blank, so name lists must quote it.
    table->AddStringField(QStringLiteral("Seg No"), 10);
    // This makes eight fields in all, which is the model's column count.
    table->AddIntegerField(QStringLiteral("Count"));
    return table;
}

// Append, the writes, then Post make one complete record, and the cursor stays on it with no edit
// pending.
void AppendRow(TExMemTable& table, const Row& row) {
    table.Append();
    table.FieldByName(QStringLiteral("isSel")).SetAsBoolean(row.isSel);
    table.FieldByName(QStringLiteral("SegmentNumber")).SetAsString(row.segmentNumber);
    table.FieldByName(QStringLiteral("Status")).SetAsString(row.status);
    table.FieldByName(QStringLiteral("Coupon")).SetAsString(row.coupon);
    table.FieldByName(QStringLiteral("NVB")).SetAsString(row.nvb);
    table.Post();
}

QString Text(TExMemTable& table, const char* field) {
    return table.FieldByName(QString::fromLatin1(field)).AsString();
}

// The message of the DataSetError the call raises; "(no error)" when it raises none.
QString ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const DataSetError& error) {
        return error.Message();
    }
    return QStringLiteral("(no error)");
}

// The order is fixed: joined index, index with "\r", joined key, key with "\r". For SegmentNumber
// "1" and Status "OPEN" the index pair is "1OPEN" and "1\rOPEN".
QStringList OldValues(const TExMemTable& table) {
    return {table.OldIndexValue(), table.OldIndexValues(), table.OldKeyValue(),
            table.OldKeyValues()};
}

using TableCall = std::function<void(TExMemTable&)>;

} // namespace

// Registers the std::function alias with Qt's meta-type system, so addColumn<TableCall> and QFETCH
// can carry calls as row data.
Q_DECLARE_METATYPE(TableCall)

class TestExMemTable : public QObject {
    Q_OBJECT

  private slots:
    void splitDelimitedNames_data();
    void splitDelimitedNames();
    void indexAndKeyValues_data();
    void indexAndKeyValues();
    void unknownFieldRaises_data();
    void unknownFieldRaises();
    void capturedValuesFollowEditAndAppend();
    void closedTableRaises_data();
    void closedTableRaises();
    void appendAgainPostsPendingRecord();
    void moveAndCancelEndAnEdit();
    void navigationAndEof();
    void fieldRoundTrips_data();
    void fieldRoundTrips();
    void badWritesRaise_data();
    void badWritesRaise();
    void modelShowsFieldsAndFlags();
    void modelEditsGoThroughBeforeEdit();
};

void TestExMemTable::splitDelimitedNames_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("delimiter");
    QTest::addColumn<QStringList>("names");

    const QChar semi(u';');
    const QChar comma(u',');
    // Empty or all-blank text gives no names at all, not one empty name.
    QTest::newRow("empty") << QString() << semi << QStringList();
    QTest::newRow("only blanks") << QStringLiteral("   ") << semi << QStringList();
    QTest::newRow("one name") << QStringLiteral("Status") << semi
                              << QStringList{QStringLiteral("Status")};
    QTest::newRow("delimited") << QStringLiteral("A;B;C") << semi
                               << QStringList{QStringLiteral("A"), QStringLiteral("B"),
                                              QStringLiteral("C")};
    // A blank or a tab separates names just as the delimiter does, and blanks around the delimiter
    // are dropped.
    QTest::newRow("blank separates")
        << QStringLiteral("A B") << semi << QStringList{QStringLiteral("A"), QStringLiteral("B")};
    QTest::newRow("tab separates")
        << QStringLiteral("A\tB") << semi << QStringList{QStringLiteral("A"), QStringLiteral("B")};
    QTest::newRow("blanks around delimiter")
        << QStringLiteral("  A ;  B  ") << semi
        << QStringList{QStringLiteral("A"), QStringLiteral("B")};
    // Double quotes keep blanks and delimiters inside one name. A doubled quote inside gives one
    // quote, and a quote that is never closed runs to the end of the text.
    QTest::newRow("quoted name kept whole")
        << QStringLiteral("\"Seg No\";B") << semi
        << QStringList{QStringLiteral("Seg No"), QStringLiteral("B")};
    QTest::newRow("quoted delimiter")
        << QStringLiteral("\"A;B\"") << semi << QStringList{QStringLiteral("A;B")};
    QTest::newRow("doubled quote")
        << QStringLiteral("\"A\"\"B\"") << semi << QStringList{QStringLiteral("A\"B")};
    QTest::newRow("unclosed quote")
        << QStringLiteral("\"A B") << semi << QStringList{QStringLiteral("A B")};
    // An empty name stands between two delimiters, before a leading one and after a trailing one,
    // unlike the empty text above.
    QTest::newRow("doubled delimiter")
        << QStringLiteral("A;;B") << semi
        << QStringList{QStringLiteral("A"), QString(), QStringLiteral("B")};
    QTest::newRow("leading delimiter")
        << QStringLiteral(";A") << semi << QStringList{QString(), QStringLiteral("A")};
    QTest::newRow("trailing delimiter")
        << QStringLiteral("A;") << semi << QStringList{QStringLiteral("A"), QString()};
    QTest::newRow("comma list") << QStringLiteral("A, B") << comma
                                << QStringList{QStringLiteral("A"), QStringLiteral("B")};
    // Only the given delimiter splits, so with a comma ";" is an ordinary character.
    QTest::newRow("semicolon inside comma list")
        << QStringLiteral("A;B,C") << comma
        << QStringList{QStringLiteral("A;B"), QStringLiteral("C")};
}

void TestExMemTable::splitDelimitedNames() {
    QFETCH(QString, text);
    QFETCH(QChar, delimiter);
    QFETCH(QStringList, names);
    QCOMPARE(SplitDelimitedNames(text, delimiter), names);
}

void TestExMemTable::indexAndKeyValues_data() {
    QTest::addColumn<QString>("indexFieldNames");
    QTest::addColumn<QString>("keyFields");
    QTest::addColumn<QString>("indexValues");
    QTest::addColumn<QString>("keyValues");

    // With no lists, all four values are empty strings.
    QTest::newRow("no lists") << QString() << QString() << QString() << QString();
    // With one field there is no "\r": the index is SegmentNumber "1" and the key is Coupon "2".
    QTest::newRow("one field: no CR") << QStringLiteral("SegmentNumber") << QStringLiteral("Coupon")
                                      << QStringLiteral("1") << QStringLiteral("2");
    // The index list splits at ";" and the key list at ",". Several values are joined with "\r",
    // in list order.
    QTest::newRow("two fields") << QStringLiteral("SegmentNumber;Status")
                                << QStringLiteral("Coupon,SegmentNumber")
                                << QStringLiteral("1\rOPEN") << QStringLiteral("2\r1");
    // Blanks split the index list too, and blanks around the key list's commas are dropped.
    QTest::newRow("blank-separated index, blanks in key list")
        << QStringLiteral("SegmentNumber Status") << QStringLiteral("Coupon , Status")
        << QStringLiteral("1\rOPEN") << QStringLiteral("2\rOPEN");
    // "Seg No" must be quoted. Its value "S9" comes from the edit after the append.
    QTest::newRow("quoted name with a blank")
        << QStringLiteral("\"Seg No\";Coupon") << QStringLiteral("\"Seg No\"")
        << QStringLiteral("S9\r2") << QStringLiteral("S9");
    // Names match fields whatever their letter case.
    QTest::newRow("names without regard to case")
        << QStringLiteral("segmentnumber;STATUS") << QString() << QStringLiteral("1\rOPEN")
        << QString();
    // NVB is empty but still takes its place, giving "\r2" and "2\r".
    QTest::newRow("empty value keeps its place")
        << QStringLiteral("NVB;Coupon") << QStringLiteral("Coupon,NVB") << QStringLiteral("\r2")
        << QStringLiteral("2\r");
    // The Boolean reads as "True" and the integer as "7".
    QTest::newRow("Boolean and integer as text")
        << QStringLiteral("isSel;Count") << QStringLiteral("Count") << QStringLiteral("True\r7")
        << QStringLiteral("7");
}

void TestExMemTable::indexAndKeyValues() {
    QFETCH(QString, indexFieldNames);
    QFETCH(QString, keyFields);
    QFETCH(QString, indexValues);
    QFETCH(QString, keyValues);

    auto table = MakeTable();
    table->Open();
    AppendRow(*table,
              {true, QStringLiteral("1"), QStringLiteral("OPEN"), QStringLiteral("2"), QString()});
    // AppendRow writes neither "Seg No" nor Count, so a second edit sets them.
    table->Edit();
    table->FieldByName(QStringLiteral("Seg No")).SetAsString(QStringLiteral("S9"));
    table->FieldByName(QStringLiteral("Count")).SetAsInteger(7);
    table->Post();
    table->IndexFieldNames = indexFieldNames;
    table->KeyFields = keyFields;

    QCOMPARE(table->GetIndexValues(), indexValues);
    // Each single form is its list with every "\r" taken out, so "1\rOPEN" gives "1OPEN".
    QCOMPARE(table->GetIndexValue(), QString(indexValues).remove(u'\r'));
    QCOMPARE(table->GetKeyValues(), keyValues);
    QCOMPARE(table->GetKeyValue(), QString(keyValues).remove(u'\r'));
}

void TestExMemTable::unknownFieldRaises_data() {
    QTest::addColumn<QString>("indexFieldNames");
    QTest::addColumn<QString>("keyFields");
    QTest::addColumn<QString>("message");

    QTest::newRow("index field") << QStringLiteral("Status;Nope") << QString()
                                 << QStringLiteral("tbSegment: Field 'Nope' not found");
    QTest::newRow("key field") << QString() << QStringLiteral("Coupon,Nope")
                               << QStringLiteral("tbSegment: Field 'Nope' not found");
    // The key list splits only at commas, so "Coupon;Status" is looked up as one name.
    QTest::newRow("key list is not split at ;")
        << QString() << QStringLiteral("Coupon;Status")
        << QStringLiteral("tbSegment: Field 'Coupon;Status' not found");
    // The trailing ";" leaves an empty name, which is looked up like any other and is not found.
    QTest::newRow("trailing delimiter names an empty field")
        << QStringLiteral("Status;") << QString()
        << QStringLiteral("tbSegment: Field '' not found");
}

void TestExMemTable::unknownFieldRaises() {
    QFETCH(QString, indexFieldNames);
    QFETCH(QString, keyFields);
    QFETCH(QString, message);

    auto table = MakeTable();
    table->Open();
    AppendRow(*table,
              {false, QStringLiteral("1"), QStringLiteral("OPEN"), QStringLiteral("1"), QString()});
    table->IndexFieldNames = indexFieldNames;
    table->KeyFields = keyFields;
    // ErrorOf stops at the first throw. In the index row GetIndexValues raises. In the key row the
    // empty index list passes and GetKeyValues raises.
    const auto both = [&] {
        table->GetIndexValues();
        table->GetKeyValues();
    };
    QCOMPARE(ErrorOf(both), message);
    const auto bothJoined = [&] {
        table->GetIndexValue();
        table->GetKeyValue();
    };
    QCOMPARE(ErrorOf(bothJoined), message);
    // The edit that would capture them fails with the same error and leaves the record alone.
    QCOMPARE(ErrorOf([&] { table->Edit(); }), message);
    QVERIFY(!table->Editing());
    // FieldByName on its own raises the same form of message.
    QCOMPARE(ErrorOf([&] { table->FieldByName(QStringLiteral("Nope")); }),
             QStringLiteral("tbSegment: Field 'Nope' not found"));
}

void TestExMemTable::capturedValuesFollowEditAndAppend() {
    auto table = MakeTable();
    table->IndexFieldNames = QStringLiteral("SegmentNumber;Status");
    table->KeyFields = QStringLiteral("Coupon,NVB");
    const QStringList empty{QString(), QString(), QString(), QString()};
    // Before Open, with both lists set, the Old values read as four empty strings and raise
    // nothing.
    QCOMPARE(OldValues(*table), empty);

    table->Open();
    AppendRow(*table, {false, QStringLiteral("1"), QStringLiteral("OPEN"), QStringLiteral("1"),
                       QStringLiteral("01JAN")});
    // The "__" prefix of this marker row is what the handler below refuses.
    AppendRow(*table, {false, QStringLiteral("__827__"), QString(), QString(), QString()});
    AppendRow(*table,
              {false, QStringLiteral("2"), QStringLiteral("ARPT"), QStringLiteral("2"), QString()});
    QCOMPARE(OldValues(*table), empty); // appending never captures

    // Edit captures the record as it was before the edit, and keeps it through the post.
    int beforeEditCalls = 0;
    // The handler counts its calls and refuses any row whose SegmentNumber starts with "__".
    table->SetBeforeEdit([&] {
        ++beforeEditCalls;
        return !Text(*table, "SegmentNumber").startsWith(QStringLiteral("__"));
    });
    table->MoveTo(0);
    QVERIFY(table->Edit());
    // These are row 0's values before the edit: the index from SegmentNumber "1" and Status
    // "OPEN", the key from Coupon "1" and NVB "01JAN".
    const QStringList firstRow{QStringLiteral("1OPEN"), QStringLiteral("1\rOPEN"),
                               QStringLiteral("101JAN"), QStringLiteral("1\r01JAN")};
    QCOMPARE(OldValues(*table), firstRow);
    table->FieldByName(QStringLiteral("SegmentNumber")).SetAsString(QStringLiteral("5"));
    table->Post();
    // After Post the captured index still holds "1", not the posted "5".
    QCOMPARE(OldValues(*table), firstRow);
    QCOMPARE(Text(*table, "SegmentNumber"), QStringLiteral("5"));

    // A refused edit runs the handler, captures nothing and leaves the record in browse state.
    table->MoveTo(1);
    // Edit returns false, and this is the handler's second call.
    QVERIFY(!table->Edit());
    QCOMPARE(beforeEditCalls, 2);
    QVERIFY(!table->Editing());
    QCOMPARE(OldValues(*table), firstRow);
    // With the edit refused, any write raises, so the marker row cannot change.
    QCOMPARE(ErrorOf([&] {
                 table->FieldByName(QStringLiteral("SegmentNumber")).SetAsString(QString());
             }),
             QStringLiteral("tbSegment: Dataset not in edit or insert mode"));

    // The next edit sees the posted values.
    table->MoveTo(0);
    QVERIFY(table->Edit());
    // Only the index part moves to "5"; the key fields were never written.
    QCOMPARE(OldValues(*table),
             (QStringList{QStringLiteral("5OPEN"), QStringLiteral("5\rOPEN"),
                          QStringLiteral("101JAN"), QStringLiteral("1\r01JAN")}));

    // Appending (which posts the edit first) clears them; AfterInsert runs before the clearing.
    QStringList seenInAfterInsert;
    connect(table.get(), &TExMemTable::AfterInsert, this,
            [&] { seenInAfterInsert = OldValues(*table); });
    table->Append();
    QCOMPARE(seenInAfterInsert.value(0), QStringLiteral("5OPEN"));
    QCOMPARE(OldValues(*table), empty);
    QCOMPARE(beforeEditCalls, 3); // Edit in insert state does not run the handler again
    QVERIFY(table->Edit());
    // The count stays 3, from the two edits of row 0 and the refused one.
    QCOMPARE(beforeEditCalls, 3);
}

void TestExMemTable::closedTableRaises_data() {
    QTest::addColumn<TableCall>("call");

    // Each row is one operation that must raise on a closed table, covering navigation, editing
    // and field access alike.
    QTest::newRow("First") << TableCall([](TExMemTable& t) { t.First(); });
    QTest::newRow("Next") << TableCall([](TExMemTable& t) { t.Next(); });
    QTest::newRow("MoveTo") << TableCall([](TExMemTable& t) { t.MoveTo(0); });
    QTest::newRow("Append") << TableCall([](TExMemTable& t) { t.Append(); });
    QTest::newRow("Edit") << TableCall([](TExMemTable& t) { t.Edit(); });
    QTest::newRow("Post") << TableCall([](TExMemTable& t) { t.Post(); });
    QTest::newRow("read field") << TableCall(
        [](TExMemTable& t) { t.FieldByName(QStringLiteral("Status")).AsString(); });
    QTest::newRow("write field") << TableCall(
        [](TExMemTable& t) { t.FieldByName(QStringLiteral("isSel")).SetAsBoolean(true); });
    QTest::newRow("index values") << TableCall([](TExMemTable& t) {
        // A valid field name does not help: reading the values raises the closed-table message
        // too.
        t.IndexFieldNames = QStringLiteral("Status");
        t.GetIndexValues();
    });
}

void TestExMemTable::closedTableRaises() {
    QFETCH(TableCall, call);
    const QString closed = QStringLiteral("tbSegment: Cannot perform this operation on a closed "
                                          "dataset");

    auto table = MakeTable();
    // This first call runs on a table that was never opened.
    QCOMPARE(ErrorOf([&] { call(*table); }), closed);

    // Closing drops the rows, so the same holds after a round of use.
    table->Open();
    AppendRow(*table,
              {false, QStringLiteral("1"), QStringLiteral("OPEN"), QStringLiteral("1"), QString()});
    table->Close();
    // Close drops the appended row, so the count is 0.
    QCOMPARE(table->RecordCount(), 0);
    QCOMPARE(ErrorOf([&] { call(*table); }), closed);
    // A closed table reports Eof.
    QVERIFY(table->Eof());
}

void TestExMemTable::appendAgainPostsPendingRecord() {
    auto table = MakeTable();
    table->Open();
    // Counts the model's row insertions.
    QSignalSpy inserted(table.get(), &QAbstractItemModel::rowsInserted);

    table->Append();
    table->FieldByName(QStringLiteral("Status")).SetAsString(QStringLiteral("OPEN"));
    table->Append(); // posts the first
    QVERIFY(table->Editing());
    // The second append's record is row 1 and is still pending.
    QCOMPARE(table->CurrentRow(), 1);
    QCOMPARE(table->RecordCount(), 2);
    QCOMPARE(table->TextAt(0, QStringLiteral("Status")), QStringLiteral("OPEN"));
    // Two insertions: each Append puts its row into the model at once, before any Post.
    QCOMPARE(inserted.count(), 2);

    // Cancelling the pending append removes its row; the record before it is current again.
    QSignalSpy removed(table.get(), &QAbstractItemModel::rowsRemoved);
    table->FieldByName(QStringLiteral("Status")).SetAsString(QStringLiteral("VOID"));
    // "VOID" is never posted.
    table->Cancel();
    QVERIFY(!table->Editing());
    QCOMPARE(table->RecordCount(), 1);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(table->CurrentRow(), 0);
    QCOMPARE(Text(*table, "Status"), QStringLiteral("OPEN"));

    // Closing drops a pending append like any other row; the table reopens empty.
    table->Append();
    // Closing while the append is pending drops it, so the reopened table has 0 records.
    table->Close();
    table->Open();
    QCOMPARE(table->RecordCount(), 0);
    QVERIFY(table->Eof());
}

void TestExMemTable::moveAndCancelEndAnEdit() {
    auto table = MakeTable();
    table->Open();
    AppendRow(*table,
              {false, QStringLiteral("1"), QStringLiteral("OPEN"), QStringLiteral("1"), QString()});
    AppendRow(*table,
              {false, QStringLiteral("2"), QStringLiteral("OPEN"), QStringLiteral("2"), QString()});
    // Counts the model's cell-change signals.
    QSignalSpy changed(table.get(), &QAbstractItemModel::dataChanged);

    // Moving posts; other rows read their stored values meanwhile.
    table->First();
    QVERIFY(table->Edit());
    table->FieldByName(QStringLiteral("NVB")).SetAsString(QStringLiteral("01MAR"));
    // TextAt on the record being edited already shows the pending "01MAR".
    QCOMPARE(table->TextAt(0, QStringLiteral("NVB")), QStringLiteral("01MAR"));
    QCOMPARE(changed.count(), 1); // each write repaints its cell
    // Next posts the edit, so afterwards nothing is being edited and row 0 keeps "01MAR".
    table->Next();
    QVERIFY(!table->Editing());
    QCOMPARE(table->TextAt(0, QStringLiteral("NVB")), QStringLiteral("01MAR"));

    // Cancel restores the record as it was.
    QVERIFY(table->Edit());
    table->FieldByName(QStringLiteral("NVB")).SetAsString(QStringLiteral("09SEP"));
    // Cancel returns row 1 to its empty NVB.
    table->Cancel();
    QCOMPARE(Text(*table, "NVB"), QString());
    table->First();
    // Row 0 keeps the value posted by the earlier move.
    QCOMPARE(Text(*table, "NVB"), QStringLiteral("01MAR"));

    // Edit on an empty table appends.
    table->Close();
    table->Open();
    // On an empty table Edit creates a record and returns true, so the count becomes 1.
    QVERIFY(table->Edit());
    QCOMPARE(table->RecordCount(), 1);
}

void TestExMemTable::navigationAndEof() {
    auto table = MakeTable();
    table->Open();
    QSignalSpy scrolled(table.get(), &TExMemTable::AfterScroll);
    // First on an empty table lands at Eof and emits no AfterScroll.
    table->First();
    QVERIFY(table->Eof());
    QCOMPARE(scrolled.count(), 0);

    for (const char* number : {"1", "2", "3"})
        AppendRow(*table, {false, QString::fromLatin1(number), QStringLiteral("OPEN"),
                           QString::fromLatin1(number), QString()});
    QCOMPARE(scrolled.count(), 3); // each append lands on its record

    QStringList seen;
    scrolled.clear();
    // This is the usual walk: First, read until Eof, then Next.
    for (table->First(); !table->Eof(); table->Next())
        seen << Text(*table, "SegmentNumber");
    QCOMPARE(seen, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    QCOMPARE(scrolled.count(), 3); // the Next past the end moves nowhere
    // The cursor stays on the last row, 2, while Eof is set.
    QCOMPARE(table->CurrentRow(), 2);
    QCOMPARE(Text(*table, "SegmentNumber"), QStringLiteral("3"));

    table->MoveTo(1);
    // MoveTo clears Eof.
    QVERIFY(!table->Eof());
    QCOMPARE(Text(*table, "SegmentNumber"), QStringLiteral("2"));
    // Rows run from 0 to 2, so 3 is out of range, and the message names it.
    QCOMPARE(ErrorOf([&] { table->MoveTo(3); }),
             QStringLiteral("tbSegment: Record 3 out of range"));
}

void TestExMemTable::fieldRoundTrips_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<TableCall>("write");
    QTest::addColumn<QString>("asString");
    QTest::addColumn<QString>("asBoolean"); // "error" when the read raises
    QTest::addColumn<QString>("asInteger");
    QTest::addColumn<bool>("isNull");

    const auto setText = [](const QString& field, const QString& text) {
        return TableCall([=](TExMemTable& t) { t.FieldByName(field).SetAsString(text); });
    };
    const auto setBool = [](const QString& field, bool value) {
        return TableCall([=](TExMemTable& t) { t.FieldByName(field).SetAsBoolean(value); });
    };
    const auto setInt = [](const QString& field, int value) {
        return TableCall([=](TExMemTable& t) { t.FieldByName(field).SetAsInteger(value); });
    };
    const QString status = QStringLiteral("Status");
    const QString nvb = QStringLiteral("NVB");
    const QString segment = QStringLiteral("SegmentNumber");
    const QString coupon = QStringLiteral("Coupon");
    const QString isSel = QStringLiteral("isSel");
    const QString count = QStringLiteral("Count");
    const QString t = QStringLiteral("true");
    const QString f = QStringLiteral("false");
    const QString error = QStringLiteral("error");

    QTest::newRow("text") << status << setText(status, QStringLiteral("OPEN"))
                          << QStringLiteral("OPEN") << error << error << false;
    // NVB holds 7 characters, so "01JAN26X" loses its last one.
    QTest::newRow("text cut to max length") << nvb << setText(nvb, QStringLiteral("01JAN26X"))
                                            << QStringLiteral("01JAN26") << error << error << false;
    // Text "3" reads as the integer 3 but not as a Boolean, whereas "0" reads as false.
    QTest::newRow("digit text") << segment << setText(segment, QStringLiteral("3"))
                                << QStringLiteral("3") << error << QStringLiteral("3") << false;
    QTest::newRow("zero text") << segment << setText(segment, QStringLiteral("0"))
                               << QStringLiteral("0") << f << QStringLiteral("0") << false;
    // Empty text leaves the field null, which reads as false and as 0.
    QTest::newRow("empty text is null")
        << status << setText(status, QString()) << QString() << f << QStringLiteral("0") << true;
    // A Boolean prints as "True" or "False" and reads as 1 or 0.
    QTest::newRow("Boolean true") << isSel << setBool(isSel, true) << QStringLiteral("True") << t
                                  << QStringLiteral("1") << false;
    QTest::newRow("Boolean false") << isSel << setBool(isSel, false) << QStringLiteral("False") << f
                                   << QStringLiteral("0") << false;
    // Text "true" written into a Boolean field stores True.
    QTest::newRow("Boolean from text")
        << isSel << setText(isSel, QStringLiteral("true")) << QStringLiteral("True") << t
        << QStringLiteral("1") << false;
    QTest::newRow("Boolean from empty text")
        << isSel << setText(isSel, QString()) << QString() << f << QStringLiteral("0") << true;
    // True written into a text field stores "T", which reads back as true but not as an integer.
    QTest::newRow("Boolean into text field")
        << coupon << setBool(coupon, true) << QStringLiteral("T") << t << error << false;
    // A non-zero integer reads as true.
    QTest::newRow("integer") << count << setInt(count, -12) << QStringLiteral("-12") << t
                             << QStringLiteral("-12") << false;
    // Blanks around the digits are dropped, so " 42 " stores 42.
    QTest::newRow("integer from text")
        << count << setText(count, QStringLiteral(" 42 ")) << QStringLiteral("42") << t
        << QStringLiteral("42") << false;
    // An integer written into a text field stores its digits, which read back as an integer but
    // not as a Boolean.
    QTest::newRow("integer into text field") << coupon << setInt(coupon, 4) << QStringLiteral("4")
                                             << error << QStringLiteral("4") << false;
}

void TestExMemTable::fieldRoundTrips() {
    QFETCH(QString, field);
    QFETCH(TableCall, write);
    QFETCH(QString, asString);
    QFETCH(QString, asBoolean);
    QFETCH(QString, asInteger);
    QFETCH(bool, isNull);

    auto table = MakeTable();
    table->Open();
    AppendRow(*table, {true, QStringLiteral("9"), QStringLiteral("ARPT"), QStringLiteral("1"),
                       QStringLiteral("01JAN")});
    table->Append(); // a row with nothing written
    // Moving to the first record posts the pending append, so the unwritten row stays as row 1.
    table->First();
    QVERIFY(table->Edit());
    write(*table);
    table->Next(); // posts
    table->First();

    // Reads the value after the post, from the stored record.
    const TExField value = table->FieldByName(field);
    QCOMPARE(value.AsString(), asString);
    // These stay "error" when the read raises, because ErrorOf swallows the DataSetError before
    // the assignment runs.
    QString boolean = QStringLiteral("error");
    QString integer = QStringLiteral("error");
    ErrorOf(
        [&] { boolean = value.AsBoolean() ? QStringLiteral("true") : QStringLiteral("false"); });
    ErrorOf([&] { integer = QString::number(value.AsInteger()); });
    QCOMPARE(boolean, asBoolean);
    QCOMPARE(integer, asInteger);
    QCOMPARE(value.IsNull(), isNull);
    QCOMPARE(table->TextAt(0, field), asString);
    QCOMPARE(table->TextAt(1, field), QString()); // the other row is untouched
}

void TestExMemTable::badWritesRaise_data() {
    QTest::addColumn<TableCall>("call");
    QTest::addColumn<QString>("message");

    QTest::newRow("word into Boolean") << TableCall([](TExMemTable& t) {
        t.FieldByName(QStringLiteral("isSel")).SetAsString(QStringLiteral("maybe"));
    }) << QStringLiteral("tbSegment: 'maybe' is not a valid boolean value for field 'isSel'");
    QTest::newRow("word into integer") << TableCall([](TExMemTable& t) {
        t.FieldByName(QStringLiteral("Count")).SetAsString(QStringLiteral("4x"));
    }) << QStringLiteral("tbSegment: '4x' is not a valid integer value for field 'Count'");
    QTest::newRow("calculated field") << TableCall([](TExMemTable& t) {
        t.FieldByName(QStringLiteral("NVB_O")).SetAsString(QStringLiteral("x"));
    }) << QStringLiteral("tbSegment: Field 'NVB_O' cannot be modified");
    // Declaring a field after Open raises.
    QTest::newRow("field declared on an open table")
        << TableCall([](TExMemTable& t) { t.AddBooleanField(QStringLiteral("Late")); })
        << QStringLiteral("tbSegment: Cannot perform this operation on an open dataset");
}

void TestExMemTable::badWritesRaise() {
    QFETCH(TableCall, call);
    QFETCH(QString, message);

    auto table = MakeTable();
    table->Open();
    AppendRow(*table,
              {false, QStringLiteral("1"), QStringLiteral("OPEN"), QStringLiteral("1"), QString()});
    QVERIFY(table->Edit());
    QCOMPARE(ErrorOf([&] { call(*table); }), message);
    // The Post after the failed write stores the record unchanged: Status "OPEN" and isSel False.
    table->Post();
    QCOMPARE(Text(*table, "Status"), QStringLiteral("OPEN"));
    QCOMPARE(Text(*table, "isSel"), QStringLiteral("False"));
}

void TestExMemTable::modelShowsFieldsAndFlags() {
    auto table = MakeTable();
    // Before Open the model has no rows but one column per declared field, which is 8.
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(table->columnCount(), 8);
    table->Open();
    AppendRow(*table, {true, QStringLiteral("1"), QStringLiteral("OPEN"), QStringLiteral("1"),
                       QStringLiteral("01JAN")});
    QCOMPARE(table->rowCount(), 1);

    const QModelIndex isSel = table->index(0, table->FindFieldIndex(QStringLiteral("isSel")));
    const QModelIndex nvb = table->index(0, table->FindFieldIndex(QStringLiteral("NVB")));
    const QModelIndex calculated = table->index(0, table->FindFieldIndex(QStringLiteral("NVB_O")));
    // A Boolean cell gives its value as a check state, with no display text.
    QCOMPARE(isSel.data(Qt::CheckStateRole), QVariant(Qt::Checked));
    QCOMPARE(isSel.data(Qt::DisplayRole), QVariant()); // a check box, no "True" beside it
    QCOMPARE(nvb.data(Qt::DisplayRole), QVariant(QStringLiteral("01JAN")));
    QCOMPARE(nvb.data(Qt::CheckStateRole), QVariant());
    // MaxLengthRole gives the declared length, 7 for NVB.
    QCOMPARE(nvb.data(TExMemTable::MaxLengthRole), QVariant(7));
    QCOMPARE(table->headerData(nvb.column(), Qt::Horizontal), QVariant(QStringLiteral("NVB")));

    // Boolean cells are ticked rather than typed, and text cells are typed.
    QVERIFY(table->flags(isSel) & Qt::ItemIsUserCheckable);
    QVERIFY(!(table->flags(isSel) & Qt::ItemIsEditable));
    QVERIFY(table->flags(nvb) & Qt::ItemIsEditable);
    // NVB_O is neither editable nor checkable.
    QVERIFY(!(table->flags(calculated) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)));

    // A pending edit shows in the model before it is posted.
    QVERIFY(table->Edit());
    // Unticking during a pending edit shows in the model at once.
    table->FieldByName(QStringLiteral("isSel")).SetAsBoolean(false);
    QCOMPARE(isSel.data(Qt::CheckStateRole), QVariant(Qt::Unchecked));
}

void TestExMemTable::modelEditsGoThroughBeforeEdit() {
    auto table = MakeTable();
    table->IndexFieldNames = QStringLiteral("SegmentNumber");
    table->Open();
    AppendRow(*table,
              {false, QStringLiteral("1"), QStringLiteral("OPEN"), QStringLiteral("1"), QString()});
    AppendRow(*table, {false, QStringLiteral("__827__"), QString(), QString(), QString()});
    AppendRow(*table,
              {false, QStringLiteral("2"), QStringLiteral("OPEN"), QStringLiteral("2"), QString()});
    table->SetBeforeEdit(
        [&] { return !Text(*table, "SegmentNumber").startsWith(QStringLiteral("__")); });
    const int isSel = table->FindFieldIndex(QStringLiteral("isSel"));
    const int nvb = table->FindFieldIndex(QStringLiteral("NVB"));
    QSignalSpy scrolled(table.get(), &TExMemTable::AfterScroll);

    // The marker row refuses both a tick and a typed value.
    QVERIFY(!table->setData(table->index(1, isSel), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(!table->setData(table->index(1, nvb), QStringLiteral("01FEB"), Qt::EditRole));
    QCOMPARE(table->TextAt(1, QStringLiteral("isSel")), QStringLiteral("False"));
    QCOMPARE(table->TextAt(1, QStringLiteral("NVB")), QString());
    QCOMPARE(table->OldIndexValue(), QString());

    // Another row takes them: moved to, edited (capturing), posted.
    QVERIFY(table->setData(table->index(0, isSel), Qt::Checked, Qt::CheckStateRole));
    // The typed value is cut to NVB's 7 characters, giving "01FEB26".
    QVERIFY(table->setData(table->index(0, nvb), QStringLiteral("01FEB26X"), Qt::EditRole));
    QVERIFY(!table->Editing());
    QCOMPARE(table->CurrentRow(), 0);
    QVERIFY(scrolled.count() > 0);
    QCOMPARE(table->TextAt(0, QStringLiteral("isSel")), QStringLiteral("True"));
    QCOMPARE(table->TextAt(0, QStringLiteral("NVB")), QStringLiteral("01FEB26"));
    QCOMPARE(table->OldIndexValue(), QStringLiteral("1"));

    // Text into a Boolean cell, or a tick into a text cell, is not an edit.
    QVERIFY(!table->setData(table->index(2, isSel), QStringLiteral("True"), Qt::EditRole));
    QVERIFY(!table->setData(table->index(2, nvb), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(table->TextAt(2, QStringLiteral("isSel")), QStringLiteral("False"));
}

QTEST_GUILESS_MAIN(TestExMemTable)
#include "tst_ExMemTable.moc"
