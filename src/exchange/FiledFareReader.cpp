#include "exchange/FiledFareReader.h"

#include "core/ScreenText.h"

#include <algorithm>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The manual-fare screen has room for 10 rows below its segment header.
constexpr qsizetype kSegmentRows = 10;
// The tax page has 5 rows of 4 slots below its header.
constexpr qsizetype kTaxRows = 5;
constexpr int kTaxAmountColumns[] = {8, 23, 38, 53};
constexpr int kTaxCodeColumns[] = {17, 32, 47, 62};

constexpr qsizetype kEndorsementLines = 4;
// The rate of exchange is never longer than this on the calculation.
constexpr int kRateLength = 20;

QString WithoutRowEnds(const QString& line) {
    QString stripped = line;
    stripped.remove(kEndOfRow);
    return stripped;
}

// The host writes ".." in a date or baggage field that has nothing in it.
QString FieldValue(const QString& field) {
    return field.contains(QLatin1String("..")) ? QString() : field;
}

ModifierStep Line(const QString& name, const QString& value) {
    return {ModifierStep::Kind::Line, {name, value}};
}

// The item after its first `prefixLength` characters, trimmed.
QString Rest(const QString& item, int prefixLength) {
    return ColsFrom(item, prefixLength + 1).trimmed();
}

void AppendItemSteps(const QString& item, const QString& countryCurrency,
                     QList<ModifierStep>& steps) {
    auto startsWith = [&item](const char* prefix) {
        return item.startsWith(QLatin1String(prefix));
    };

    if (startsWith("FMR")) {
        steps.append({ModifierStep::Kind::PaymentScreen, {}});
    } else if (startsWith("F")) {
        steps.append(Line(QStringLiteral("FOP1"), Rest(item, 1)));
    } else if (startsWith("EB")) {
        // Several endorsement boxes in one item: "EBNONREF*EBVALID ON XX ONLY".
        const QStringList parts = SplitText(ColsFrom(item, 3), QStringLiteral("*EB"));
        for (qsizetype i = 0; i < std::min(parts.size(), kEndorsementLines); ++i)
            steps.append(Line(QStringLiteral("EDM") + QString::number(i + 1), parts[i]));
    } else if (startsWith("Z")) {
        steps.append(Line(QStringLiteral("COM"), Rest(item, 1)));
    } else if (startsWith("NF")) {
        // A net fare in the country's own currency needs no currency on the hand-over.
        const QString net = Rest(item, 2);
        steps.append(Line(QStringLiteral("NET"), net == countryCurrency ? QString() : net));
    } else if (startsWith("IT") || startsWith("BT")) {
        steps.append(Line(QStringLiteral("IT"), item.trimmed()));
    } else if (startsWith("TC")) {
        steps.append(Line(QStringLiteral("TC"), Rest(item, 2)));
    } else if (startsWith("C")) {
        steps.append(Line(QStringLiteral("CR"), Rest(item, 1)));
    } else if (startsWith("ET") || startsWith("PT")) {
        steps.append(Line(QStringLiteral("ET"), Cols(item, 1, 2)));
    } else if (startsWith("AI")) {
        steps.append(Line(QStringLiteral("AI"), Rest(item, 3)));
    } else if (startsWith("VC")) {
        steps.append(Line(QStringLiteral("VC"), Rest(item, 3)));
    } else if (startsWith("ASF")) {
        steps.append(Line(QStringLiteral("ASF"), Rest(item, 3)));
    } else if (startsWith("NR")) {
        steps.append(Line(QStringLiteral("NR"), QStringLiteral("1")));
    }
}

// The segment rows below the header at `first`; the final destination row is the last.
void ReadSegmentRows(const QStringList& lines, qsizetype first,
                     QList<ManualFareSegment>& segments) {
    const qsizetype end = std::min(lines.size(), first + kSegmentRows);
    for (qsizetype i = first; i < end; ++i) {
        const QString& row = lines[i];
        const bool surface = Cols(row, 14, 17) == QLatin1String("ARNK");
        ManualFareSegment segment;
        segment.x = Cols(row, 1, 1);
        if (row.contains(kEndOfRow) && !surface) {
            segment.isSel = QStringLiteral("-");
            segment.segment = Cols(row, 3, 5);
            segment.finalDestination = true;
            segments.append(segment);
            return;
        }
        if (surface) {
            segment.isSel = QStringLiteral("-");
            segment.segment = Cols(row, 3, 17);
        } else {
            segment.isSel = QStringLiteral("1");
            segment.segment = Cols(row, 3, 29);
            // Fare basis and ticket designator share one field: "YOW/CH25".
            const QString basis = Cols(row, 31, 45).trimmed();
            const qsizetype slash = basis.indexOf(QLatin1Char('/'));
            if (slash >= 0) {
                segment.fb = basis.left(slash);
                segment.td = Cols(basis, static_cast<int>(slash) + 2, static_cast<int>(slash) + 11);
            } else {
                segment.fb = basis;
            }
        }
        segment.nvb = FieldValue(Cols(row, 47, 51));
        segment.nva = FieldValue(Cols(row, 53, 57));
        segment.bg = FieldValue(Cols(row, 59, 61));
        segment.no = Cols(row, 64, 64);
        segments.append(segment);
    }
}

std::optional<QString> RateOfExchange(const QString& calculation) {
    static const QString marker = QStringLiteral("END ROE");
    const qsizetype at = calculation.indexOf(marker);
    if (at < 0)
        return std::nullopt;
    const int first = static_cast<int>(at + marker.size()) + 1;
    const QString ahead = Cols(calculation, first, first + kRateLength - 1);
    QString rate;
    for (QChar c : ahead) {
        if (c != QLatin1Char('.') && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            break;
        rate += c;
    }
    return rate;
}

} // namespace

