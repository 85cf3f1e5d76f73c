#include "core/Amount.h"

#include <QStringView>

#include <algorithm>
#include <limits>

namespace {

// Room for a product of two amounts in millionths before it is brought back to millionths.
__extension__ typedef __int128 Wide;

constexpr std::int64_t kMaxUnits = std::numeric_limits<std::int64_t>::max();
constexpr Wide kUnitsPerOne = 1'000'000;
static_assert(Amount::kDecimals == 6, "kUnitsPerOne is 10 to the power kDecimals");

bool Fits(Wide units) {
    return units >= -kMaxUnits && units <= kMaxUnits;
}

Wide PowerOfTen(int exponent) {
    Wide power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

// value / divisor (divisor > 0), a remainder of half the divisor or more going away from zero.
Wide DivideRounded(Wide value, Wide divisor) {
    const Wide quotient = value / divisor;
    const Wide remainder = value % divisor; // carries the sign of value
    const Wide twice = 2 * (remainder < 0 ? -remainder : remainder);
    if (twice < divisor)
        return quotient;
    return value < 0 ? quotient - 1 : quotient + 1;
}

// count / 10^places written with a '.' and exactly `places` decimals; no minus sign on zero.
QString WriteFixed(Wide count, int places) {
    const bool negative = count < 0;
    const Wide magnitude = negative ? -count : count;
    const Wide scale = PowerOfTen(places);
    QString text;
    if (negative)
        text += u'-';
    text += QString::number(static_cast<quint64>(magnitude / scale));
    if (places > 0) {
        text += u'.';
        text +=
            QString::number(static_cast<quint64>(magnitude % scale)).rightJustified(places, u'0');
    }
    return text;
}

bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
int DigitValue(QChar c) {
    return c.unicode() - u'0';
}

enum class Reading { Number, Unreadable, TooLarge };

// The text (already trimmed) in millionths, when it is a number that fits.
Reading ReadUnits(QStringView text, std::int64_t& units) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }

    // Digits before the point. Past 20 digits of value the number is far beyond the range; the rest
    // is only checked for being digits.
    const Wide kFarBeyond = PowerOfTen(20);
    Wide whole = 0;
    bool tooLarge = false;
    int digits = 0;
    for (; i < text.size() && IsAsciiDigit(text[i]); ++i, ++digits) {
        if (!tooLarge)
            whole = whole * 10 + DigitValue(text[i]);
        tooLarge = tooLarge || whole > kFarBeyond;
    }

    // Decimals: six are kept, the seventh decides the rounding, the others cannot change it.
    Wide fraction = 0;
    bool roundUp = false;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        int places = 0;
        for (; i < text.size() && IsAsciiDigit(text[i]); ++i, ++digits, ++places) {
            if (places < Amount::kDecimals)
                fraction = fraction * 10 + DigitValue(text[i]);
            else if (places == Amount::kDecimals)
                roundUp = DigitValue(text[i]) >= 5;
        }
        fraction *= PowerOfTen(Amount::kDecimals - std::min(places, Amount::kDecimals));
    }

    if (i != text.size() || digits == 0)
        return Reading::Unreadable;
    if (tooLarge)
        return Reading::TooLarge;
    const Wide magnitude = whole * kUnitsPerOne + fraction + (roundUp ? 1 : 0);
    const Wide value = negative ? -magnitude : magnitude;
    if (!Fits(value))
        return Reading::TooLarge;
    units = static_cast<std::int64_t>(value);
    return Reading::Number;
}

AmountError OutOfRange(const QString& what) {
    return AmountError(QStringLiteral("Amount out of range: ") + what);
}

} // namespace

std::optional<Amount> Amount::Parse(const QString& text) {
    std::int64_t units = 0;
    if (ReadUnits(text.trimmed(), units) != Reading::Number)
        return std::nullopt;
    return Amount(units);
}

Amount Amount::Read(const QString& text) {
    const QString trimmed = text.trimmed();
    std::int64_t units = 0;
    switch (ReadUnits(trimmed, units)) {
    case Reading::Number:
        return Amount(units);
    case Reading::Unreadable:
        return Amount();
    case Reading::TooLarge:
        break;
    }
    throw OutOfRange(trimmed);
}

Amount Amount::Times(const Amount& factor) const {
    const Wide product =
        DivideRounded(static_cast<Wide>(units_) * static_cast<Wide>(factor.units_), kUnitsPerOne);
    if (!Fits(product))
        throw OutOfRange(ToString() + QStringLiteral(" * ") + factor.ToString());
    return Amount(static_cast<std::int64_t>(product));
}

Amount& Amount::operator+=(const Amount& other) {
    const Wide sum = static_cast<Wide>(units_) + static_cast<Wide>(other.units_);
    if (!Fits(sum))
        throw OutOfRange(ToString() + QStringLiteral(" + ") + other.ToString());
    units_ = static_cast<std::int64_t>(sum);
    return *this;
}

Amount& Amount::operator-=(const Amount& other) {
    const Wide difference = static_cast<Wide>(units_) - static_cast<Wide>(other.units_);
    if (!Fits(difference))
        throw OutOfRange(ToString() + QStringLiteral(" - ") + other.ToString());
    units_ = static_cast<std::int64_t>(difference);
    return *this;
}

QString Amount::Format(const QString& amountFormat) const {
    const int places = DecimalPlaces(amountFormat);
    const int kept = std::min(places, kDecimals);
    const Wide rounded = DivideRounded(units_, PowerOfTen(kDecimals - kept));
    // A format with more decimals than are held: the rest are zeros.
    return WriteFixed(rounded, kept) + QString(places - kept, u'0');
}

QString Amount::ToString() const {
    QString text = WriteFixed(units_, kDecimals);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

int DecimalPlaces(const QString& amountFormat) {
    const qsizetype point = amountFormat.indexOf(u'.');
    return point < 0 ? 0 : static_cast<int>(amountFormat.size() - point - 1);
}

Amount ReadAmount(const QString& text) {
    return Amount::Read(text);
}

QString FormatAmount(const Amount& amount, const QString& amountFormat) {
    return amount.Format(amountFormat);
}
