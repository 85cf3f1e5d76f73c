#include "exchange/ExchangeScreen.h"

#include "app/shell/Amount.h"
#include "host/ScreenText.h"

namespace {

// How a line of the exchange screen is recognised: by its first characters, compared exactly,
// in this order.
enum class Line { Fare, NewTaxes, ExchHeader, Coupons, PaidTaxes, Total, OrigHeader, Other };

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
    int column;
    int width;
};

// Columns of the raw lines.
namespace Raw {
constexpr Field kPsgr{62, 5};
constexpr Field kNewFareCode{13, 3};
constexpr Field kNewFare{17, 9};
constexpr Field kEquivFare{44, 12};
constexpr Field kTicketNo1{26, 14};
constexpr Field kThru{52, 1};
constexpr Field kTicketNo2{66, 14};
constexpr Field kNoCpns{93, 2};
constexpr std::array<Field, 4> kCoupons{{{31, 4}, {53, 4}, {74, 4}, {95, 4}}};
constexpr int kFirstTaxNumberColumn = 5;
constexpr std::array<Field, 4> kTaxAmounts{{{17, 8}, {50, 8}, {83, 8}, {116, 8}}};
constexpr std::array<Field, 4> kTaxCodes{{{35, 2}, {68, 2}, {101, 2}, {134, 2}}};
constexpr Field kTtl{22, 12};
constexpr Field kBsr{49, 6};
constexpr Field kFop{75, 15};
constexpr Field kTicketNo{25, 14};
constexpr Field kOrgDes{50, 7};
constexpr Field kCity{69, 3};
constexpr Field kDate{83, 7};
constexpr Field kIata{101, 7};
} // namespace Raw

// Columns of the readable form, where a tab stop takes one column.
namespace Readable {
constexpr Field kNewFareCode{13, 3};
constexpr Field kNewFare{17, 9};
constexpr Field kEquivFareCode{35, 3};
constexpr Field kEquivFare{38, 9};
constexpr Field kTicketNo1{17, 14};
constexpr Field kThru{34, 1};
constexpr Field kTicketNo2{39, 14};
constexpr Field kNoCpns{57, 2};
constexpr std::array<Field, 4> kCoupons{{{22, 4}, {35, 4}, {47, 4}, {59, 4}}};
constexpr Field kTtl{13, 12};
constexpr Field kBsr{31, 6};
constexpr Field kFop{48, 15};
constexpr Field kTicketNo{16, 14};
constexpr Field kOrgDes{32, 7};
constexpr Field kCity{42, 3};
constexpr Field kDate{47, 7};
constexpr Field kIata{56, 7};
// A form-of-payment line of the money screen: " /F", a separator, the form of payment.
constexpr Field kPayment{5, 59};
} // namespace Readable

QString At(const QString& line, Field f) {
    return Cols(line, f.column, f.column + f.width - 1);
}

QString Stripped(const QString& line, Field f) {
    return StripDots(At(line, f));
}

void Put(QString& line, Field f, const QString& value) {
    line = PutField(line, f.column, f.width, PadDots(value, f.width));
}

// The paid-tax screen's rows: slot k (0 to 3) of a row.
constexpr Field PaidTaxAmount(int k) {
    return {16 * k + 5, 8};
}
constexpr Field PaidTaxCode(int k) {
    return {16 * k + 14, 2};
}
constexpr int kPaidTaxRows = 5;

} // namespace

QString StripDots(const QString& value) {
    QString s = value;
    for (qsizetype i = 0; i < s.size() && s[i] == u'.'; ++i)
        s[i] = u' ';
    for (qsizetype i = s.size() - 1; i >= 0 && s[i] == u'.'; --i)
        s[i] = u' ';
    return s.trimmed();
}

QString PadDots(const QString& value, int width) {
    return value.leftJustified(width, u'.');
}

QString PutField(const QString& line, int column, int width, const QString& text) {
    QString s = line;
    if (s.size() < column - 1)
        s = s.leftJustified(column - 1);
    return s.replace(column - 1, width, text);
}

