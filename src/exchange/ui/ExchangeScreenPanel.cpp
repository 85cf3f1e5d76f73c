/*
 * Builds the host's exchange screen as fixed-position labels and edits for two uses chosen by
 * use_: the confirmation, with filtered editable fields, numbered tax slots and fare and currency
 * in separate edits, and the result view, with read-only, borderless, tinted edits.
 * BuildScreenPanel must run first, since every other method dereferences the control pointers it
 * sets. ShowScreenFields fills the controls from ExchangeScreenFields, ScreenFields reads the
 * confirmation's edits back, and Taxes and ShowTaxes move the paid-tax slots either way.
 */
#include "exchange/ui/ExchangeScreenPanel.h"

#include "gui/Captions.h"
#include "gui/FormWidgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

// Every control placed gets this height, whatever its row.
constexpr int kRowHeight = 21;

// The result view's tint behind its borderless fields.
const QColor kTint(0xF4, 0xF1, 0xE6);

// A mark copied from the host's screen (a slot's number, the "/" between amount and code): the
// screen's own, so the language file neither sets nor gets it.
QLabel* ScreenMark(QWidget* parent, const char* name, const char* text) {
    QLabel* label = Label(parent, name, text);
    KeepOutOfCaptions(label);
    return label;
}

// A label that shows what the host's screen holds, never a caption.
QLabel* ValueLabel(QWidget* parent, const char* name, const QColor& background) {
    // Auto-fill is what makes the label paint the palette's Window colour behind its text.
    QLabel* label = ScreenMark(parent, name, "");
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, background);
    label->setPalette(palette);
    return label;
}

// Builds the object name of a slot's control, e.g. "edTax" and "3" give "edTax3".
QByteArray Numbered(const char* name, const QByteArray& number) {
    return QByteArray(name) + number;
}

} // namespace

// Absolute geometry, no layout: moving a control means changing its coordinates at the call.
void ExchangeScreenPanel::Place(QWidget* control, int x, int y, int width) {
    control->setGeometry(x, y, width, kRowHeight);
}

QLineEdit* ExchangeScreenPanel::Field(QWidget* parent, const char* name,
                                      ScreenFieldRules rules) const {
    // In the result view the rules are ignored altogether; the stylesheet gives the tint and
    // removes the border.
    if (use_ == Use::ResultView) {
        QLineEdit* edit = Edit(parent, name);
        edit->setReadOnly(true);
        edit->setFrame(false);
        edit->setStyleSheet(
            QStringLiteral("QLineEdit { background: %1; border: none; }").arg(kTint.name()));
        return edit;
    }
    QLineEdit* edit = Edit(parent, name, 0, rules.upper, rules.maxLength);
    // A digits field gets a digits-only, uppercase filter, and rules.editable is not applied to
    // it; every other field refuses the screen markers and takes its editability from the rules.
    if (rules.digits) {
        edit->setValidator(
            new FieldFilter({.upper = true, .digitsOnly = true, .refused = {}}, edit));
    } else {
        edit->setValidator(new FieldFilter(
            {.upper = rules.upper, .digitsOnly = false, .refused = ExchangeText::kScreenMarkers},
            edit));
        SetEditable(edit, rules.editable);
    }
    if (rules.centred)
        edit->setAlignment(Qt::AlignCenter);
    return edit;
}

