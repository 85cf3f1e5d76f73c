/*
 * Tests the grid, memory table and combo box controls from ExStdCtrls.h with QtTest. A CouponGrid
 * fixture fills a four-row memory table and binds a TExDBGrid to it in a window of its own. The
 * table's before-edit rule refuses any row whose SegmentNumber starts with "__". Each test builds
 * a fresh fixture, and tests that send keys or grab pixels first call ShowAt, which needs an
 * active window with the focus on the grid. The combo tests use a TExComboBox either alone or in a
 * dialog with a default button, to see where Enter and the arrow keys lead.
 */
#include "gui/ExStdCtrls.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTest>

#include <memory>

namespace {

// The colour the cell-colour callback gives to rows that cannot be revalidated; it is compared
// exactly against both the model's BackgroundRole brush and grabbed pixels.
const QColor kGrey(0xEF, 0xEF, 0xEF);

// One seed row: only SegmentNumber and Status are filled, so every other string field starts
// empty, which the editing tests rely on.
struct Coupon {
    QString segmentNumber;
    QString status;
};

// The revalidation dialog's coupon table and grid: an OPEN row, a marker row, a VOID row and an
// ARPT row, in a window of their own.
struct CouponGrid {
    // Declared before window because members are destroyed in reverse order, so the grid goes
    // while its data set still exists.
    TExMemTable table; // outlives the window and its grid
    QWidget window;
    // Parented to the window, which deletes it; the initialiser runs after window is built because
    // of member order.
    TExDBGrid* grid = new TExDBGrid(&window);

    // Fields must be added before Open. The lengths of NVB and NVA (7) cap what their cell editors
    // accept, as the editing tests show.
    CouponGrid() {
        table.setObjectName(QStringLiteral("tbSegment"));
        table.AddBooleanField(QStringLiteral("isSel"));
        table.AddStringField(QStringLiteral("SegmentNumber"), 10);
        table.AddStringField(QStringLiteral("Status"), 20);
        table.AddStringField(QStringLiteral("Flight"), 100);
        table.AddStringField(QStringLiteral("Coupon"), 10);
        table.AddStringField(QStringLiteral("NVB"), 7);
        table.AddStringField(QStringLiteral("NVA"), 7);
        table.AddStringField(QStringLiteral("NVB_O"), 7, true);
        table.AddStringField(QStringLiteral("NVA_O"), 7);
        table.AddStringField(QStringLiteral("ST"), 2);
        // Reads the table's current record, so the marker row "__827__" (row 1) refuses edits only
        // because the table's cursor follows the grid.
        table.SetBeforeEdit([this] {
            return !table.FieldByName(QStringLiteral("SegmentNumber"))
                        .AsString()
                        .startsWith(QStringLiteral("__"));
        });
        grid->SetDataSet(&table);
        // NVB_O, NVA_O and ST are not listed, and gridColumns expects them hidden. An empty title
        // falls back to the field name. Columns given a fourth value true are expected to be
        // read-only, as gridColumns checks for Status and Flight.
        grid->SetColumns({
            {QStringLiteral("isSel"), QStringLiteral(" "), 25},
            {QStringLiteral("SegmentNumber"), QStringLiteral("Segment No"), 90},
            {QStringLiteral("Status"), QString(), 60, true},
            {QStringLiteral("Flight"), QString(), 240, true},
            {QStringLiteral("Coupon"), QString(), 60, true},
            {QStringLiteral("NVB"), QString(), 62},
            {QStringLiteral("NVA"), QString(), 62},
        });
        // The table must be open before Append.
        table.Open();
        const Coupon rows[] = {{QStringLiteral("1"), QStringLiteral("OPEN")},
                               {QStringLiteral("__827__"), QString()},
                               {QStringLiteral("2"), QStringLiteral("VOID")},
                               {QStringLiteral("3"), QStringLiteral("ARPT")}};
        // Only the last record gets an explicit Post; the tests still count four records, so each
        // Append completes the record before it.
        for (const Coupon& row : rows) {
            table.Append();
            table.FieldByName(QStringLiteral("isSel")).SetAsBoolean(false);
            table.FieldByName(QStringLiteral("SegmentNumber")).SetAsString(row.segmentNumber);
            table.FieldByName(QStringLiteral("Status")).SetAsString(row.status);
        }
        table.Post();
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(grid);
        // Wide enough for the 599 pixels of column widths plus the row header, so every sampled
        // cell lies inside the viewport.
        window.resize(800, 300);
    }