QString TaxAmountField(const QString& text, const QString& amountFormat) {
    if (text == QLatin1String("EXEMPT"))
        return PadDots(text, 8);
    QString formatted = Amount::Read(text).Format(amountFormat);
    if (Amount::Read(formatted).IsZero())
        formatted = QStringLiteral(".");
    return PadDots(formatted, 8);
}

ExchangeScreenFields ReadExchangeScreen(const QStringList& rawLines) {
    ExchangeScreenFields f;
    if (!rawLines.isEmpty())
        f.psgr = At(rawLines.first(), Raw::kPsgr);
    for (qsizetype i = 0; i < rawLines.size(); ++i) {
        const QString& line = rawLines[i];
        const QString next = rawLines.value(i + 1);
        switch (LineOf(line)) {
        case Line::Fare:
            f.newFareCode = Stripped(line, Raw::kNewFareCode);
            f.newFare = Stripped(line, Raw::kNewFare);
            break;
        case Line::NewTaxes:
            f.newTaxLine = CleanScreenText(line);
            break;
        case Line::ExchHeader:
            f.ticketNo1 = Stripped(next, Raw::kTicketNo1);
            f.thru = Stripped(next, Raw::kThru);
            f.ticketNo2 = Stripped(next, Raw::kTicketNo2);
            f.noCpns = Stripped(next, Raw::kNoCpns);
            break;
        case Line::Coupons:
            for (int k = 0; k < 4; ++k)
                f.coupons[k] = At(line, Raw::kCoupons[k]);
            break;
        case Line::Total:
            f.bsr = Stripped(line, Raw::kBsr);
            f.fop = Stripped(line, Raw::kFop);
            break;
        case Line::OrigHeader:
            f.ticketNo = Stripped(next, Raw::kTicketNo);
            f.orgDes = Stripped(next, Raw::kOrgDes);
            f.city = Stripped(next, Raw::kCity);
            f.date = Stripped(next, Raw::kDate);
            f.iata = Stripped(next, Raw::kIata);
            break;
        case Line::PaidTaxes: // the paid taxes come from the worksheet
        case Line::Other:
            break;
        }
    }
    return f;
}

