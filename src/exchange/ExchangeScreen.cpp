/*
 * Reads, checks and writes the host's exchange screen and its companions by fixed columns. Each
 * line is classed by its opening text, and a Layout gives every field's columns in the raw form,
 * whose tab stops are ten-character tags, and in the cleaned readable form. ReadAt reads with
 * either layout. ExchangeScreenProblem tells whether each field of the raw lines stands right
 * behind a tab tag and fits. WriteExchangeScreen puts the fields and paid taxes back, padded with
 * dots, and ExchangeScreenEntry joins the lines into one entry. The plain paid-tax screen and the
 * money screen's forms of payment have their own columns.
 */
#include "exchange/ExchangeScreen.h"

#include "core/Amount.h"
#include "core/ScreenText.h"

namespace {

// How a line of the exchange screen is recognised: by its first characters, compared exactly,
// in this order.
enum class Line { Fare, NewTaxes, ExchHeader, Coupons, PaidTaxes, Total, OrigHeader, Other };

// Returns the first kind whose beginning the line starts with; a line holding a beginning only
// further in is Other.
Line LineOf(const QString& line) {
    static const std::array<std::pair<QString, Line>, 7> beginnings{{
        {QStringLiteral("  NEW FARE:"), Line::Fare},
        {QStringLiteral("TX1:"), Line::NewTaxes},
        {QStringLiteral(" *EXCH TICKET*:"), Line::ExchHeader},
        {QStringLiteral("  COUPONS FOR"), Line::Coupons},
        {QStringLiteral("PD T"), Line::PaidTaxes},
        {QStringLiteral(" TTL VALUE:"), Line::Total},
        {QStringLiteral(" *ORIG ISSUE*:"), Line::OrigHeader},
    }};
    for (const auto& [beginning, kind] : beginnings) {
        if (line.startsWith(beginning))
            return kind;
    }
    return Line::Other;
}

// A field: its 1-based column and its width.
struct Field {
    // 1-based like Cols, so a field covers columns column to column + width - 1: {13, 3} is
    // columns 13 to 15.
    int column;
    int width;
};

// Where the fields stand on the screen's lines, in one form of them.
struct Layout {
    Field newFareCode, newFare, equivFareCode, equivFare;
    Field ticketNo1, thru, ticketNo2, noCpns;
    std::array<Field, 4> coupons;
    Field ttl, bsr, fop;
    Field ticketNo, orgDes, city, date, iata;
};

// The raw lines, where a tab stop takes 10 columns. The equivalent fare's field is 12 wide:
// the currency, then the amount right-aligned in 9.
constexpr Layout kRaw{.newFareCode = {13, 3},
                      .newFare = {17, 9},
                      .equivFareCode = {44, 3},
                      .equivFare = {47, 9},
                      .ticketNo1 = {26, 14},
                      .thru = {52, 1},
                      .ticketNo2 = {66, 14},
                      .noCpns = {93, 2},
                      .coupons = {{{31, 4}, {53, 4}, {74, 4}, {95, 4}}},
                      .ttl = {22, 12},
                      .bsr = {49, 6},
                      .fop = {75, 15},
                      .ticketNo = {25, 14},
                      .orgDes = {50, 7},
                      .city = {69, 3},
                      .date = {83, 7},
                      .iata = {101, 7}};

// The readable form, where a tab stop takes one column.
constexpr Layout kReadable{.newFareCode = {13, 3},
                           .newFare = {17, 9},
                           .equivFareCode = {35, 3},
                           .equivFare = {38, 9},
                           .ticketNo1 = {17, 14},
                           .thru = {34, 1},
                           .ticketNo2 = {39, 14},
                           .noCpns = {57, 2},
                           .coupons = {{{22, 4}, {35, 4}, {47, 4}, {59, 4}}},
                           .ttl = {13, 12},
                           .bsr = {31, 6},
                           .fop = {48, 15},
                           .ticketNo = {16, 14},
                           .orgDes = {32, 7},
                           .city = {42, 3},
                           .date = {47, 7},
                           .iata = {56, 7}};

// The passenger, on the first raw line (still behind its start tag).
constexpr Field kPsgr{62, 5};
// The paid-tax lines of the raw screen: the number of the line's first tax, and four slots.
constexpr int kFirstTaxNumberColumn = 5;
// The number of a paid-tax line's first tax ("PD T1:", "PD T17:"); 0 when it has none.
int FirstTaxNumber(const QString& line) {
    // Columns 5 and 6 hold the number behind "PD T", so "PD T1:" gives "1:" and "PD T17:" gives
    // "17"; the colon goes before the number is read, and text that is not a number, or one below
    // 1, gives 0.
    const QString number =
        Cols(line, kFirstTaxNumberColumn, kFirstTaxNumberColumn + 1).remove(u':').trimmed();
    bool ok = false;
    const int first = number.toInt(&ok);
    return ok && first >= 1 ? first : 0;
}
// The raw paid-tax line's four slots stand 33 columns apart, each code starting 18 columns after
// its amount.
constexpr std::array<Field, 4> kTaxAmounts{{{17, 8}, {50, 8}, {83, 8}, {116, 8}}};
constexpr std::array<Field, 4> kTaxCodes{{{35, 2}, {68, 2}, {101, 2}, {134, 2}}};
// A form-of-payment line of the money screen, readable: " /F", a separator, the form of payment.
constexpr Field kPayment{5, 59};

QString At(const QString& line, Field f) {
    // Cols takes both ends inclusive, hence the - 1.
    return Cols(line, f.column, f.column + f.width - 1);
}

QString Stripped(const QString& line, Field f) {
    return StripDots(At(line, f));
}

void Put(QString& line, Field f, const QString& value) {
    // The value is padded with dots to the field's width before it replaces the field.
    line = PutField(line, f.column, f.width, PadDots(value, f.width));
}

// The paid-tax screen's rows: slot k (0 to 3) of a row.
constexpr Field PaidTaxAmount(int k) {
    // Slots stand 16 columns apart: slot 0's amount is columns 5 to 12 and its code 14 to 15; slot
    // 3's amount starts at column 53.
    return {16 * k + 5, 8};
}
constexpr Field PaidTaxCode(int k) {
    return {16 * k + 14, 2};
}
// Five rows of four slots, whose first taxes are T1, T5, T9, T13 and T17.
constexpr int kPaidTaxRows = 5;

} // namespace

