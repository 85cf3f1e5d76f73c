#include "exchange/TicketDisplayReader.h"

#include "core/ScreenText.h"

namespace {

// The host prints the fare calculation in pieces of this many characters.
constexpr int kCalcPiece = 51;
// A continuation row of the fare calculation is padded to the screen's full width.
constexpr int kScreenColumns = 64;
// No fare calculation runs over more rows than this after its first.
constexpr int kMaxCalcContinuations = 5;
// The itemised taxes are read from at most this many characters after "XT ".
constexpr int kMaxItemisedText = 2000;

const QString kXtCode = QStringLiteral("XT");
const QString kXtMark = QStringLiteral("XT ");

bool IsAmountCharacter(const QString& c) {
    return !c.isEmpty() && QStringLiteral("0123456789.").contains(c);
}

// A line that may begin the fare calculation.
bool LooksLikeFareCalc(const QString& line) {
    return line.contains(QStringLiteral("END ROE")) || line.contains(QStringLiteral("ENDROE")) ||
           line.contains(QStringLiteral("END ")) || line.contains(QStringLiteral(" XT "));
}

// The fare calculation starting at `first`: its first piece and the pieces on the full-width
// rows that follow. A shorter row is no continuation (the host pads only those), and the record
// locator row, full-width as well, ends the calculation.
QString FareCalcText(const QStringList& lines, qsizetype first) {
    QString calc = Cols(lines.at(first), 1, kCalcPiece);
    for (qsizetype k = 1; k <= kMaxCalcContinuations && first + k < lines.size(); ++k) {
        const QString& next = lines.at(first + k);
        if (next.size() != kScreenColumns || next.startsWith(QStringLiteral("RLOC")))
            break;
        calc += Cols(next, 1, kCalcPiece);
    }
    return calc;
}

// "60ZR5638YQ": digits and points make the amount, the two characters after it the code.
void ReadCompact(const QString& text, QList<TaxItem>& taxes) {
    QString amount;
    int at = 1;
    while (at <= text.size()) {
        const QString c = Cols(text, at, at);
        if (IsAmountCharacter(c)) {
            amount += c;
            at += 1;
        } else {
            taxes.append({Cols(text, at, at + 1), amount.trimmed()});
            amount.clear();
            at += 2;
        }
        if (Cols(text, at, at) == QStringLiteral(" "))
            break;
    }
}

// "PD60ZR MYR5638YQ": the code is the item's last two characters, the amount what lies between
// the prefix and the code.
void ReadSpaced(const QString& text, const QString& originalCurrency, QList<TaxItem>& taxes) {
    const QStringList items = text.split(u' ', Qt::SkipEmptyParts);
    for (const QString& item : items) {
        const int codeAt = int(item.size()) - 1;
        if (item.startsWith(QStringLiteral("PD")))
            taxes.append({ColsFrom(item, codeAt), Cols(item, 3, codeAt - 1)});
        else if (Cols(item, 1, 3) == originalCurrency)
            taxes.append({ColsFrom(item, codeAt), Cols(item, 4, codeAt - 1)});
    }
}

// One tax box of the fare row. Returns whether the box is the "XT" sum. A box with neither code
// nor amount (blank, or past the end of a row that ends early) holds no tax.
bool ReadBox(const QString& line, int amountFrom, int codeFrom, QList<TaxItem>& taxes) {
    const QString code = Cols(line, codeFrom, codeFrom + 1);
    if (code == kXtCode)
        return true;
    const QString amount = Cols(line, amountFrom, amountFrom + 7).trimmed();
    if (code.trimmed().isEmpty() && amount.isEmpty())
        return false;
    taxes.append({code, amount});
    return false;
}

} // namespace

QList<TaxItem> ReadItemisedTaxes(const QString& text, const QString& originalCurrency) {
    QList<TaxItem> taxes;
    const QString first = Cols(text, 1, 1);
    if (!first.isEmpty() && QStringLiteral("1234567890").contains(first))
        ReadCompact(text, taxes);
    else
        ReadSpaced(text, originalCurrency, taxes);
    return taxes;
}

OriginalTicket ReadTicketDisplay(const QStringList& displayLines) {
    OriginalTicket t;
    bool itemised = false; // a tax box said "XT"
    for (qsizetype i = 0; i < displayLines.size(); ++i) {
        const QString& line = displayLines.at(i);

        if (Cols(line, 1, 4) == QStringLiteral("TKT:")) {
            t.ticketNumber = Cols(line, 6, 20).remove(u' ');
            continue;
        }

        if (Cols(line, 26, 29) == QStringLiteral("FOP:")) {
            t.fop = Cols(line, 30, 64).trimmed();
            continue;
        }

        if (line.startsWith(QStringLiteral("FARE "))) {
            t.farePaid = Cols(line, 9, 17).trimmed();
            t.fareCurrency = Cols(line, 6, 8).trimmed();
            t.newFare = t.farePaid;
            t.originalCurrency = t.fareCurrency;
            // The total row sits between the fare row and the equivalent row.
            if (i + 2 < displayLines.size() &&
                displayLines.at(i + 2).startsWith(QStringLiteral("EQUIV "))) {
                const QString& equiv = displayLines.at(i + 2);
                t.equivCurrency = Cols(equiv, 7, 9).trimmed();
                t.equivFare = Cols(equiv, 10, 18).trimmed();
                t.newFareCurrency = t.equivCurrency;
                t.newFare = t.equivFare;
                t.originalCurrency = t.equivCurrency;
            }
            t.fareRow = true;
            itemised = ReadBox(line, 23, 31, t.taxes) || itemised;
            itemised = ReadBox(line, 38, 46, t.taxes) || itemised;
            itemised = ReadBox(line, 53, 61, t.taxes) || itemised;
            continue;
        }

        if (line.startsWith(QStringLiteral("TOTAL "))) {
            // An IT or BT fare may print no currency on the fare row; the total row has it.
            if (t.originalCurrency.isEmpty()) {
                t.fareCurrency = Cols(line, 7, 9).trimmed();
                t.originalCurrency = t.fareCurrency;
            }
            continue;
        }

        if (itemised && LooksLikeFareCalc(line)) {
            const QString calc = FareCalcText(displayLines, i);
            const qsizetype xt = calc.indexOf(kXtMark);
            if (xt < 0)
                continue;
            const int from = int(xt) + 1 + int(kXtMark.size());
            const QString text = Cols(calc, from, from + kMaxItemisedText - 1).trimmed();
            t.taxes += ReadItemisedTaxes(text, t.originalCurrency);
            break;
        }
    }
    return t;
}

bool FarePaidIsText(const QString& farePaid) {
    for (int at = 1; at <= farePaid.size(); ++at) {
        if (!IsAmountCharacter(Cols(farePaid, at, at)))
            return true;
    }
    return false;
}
