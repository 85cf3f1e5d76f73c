#include "exchange/TaxComparison.h"

#include "host/Amount.h"

TaxComparison CompareTaxes(const QList<TaxItem>& originalTaxes, const QList<TaxItem>& newTaxes,
                           const QString& amountFormat) {
    TaxComparison result;
    QList<TaxItem> remaining = newTaxes;

    for (const TaxItem& original : originalTaxes) {
        try {
            bool matched = false;
            for (TaxItem& filed : remaining) {
                if (filed.code != original.code)
                    continue;
                matched = true;
                const Amount was = ReadAmount(original.amount);
                const Amount now = ReadAmount(filed.amount);
                if (was > now) {
                    result.refunds.append({original.code, FormatAmount(was - now, amountFormat)});
                    filed.code.clear();
                } else if (now > was) {
                    filed.amount = FormatAmount(now - was, amountFormat);
                } else {
                    filed.code.clear();
                }
            }
            if (!matched)
                result.refunds.append(original);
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