    // Grid columns match table field indices one to one, hidden fields included, which is why a
    // field name alone locates a model column.
    int Column(const char* field) const { return table.FindFieldIndex(QString::fromLatin1(field)); }
    QModelIndex Cell(int row, const char* field) const {
        return grid->model()->index(row, Column(field));
    }
    // Shows the window, gives the grid the focus and makes the cell current.
    bool ShowAt(int row, const char* field) {
        window.show();
        QApplication::setActiveWindow(&window);
        // Returns false instead of failing here so that each caller can wrap the call in QVERIFY.
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        grid->setFocus();
        grid->setCurrentIndex(Cell(row, field));
        // Key clicks are sent to the grid, so without focus the keyboard tests would exercise
        // nothing.
        return grid->hasFocus();
    }
    // Samples three pixels in from the cell's right edge at mid-height, away from left-aligned
    // text and the grid lines. visualRect and the viewport grab share viewport coordinates.
    QColor PixelIn(int row, const char* field) {
        const QRect rect = grid->visualRect(Cell(row, field));
        const QImage image = grid->viewport()->grab().toImage();
        return image.pixelColor(rect.right() - 3, rect.center().y());
    }
};

} // namespace

// Each private slot is one test; a slot named with _data supplies the rows its namesake runs once
// per row.
class TestExStdCtrls : public QObject {
    Q_OBJECT

  private slots:
    void gridColumns_data();
    void gridColumns();
    void gridReadOnly();
    void cellColourReachesView();
    void gridEditsGoThroughBeforeEdit();
    void enterMovesToNextCell_data();
    void enterMovesToNextCell();
    void gridAndTableFollowEachOther();
    void upperCaseColumnTakesCapitals_data();
    void upperCaseColumnTakesCapitals();
    void cellEditorKeepsTheCellWhole();
    void rowNumbersShowInFull_data();
    void rowNumbersShowInFull();
    void comboValue_data();
    void comboValue();
    void comboItemValuesList();
    void comboKeys_data();
    void comboKeys();
};

// A position of -1 means the column is hidden, and its width is then not checked. NVB_O, added
// with a third argument true, is expected to be non-editable; ST, added without it, is expected to
// be editable, though both are hidden.
void TestExStdCtrls::gridColumns_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("position"); // -1: hidden
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("editable");

    // isSel is expected to be non-editable because a boolean cell is ticked through the checkable
    // flag instead, as gridReadOnly shows.
    QTest::newRow("isSel") << QStringLiteral("isSel") << 0 << QStringLiteral(" ") << 25 << false;
    QTest::newRow("SegmentNumber")
        << QStringLiteral("SegmentNumber") << 1 << QStringLiteral("Segment No") << 90 << true;
    QTest::newRow("Status") << QStringLiteral("Status") << 2 << QStringLiteral("Status") << 60
                            << false;
    QTest::newRow("Flight") << QStringLiteral("Flight") << 3 << QStringLiteral("Flight") << 240
                            << false;
    // Coupon takes visual position 4, so NVB is at 5 and NVA at 6.
    QTest::newRow("NVB") << QStringLiteral("NVB") << 5 << QStringLiteral("NVB") << 62 << true;
    QTest::newRow("NVA") << QStringLiteral("NVA") << 6 << QStringLiteral("NVA") << 62 << true;
    QTest::newRow("NVB_O") << QStringLiteral("NVB_O") << -1 << QStringLiteral("NVB_O") << 0
                           << false;
    QTest::newRow("ST") << QStringLiteral("ST") << -1 << QStringLiteral("ST") << 0 << true;
}

