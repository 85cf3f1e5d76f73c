#include "exchange/FareFiling.h"

#include "core/Amount.h"
#include "exchange/TaxList.h"
#include "exchange/WorksheetLogic.h"

#include <QStringList>

#include <tuple>

namespace {

bool Filled(const TaxItem& tax) {
    return !tax.amount.isEmpty() && !tax.code.isEmpty();
}

// "FBU" and the pieces, each "+field…/value", the first one's "+" dropped.
QString Compound(const QStringList& pieces) {
    return QStringLiteral("FBU") + pieces.join(QString()).mid(1);
}

FilingEntry Update(const QString& entry) {
    return {FilingEntry::Kind::Update, entry};
}

} // namespace

int FareCalcWithTaxesLength(const FilingInput& in) {
    int length = 0;
    // Three taxes fit the fare's own boxes; further ones are written into the calculation.
    for (qsizetype i = 2; i < in.newTaxes.size(); ++i) {
        if (Filled(in.newTaxes[i]))
            length += int(in.newTaxes[i].amount.size() + in.newTaxes[i].code.size());
    }
    if (in.addPFC)
        length += int(in.pfc.size()) + 1;
    if (in.addZP)
        length += int(in.zp.size()) + 1;
    return length + FareCalcLength(in.fareCalc);
}

FilingCheck CheckFiling(const FilingInput& in) {
    bool selected = false;
    for (const FilingSegment& s : in.segments)
        selected = selected || s.isSel == QLatin1String("1");
    if (!selected)
        return FilingCheck::SelectSegment;
    if (!in.agree)
        return FilingCheck::ExchangeIssue;
    if (in.addPFC && in.pfc.isEmpty())
        return FilingCheck::MsgPFC;
    if (in.addZP && in.zp.isEmpty())
        return FilingCheck::MsgZP;
    if (FareCalcWithTaxesLength(in) > kMaxFareCalcLength)
        return FilingCheck::MsgFCWords;
    return FilingCheck::Ready;
}

bool IsPlainAmount(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c != u'.' && (c < u'0' || c > u'9'))
            return false;
    }
    return Amount::Parse(text).has_value();
}

namespace {

bool IsLettersOnly(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < u'A' || c > u'Z')
            return false;
    }
    return true;
}

bool IsTaxCode(const QString& code) {
    if (code.size() != 2)
        return false;
    for (const QChar c : code) {
        if (!(c >= u'A' && c <= u'Z') && !(c >= u'0' && c <= u'9'))
            return false;
    }
    return true;
}

// The first row of a tax grid that cannot be filed; an empty key when there is none.
FigureProblem CheckTaxRows(const QList<TaxItem>& rows, const char* grid, bool exemptAllowed) {
    for (const TaxItem& row : rows) {
        // A row without a code or without an amount is not filed.
        const QString code = row.code.trimmed();
        const QString amount = row.amount.trimmed();
        if (code.isEmpty() || amount.isEmpty())
            continue;
        if (!IsTaxCode(code))
            return {QStringLiteral("MsgTaxCode"), {row.code}, QLatin1String(grid)};
        if (!IsPlainAmount(amount) && !(exemptAllowed && amount == QLatin1String("EXEMPT")))
            return {QStringLiteral("MsgAmount"), {code, row.amount}, QLatin1String(grid)};
    }
    return {};
}

} // namespace

FigureProblem CheckFigures(const FilingInput& in) {
    const auto amount = [](const QString& text, const char* field) -> FigureProblem {
        if (IsPlainAmount(text))
            return {};
        return {QStringLiteral("MsgAmount"), {QString(), text}, QLatin1String(field)};
    };
    // An IT or BT fare prints words for the amount the agent may not know.
    const bool fareWords = in.farePaidIsText && IsLettersOnly(in.farePaid);
    if (!fareWords) {
        if (FigureProblem p = amount(in.farePaid, "edFarePaid"); !p.key.isEmpty())
            return p;
    }
    if (!in.oldEqvCurrency.isEmpty() || !in.oldEqvFare.isEmpty()) {
        if (!(fareWords && IsLettersOnly(in.oldEqvFare))) {
            if (FigureProblem p = amount(in.oldEqvFare, "edOldEqvFare"); !p.key.isEmpty())
                return p;
        }
    }
    if (FigureProblem p = amount(in.newFare, "edNewFare"); !p.key.isEmpty())
        return p;
    if (!in.eqvFareCurrency.isEmpty() || !in.eqvFare.isEmpty()) {
        if (FigureProblem p = amount(in.eqvFare, "edEqvFare"); !p.key.isEmpty())
            return p;
    }
    if (!in.fee.isEmpty()) {
        if (FigureProblem p = amount(in.fee, "edFee"); !p.key.isEmpty())
            return p;
    }
    for (const auto& [rows, grid, exempt] : {std::tuple{&in.originalTaxes, "gdOriTax", false},
                                             std::tuple{&in.newTaxes, "gdNewTax", true},
                                             std::tuple{&in.refundTaxes, "gdRefoundTax", false}}) {
        if (FigureProblem p = CheckTaxRows(*rows, grid, exempt); !p.key.isEmpty())
            return p;
    }

    for (qsizetype i = kHostTaxSlots; i < in.newTaxes.size(); ++i) {
        if (Filled(in.newTaxes[i]))
            return {QStringLiteral("MsgTaxSlots"),
                    {QString::number(i + 1)},
                    QStringLiteral("gdNewTax")};
    }
    const TaxList paid = BuildTaxList(in.originalTaxes, in.refundTaxes, in.amountFormat);
    qsizetype paidSlots = 0;
    for (const TaxEntry& tax : paid.entries)
        paidSlots += tax.value == QLatin1String("0") ? 0 : 1;
    if (paidSlots > kHostTaxSlots)
        return {QStringLiteral("MsgTaxSlots"),
                {QString::number(paidSlots)},
                QStringLiteral("gdOriTax")};

    // The fare difference needs the new fare, or its equivalent, in the currency paid.
    const QString paidIn = in.oldEqvCurrency.isEmpty() ? in.oldFareCurrency : in.oldEqvCurrency;
    if (paidIn.isEmpty() || (in.newFareCurrency != paidIn && in.eqvFareCurrency != paidIn))
        return {QStringLiteral("MsgCurrency"),
                {paidIn, in.newFareCurrency},
                QStringLiteral("edNewFareCur")};
    return {};
}