QString StripDots(const QString& value) {
    QString s = value;
    // Only leading and trailing dots become spaces before the trim, so "..12.5.." gives "12.5" and
    // an inner dot stays.
    for (qsizetype i = 0; i < s.size() && s[i] == u'.'; ++i)
        s[i] = u' ';
    for (qsizetype i = s.size() - 1; i >= 0 && s[i] == u'.'; --i)
        s[i] = u' ';
    return s.trimmed();
}

QString PadDots(const QString& value, int width) {
    // Dots fill the right side: "AB" at width 5 becomes "AB...".
    return value.leftJustified(width, u'.');
}

QString PutField(const QString& line, int column, int width, const QString& text) {
    QString s = line;
    // A line shorter than the column is first padded with spaces so that the field can start
    // there: "ABC" with column 6, width 3 and text "XYZ" becomes "ABC  XYZ".
    if (s.size() < column - 1)
        s = s.leftJustified(column - 1);
    return s.replace(column - 1, width, text);
}

QString TaxAmountField(const QString& text, const QString& amountFormat) {
    // EXEMPT is written as it stands, as "EXEMPT.." in the 8-wide slot.
    if (text == QLatin1String("EXEMPT"))
        return PadDots(text, 8);
    QString formatted = Amount::Read(text).Format(amountFormat);
    // An amount that formats to zero is written as a lone dot, which the padding turns into eight
    // dots.
    if (Amount::Read(formatted).IsZero())
        formatted = QStringLiteral(".");
    return PadDots(formatted, 8);
}