void TestExStdCtrls::gridColumns() {
    QFETCH(QString, field);
    QFETCH(int, position);
    QFETCH(QString, title);
    QFETCH(int, width);
    QFETCH(bool, editable);

    // Closing and reopening, then appending and posting one record, guarantees a row 0 whose flags
    // can be asked.
    CouponGrid f;
    // Closing and opening again resets the model; the columns must survive it.
    f.table.Close();
    f.table.Open();
    f.table.Append();
    f.table.Post();

    const int column = f.table.FindFieldIndex(field);
    QHeaderView* header = f.grid->horizontalHeader();
    // Hidden exactly when the data gives a negative position.
    QCOMPARE(f.grid->isColumnHidden(column), position < 0);
    if (position >= 0) {
        // visualIndex checks the order the header shows, which can differ from the model column.
        QCOMPARE(header->visualIndex(column), position);
        QCOMPARE(f.grid->columnWidth(column), width);
    }
    QCOMPARE(f.grid->model()->headerData(column, Qt::Horizontal).toString(), title);
    const Qt::ItemFlags flags = f.grid->model()->flags(f.grid->model()->index(0, column));
    QCOMPARE(bool(flags & Qt::ItemIsEditable), editable);
}

// SetReadOnly on the whole grid takes away both the checkable and editable flags.
// SetColumnReadOnly affects only the column it names. The grid is made writable again first so the
// whole-grid flag cannot mask the per-column result.
void TestExStdCtrls::gridReadOnly() {
    CouponGrid f;
    const QModelIndex isSel = f.Cell(0, "isSel");
    const QModelIndex nvb = f.Cell(0, "NVB");
    QVERIFY(f.grid->model()->flags(isSel) & Qt::ItemIsUserCheckable);

    f.grid->SetReadOnly(true);
    QVERIFY(!(f.grid->model()->flags(isSel) & Qt::ItemIsUserCheckable));
    QVERIFY(!(f.grid->model()->flags(nvb) & Qt::ItemIsEditable));
    f.grid->SetReadOnly(false);
    f.grid->SetColumnReadOnly(0, true);
    QVERIFY(!(f.grid->model()->flags(isSel) & Qt::ItemIsUserCheckable));
    QVERIFY(f.grid->model()->flags(nvb) & Qt::ItemIsEditable);
}

// The callback gets a row and a field name and returns an invalid QColor for no colour. Rows trace
// as: 0 OPEN gives none, 1 with empty status gives grey, 2 VOID gives grey, 3 ARPT gives none.
void TestExStdCtrls::cellColourReachesView() {
    CouponGrid f;
    QStringList asked;
    f.grid->SetCellColour([&](int row, const QString& field) {
        asked << field;
        const QString status = f.table.TextAt(row, QStringLiteral("Status"));
        const bool revalidatable =
            !status.isEmpty() && QStringLiteral("OPEN,ARPT").contains(status);
        return revalidatable ? QColor() : kGrey;
    });

    const QAbstractItemModel* model = f.grid->model();
    const bool grey[] = {false, true, true, false};
    for (int row = 0; row < 4; ++row) {
        const QVariant background = model->data(f.Cell(row, "Flight"), Qt::BackgroundRole);
        // No colour must mean no BackgroundRole value at all, not an empty brush.
        QCOMPARE(background.isValid(), grey[row]);
        if (grey[row])
            QCOMPARE(qvariant_cast<QBrush>(background).color(), kGrey);
    }
    // Proves the callback was asked with the field name and not only the row.
    QVERIFY(asked.contains(QStringLiteral("Flight")));

    // Painted: an unselected grey row shows the colour, the selected cell does not. A see-through
    // selection colour shows what the cell itself is painted with (and the current cell, framed
    // by the style, lies elsewhere).
    QPalette palette = f.grid->palette();
    palette.setColor(QPalette::Highlight, Qt::transparent);
    f.grid->setPalette(palette);
    // The current cell goes to row 3 NVA so its focus frame lies away from every sampled pixel.
    QVERIFY(f.ShowAt(3, "NVA"));
    f.grid->selectionModel()->select(f.Cell(2, "Flight"), QItemSelectionModel::ClearAndSelect);
    const QColor base = palette.color(QPalette::Base);
    // Row 2 Status is grey and unselected, so the colour shows; row 0 Status has no colour and
    // shows the palette base; row 2 Flight is selected, and its cell colour gives way to the now
    // transparent highlight.
    QCOMPARE(f.PixelIn(2, "Status"), kGrey);
    QCOMPARE(f.PixelIn(0, "Status"), base);
    QCOMPARE(f.PixelIn(2, "Flight"), base);
}

