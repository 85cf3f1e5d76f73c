// The exchange screen's fields as the confirmation and the result view lay them out and fill
// them: every field, looked up by its object name, shows its own value of the screen, and the
// confirmation reads back each field from the edit of that name.
#include "AnsweringHost.h"
#include "TestDesk.h"
#include "exchange/ui/uExchangeConfirm.h"
#include "exchange/ui/uExchangeConfirmR.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace {

// A screen whose every field holds a value of its own, so that a field shown or read in
// another's place cannot pass.
ExchangeScreenFields DistinctFields() {
    ExchangeScreenFields f;
    f.psgr = QStringLiteral("01/02");
    f.newFareCode = QStringLiteral("TWD");
    f.newFare = QStringLiteral("17900");
    f.newTaxLine = QStringLiteral("TX1:   300TW TX2:   650YQ");
    f.equivFareCode = QStringLiteral("USD");
    f.equivFare = QStringLiteral("560");
    f.ticketNo1 = QStringLiteral("1602401384756");
    f.thru = QStringLiteral("X");
    f.ticketNo2 = QStringLiteral("1602401384757");
    f.noCpns = QStringLiteral("03");
    f.coupons = {QStringLiteral("12.."), QStringLiteral("34.."), QStringLiteral("5..."),
                 QStringLiteral("6...")};
    f.ttl = QStringLiteral("TWD18500");
    f.bsr = QStringLiteral("31.50");
    f.fop = QStringLiteral("CASH");
    f.ticketNo = QStringLiteral("1602401380012");
    f.orgDes = QStringLiteral("TPE/HKG");
    f.city = QStringLiteral("KHH");
    f.date = QStringLiteral("02MAR26");
    f.iata = QStringLiteral("3431234");
    return f;
}

// The worksheet's total, which the confirmation shows in place of the screen's.
const QString kWorksheetTotal = QStringLiteral("TWD18800");

using Shown = QList<std::pair<QString, QString>>; // object name, text

// What the fields every dialog fills show of DistinctFields().
Shown CommonShown() {
    const ExchangeScreenFields f = DistinctFields();
    return {{QStringLiteral("lbPSGRList"), f.psgr},
            {QStringLiteral("lbOrigTaxList"), f.newTaxLine},
            {QStringLiteral("edTicketNo1"), f.ticketNo1},
            {QStringLiteral("edThru"), f.thru},
            {QStringLiteral("edTicketNo2"), f.ticketNo2},
            {QStringLiteral("edNoCpns"), f.noCpns},
            {QStringLiteral("edTkt1"), f.coupons[0]},
            {QStringLiteral("edTkt2"), f.coupons[1]},
            {QStringLiteral("edTkt3"), f.coupons[2]},
            {QStringLiteral("edTkt4"), f.coupons[3]},
            {QStringLiteral("edBSR"), f.bsr},
            {QStringLiteral("edFop"), f.fop},
            {QStringLiteral("edTicketNo"), f.ticketNo},
            {QStringLiteral("edOrgDes"), f.orgDes},
            {QStringLiteral("edCity"), f.city},
            {QStringLiteral("edDate"), f.date},
            {QStringLiteral("edIATA"), f.iata}};
}

// The text of the dialog's one control of that name; a name found twice or not at all fails.
QString TextOf(const QWidget& dialog, const QString& name) {
    const QList<QWidget*> found = dialog.findChildren<QWidget*>(name);
    if (found.size() != 1)
        return QStringLiteral("<%1 controls named %2>").arg(found.size()).arg(name);
    if (auto* edit = qobject_cast<QLineEdit*>(found[0]))
        return edit->text();
    if (auto* label = qobject_cast<QLabel*>(found[0]))
        return label->text();
    return QStringLiteral("<%1 shows no text>").arg(name);
}

QLineEdit* EditNamed(const QWidget& dialog, const QString& name) {
    const QList<QLineEdit*> found = dialog.findChildren<QLineEdit*>(name);
    return found.size() == 1 ? found[0] : nullptr;
}

// Twenty paid taxes, each amount and code its own.
PaidTaxes DistinctTaxes() {
    PaidTaxes taxes;
    for (int i = 0; i < kPaidTaxSlots; ++i)
        taxes[i] = {QString::number(100 + i), QStringLiteral("T") + QChar(u'A' + i)};
    return taxes;
}

// The dialog and its screen panel.
struct Dialog {
    std::unique_ptr<ExchangeHandOver> handOver;
    std::unique_ptr<QDialog> window;
    ExchangeScreenPanel* panel = nullptr;
};

Dialog Make(Desk& desk, bool confirmation) {
    auto handOver = std::make_unique<ExchangeHandOver>();
    if (confirmation) {
        auto c = std::make_unique<TFmExchangeConfirm>(desk, *handOver);
        ExchangeScreenPanel* panel = c.get();
        return {std::move(handOver), std::move(c), panel};
    }
    auto v = std::make_unique<TFmExchangeResultView>(desk, *handOver);
    ExchangeScreenPanel* panel = v.get();
    return {std::move(handOver), std::move(v), panel};
}

} // namespace

class TestExchangeScreenPanel : public QObject {
    Q_OBJECT
  private slots:
    void fieldsShowTheirOwnValues_data();
    void fieldsShowTheirOwnValues();
    void confirmationReadsBackEachEdit();
};

