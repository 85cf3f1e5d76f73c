#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

// Money on the exchange forms: fares, taxes, fees and the totals built from them, as the agent
// types them and as the host's fare screens show them (the training host's screens included). They
// are kept as exact decimals, never as binary floating point, so 0.1 + 0.2 is 0.3 and 1.005 written
// with two decimals is 1.01.

// An amount that does not fit: a well-formed text too large to hold, or a sum, difference or
// product beyond the range. The message is UTF-8 and names the amounts involved.
class AmountError : public std::runtime_error {
  public:
    explicit AmountError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// A whole count of millionths of the currency unit. The range is ±9223372036854.775807: every
// amount with 12 digits before the point and any sum of up to nine of them fits. Rounding,
// wherever it happens (texts with more than six decimals, products, writing with fewer
// decimals), is half away from zero: 2.675 with two decimals is 2.68 and -0.005 is -0.01.
class Amount {
  public:
    // Decimals held exactly.
    static constexpr int kDecimals = 6;

    // Zero.
    Amount() = default;

    // A text as typed on a form or read off a fare screen: blanks around it, an optional '-' or
    // '+', ASCII digits with at most one '.', at least one digit (".5" and "5." are numbers).
    // Decimals after the sixth round half away from zero at the sixth. Anything else ("", "IT",
    // "1,000", "1e3", "12.5.1", "- 5") and a number beyond the range give nothing.
    static std::optional<Amount> Parse(const QString& text);

    // The forms' rule: an empty or unreadable text counts as 0. A well-formed number beyond the
    // range is no 0 but an error: throws AmountError.
    static Amount Read(const QString& text);

    bool IsZero() const { return units_ == 0; }

    // The exact product rounded half away from zero to six decimals (a fare times a rate of
    // exchange). Throws AmountError beyond the range.
    Amount Times(const Amount& factor) const;

    // Written with the amount format of the agent's country, "0" or "0." and one zero per
    // decimal ("0.00"): rounded half away from zero to that many decimals, '.' as the point, no
    // thousands separators, and never "-0.00" for an amount that rounds to zero.
    QString Format(const QString& amountFormat) const;

    // The exact value with the decimals it needs ("12.5", "-0.000001", "0"), for the log and
    // test output.
    QString ToString() const;

    // Sums and differences throw AmountError beyond the range and then leave the amount as it
    // was; they never wrap.
    Amount operator-() const { return Amount(-units_); }
    Amount& operator+=(const Amount& other);
    Amount& operator-=(const Amount& other);
    friend Amount operator+(Amount a, const Amount& b) { return a += b; }
    friend Amount operator-(Amount a, const Amount& b) { return a -= b; }

    friend bool operator==(const Amount&, const Amount&) = default;
    friend std::strong_ordering operator<=>(const Amount&, const Amount&) = default;

  private:
    explicit Amount(std::int64_t units) : units_(units) {}

    // Millionths; the range is symmetric (the lowest int64 is never held), so negation is safe.
    std::int64_t units_ = 0;
};

// The number of decimals of an amount format: the characters after its '.', 0 without one.
int DecimalPlaces(const QString& amountFormat);

// The names the forms use: Amount::Read and Amount::Format.
Amount ReadAmount(const QString& text);
QString FormatAmount(const Amount& amount, const QString& amountFormat);