void TestExStdCtrls::gridEditsGoThroughBeforeEdit() {
    CouponGrid f;
    QVERIFY(f.ShowAt(1, "isSel"));

    // Space ticks a check box cell; the marker row refuses it.
    QTest::keyClick(f.grid, Qt::Key_Space);
    QCOMPARE(f.table.TextAt(1, QStringLiteral("isSel")), QStringLiteral("False"));
    f.grid->setCurrentIndex(f.Cell(0, "isSel"));
    QTest::keyClick(f.grid, Qt::Key_Space);
    QCOMPARE(f.table.TextAt(0, QStringLiteral("isSel")), QStringLiteral("True"));
    // A tick is posted at once and leaves no record in edit.
    QVERIFY(!f.table.Editing());

    // Typing opens the editor; Enter posts (at most the field's length) and moves on.
    f.grid->setCurrentIndex(f.Cell(0, "NVB"));
    // The key that opens the editor is also its first character, so the text becomes "0" plus the
    // typed "1MAR26XYZ", cut to NVB's 7 characters.
    QTest::keyClick(f.grid, Qt::Key_0); // opens the editor with this key
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1MAR26XYZ"));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor && f.grid->isAncestorOf(editor));
    QCOMPARE(editor->text(), QStringLiteral("01MAR26")); // the field holds 7
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits Enter through the event queue
    // Enter both posted the record and moved the current cell one column right, to NVA.
    QCOMPARE(f.table.TextAt(0, QStringLiteral("NVB")), QStringLiteral("01MAR26"));
    QVERIFY(!f.table.Editing());
    QCOMPARE(f.grid->currentIndex(), f.Cell(0, "NVA"));

    // The same on the marker row commits nothing.
    f.grid->setCurrentIndex(f.Cell(1, "NVB"));
    QTest::keyClick(f.grid, Qt::Key_0);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1MAR26"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(f.table.TextAt(1, QStringLiteral("NVB")), QString());
    QCOMPARE(f.table.TextAt(1, QStringLiteral("SegmentNumber")), QStringLiteral("__827__"));
}

// Enter on a cell with no editor open moves right. Read-only columns count as cells. After NVA,
// the last visible column, it moves to isSel on the next row, skipping the hidden fields. On the
// last cell it stays put, adding no record.
void TestExStdCtrls::enterMovesToNextCell_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("nextRow");
    QTest::addColumn<QString>("nextField");

    QTest::newRow("next column") << 0 << QStringLiteral("SegmentNumber") << 0
                                 << QStringLiteral("Status");
    QTest::newRow("read-only columns are cells too")
        << 2 << QStringLiteral("Flight") << 2 << QStringLiteral("Coupon");
    QTest::newRow("last column to the next row")
        << 1 << QStringLiteral("NVA") << 2 << QStringLiteral("isSel");
    QTest::newRow("last cell stays") << 3 << QStringLiteral("NVA") << 3 << QStringLiteral("NVA");
}

void TestExStdCtrls::enterMovesToNextCell() {
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(int, nextRow);
    QFETCH(QString, nextField);

    CouponGrid f;
    // The temporary QByteArray lives until the end of the full expression, so constData stays
    // valid for the call.
    QVERIFY(f.ShowAt(row, field.toLatin1().constData()));
    QTest::keyClick(f.grid, Qt::Key_Return);
    QCOMPARE(f.grid->currentIndex(), f.Cell(nextRow, nextField.toLatin1().constData()));
    QCOMPARE(QApplication::focusWidget(), f.grid); // no editor opened
    // Enter on the last cell must not append a record.
    QCOMPARE(f.table.RecordCount(), 4);
}