void ExchangeScreenPanel::BuildScreenPanel(QWidget* parent) {
    const bool confirmation = use_ == Use::Confirmation;
    // The value labels are grey in the confirmation and tinted in the result view.
    const QColor valueBackground = confirmation ? kReadOnlyGrey : kTint;

    Place(Label(parent, "lbNewFare", "New Fare:"), 8, 8, 90);
    // The confirmation splits fare and currency into two edits around a "/" mark; the result view
    // shows "code/amount" in one wider edit.
    if (confirmation) {
        Place(edNewFare = Field(parent, "edNewFare"), 100, 8, 90);
        Place(ScreenMark(parent, "lbNewFareSlash", "/"), 194, 8, 10);
        Place(edNewFareCode = Field(parent, "edNewFareCode"), 206, 8, 44);
        Place(Label(parent, "lbEquivFare", "Equiv:"), 268, 8, 56);
        Place(edEquivFare = Field(parent, "edEquivFare", {.upper = true, .maxLength = 7}), 326, 8,
              80);
        Place(ScreenMark(parent, "lbEquivFareSlash", "/"), 410, 8, 10);
        Place(edEquivFareCode = Field(parent, "edEquivFareCode", {.upper = true}), 422, 8, 44);
    } else {
        Place(edNewFare = Field(parent, "edNewFare"), 100, 8, 140);
        Place(Label(parent, "lbEquivFare", "Equiv:"), 260, 8, 56);
        Place(edEquivFare = Field(parent, "edEquivFare"), 318, 8, 140);
    }
    Place(Label(parent, "lbPSGR", "PSGR:"), 490, 8, 50);
    Place(lbPSGRList = ValueLabel(parent, "lbPSGRList", valueBackground), 542, 8, 60);

    // The label is kept in taxLabel_ so that ShowScreenFields can hide it together with the tax
    // line.
    Place(taxLabel_ = Label(parent, "lbOrigTax", "Tax:"), 8, 34, 90);
    Place(lbOrigTaxList = ValueLabel(parent, "lbOrigTaxList", valueBackground), 100, 34, 690);

    // The column headings sit one row above their edits (y 58 over y 76), as on the host's screen.
    Place(Label(parent, "lbTicketExchange", "*Ticket Exchange:"), 8, 76, 150);
    Place(Label(parent, "lbTicketNo1", "Ticket Number"), 160, 58, 120);
    Place(Label(parent, "lbThru", "THRU"), 292, 58, 40);
    Place(Label(parent, "lbTicketNo2", "Ticket Number"), 340, 58, 120);
    Place(Label(parent, "lbNoCpns", "NO.CPNS"), 472, 58, 70);
    Place(edTicketNo1 = Field(parent, "edTicketNo1"), 160, 76, 120);
    Place(edThru = Field(parent, "edThru",
                         {.editable = true, .upper = true, .maxLength = 1, .centred = true}),
          292, 76, 36);
    Place(edTicketNo2 = Field(parent, "edTicketNo2"), 340, 76, 120);
    Place(edNoCpns = Field(parent, "edNoCpns", {.maxLength = 2, .digits = true}), 472, 76, 40);

    Place(Label(parent, "lbCoupons", "COUPONS  FOR:"), 8, 104, 150);
    const std::array<const char*, 4> tktLabels{"lbTkt1", "lbTkt2", "lbTkt3", "lbTkt4"};
    const std::array<const char*, 4> tktTexts{"TKT1", "TKT2", "TKT3", "TKT4"};
    const std::array<const char*, 4> tktEdits{"edTkt1", "edTkt2", "edTkt3", "edTkt4"};
    // Columns are 110 apart: for k 2 the label sits at x 380 and its edit at x 422.
    for (int k = 0; k < 4; ++k) {
        Place(Label(parent, tktLabels[k], tktTexts[k]), 160 + 110 * k, 104, 40);
        Place(edTkt[k] = Field(parent, tktEdits[k], {.upper = true, .maxLength = 4}), 202 + 110 * k,
              104, 56);
    }

    // Five rows of four paid-tax slots: amount "/" code; the confirmation numbers them 1 to 20.
    Place(Label(parent, "lbPaidTaxes", confirmation ? "PAID TAXES:" : "PD TAXES:"), 8, 132, 150);
    // The columns of a slot's amount, "/" and code from the slot's left edge.
    struct SlotColumns {
        int amount, amountWidth, slash, code;
    };
    // In the confirmation the amount starts 22 to the right of the slot's edge, leaving room for
    // the slot number placed at x − 4, 22 wide.
    const SlotColumns columns =
        confirmation ? SlotColumns{22, 74, 98, 108} : SlotColumns{0, 80, 84, 94};
    for (int slot = 0; slot < kPaidTaxSlots; ++slot) {
        // slot % 4 picks the column and slot / 4 the row: slot index 5 lands at x 318, y 156, and
        // index 19 at x 634, y 228.
        const int x = 160 + 158 * (slot % 4);
        const int y = 132 + 24 * (slot / 4);
        const QByteArray number = QByteArray::number(slot + 1);
        if (confirmation) {
            QLabel* no =
                ScreenMark(parent, Numbered("lbTaxNo", number).constData(), number.constData());
            no->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Place(no, x - 4, y, 22);
        }
        edTax[slot] = Field(parent, Numbered("edTax", number).constData(),
                            {.editable = true, .maxLength = 8});
        edTax[slot]->setAlignment(Qt::AlignRight);
        if (confirmation) {
            // A plain single border: the amount slots read as one grid.
            edTax[slot]->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #808080; }"));
        }
        Place(edTax[slot], x + columns.amount, y, columns.amountWidth);
        Place(ScreenMark(parent, Numbered("lbTaxSlash", number).constData(), "/"),
              x + columns.slash, y, 8);
        edTaxCode[slot] = Field(parent, Numbered("edTaxCode", number).constData(),
                                {.editable = true, .upper = true, .maxLength = 2});
        Place(edTaxCode[slot], x + columns.code, y, 32);
    }

    // This row and the original-issue row below are placed for both uses; only the paid-tax marks
    // and the fare row differ.
    Place(Label(parent, "lbTTL", "TTL Value:"), 8, 258, 90);
    Place(edTTL = Field(parent, "edTTL", {.editable = true, .maxLength = 11}), 100, 258, 110);
    Place(Label(parent, "lbBSR", "BSR:"), 230, 258, 40);
    Place(edBSR = Field(parent, "edBSR", {.editable = true, .upper = true, .maxLength = 6}), 272,
          258, 64);
    Place(Label(parent, "lbOrigFop", "ORIG FOP:"), 356, 258, 80);
    Place(edFop = Field(parent, "edFop", {.editable = true, .upper = true, .maxLength = 15}), 438,
          258, 140);

    Place(Label(parent, "lbOrigIssue", "*ORIG ISSUE:"), 8, 302, 110);
    Place(Label(parent, "lbTicketNo", "Ticket Number"), 120, 284, 120);
    Place(Label(parent, "lbOrgDes", "ORG/DES"), 250, 284, 70);
    Place(Label(parent, "lbCity", "CITY"), 330, 284, 44);
    Place(Label(parent, "lbDate", "DATE"), 384, 284, 70);
    Place(Label(parent, "lbIATA", "IATA CODE"), 464, 284, 80);
    Place(edTicketNo = Field(parent, "edTicketNo", {.maxLength = 14, .digits = true}), 120, 302,
          120);
    Place(edOrgDes = Field(parent, "edOrgDes", {.centred = true}), 250, 302, 70);
    Place(edCity = Field(parent, "edCity", {.centred = true}), 330, 302, 44);
    Place(edDate = Field(parent, "edDate", {.centred = true}), 384, 302, 70);
    Place(edIATA = Field(parent, "edIATA", {.centred = true}), 464, 302, 80);
}

