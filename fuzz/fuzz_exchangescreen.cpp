// The exchange screen and its paid-tax and money screens: read, written back, and sent. The
// input is the screen's raw lines.
#include "FuzzInput.h"

#include "core/Amount.h"
#include "core/ScreenText.h"
#include "exchange/ExchangeScreen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString response = FuzzText(data, size);
    const QStringList lines = ResponseLines(response);

    const ExchangeScreenFields fields = ReadExchangeScreen(lines);
    ReadExchangeResult(lines);
    ReadMoneyScreenPayments(lines);
    FirstResponseLine(response);
    ExchangeScreenEntry(lines);

    PaidTaxes taxes;
    for (qsizetype i = 0; i < kPaidTaxSlots && i < lines.size(); ++i)
        taxes[size_t(i)] = {lines[i].left(9), lines[i].mid(9, 2)};
    try {
        const QStringList written = WriteExchangeScreen(lines, fields, taxes, QStringLiteral("0"));
        Require(written.size() == lines.size(), "writing keeps the screen's lines");
        // An amount wider than its 8 columns is written whole and moves the rest of its line, as
        // the host takes it; only a screen whose amounts fit is the same when written again.
        bool fits = true;
        for (const PaidTax& tax : taxes)
            fits = fits && TaxAmountField(tax.amount, QStringLiteral("0")).size() <= 8;
        Require(!fits ||
                    WriteExchangeScreen(written, fields, taxes, QStringLiteral("0")) == written,
                "writing the same fields again changes nothing");
    } catch (const ScreenError&) {
    } catch (const AmountError&) {
    }

    QStringList plain;
    for (const QString& line : lines)
        plain.append(CleanScreenText(line));
    const QStringList before = plain;
    try {
        if (!WritePaidTaxScreen(plain, taxes, QStringLiteral("0.00")))
            Require(plain == before, "a paid-tax screen not written is left as it was");
        else
            Require(plain.size() == before.size(), "the paid-tax screen keeps its lines");
    } catch (const AmountError&) {
        Require(plain == before, "a paid-tax screen that failed is left as it was");
    }

    return 0;
}