namespace {

// Every field at the layout's columns of lines in its form; the coupons keep their dots, the
// new-tax line is the line as given. The passenger is left to the caller.
ExchangeScreenFields ReadAt(const QStringList& lines, const Layout& at) {
    ExchangeScreenFields f;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // The two header lines carry their fields on the line after them; for a header that is
        // last, value gives an empty line to read from.
        const QString next = lines.value(i + 1);
        switch (LineOf(line)) {
        case Line::Fare:
            f.newFareCode = Stripped(line, at.newFareCode);
            f.newFare = Stripped(line, at.newFare);
            f.equivFareCode = Stripped(line, at.equivFareCode);
            f.equivFare = Stripped(line, at.equivFare);
            break;
        case Line::NewTaxes:
            f.newTaxLine = line;
            break;
        case Line::ExchHeader:
            f.ticketNo1 = Stripped(next, at.ticketNo1);
            f.thru = Stripped(next, at.thru);
            f.ticketNo2 = Stripped(next, at.ticketNo2);
            f.noCpns = Stripped(next, at.noCpns);
            break;
        case Line::Coupons:
            for (int k = 0; k < 4; ++k)
                f.coupons[k] = At(line, at.coupons[k]);
            break;
        case Line::Total:
            f.ttl = Stripped(line, at.ttl);
            f.bsr = Stripped(line, at.bsr);
            f.fop = Stripped(line, at.fop);
            break;
        case Line::OrigHeader:
            f.ticketNo = Stripped(next, at.ticketNo);
            f.orgDes = Stripped(next, at.orgDes);
            f.city = Stripped(next, at.city);
            f.date = Stripped(next, at.date);
            f.iata = Stripped(next, at.iata);
            break;
        case Line::PaidTaxes:
        case Line::Other:
            break;
        }
    }
    return f;
}

} // namespace

ExchangeScreenFields ReadExchangeScreen(const QStringList& rawLines) {
    ExchangeScreenFields f = ReadAt(rawLines, kRaw);
    // The passenger is read from the raw first line at the same columns in both readings, its
    // start tag still in place.
    f.psgr = At(rawLines.value(0), kPsgr);
    f.newTaxLine = CleanScreenText(f.newTaxLine);
    // The worksheet, not the screen, gives these.
    f.equivFareCode.clear();
    f.equivFare.clear();
    f.ttl.clear();
    return f;
}

namespace {

// Why a field cannot be written where the screen's layout puts it; empty when it can.
QString FieldProblem(const QString& line, Field f, const char* name) {
    static const QString tab = QStringLiteral("<TABSTOP/>");
    QString content = line;
    // The end-of-row marker does not count towards the length, so a field must end within the
    // line's own text.
    if (content.endsWith(kEndOfRow))
        content.chop(kEndOfRow.size());
    // The ten characters before the field's first column must be the tab tag, which a field
    // starting at column 10 or less cannot have.
    const bool behindTab = f.column > tab.size() &&
                           QStringView(content).mid(f.column - 1 - tab.size(), tab.size()) == tab;
    if (behindTab && content.size() >= f.column + f.width - 1)
        return {};
    return QStringLiteral("the field %1 is not at columns %2 to %3 of the line \"%4\"")
        .arg(QLatin1String(name))
        .arg(f.column)
        .arg(f.column + f.width - 1)
        .arg(CleanScreenText(line));
}

} // namespace