// Amounts and codes are copied as the edits hold them, empty slots included.
PaidTaxes ExchangeScreenPanel::Taxes() const {
    PaidTaxes taxes;
    for (int i = 0; i < kPaidTaxSlots; ++i)
        taxes[i] = {edTax[i]->text(), edTaxCode[i]->text()};
    return taxes;
}

// Every slot is overwritten, so slots past the given taxes are cleared.
void ExchangeScreenPanel::ShowTaxes(const PaidTaxes& taxes) {
    for (int i = 0; i < kPaidTaxSlots; ++i) {
        edTax[i]->setText(taxes[i].amount);
        edTaxCode[i]->setText(taxes[i].code);
    }
}

// The controls are filled straight from the fields, without parsing.
void ExchangeScreenPanel::ShowScreenFields(const ExchangeScreenFields& f) {
    lbPSGRList->setText(f.psgr);
    if (use_ == Use::Confirmation) {
        edNewFareCode->setText(f.newFareCode);
        edNewFare->setText(f.newFare);
        edEquivFare->setText(f.equivFare);
        edEquivFareCode->setText(f.equivFareCode);
    } else {
        // Currency "/" amount; "/" alone when the screen holds none.
        edNewFare->setText(f.newFareCode + u'/' + f.newFare);
        edEquivFare->setText(f.equivFareCode + u'/' + f.equivFare);
    }
    lbOrigTaxList->setText(f.newTaxLine);
    if (use_ == Use::Confirmation) {
        // A new fare without taxes leaves no "Tax:" standing over an empty line.
        static const QRegularExpression noTax(QStringLiteral("^(\\s*TX\\d+:)*\\s*$"));
        const bool hasTaxes = !noTax.match(f.newTaxLine).hasMatch();
        lbOrigTaxList->setVisible(hasTaxes);
        taxLabel_->setVisible(hasTaxes);
    }
    edTicketNo1->setText(f.ticketNo1);
    edThru->setText(f.thru);
    edTicketNo2->setText(f.ticketNo2);
    edNoCpns->setText(f.noCpns);
    for (int k = 0; k < 4; ++k)
        edTkt[k]->setText(f.coupons[k]);
    // The confirmation's total edit is not overwritten here.
    if (use_ == Use::ResultView)
        edTTL->setText(f.ttl);
    edBSR->setText(f.bsr);
    edFop->setText(f.fop);
    edTicketNo->setText(f.ticketNo);
    edOrgDes->setText(f.orgDes);
    edCity->setText(f.city);
    edDate->setText(f.date);
    edIATA->setText(f.iata);
}

// The passenger list, new fare, its currency and the new tax line are not read back and keep their
// defaults.
ExchangeScreenFields ExchangeScreenPanel::ScreenFields() const {
    Q_ASSERT(use_ == Use::Confirmation);
    ExchangeScreenFields f;
    f.equivFareCode = edEquivFareCode->text();
    f.equivFare = edEquivFare->text();
    f.ticketNo1 = edTicketNo1->text();
    f.thru = edThru->text();
    f.ticketNo2 = edTicketNo2->text();
    f.noCpns = edNoCpns->text();
    for (int k = 0; k < 4; ++k)
        f.coupons[k] = edTkt[k]->text();
    f.ttl = edTTL->text();
    f.bsr = edBSR->text();
    f.fop = edFop->text();
    f.ticketNo = edTicketNo->text();
    f.orgDes = edOrgDes->text();
    f.city = edCity->text();
    f.date = edDate->text();
    f.iata = edIATA->text();
    return f;
}
