#include "exchange/TaxComparison.h"

#include "core/Amount.h"

TaxComparison CompareTaxes(const QList<TaxItem>& originalTaxes, const QList<TaxItem>& newTaxes,
                           const QString& amountFormat) {
    TaxComparison result;
    QList<TaxItem> remaining = newTaxes;

    for (const TaxItem& original : originalTaxes) {
        try {
            bool matched = false;
            // What of the original is not yet set against a new tax of its code.
            Amount left = Amount();
            for (TaxItem& filed : remaining) {
                if (filed.code != original.code)
                    continue;
                if (!matched) {
                    matched = true;
                    left = ReadAmount(original.amount);
                }
                const Amount now = ReadAmount(filed.amount);
                if (now <= left) {
                    // Covered by what was paid: nothing to collect for it.
                    left -= now;
                    filed.code.clear();
                } else {
                    // Only the part beyond what was paid is collected; the original is used up.
                    filed.amount = FormatAmount(now - left, amountFormat);
                    left = Amount();
                }
                if (left.IsZero())
                    break;
            }
            if (!matched)
                result.refunds.append(original);
            else if (!left.IsZero())
                result.refunds.append({original.code, FormatAmount(left, amountFormat)});
        } catch (const AmountError& error) {
            // A tax amount no fare can have: stop here and say so rather than guess; what was
            // settled so far stays settled.
            result.error = original.code + QStringLiteral(": ") + error.message();
            break;
        }
    }

    for (const TaxItem& filed : remaining) {
        if (!filed.code.isEmpty())
            result.toCollect.append(filed);
    }
    return result;
}