void TestExStdCtrls::gridAndTableFollowEachOther() {
    CouponGrid f;
    QVERIFY(f.ShowAt(0, "NVB"));
    QCOMPARE(f.table.CurrentRow(), 0);

    // The table's moves carry the grid along, in the same column.
    f.table.MoveTo(2);
    QCOMPARE(f.grid->currentIndex(), f.Cell(2, "NVB"));

    // The agent's moves carry the table along and run AfterScroll.
    QSignalSpy scrolled(&f.table, &TExMemTable::AfterScroll);
    QTest::keyClick(f.grid, Qt::Key_Down);
    QCOMPARE(f.table.CurrentRow(), 3);
    QCOMPARE(scrolled.count(), 1);

    // A move the view makes by itself does not: a record still being filled stays pending.
    f.table.Append();
    f.grid->clearFocus();
    f.grid->setCurrentIndex(f.Cell(0, "NVB"));
    QVERIFY(f.table.Editing());
    QCOMPARE(f.table.CurrentRow(), 4);
}

// A column marked UpperCase gets capitals from its editor, typed or pasted; the others keep
// what the agent typed.
void TestExStdCtrls::upperCaseColumnTakesCapitals_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("upperCase");
    QTest::addColumn<QString>("kept");
    // The "1" key that opens the editor plus the typed "2jan" give "12jan", or "12JAN" on the
    // upper-case column.
    QTest::newRow("upper-case column") << QStringLiteral("NVB") << true << QStringLiteral("12JAN");
    QTest::newRow("other column") << QStringLiteral("NVA") << false << QStringLiteral("12jan");
}

void TestExStdCtrls::upperCaseColumnTakesCapitals() {
    QFETCH(QString, field);
    QFETCH(bool, upperCase);
    QFETCH(QString, kept);

    CouponGrid f;
    // Columns() is edited as a list and set back whole with SetColumns; only NVB gets UpperCase.
    QList<TExGridColumn> columns = f.grid->Columns();
    for (TExGridColumn& column : columns)
        column.UpperCase = column.FieldName == QLatin1String("NVB");
    f.grid->SetColumns(columns);
    QCOMPARE(f.grid->ColumnOfField(field)->UpperCase, upperCase);

    const QByteArray name = field.toLatin1();
    QVERIFY(f.ShowAt(0, name.constData()));
    QTest::keyClick(f.grid, Qt::Key_1); // opens the editor with this key
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor && f.grid->isAncestorOf(editor));
    QTest::keyClicks(editor, QStringLiteral("2jan"));
    QCOMPARE(editor->text(), kept);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits Enter through the event queue
    QCOMPARE(f.table.TextAt(0, field), kept);

    // A pasted date too; the field's length still holds.
    f.grid->setCurrentIndex(f.Cell(3, name.constData()));
    f.grid->edit(f.Cell(3, name.constData()));
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->insert(QStringLiteral("5feb26xx"));
    QCOMPARE(editor->text(), upperCase ? QStringLiteral("5FEB26X") : QStringLiteral("5feb26x"));
}

// The cell editor is given the cell's text whole, even one longer than the agent may type into
// it; the agent may shorten it but adds nothing to it.
void TestExStdCtrls::cellEditorKeepsTheCellWhole() {
    // A separate QStandardItemModel shows that the grid's delegate takes its limit from any
    // model's MaxLengthRole. The fixture only provides the delegate and a parent for the editor.
    CouponGrid f;
    QStandardItemModel cells(1, 1);
    const QModelIndex cell = cells.index(0, 0);
    cells.setData(cell, QStringLiteral("01MAR2026"), Qt::EditRole);
    cells.setData(cell, 7, TExMemTable::MaxLengthRole);

    QAbstractItemDelegate* delegate = f.grid->itemDelegate();
    // Declared after f so that it is destroyed first, while the viewport it was created on still
    // exists.
    std::unique_ptr<QWidget> editor(
        delegate->createEditor(f.grid->viewport(), QStyleOptionViewItem(), cell));
    auto* line = qobject_cast<QLineEdit*>(editor.get());
    QVERIFY(line);
    delegate->setEditorData(line, cell);
    QCOMPARE(line->text(), QStringLiteral("01MAR2026"));

    // The text is already 9 characters against a limit of 7, so the typed X is refused and nothing
    // is lost.
    QTest::keyClicks(line, QStringLiteral("X"));
    QCOMPARE(line->text(), QStringLiteral("01MAR2026"));
    QTest::keyClick(line, Qt::Key_Backspace);
    QCOMPARE(line->text(), QStringLiteral("01MAR202"));
    // The shortened 8-character text is written back through the delegate unchanged.
    delegate->setModelData(line, &cells, cell);
    QCOMPARE(cells.data(cell).toString(), QStringLiteral("01MAR202"));

    line->clear();
    // Once cleared, the 7-character limit applies to new typing as usual.
    QTest::keyClicks(line, QStringLiteral("1MAR26XYZ"));
    QCOMPARE(line->text(), QStringLiteral("1MAR26X"));
}