void TestExchangeScreenPanel::fieldsShowTheirOwnValues_data() {
    QTest::addColumn<bool>("confirmation");
    QTest::addColumn<Shown>("shown");
    QTest::addColumn<QStringList>("absent");

    const ExchangeScreenFields f = DistinctFields();
    // The confirmation shows the equivalent fare it is given (the worksheet's) and leaves the
    // total as it was (the worksheet's as well).
    QTest::newRow("confirmation") << true
                                  << CommonShown() +
                                         Shown{{QStringLiteral("edNewFareCode"), f.newFareCode},
                                               {QStringLiteral("edNewFare"), f.newFare},
                                               {QStringLiteral("edEquivFareCode"), f.equivFareCode},
                                               {QStringLiteral("edEquivFare"), f.equivFare},
                                               {QStringLiteral("edTTL"), kWorksheetTotal}}
                                  << QStringList();
    // Each fare as currency "/" amount in one field; the total as the screen shows it.
    QTest::newRow("result view")
        << false
        << CommonShown() +
               Shown{{QStringLiteral("edNewFare"), f.newFareCode + u'/' + f.newFare},
                     {QStringLiteral("edEquivFare"), f.equivFareCode + u'/' + f.equivFare},
                     {QStringLiteral("edTTL"), f.ttl}}
        << QStringList{QStringLiteral("edNewFareCode"), QStringLiteral("edEquivFareCode")};
}

// Every field, found by its object name (the only control of that name), shows its own value
// of the screen, and paid-tax slot n is "edTaxn" "/" "edTaxCoden", read back in slot order.
void TestExchangeScreenPanel::fieldsShowTheirOwnValues() {
    QFETCH(bool, confirmation);
    QFETCH(Shown, shown);
    QFETCH(QStringList, absent);

    const PaidTaxes taxes = DistinctTaxes();
    for (int i = 0; i < kPaidTaxSlots; ++i) {
        const QString n = QString::number(i + 1);
        shown.append({QStringLiteral("edTax") + n, taxes[i].amount});
        shown.append({QStringLiteral("edTaxCode") + n, taxes[i].code});
    }
    // The fixture keeps its point: no two fields show the same text.
    QStringList texts;
    for (const auto& [name, text] : shown)
        texts << text;
    texts.removeDuplicates();
    QCOMPARE(texts.size(), shown.size());

    TestDesk desk(std::make_unique<AnsweringHost>(QStringList{}));
    const Dialog d = Make(desk, confirmation);
    d.panel->edTTL->setText(kWorksheetTotal);
    d.panel->ShowScreenFields(DistinctFields());
    d.panel->ShowTaxes(taxes);

    for (const auto& [name, text] : shown)
        QCOMPARE(name + u'=' + TextOf(*d.window, name), name + u'=' + text);
    for (const QString& name : absent)
        QVERIFY2(!d.window->findChild<QWidget*>(name), qPrintable(name));
    const PaidTaxes back = d.panel->Taxes();
    for (int i = 0; i < kPaidTaxSlots; ++i) {
        QCOMPARE(back[i].amount, taxes[i].amount);
        QCOMPARE(back[i].code, taxes[i].code);
    }
}

// Each edit the agent may have changed is read back from the edit of its name into its own
// field of the screen.
void TestExchangeScreenPanel::confirmationReadsBackEachEdit() {
    TestDesk desk(std::make_unique<AnsweringHost>(QStringList{}));
    ExchangeHandOver handOver;
    TFmExchangeConfirm c(desk, handOver);
    const QList<std::pair<QString, QString ExchangeScreenFields::*>> fields = {
        {QStringLiteral("edEquivFareCode"), &ExchangeScreenFields::equivFareCode},
        {QStringLiteral("edEquivFare"), &ExchangeScreenFields::equivFare},
        {QStringLiteral("edTicketNo1"), &ExchangeScreenFields::ticketNo1},
        {QStringLiteral("edThru"), &ExchangeScreenFields::thru},
        {QStringLiteral("edTicketNo2"), &ExchangeScreenFields::ticketNo2},
        {QStringLiteral("edNoCpns"), &ExchangeScreenFields::noCpns},
        {QStringLiteral("edTTL"), &ExchangeScreenFields::ttl},
        {QStringLiteral("edBSR"), &ExchangeScreenFields::bsr},
        {QStringLiteral("edFop"), &ExchangeScreenFields::fop},
        {QStringLiteral("edTicketNo"), &ExchangeScreenFields::ticketNo},
        {QStringLiteral("edOrgDes"), &ExchangeScreenFields::orgDes},
        {QStringLiteral("edCity"), &ExchangeScreenFields::city},
        {QStringLiteral("edDate"), &ExchangeScreenFields::date},
        {QStringLiteral("edIATA"), &ExchangeScreenFields::iata}};
    // Capitals and digits: the edits keep them as they are.
    const auto typed = [](qsizetype i) { return QStringLiteral("TYPED%1").arg(i); };
    for (qsizetype i = 0; i < fields.size(); ++i) {
        QLineEdit* edit = EditNamed(c, fields[i].first);
        QVERIFY2(edit, qPrintable(fields[i].first));
        edit->setText(typed(i));
    }
    const std::array<QString, 4> coupons{QStringLiteral("C1"), QStringLiteral("C2"),
                                         QStringLiteral("C3"), QStringLiteral("C4")};
    for (int k = 0; k < 4; ++k) {
        QLineEdit* edit = EditNamed(c, QStringLiteral("edTkt%1").arg(k + 1));
        QVERIFY(edit);
        edit->setText(coupons[k]);
    }

    const ExchangeScreenFields read = c.ScreenFields();
    for (qsizetype i = 0; i < fields.size(); ++i)
        QCOMPARE(fields[i].first + u'=' + read.*fields[i].second,
                 fields[i].first + u'=' + typed(i));
    QCOMPARE(read.coupons, coupons);
}

QTEST_MAIN(TestExchangeScreenPanel)
#include "tst_exchangescreenpanel.moc"
