#pragma once

#include "exchange/ExchangeHandOver.h"
#include "exchange/ExchangeScreen.h"
#include "exchange/TaxList.h"
#include "workrecord/WorkRecord.h"

class Desk;
class TFmExchange;
class TFmExchangeConfirm;
class TFmExchangeResultView;

// The exchange from the main window's Exchange button, as one chain of dialogs: the worksheet
// (shown in estimation mode when the booking allows only an estimate, with the country's
// features), then, when it filed the new fare, the confirmation with the taxes of the worksheet,
// then the result view. Each dialog lives only while the chain runs.
//
// The chain keeps the exchange's row of the work record: written when the worksheet opens, again
// at each step a dialog reports (the fare filed, its transaction ended, the exchange screen taken,
// the exchange's transaction ended), with the figures the agent saw and the outcome.
class ExchangeChain {
  public:
    explicit ExchangeChain(Desk& desk);

    // How the chain ended, for the main window.
    enum class Ending {
        Stopped,      // a dialog was cancelled: nothing more to do
        Reload,       // the exchange is done and the program goes on: reload the booking
        CloseProgram, // the exchange is done and the agent closes the program
    };
    Ending Run();

    // The worksheet as the chain prepares it before showing it.
    void PrepareWorksheet(TFmExchange& worksheet) const;
    // The taxes of the worksheet's grids once it has closed: the original taxes less the
    // refundable ones, one entry per code.
    static TaxList TaxesOf(const TFmExchange& worksheet, const QString& amountFormat);
    // The confirmation before it is shown: its total editable only where the country allows it,
    // and the taxes in its slots in order, an amount of exactly "0" left out, at most 20.
    void PrepareConfirmation(TFmExchangeConfirm& confirmation) const;
    // The result view before it is shown: the confirmation's flag and its 20 tax slots.
    void PrepareResultView(TFmExchangeResultView& view, bool addCollectEntered,
                           const PaidTaxes& taxes) const;

    const TaxList& Taxes() const { return taxes_; }
    // What the worksheet handed on; each chain, each exchange, has its own.
    const ExchangeHandOver& HandOver() const { return handOver_; }

    // The figures of the worksheet as the agent sees them, for the work record.
    static ExchangeFigures FiguresOf(const TFmExchange& worksheet);
    // The forms of payment the confirmation answered the collection with (card numbers masked),
    // joined by "; "; empty when it gave none.
    static QString PaymentsOf(const TFmExchangeConfirm& confirmation);

  private:
    Desk& desk_;
    ExchangeHandOver handOver_;
    TaxList taxes_;
};