// The row numbers get room for at least two digits, and for as many as the rows have, whatever
// the header's default width; a current row's number (bold) too.
void TestExStdCtrls::rowNumbersShowInFull_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("widest");
    QTest::newRow("four rows: room for two digits") << 4 << QStringLiteral("10");
    QTest::newRow("twelve rows") << 12 << QStringLiteral("12");
    QTest::newRow("120 rows") << 120 << QStringLiteral("120");
}

void TestExStdCtrls::rowNumbersShowInFull() {
    QFETCH(int, rows);
    QFETCH(QString, widest);

    CouponGrid f;
    // A narrow fixed width that the grid must override to fit its numbers.
    f.grid->verticalHeader()->setFixedWidth(14); // as narrow as a grid was once set up
    // With two digits asked for, four rows still get room for "10", which is why that row's widest
    // text is "10".
    f.grid->SetRowNumberDigits(2);
    // Starts at 4 because the fixture already holds rows 0 to 3; the final Post completes the last
    // appended record.
    for (int row = 4; row < rows; ++row) {
        f.table.Append();
        f.table.FieldByName(QStringLiteral("SegmentNumber")).SetAsString(QString::number(row));
    }
    f.table.Post();
    QCOMPARE(f.grid->model()->rowCount(), rows);

    const QHeaderView* header = f.grid->verticalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.orientation = Qt::Vertical;
    option.text = widest;
    QFont bold = header->font();
    bold.setBold(true);
    option.fontMetrics = QFontMetrics(bold);
    // The style's size for a header section showing the widest number in bold, since the current
    // row's number is bold.
    const int needed = header->style()
                           ->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header)
                           .width();
    QVERIFY2(header->width() >= needed,
             qPrintable(QStringLiteral("%1 < %2").arg(header->width()).arg(needed)));
    // Not a column of its own: at most a digit and a margin more than the widest number needs.
    QVERIFY(header->width() <= needed + option.fontMetrics.horizontalAdvance(QLatin1Char('0')) +
                                   header->style()->pixelMetric(QStyle::PM_HeaderMargin));
}