QString FiledFareEntry(const QString& fareNumber) {
    return QStringLiteral("*FF") + fareNumber;
}

QString PaymentScreenEntry(const QString& fareNumber) {
    return QStringLiteral("*MR") + fareNumber + QStringLiteral("/1");
}

QString ManualFareEntry(const QString& fareNumber, const QString& passengerNumber) {
    return QStringLiteral("*FB") + fareNumber + QLatin1Char('P') + passengerNumber;
}

QString ModifierText(const QStringList& filedFareLines) {
    qsizetype first = filedFareLines.size() - 1;
    while (first >= 0 && !filedFareLines[first].startsWith(QLatin1String(" T ")))
        --first;
    if (first < 0)
        return {};
    QString text;
    for (qsizetype i = first; i < filedFareLines.size() && filedFareLines[i] != kStartOfMessage;
         ++i)
        text += ColsFrom(CleanScreenText(filedFareLines[i]), 4).trimmed();
    return text;
}

QList<ModifierStep> ModifierSteps(const QString& modifierText, const QString& countryCurrency) {
    QList<ModifierStep> steps;
    for (const QString& item : SplitText(modifierText, QStringLiteral("/")))
        AppendItemSteps(item, countryCurrency, steps);
    return steps;
}

QList<ModifierLine> ReadPaymentScreen(const QString& response) {
    QList<ModifierLine> lines;
    const QStringList screen = ResponseLines(WithoutRowEnds(response));
    for (qsizetype n = 0; n < screen.size(); ++n) {
        const QString& line = screen[n];
        if (n == 0) {
            if (line.startsWith(kStartOfMessage))
                lines.append({QStringLiteral("FOP"), ColsFrom(line, 7).trimmed()});
            continue;
        }
        const QString name = QStringLiteral("FOP") + QString::number(n);
        if (line.contains(QLatin1String("/F"))) {
            // The form-of-payment field is filled out with dots; a field of dots only is unused.
            QString value = ColsFrom(line, 5);
            while (value.endsWith(QLatin1Char('.')))
                value.chop(1);
            if (!value.isEmpty())
                lines.append({name, value.trimmed()});
        } else {
            lines.append({name, line});
        }
    }
    return lines;
}

QString ModifierLinesText(const QList<ModifierLine>& lines) {
    QString text;
    for (const ModifierLine& line : lines)
        text += line.name + QLatin1Char('=') + line.value + kCrLf;
    return text;
}

bool ManualFareScreenArrived(const QString& response, const QString& entry) {
    if (entry.isEmpty())
        return false;
    const QString screen = WithoutStartTag(response);
    return screen.startsWith(entry);
}

bool ManualFareScreenAlreadyExists(const QString& response) {
    return response.contains(QLatin1String("MANUAL FARES SCREEN ALREADY EXISTS"));
}

QString NoManualFareMessage(const QString& errorText, const QString& noFareText,
                            const QString& response) {
    return errorText + QStringLiteral(": ") + noFareText + QLatin1Char('\r') + response;
}

ManualFareScreen ReadManualFareScreen(const QStringList& lines) {
    ManualFareScreen screen;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = WithoutRowEnds(lines[i]);
        if (line.startsWith(QLatin1String("X CTY"))) {
            // The rows below are looked at again as ordinary lines afterwards.
            ReadSegmentRows(lines, i + 1, screen.segments);
        } else if (line == QLatin1String("FC")) {
            QString calculation;
            qsizetype end = i + 1;
            for (; end < lines.size(); ++end) {
                const QString row = WithoutRowEnds(lines[end]);
                if (row.startsWith(QLatin1String("ENDORSEMENTS<SOM/>")) ||
                    row.startsWith(kStartOfMessage))
                    break;
                calculation += row;
            }
            screen.fareCalculation = calculation;
            if (std::optional<QString> rate = RateOfExchange(calculation))
                screen.rateOfExchange = rate;
            i = end; // the row that ended the calculation is not read again
        } else if (line.startsWith(kStartOfMessage)) {
            break;
        }
    }
    return screen;
}

TaxScreen ReadTaxScreen(const QStringList& lines) {
    TaxScreen screen;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = WithoutRowEnds(lines[i]);
        if (line.startsWith(QLatin1String("FARE "))) {
            screen.fare = CurrencyAmount{Cols(line, 6, 8).trimmed(), Cols(line, 10, 18).trimmed()};
            if (Cols(line, 23, 25) == QLatin1String("..."))
                screen.equivalent.reset();
            else
                screen.equivalent =
                    CurrencyAmount{Cols(line, 23, 25).trimmed(), Cols(line, 27, 35).trimmed()};
        } else if (line.startsWith(QLatin1String("TAX "))) {
            const qsizetype end = std::min(lines.size(), i + 1 + kTaxRows);
            for (qsizetype row = i + 1; row < end; ++row) {
                for (int slot = 0; slot < 4; ++slot) {
                    const int codeAt = kTaxCodeColumns[slot];
                    const int amountAt = kTaxAmountColumns[slot];
                    const QString code = Cols(lines[row], codeAt, codeAt + 1).trimmed();
                    if (code == QLatin1String(".."))
                        continue; // a free slot
                    screen.newTaxes.append(
                        {code, Cols(lines[row], amountAt, amountAt + 7).trimmed()});
                }
            }
        } else if (line.startsWith(kStartOfMessage)) {
            break;
        }
    }
    return screen;
}