QStringList WriteExchangeScreen(QStringList lines, const ExchangeScreenFields& f,
                                const PaidTaxes& taxes, const QString& amountFormat) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString& line = lines[i];
        QString* next = i + 1 < lines.size() ? &lines[i + 1] : nullptr;
        switch (LineOf(line)) {
        case Line::Fare:
            if (!f.equivFareCode.isEmpty() && !f.equivFare.isEmpty()) {
                const QString equiv = f.equivFareCode + f.equivFare.rightJustified(9);
                line = PutField(line, Raw::kEquivFare.column, Raw::kEquivFare.width, equiv);
            }
            break;
        case Line::ExchHeader:
            if (next) {
                Put(*next, Raw::kTicketNo1, f.ticketNo1);
                Put(*next, Raw::kThru, f.thru);
                Put(*next, Raw::kTicketNo2, f.ticketNo2);
                Put(*next, Raw::kNoCpns, f.noCpns);
            }
            break;
        case Line::Coupons:
            for (int k = 0; k < 4; ++k)
                Put(line, Raw::kCoupons[k], f.coupons[k]);
            break;
        case Line::PaidTaxes: {
            const QChar digit = line.size() >= Raw::kFirstTaxNumberColumn
                                    ? line[Raw::kFirstTaxNumberColumn - 1]
                                    : QChar();
            if (!digit.isDigit() || digit.digitValue() < 1) {
                throw ScreenError(
                    QStringLiteral("The paid-tax line \"%1\" has no tax number in column %2.")
                        .arg(CleanScreenText(line))
                        .arg(Raw::kFirstTaxNumberColumn));
            }
            const int first = digit.digitValue();
            for (int k = 0; k < 4; ++k) {
                const int slot = first + k; // 1-based
                const PaidTax tax = slot <= kPaidTaxSlots ? taxes[slot - 1] : PaidTax{};
                line = PutField(line, Raw::kTaxAmounts[k].column, Raw::kTaxAmounts[k].width,
                                TaxAmountField(tax.amount, amountFormat));
                Put(line, Raw::kTaxCodes[k], tax.code);
            }
            break;
        }
        case Line::Total:
            Put(line, Raw::kTtl, f.ttl);
            Put(line, Raw::kBsr, f.bsr);
            Put(line, Raw::kFop, f.fop);
            break;
        case Line::OrigHeader:
            if (next) {
                Put(*next, Raw::kTicketNo, f.ticketNo);
                Put(*next, Raw::kOrgDes, f.orgDes);
                Put(*next, Raw::kCity, f.city);
                Put(*next, Raw::kDate, f.date);
                Put(*next, Raw::kIata, f.iata);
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
        if (plainLines[i].compare(QLatin1String("PAID TAXES"), Qt::CaseInsensitive) == 0) {
            header = i;
            break;
        }
    }
    if (header < 0 || header + kPaidTaxRows >= plainLines.size())
        return false;
    // Each row is labelled by its first tax: "T1 ", "T5 " … "T17".
    for (int r = 0; r < kPaidTaxRows; ++r) {
        const QString label = QStringLiteral("T%1").arg(4 * r + 1).leftJustified(3);
        if (!plainLines[header + 1 + r].startsWith(label))
            return false;
    }
    QStringList lines = plainLines;
    for (int r = 0; r < kPaidTaxRows; ++r) {
        QString& row = lines[header + 1 + r];
        for (int k = 0; k < 4; ++k) {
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
    const qsizetype end = response.indexOf(kEndOfRow);
    if (end >= 0)
        return end > kStartOfMessage.size()
                   ? response.mid(kStartOfMessage.size(), end - kStartOfMessage.size())
                   : QString();
    return CleanScreenText(WithoutStartTag(ResponseLines(response).value(0)));
}

ExchangeResultFields ReadExchangeResult(const QStringList& rawLines) {
    ExchangeResultFields f;
    if (!rawLines.isEmpty())
        f.psgr = At(rawLines.first(), Raw::kPsgr);
    for (qsizetype i = 0; i < rawLines.size(); ++i) {
        const QString line = CleanScreenText(rawLines[i]);
        const QString next = CleanScreenText(rawLines.value(i + 1));
        switch (LineOf(line)) {
        case Line::Fare:
            f.newFare =
                Stripped(line, Readable::kNewFareCode) + u'/' + Stripped(line, Readable::kNewFare);
            f.equivFare = Stripped(line, Readable::kEquivFareCode) + u'/' +
                          Stripped(line, Readable::kEquivFare);
            break;
        case Line::NewTaxes:
            f.taxLine = line.trimmed();
            break;
        case Line::ExchHeader:
            f.ticketNo1 = Stripped(next, Readable::kTicketNo1);
            f.thru = Stripped(next, Readable::kThru);
            f.ticketNo2 = Stripped(next, Readable::kTicketNo2);
            f.noCpns = Stripped(next, Readable::kNoCpns);
            break;
        case Line::Coupons:
            for (int k = 0; k < 4; ++k)
                f.coupons[k] = Stripped(line, Readable::kCoupons[k]);
            break;
        case Line::Total:
            f.ttl = Stripped(line, Readable::kTtl);
            f.bsr = Stripped(line, Readable::kBsr);
            f.fop = Stripped(line, Readable::kFop);
            break;
        case Line::OrigHeader:
            f.ticketNo = Stripped(next, Readable::kTicketNo);
            f.orgDes = Stripped(next, Readable::kOrgDes);
            f.city = Stripped(next, Readable::kCity);
            f.date = Stripped(next, Readable::kDate);
            f.iata = Stripped(next, Readable::kIata);
            break;
        case Line::PaidTaxes:
        case Line::Other:
            break;
        }
    }
    return f;
}

std::array<MoneyScreenPayment, 3> ReadMoneyScreenPayments(const QStringList& rawLines) {
    std::array<MoneyScreenPayment, 3> payments;
    for (int index = 1; index <= 3 && index < rawLines.size(); ++index) {
        const QString line = CleanScreenText(rawLines[index]);
        if (line.startsWith(QLatin1String(" /F")))
            payments[index - 1] = {true, Stripped(line, Readable::kPayment)};
    }
    return payments;
}
