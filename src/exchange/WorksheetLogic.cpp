#include "exchange/WorksheetLogic.h"

#include "core/Amount.h"
#include "core/ScreenText.h"

namespace {

QString LineText(const QString& line) {
    return WithoutStartTag(line).remove(kEndOfRow);
}

} // namespace

FiledFareList ListFiledFares(const QStringList& responseLines, const QString& passenger) {
    FiledFareList list;
    QString fareNo;
    for (const QString& raw : responseLines) {
        const QString line = LineText(raw);
        if (line.startsWith(QLatin1String("FQ")) || line.startsWith(QLatin1String("FB"))) {
            fareNo = Cols(line, 3, 3);
            continue;
        }
        if (!line.startsWith(QLatin1String(" P")))
            continue;
        const QString text = Cols(line, 49, 63).trimmed().isEmpty() ? line.left(48) : line.left(31);
        const QString name = ColsFrom(text, 6).trimmed();
        const QString passengerNo = Cols(line, 3, 3);
        list.logLines << name << passenger;
        if (name == passenger)
            list.fares.append({fareNo, passengerNo});
        list.menu.append({fareNo + QStringLiteral(" - ") + text, passengerNo.toInt()});
    }
    return list;
}

QString MenuFareNo(const QString& caption) {
    return caption.left(1);
}

QString MenuPassenger(const QString& caption) {
    return ColsFrom(caption, 10);
}

FareDifference CompareFares(const FareFields& f, const QString& amountFormat) {
    const bool equivalent = !f.oldEqvFare.isEmpty();
    const Amount oldAmount = ReadAmount(equivalent ? f.oldEqvFare : f.farePaid);
    const QString oldCurrency = equivalent ? f.oldEqvCurrency : f.oldFareCurrency;
    Amount newAmount;
    if (oldCurrency == f.newFareCurrency)
        newAmount = ReadAmount(f.newFare);
    else if (oldCurrency == f.eqvFareCurrency)
        newAmount = ReadAmount(f.eqvFare);
    FareDifference difference;
    if (oldAmount > newAmount)
        difference.refund = FormatAmount(oldAmount - newAmount, amountFormat);
    if (newAmount > oldAmount)
        difference.coll = FormatAmount(newAmount - oldAmount, amountFormat);
    return difference;
}

QString SumAmounts(const QStringList& amounts, const QString& amountFormat) {
    Amount sum;
    for (const QString& amount : amounts)
        sum += ReadAmount(amount);
    return FormatAmount(sum, amountFormat);
}

QString TotalWithCollection(const QStringList& newTaxAmounts, const QString& addColl,
                            const QString& amountFormat) {
    Amount sum = ReadAmount(addColl);
    for (const QString& amount : newTaxAmounts)
        sum += ReadAmount(amount);
    return FormatAmount(sum, amountFormat);
}

QString TotalValue(const FareFields& f, const QString& totalRefundTax, const QString& fee,
                   const QString& amountFormat) {
    const bool equivalent = !f.oldEqvCurrency.isEmpty();
    const Amount paid = ReadAmount(equivalent ? f.oldEqvFare : f.farePaid);
    const Amount value = paid + ReadAmount(totalRefundTax) - ReadAmount(fee);
    return (equivalent ? f.oldEqvCurrency : f.oldFareCurrency) + FormatAmount(value, amountFormat);
}

QString CustomerBalance(const QString& collected, const QString& newTaxes, const QString& refunded,
                        const QString& refundedTaxes, const QString& fee,
                        const QString& amountFormat) {
    const Amount balance = ReadAmount(collected) + ReadAmount(newTaxes) - ReadAmount(refunded) -
                           ReadAmount(refundedTaxes) + ReadAmount(fee);
    return FormatAmount(balance, amountFormat);
}

TaxFlags ReadTaxFlags(const QStringList& originalCodes, const QStringList& newCodes) {
    TaxFlags flags;
    flags.originalHasXF = originalCodes.contains(QStringLiteral("XF"));
    flags.originalHasZP = originalCodes.contains(QStringLiteral("ZP"));
    flags.newHasXF = newCodes.contains(QStringLiteral("XF"));
    flags.newHasZP = newCodes.contains(QStringLiteral("ZP"));
    return flags;
}

int FareCalcLength(const QString& memoText) {
    // The blanks around the text are not filed; the host counts a line break as CR LF: two
    // characters.
    const QString filed = memoText.trimmed();
    return int(filed.size() + filed.count(QLatin1Char('\n')));
}

QStringList JoinPages(const QStringList& first, const QStringList& second) {
    PageJoiner pages;
    for (const QString& line : first)
        pages.Add(line);
    pages.NextPage();
    for (const QString& line : second)
        pages.Add(line);
    return pages.Lines();
}