QString ExchangeScreenProblem(const QStringList& lines, bool writesEquivalent) {
    QStringList problems;
    // One count per Line kind, indexed by the enum's value, so that each needed line can be
    // checked to come exactly once.
    std::array<int, 8> seen{};
    QList<int> paidRows;
    const auto check = [&](const QString& line, Field f, const char* name) {
        if (const QString p = FieldProblem(line, f, name); !p.isEmpty())
            problems << p;
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const Line kind = LineOf(line);
        ++seen[size_t(kind)];
        const bool hasNext = i + 1 < lines.size();
        const QString next = lines.value(i + 1);
        switch (kind) {
        case Line::Fare:
            if (writesEquivalent)
                check(line, {kRaw.equivFareCode.column, 12}, "EQUIV");
            break;
        case Line::ExchHeader:
            if (!hasNext) {
                problems << QStringLiteral("the exchanged tickets' line is missing");
                break;
            }
            check(next, kRaw.ticketNo1, "TICKET NUMBER");
            check(next, kRaw.thru, "THRU");
            check(next, kRaw.ticketNo2, "TICKET NUMBER");
            check(next, kRaw.noCpns, "NO.CPNS");
            break;
        case Line::Coupons:
            for (int k = 0; k < 4; ++k) {
                static constexpr std::array<const char*, 4> names{"TKT1", "TKT2", "TKT3", "TKT4"};
                check(line, kRaw.coupons[k], names[size_t(k)]);
            }
            break;
        case Line::PaidTaxes: {
            const int first = FirstTaxNumber(line);
            // A paid-tax line must start at a tax number of the form 4n + 1 no greater than
            // kPaidTaxSlots, such as T1, T5 or T9, and not repeat; a rejected line's slots are not
            // checked.
            if (first < 1 || first > kPaidTaxSlots || first % 4 != 1 || paidRows.contains(first)) {
                problems << QStringLiteral("the paid-tax line \"%1\" is not one of T1, T5 … T17 "
                                           "or comes twice")
                                .arg(CleanScreenText(line));
                break;
            }
            paidRows << first;
            for (int k = 0; k < 4; ++k) {
                check(line, kTaxAmounts[k], "PD");
                check(line, kTaxCodes[k], "PD");
            }
            break;
        }
        case Line::Total:
            check(line, kRaw.ttl, "TTL VALUE");
            check(line, kRaw.bsr, "BSR");
            check(line, kRaw.fop, "ORIG FOP");
            break;
        case Line::OrigHeader:
            if (!hasNext) {
                problems << QStringLiteral("the original issue's line is missing");
                break;
            }
            check(next, kRaw.ticketNo, "TICKET NUMBER");
            check(next, kRaw.orgDes, "ORG/DES");
            check(next, kRaw.city, "CITY");
            check(next, kRaw.date, "DATE");
            check(next, kRaw.iata, "IATA CODE");
            break;
        case Line::NewTaxes:
        case Line::Other:
            break;
        }
    }
    const std::array<std::pair<Line, const char*>, 5> needed{{
        {Line::Fare, "NEW FARE"},
        {Line::ExchHeader, "*EXCH TICKET*"},
        {Line::Coupons, "COUPONS FOR"},
        {Line::Total, "TTL VALUE"},
        {Line::OrigHeader, "*ORIG ISSUE*"},
    }};
    for (const auto& [kind, name] : needed) {
        const int count = seen[size_t(kind)];
        if (count != 1) {
            problems << (count == 0
                             ? QStringLiteral("the line %1 is missing").arg(QLatin1String(name))
                             : QStringLiteral("the line %1 comes %2 times")
                                   .arg(QLatin1String(name))
                                   .arg(count));
        }
    }
    // At least one accepted paid-tax line must be present.
    if (paidRows.isEmpty())
        problems << QStringLiteral("the paid-tax lines are missing");
    // An empty string means no problem was found.
    return problems.join(QStringLiteral("; "));
}

QStringList WriteExchangeScreen(QStringList lines, const ExchangeScreenFields& f,
                                const PaidTaxes& taxes, const QString& amountFormat) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString& line = lines[i];
        QString* next = i + 1 < lines.size() ? &lines[i + 1] : nullptr;
        switch (LineOf(line)) {
        case Line::Fare:
            // The equivalent fare is written only when both currency and amount are given, as one
            // 12-wide field: "TWD" and "2500" give "TWD     2500".
            if (!f.equivFareCode.isEmpty() && !f.equivFare.isEmpty()) {
                const QString equiv = f.equivFareCode + f.equivFare.rightJustified(9);
                line = PutField(line, kRaw.equivFareCode.column,
                                kRaw.equivFareCode.width + kRaw.equivFare.width, equiv);
            }
            break;
        case Line::ExchHeader:
            // A header on the last line has nothing after it to write into.
            if (next) {
                Put(*next, kRaw.ticketNo1, f.ticketNo1);
                Put(*next, kRaw.thru, f.thru);
                Put(*next, kRaw.ticketNo2, f.ticketNo2);
                Put(*next, kRaw.noCpns, f.noCpns);
            }
            break;
        case Line::Coupons:
            for (int k = 0; k < 4; ++k)
                Put(line, kRaw.coupons[k], f.coupons[k]);
            break;
        case Line::PaidTaxes: {
            const int first = FirstTaxNumber(line);
            // Only a line without a tax number throws here; any other number decides the slots as
            // it stands, so "PD T5" fills taxes 5 to 8.
            if (first < 1) {
                throw ScreenError(
                    QStringLiteral("The paid-tax line \"%1\" has no tax number in column %2.")
                        .arg(CleanScreenText(line))
                        .arg(kFirstTaxNumberColumn));
            }
            for (int k = 0; k < 4; ++k) {
                const int slot = first + k; // 1-based
                // Slots past kPaidTaxSlots are written with an empty PaidTax.
                const PaidTax tax = slot <= kPaidTaxSlots ? taxes[slot - 1] : PaidTax{};
                line = PutField(line, kTaxAmounts[k].column, kTaxAmounts[k].width,
                                TaxAmountField(tax.amount, amountFormat));
                Put(line, kTaxCodes[k], tax.code);
            }
            break;
        }
        case Line::Total:
            Put(line, kRaw.ttl, f.ttl);
            Put(line, kRaw.bsr, f.bsr);
            Put(line, kRaw.fop, f.fop);
            break;
        case Line::OrigHeader:
            if (next) {
                Put(*next, kRaw.ticketNo, f.ticketNo);
                Put(*next, kRaw.orgDes, f.orgDes);
                Put(*next, kRaw.city, f.city);
                Put(*next, kRaw.date, f.date);
                Put(*next, kRaw.iata, f.iata);
            }
            break;
        case Line::NewTaxes:
        case Line::Other:
            break;
        }
    }
    return lines;
}

