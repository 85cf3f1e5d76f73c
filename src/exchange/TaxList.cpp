#include "exchange/TaxList.h"

#include "core/Amount.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

qsizetype IndexOfCode(const QList<TaxEntry>& entries, const QString& code) {
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries.at(i).code.compare(code, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void MergeOriginal(const QList<TaxItem>& originalTaxes, const QString& amountFormat,
                   QList<TaxEntry>& entries) {
    for (const TaxItem& row : originalTaxes) {
        if (row.code.isEmpty())
            continue;
        const qsizetype at = IndexOfCode(entries, row.code);
        if (at < 0) {
            entries.append({row.code, row.amount});
            continue;
        }
        TaxEntry& entry = entries[at];
        entry.value = FormatAmount(ReadAmount(entry.value) + ReadAmount(row.amount), amountFormat);
    }
}

void SubtractRefunds(const QList<TaxItem>& refundTaxes, const QString& amountFormat,
                     QList<TaxEntry>& entries) {
    for (TaxEntry& entry : entries) {
        // Each difference is written with the format before the next refund row is taken off,
        // as the agent would see it step by step.
        QString value = entry.value;
        for (const TaxItem& row : refundTaxes) {
            if (row.code == entry.code)
                value = FormatAmount(ReadAmount(value) - ReadAmount(row.amount), amountFormat);
        }
        entry.value = value;
    }
}

} // namespace

TaxList BuildTaxList(const QList<TaxItem>& originalTaxes, const QList<TaxItem>& refundTaxes,
                     const QString& amountFormat) {
    TaxList list;
    try {
        MergeOriginal(originalTaxes, amountFormat, list.entries);
        SubtractRefunds(refundTaxes, amountFormat, list.entries);
    } catch (const AmountError& e) {
        list.error = e.message();
    }
    return list;
}

QString TaxListText(const QList<TaxEntry>& entries) {
    QString text;
    for (const TaxEntry& entry : entries)
        text += entry.code + u'=' + entry.value + kCrLf;
    return text;
}