// Value expects the item value at the current index when values are set, else the item text. Index
// -1 gives an empty string. Index 2 with only one value also gives an empty string, not a fallback
// to the text.
void TestExStdCtrls::comboValue_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("value");

    const QStringList fares{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    const QStringList passengers{QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")};
    QTest::newRow("nothing selected") << fares << passengers << -1 << QString();
    QTest::newRow("no values: item text") << fares << QStringList() << 1 << QStringLiteral("2");
    QTest::newRow("value by index") << fares << passengers << 2 << QStringLiteral("6");
    QTest::newRow("index past the values")
        << fares << QStringList{QStringLiteral("4")} << 2 << QString();
}

void TestExStdCtrls::comboValue() {
    QFETCH(QStringList, items);
    QFETCH(QStringList, values);
    QFETCH(int, index);
    QFETCH(QString, value);

    TExComboBox combo;
    combo.addItems(items);
    combo.SetItemValues(values);
    combo.setCurrentIndex(0);
    // Index 0 is checked first so that a later move to -1 or to a value-less index must really
    // change Value and LastValue.
    QCOMPARE(combo.Value(), combo.ItemValues().isEmpty() ? items[0] : values[0]);
    combo.setCurrentIndex(index);
    QCOMPARE(combo.Value(), value);
    QCOMPARE(combo.LastValue(), value);
}

// SetItemValues keeps its own list, so appending to the caller's list afterwards does not reach
// the control.
void TestExStdCtrls::comboItemValuesList() {
    TExComboBox combo;
    QStringList given{QStringLiteral("7")};
    combo.SetItemValues(given);
    given << QStringLiteral("8"); // assigning copied the list
    QCOMPARE(combo.ItemValues(), QStringList{QStringLiteral("7")});

    // The caller clears and fills the control's own list, as the worksheet does.
    combo.clear();
    // ItemValues() is changed in place, so the control's own list is cleared and filled through
    // it. After this, item "2" pairs with value "3" at index 0.
    combo.ItemValues().clear();
    combo.addItem(QStringLiteral("2"));
    combo.ItemValues() << QStringLiteral("3");
    combo.setCurrentIndex(0);
    QCOMPARE(combo.Value(), QStringLiteral("3"));
}

// The combo starts at index 1 with TabOnEnter on and TabOnArrow off. focus names the widget
// expected to hold the focus afterwards, and accepted tells whether the dialog's default button
// ran.
void TestExStdCtrls::comboKeys_data() {
    QTest::addColumn<bool>("tabOnEnter");
    QTest::addColumn<bool>("tabOnArrow");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("accepted"); // the dialog's default button ran

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const QString before = QStringLiteral("before");
    const QString combo = QStringLiteral("combo");
    const QString after = QStringLiteral("after");
    QTest::newRow("Enter moves on")
        << true << false << int(Qt::Key_Return) << none << after << 1 << false;
    QTest::newRow("keypad Enter moves on")
        << true << false << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << after
        << 1 << false;
    // Without TabOnEnter the key passes to the dialog, whose default button accepts it.
    QTest::newRow("Enter without TabOnEnter")
        << false << false << int(Qt::Key_Return) << none << combo << 1 << true;
    QTest::newRow("Down selects") << true << false << int(Qt::Key_Down) << none << combo << 2
                                  << false;
    QTest::newRow("Up selects") << true << false << int(Qt::Key_Up) << none << combo << 0 << false;
    QTest::newRow("Down moves on")
        << true << true << int(Qt::Key_Down) << none << after << 1 << false;
    QTest::newRow("Up moves back")
        << true << true << int(Qt::Key_Up) << none << before << 1 << false;
    // With TabOnArrow on, Shift alone keeps the arrow's selecting behaviour, while any combination
    // with Ctrl still moves the focus.
    QTest::newRow("Shift+Down selects")
        << true << true << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ShiftModifier) << combo
        << 2 << false;
    QTest::newRow("Shift+Up selects")
        << true << true << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ShiftModifier) << combo << 0
        << false;
    QTest::newRow("Ctrl+Down moves on")
        << true << true << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ControlModifier) << after
        << 1 << false;
    QTest::newRow("Shift+Ctrl+Up moves back")
        << true << true << int(Qt::Key_Up)
        << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier) << before << 1 << false;
}

void TestExStdCtrls::comboKeys() {
    QFETCH(bool, tabOnEnter);
    QFETCH(bool, tabOnArrow);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, focus);
    QFETCH(int, index);
    QFETCH(bool, accepted);

    QDialog dialog;
    auto* before = new QLineEdit(&dialog);
    auto* combo = new TExComboBox(&dialog);
    auto* after = new QPushButton(QStringLiteral("OK"), &dialog);
    before->setObjectName(QStringLiteral("before"));
    combo->setObjectName(QStringLiteral("combo"));
    after->setObjectName(QStringLiteral("after"));
    after->setDefault(true);
    connect(after, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* layout = new QHBoxLayout(&dialog);
    layout->addWidget(before);
    layout->addWidget(combo);
    layout->addWidget(after);
    combo->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    combo->setCurrentIndex(1);
    // Checks the defaults before the row's settings replace them.
    QVERIFY(combo->TabOnEnter());
    QVERIFY(!combo->TabOnArrow());
    combo->SetTabOnEnter(tabOnEnter);
    combo->SetTabOnArrow(tabOnArrow);

    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    combo->setFocus();
    QVERIFY(combo->hasFocus());

    QTest::keyClick(combo, Qt::Key(key), modifiers);
    // accept() hides the dialog, so the focus is compared only when the dialog stayed open.
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    if (!accepted)
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // Keys that move the focus must leave the selection at index 1.
    QCOMPARE(combo->currentIndex(), index);
}

// QTEST_MAIN makes the QApplication the widgets need. The moc include is required because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestExStdCtrls)
#include "tst_ExStdCtrls.moc"
