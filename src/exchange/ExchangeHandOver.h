#pragma once

#include <QString>

// What the exchange worksheet hands on to the confirmation and the result view. One exchange's:
// the chain of dialogs keeps it from the worksheet to the result view, and the next exchange
// starts with its own.
struct ExchangeHandOver {
    bool FarePaidIsText = false; // the old fare paid is not a plain number (an IT or BT fare)
    QString FarePaidText;
    QString OriginalFop;
    QString SelectedFareValue;
    QString ExchangeModifiers; // name=value lines, each ended by CR LF
    QString ExchangeFareNo;
    QString TotalValue;
    QString NewEquivFare;
    QString NewEquivCurrency;
};
