#pragma once

#include "exchange/TaxItem.h"

#include <QList>
#include <QString>

// The taxes of the old ticket set against the taxes the host files for the new fare. Per tax
// code the agent collects only what the new fare adds and refunds what it drops.

struct TaxComparison {
    // The new taxes still to be collected, in the order of the tax screen.
    QList<TaxItem> toCollect;
    // The original taxes to be refunded, in the order of the original taxes.
    QList<TaxItem> refunds;
    // Empty, or the reason the comparison stopped early (an amount out of range); what was
    // compared before that stands in toCollect and refunds.
    QString error;

    bool operator==(const TaxComparison&) const = default;
};

// Each original tax, in order, against every new tax that has its code at that moment (an
// earlier original may already have cleared or reduced it). Amounts are read as exact numbers;
// an empty or unreadable amount ("EXEMPT", "1,000") counts as 0.
//   original more than new: refund the difference, the new tax is settled (its code cleared);
//   new more than original: only the difference is still to be collected;
//   equal: the new tax is settled.
// An original without any new tax of its code is refunded as it stands, its amount text
// unchanged. Differences are written with amountFormat ("0", "0.00"). Settled new taxes, and new
// taxes that came without a code, are not collected.
TaxComparison CompareTaxes(const QList<TaxItem>& originalTaxes, const QList<TaxItem>& newTaxes,
                           const QString& amountFormat);