QString ExchangeScreenEntry(const QStringList& rawLines) {
    QStringList lines = rawLines;
    // The last raw line is dropped and the rest are cleaned before they are joined into one entry.
    if (!lines.isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        line = CleanScreenText(line);
    return JoinScreenLines(lines);
}

bool WritePaidTaxScreen(QStringList& plainLines, const PaidTaxes& taxes,
                        const QString& amountFormat) {
    qsizetype header = -1;
    for (qsizetype i = 0; i < plainLines.size(); ++i) {
        // The header is the first line that is exactly "PAID TAXES", in any case.
        if (plainLines[i].compare(QLatin1String("PAID TAXES"), Qt::CaseInsensitive) == 0) {
            header = i;
            break;
        }
    }
    // Every check comes before the copy is written, so on false the caller's lines stay as they
    // were.
    if (header < 0 || header + kPaidTaxRows >= plainLines.size())
        return false;
    // Each row is labelled by its first tax: "T1 ", "T5 " … "T17".
    for (int r = 0; r < kPaidTaxRows; ++r) {
        // r = 3 gives "T13"; r = 0 gives "T1 ", padded to three characters.
        const QString label = QStringLiteral("T%1").arg(4 * r + 1).leftJustified(3);
        if (!plainLines[header + 1 + r].startsWith(label))
            return false;
    }
    QStringList lines = plainLines;
    for (int r = 0; r < kPaidTaxRows; ++r) {
        QString& row = lines[header + 1 + r];
        for (int k = 0; k < 4; ++k) {
            // Row r, slot k takes tax 4r + k: row 2, slot 3 is index 11, tax T12.
            const PaidTax& tax = taxes[4 * r + k];
            const Field amount = PaidTaxAmount(k);
            row = PutField(row, amount.column, amount.width,
                           TaxAmountField(tax.amount, amountFormat));
            Put(row, PaidTaxCode(k), tax.code);
        }
    }
    plainLines = lines;
    return true;
}

QString FirstResponseLine(const QString& response) {
    // With an end-of-row marker, the first line is the raw text from the length of the
    // start-of-message prefix up to the marker; a marker at or before that point gives an empty
    // line.
    const qsizetype end = response.indexOf(kEndOfRow);
    if (end >= 0)
        return end > kStartOfMessage.size()
                   ? response.mid(kStartOfMessage.size(), end - kStartOfMessage.size())
                   : QString();
    // Without the marker, the first response line is taken with its start tag removed, then
    // cleaned.
    return CleanScreenText(WithoutStartTag(ResponseLines(response).value(0)));
}

ExchangeScreenFields ReadExchangeResult(const QStringList& rawLines) {
    QStringList readable;
    for (const QString& line : rawLines)
        readable.append(CleanScreenText(line));
    // The result's lines are cleaned first so that the readable layout fits; unlike the raw
    // reading, the equivalent fare and total are kept and the coupons lose their dots.
    ExchangeScreenFields f = ReadAt(readable, kReadable);
    f.psgr = At(rawLines.value(0), kPsgr);
    f.newTaxLine = f.newTaxLine.trimmed();
    for (QString& coupon : f.coupons)
        coupon = StripDots(coupon);
    return f;
}

std::array<MoneyScreenPayment, 3> ReadMoneyScreenPayments(const QStringList& rawLines) {
    std::array<MoneyScreenPayment, 3> payments;
    for (int index = 1; index <= 3 && index < rawLines.size(); ++index) {
        const QString line = CleanScreenText(rawLines[index]);
        if (line.startsWith(QLatin1String(" /F")))
            payments[index - 1] = {true, Stripped(line, kPayment)};
    }
    return payments;
}
