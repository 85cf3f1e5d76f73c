/*
 * Checks CopyColumnDown on a four-row TExMemTable. When ticked, it writes the first row's NVB into
 * the later rows that the predicate does not mark. When unticked, it gives each row back the value
 * its NVB_O column holds. A row whose edit BeforeEdit refuses keeps its current value in both
 * modes. Wherever the cursor starts, the call ends on row 0 with no edit pending, and an unknown
 * field name raises DataSetError while every NVB value stays as it was.
 */
#include "gui/ColumnCopyDown.h"
#include "gui/ExMemTable.h"

#include <QTest>

#include <memory>

namespace {

// A segment table of four rows: a date column with the values each row had at first ("_O"), and
// a conjunction marker ("--") in the third row, which the copy-down leaves alone.
std::unique_ptr<TExMemTable> MakeTable() {
    // The fields are declared before Open, because an open table refuses new fields.
    auto table = std::make_unique<TExMemTable>();
    table->AddStringField(QStringLiteral("Seg"), 2);
    table->AddStringField(QStringLiteral("NVB"), 7);
    table->AddStringField(QStringLiteral("NVB_O"), 7);
    table->Open();
    // Each row holds Seg, NVB and NVB_O. The second row's NVB is empty and the fourth's differs
    // from its NVB_O, so each mode changes a value the checks can see.
    const char* rows[][3] = {
        {"1", "01JAN", "01JAN"}, {"2", "", "05FEB"}, {"--", "", ""}, {"3", "20MAR", "09MAR"}};
    for (const auto& row : rows) {
        table->Append();
        table->FieldByName(QStringLiteral("Seg")).SetAsString(QLatin1String(row[0]));
        table->FieldByName(QStringLiteral("NVB")).SetAsString(QLatin1String(row[1]));
        table->FieldByName(QStringLiteral("NVB_O")).SetAsString(QLatin1String(row[2]));
        table->Post();
    }
    return table;
}

QStringList Texts(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromLatin1(text));
    return list;
}

// Collects one field's text for rows 0 to RecordCount() - 1, in row order.
QStringList Column(TExMemTable& table, const QString& field) {
    QStringList values;
    for (int row = 0; row < table.RecordCount(); ++row)
        values.append(table.TextAt(row, field));
    return values;
}

} // namespace

class TestColumnCopyDown : public QObject {
    Q_OBJECT

  private slots:
    void copiesOrRestores_data();
    void copiesOrRestores();
    void unknownFieldRaises();
};

void TestColumnCopyDown::copiesOrRestores_data() {
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<int>("refusedRow"); // whose edit BeforeEdit refuses; -1 for none
    QTest::addColumn<QStringList>("nvb");

    QTest::newRow("ticked: the first row's value down, the marker left")
        << true << -1 << Texts({"01JAN", "01JAN", "", "01JAN"});
    QTest::newRow("unticked: each row's own value back")
        << false << -1 << Texts({"01JAN", "05FEB", "", "09MAR"});
    QTest::newRow("ticked, a row refused by BeforeEdit")
        << true << 3 << Texts({"01JAN", "01JAN", "", "20MAR"});
    QTest::newRow("unticked, a row refused by BeforeEdit")
        << false << 1 << Texts({"01JAN", "", "", "09MAR"});
}

void TestColumnCopyDown::copiesOrRestores() {
    QFETCH(bool, ticked);
    QFETCH(int, refusedRow);
    QFETCH(QStringList, nvb);
    const auto table = MakeTable();
    // Refuses the edit only while the cursor is on refusedRow. The value -1 matches no row, so
    // every edit goes through.
    table->SetBeforeEdit([&] { return table->CurrentRow() != refusedRow; });
    // Starting on row 2 shows that the call itself brings the cursor back to row 0.
    table->MoveTo(2);
    // The predicate reads Seg from the current record, so it judges whichever row the call is on
    // at that moment.
    CopyColumnDown(*table, QStringLiteral("NVB"), ticked, [&] {
        return table->FieldByName(QStringLiteral("Seg")).AsString() == QLatin1String("--");
    });
    QCOMPARE(Column(*table, QStringLiteral("NVB")), nvb);
    // The kept values and the other columns are untouched.
    QCOMPARE(Column(*table, QStringLiteral("NVB_O")), Texts({"01JAN", "05FEB", "", "09MAR"}));
    QCOMPARE(Column(*table, QStringLiteral("Seg")), Texts({"1", "2", "--", "3"}));
    QCOMPARE(table->CurrentRow(), 0);
    QVERIFY(!table->Editing());
}

void TestColumnCopyDown::unknownFieldRaises() {
    const auto table = MakeTable();
    // "NVA" names no field, so the call raises, and the check after it shows no row's NVB was
    // changed.
    QVERIFY_THROWS_EXCEPTION(
        DataSetError, CopyColumnDown(*table, QStringLiteral("NVA"), true, [] { return false; }));
    QCOMPARE(Column(*table, QStringLiteral("NVB")), Texts({"01JAN", "", "", "20MAR"}));
}

QTEST_GUILESS_MAIN(TestColumnCopyDown)
#include "tst_ColumnCopyDown.moc"
