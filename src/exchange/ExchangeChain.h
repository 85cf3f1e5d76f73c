#pragma once

#include "exchange/TaxList.h"

class Desk;
class TFmExchange;

// The exchange from the main window's Exchange button, as one chain of dialogs: the worksheet
// (shown in estimation mode when the booking allows only an estimate, with the country's
// features), then, when it was closed by a filing, the next steps. The chain owns the tax list
// built from the worksheet's grids after it closed.
class ExchangeChain {
  public:
    explicit ExchangeChain(Desk& desk);

    // Runs the chain; true when the booking should be reloaded (the fare was filed).
    bool Run();

    // The worksheet as the chain prepares it before showing it.
    void PrepareWorksheet(TFmExchange& worksheet) const;
    // The taxes of the worksheet's grids once it has closed: the original taxes less the
    // refundable ones, one entry per code.
    static TaxList TaxesOf(const TFmExchange& worksheet, const QString& amountFormat);

    const TaxList& Taxes() const { return taxes_; }

  private:
    Desk& desk_;
    TaxList taxes_;
};
