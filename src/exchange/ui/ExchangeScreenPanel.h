#pragma once

#include "exchange/ExchangeScreen.h"

#include <array>

class QLabel;
class QLineEdit;
class QWidget;

// How the confirmation's edit of a screen field takes typing; the result view's fields take none.
struct ScreenFieldRules {
    bool editable = false;
    bool upper = false; // typed letters become capitals
    int maxLength = 0;  // 0: no limit
    bool centred = false;
    bool digits = false; // a number the agent retypes: digits only, always editable
};

// The host's exchange screen as the confirmation and the result view show it, field under field:
// passenger, new and equivalent fare, the new fare's taxes, the exchanged tickets and their
// coupons, the 20 paid-tax slots, the TTL value, BSR and ORIG FOP, and the original issue. Here
// the fields are declared, laid out at the screen's places (in the screen's tab order) and filled
// from what was read of the screen. The two dialogs derive from it: each field is the dialog's
// member and, under its object name, the dialog's child, as the language file and the tests
// address it.
class ExchangeScreenPanel {
  public:
    // Which dialog the panel is part of, and so how it looks and what it fills.
    enum class Use {
        // The confirmation: the screen's fields as edits, grey where the agent may not type
        // (ScreenFieldRules); each fare's currency in an edit of its own after a "/"; the paid-tax
        // slots numbered. The TTL value and the equivalent fare are the worksheet's, not the
        // screen's; the new fare's "Tax:" goes with its taxes when there are none. The agent's
        // changes are read back (ScreenFields).
        Confirmation,
        // The result view: every field read-only, borderless on the view's tint; each fare as
        // "currency/amount" in one field; the TTL value as the screen shows it.
        ResultView,
    };

    QLineEdit *edNewFare, *edEquivFare;
    // The currencies' own edits: the confirmation's only, none in the result view.
    QLineEdit *edNewFareCode = nullptr, *edEquivFareCode = nullptr;
    QLabel *lbOrigTaxList, *lbPSGRList;
    QLineEdit *edTicketNo1, *edThru, *edTicketNo2, *edNoCpns;
    std::array<QLineEdit*, 4> edTkt;
    std::array<QLineEdit*, kPaidTaxSlots> edTax;
    std::array<QLineEdit*, kPaidTaxSlots> edTaxCode;
    QLineEdit *edTTL, *edBSR, *edFop;
    QLineEdit *edTicketNo, *edOrgDes, *edCity, *edDate, *edIATA;

    // The 20 paid taxes as the slots hold them, and written into them.
    PaidTaxes Taxes() const;
    void ShowTaxes(const PaidTaxes& taxes);

    // Fills every field the screen supplies; the TTL value only in the result view.
    void ShowScreenFields(const ExchangeScreenFields& fields);
    // The confirmation's fields as the agent left them, for writing back into the screen: all but
    // the passenger, the new fare and its taxes, which the screen does not take back.
    ExchangeScreenFields ScreenFields() const;

  protected:
    explicit ExchangeScreenPanel(Use use) : use_(use) {}
    ~ExchangeScreenPanel() = default;
    ExchangeScreenPanel(const ExchangeScreenPanel&) = delete;
    ExchangeScreenPanel& operator=(const ExchangeScreenPanel&) = delete;

    // Builds the fields and their labels into `parent`, the screen's first line at its top.
    void BuildScreenPanel(QWidget* parent);

    // An edit of the screen's part of the dialog, in the dialog's look: the confirmation's takes
    // no character that marks the screen's fields.
    QLineEdit* Field(QWidget* parent, const char* name, ScreenFieldRules rules = {}) const;
    // One row high, at the screen's place.
    static void Place(QWidget* control, int x, int y, int width);

  private:
    Use use_;
    QLabel* taxLabel_ = nullptr;
};