QList<FilingEntry> PlanFiling(const FilingInput& in) {
    QList<FilingEntry> plan;

    if (in.newFare != in.filedNewFare) {
        // In the old fare's currency the amount is written with the country's decimals; in
        // another currency the host gets the amount as typed.
        QString amount = in.newFare;
        if (in.newFareCurrency == in.oldFareCurrency && in.amountFormat.contains(QLatin1Char('.')))
            amount = FormatAmount(ReadAmount(in.newFare), in.amountFormat);
        plan << Update(QStringLiteral("FBUFARE/") + in.newFareCurrency + amount);
    }
    if (in.eqvFare != in.filedEquivFare)
        plan << Update(QStringLiteral("FBUEQ/") + in.eqvFareCurrency + in.eqvFare);
    if (in.roeVisible && in.roe != in.roeAtOpen && !in.roe.isEmpty())
        plan << Update(QStringLiteral("FBUROE/") + in.roe);

    // The host's tax slots are all cleared, then filled from the grid: a slot per grid row, so
    // an empty row leaves its slot empty.
    QStringList clear;
    for (int slot = 1; slot <= 20; ++slot)
        clear << QStringLiteral("+TAX%1/").arg(slot);
    plan << Update(Compound(clear));
    QStringList taxes;
    for (qsizetype i = 0; i < in.newTaxes.size(); ++i) {
        const TaxItem& tax = in.newTaxes[i];
        if (!Filled(tax))
            continue;
        const QString value = tax.amount == QLatin1String("EXEMPT")
                                  ? QStringLiteral("EXEMPT-")
                                  : FormatAmount(ReadAmount(tax.amount), in.amountFormat);
        taxes << QStringLiteral("+TAX%1/").arg(i + 1) + value + tax.code;
    }
    if (!taxes.isEmpty())
        plan << Update(Compound(taxes));

    QStringList segments;
    for (qsizetype i = 0; i < in.segments.size(); ++i) {
        const FilingSegment& s = in.segments[i];
        if (s.isSel != QLatin1String("1") || s.Segment.contains(QLatin1String("ARNK")))
            continue;
        // The X mark belongs to the connection before the segment: filed on the segment's
        // number less one, and never for the first row.
        if (i > 0 && !s.NO.isEmpty() && s.X != s.X_O)
            segments << QStringLiteral("+X%1/").arg(s.NO.trimmed().toInt() - 1) + s.X;
        const auto piece = [&](const char* field, const QString& value, const QString& original) {
            if (value != original)
                segments << QLatin1Char('+') + QLatin1String(field) + s.NO + QLatin1Char('/') +
                                value;
        };
        piece("FB", s.FB, s.FB_O);
        piece("TD", s.TD, s.TD_O);
        piece("NVB", s.NVB, s.NVB_O);
        piece("NVA", s.NVA, s.NVA_O);
        piece("BG", s.BG, s.BG_O);
    }
    if (!segments.isEmpty())
        plan << Update(Compound(segments));

    if (!in.fareCalc.isEmpty()) {
        // The host adds the rate of exchange itself: the calculation goes without it.
        QString calc = in.fareCalc.trimmed();
        const qsizetype roe = calc.indexOf(QLatin1String("END ROE"));
        if (roe >= 0)
            calc.truncate(roe);
        plan << Update(QStringLiteral("FBUFC/") + calc);
    }

    if (in.addPFC || in.addZP)
        plan << FilingEntry{FilingEntry::Kind::CurrencyCheck,
                            QStringLiteral("FZS*") + in.countryCurrency.left(2)};
    if (in.delPFC)
        plan << Update(QStringLiteral("FBUPFC/"));
    if (in.addPFC)
        plan << Update(QStringLiteral("FBUPFC/") + in.pfc);
    if (in.delZP)
        plan << Update(QStringLiteral("FBUTB1/"));
    if (in.addZP)
        plan << Update(QStringLiteral("FBUTB1/ZP") + in.zp);
    plan << Update(QStringLiteral("FBUTTL/"));
    plan << FilingEntry{FilingEntry::Kind::File,
                        in.allPassengers ? QStringLiteral("FBFALL") : QStringLiteral("FBF")};
    return plan;
}

CurrencyCheck ReadCurrencyCheck(const QString& response) {
    const qsizetype usd = response.indexOf(QLatin1String("USD"));
    if (usd < 0)
        return CurrencyCheck::NoUsd;
    // The rate runs to the next blank; the end of the host's line ends it too.
    const qsizetype from = usd + 3;
    qsizetype to = from;
    while (to < response.size() && response[to] != QLatin1Char(' ') &&
           response[to] != QLatin1Char('\r') && response[to] != QLatin1Char('\n'))
        ++to;
    return Amount::Parse(response.mid(from, to - from)) ? CurrencyCheck::Passed
                                                        : CurrencyCheck::RateNotANumber;
}
