#include "exchange/ExchangeChain.h"

#include "app/shell/Desk.h"
#include "app/shell/Prompts.h"
#include "exchange/TaxGrid.h"
#include "exchange/uExchange.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ExchangeChain::ExchangeChain(Desk& desk) : desk_(desk) {}

void ExchangeChain::PrepareWorksheet(TFmExchange& w) const {
    // A booking with a segment the host holds only for an estimate cannot be reissued: the
    // worksheet can be looked at, not issued.
    if (desk_.Selection().EstimateOnly) {
        w.cbAgree->setVisible(false);
        w.BtnOk1->setVisible(false);
        w.BtnOk2->setVisible(false);
        w.lbHSRemark->setVisible(true);
    }
    desk_.ApplyFormCaptions(&w);
    const CountryProfile& profile = desk_.Profile();
    for (QWidget* refund : std::initializer_list<QWidget*>{
             w.lbRefoundTax, w.gdRefoundTax, w.lbTotalRefoundTax, w.edTotalRefoundTax})
        refund->setVisible(profile.IsRefund);
    w.lbFee->setVisible(profile.IsAdminFee);
    w.edFee->setVisible(profile.IsAdminFee);
    w.gdOriTax->SetReadOnly(profile.IsModOriTax);
}

TaxList ExchangeChain::TaxesOf(const TFmExchange& w, const QString& amountFormat) {
    QList<TaxItem> original;
    for (int row = 0; row < w.gdOriTax->rowCount(); ++row)
        original.append({w.gdOriTax->Code(row), w.gdOriTax->Amount(row)});
    QList<TaxItem> refunds;
    for (int row = 0; row < w.gdRefoundTax->rowCount(); ++row)
        refunds.append({w.gdRefoundTax->Code(row), w.gdRefoundTax->Amount(row)});
    return BuildTaxList(original, refunds, amountFormat);
}

bool ExchangeChain::Run() {
    taxes_ = {};
    TFmExchange worksheet(desk_);
    PrepareWorksheet(worksheet);
    const int result = desk_.Ask().ExecDialog(worksheet);
    taxes_ = TaxesOf(worksheet, desk_.Profile().AmountFormat);
    if (!taxes_.error.isEmpty())
        desk_.Ask().Error(desk_.DialogParent(), QStringLiteral("Error(Original Taxes): ") +
                                                    taxes_.error + QLatin1Char('\r') +
                                                    TaxListText(taxes_.entries));
    // The confirmation of the exchange follows a filed fare; until it is part of the chain the
    // chain ends here and the booking is reloaded to show the filed fare.
    return result == QDialog::Accepted;
}
