// The exchange's money from outside text: amounts as typed or read off a screen, the tax
// comparison, the tax list and the worksheet's sums. The input is two lists of taxes, one
// "code amount" per line, separated by a form feed: the old ticket's, then the new fare's (or
// the refunds).
#include "FuzzInput.h"

#include "core/Amount.h"
#include "exchange/TaxComparison.h"
#include "exchange/TaxList.h"
#include "exchange/WorksheetLogic.h"

namespace {

QList<TaxItem> Taxes(const QString& text) {
    QList<TaxItem> taxes;
    for (const QString& line : FuzzLines(text))
        taxes.append({line.left(2), line.mid(3)});
    return taxes;
}

QStringList Amounts(const QList<TaxItem>& taxes) {
    QStringList amounts;
    for (const TaxItem& tax : taxes)
        amounts.append(tax.amount);
    return amounts;
}

QStringList Codes(const QList<TaxItem>& taxes) {
    QStringList codes;
    for (const TaxItem& tax : taxes)
        codes.append(tax.code);
    return codes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = FuzzText(data, size);
    const qsizetype split = text.indexOf(QLatin1Char('\f'));
    const QList<TaxItem> original = Taxes(split < 0 ? text : text.left(split));
    const QList<TaxItem> other = split < 0 ? QList<TaxItem>() : Taxes(text.mid(split + 1));
    const QString format = size % 2 == 0 ? QStringLiteral("0") : QStringLiteral("0.00");

    // An amount that reads is written back to the same amount.
    for (const TaxItem& tax : original) {
        if (const std::optional<Amount> amount = Amount::Parse(tax.amount)) {
            Require(Amount::Parse(amount->ToString()) == amount, "an amount's text reads back",
                    tax.amount);
            amount->Format(format);
        }
    }

    const TaxComparison comparison = CompareTaxes(original, other, format);
    Require(comparison.toCollect.size() <= other.size(), "one collection at most per new tax");

    const TaxList list = BuildTaxList(original, other, format);
    Require(list.entries.size() <= original.size(), "one entry at most per old tax");
    TaxListText(list.entries);

    ReadTaxFlags(Codes(original), Codes(other));
    FareCalcLength(text);
    try {
        SumAmounts(Amounts(original), format);
        TotalWithCollection(Amounts(other), original.value(0).amount, format);
        FareFields fare;
        fare.oldFareCurrency = original.value(0).code;
        fare.farePaid = original.value(0).amount;
        fare.oldEqvCurrency = original.value(1).code;
        fare.oldEqvFare = original.value(1).amount;
        fare.newFareCurrency = other.value(0).code;
        fare.newFare = other.value(0).amount;
        fare.eqvFareCurrency = other.value(1).code;
        fare.eqvFare = other.value(1).amount;
        const FareDifference difference = CompareFares(fare, format);
        Require(difference.refund.isEmpty() || difference.coll.isEmpty(),
                "a refund or a collection, never both");
        TotalValue(fare, original.value(2).amount, other.value(2).amount, format);
    } catch (const AmountError&) {
    }
    return 0;
}
