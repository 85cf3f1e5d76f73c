/*
 * Reads a training scenario from JSON into a Scenario (office, an optional PNR with passengers,
 * segments, remarks and filed fares, then tickets) and, alongside, checks that every field has its
 * form and fits the screen columns it is printed in. Texts are upper-cased as they are read, and
 * each fault is appended to a problem list as "where: what", so one pass reports every problem
 * instead of stopping at the first. ReadScenario drives a Reader that holds the reader's today and
 * that list; the PNR is read before the tickets because coupons, fare rows and filed-fare
 * passengers are checked against or copied from its segments and names. The file also holds the
 * date and amount helpers (DayMonth, HostDate, ReadDayMonth, SumAmounts) and the small accessors
 * of tickets, fare builds and filed fares that the screens use.
 */
#include "host/training/TrainingScenario.h"

#include "core/Amount.h"
#include "host/training/TrainingExchange.h"
#include "host/training/TrainingScreens.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

namespace training {

namespace {

// Indexed by month number minus one; DayMonth prints from it and ReadDayMonth finds a month's
// number by its position in it, so the two stay consistent.
const std::array<const char*, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                             "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The only statuses a coupon may carry: ReadCoupon reports any other, including an empty one.
const QStringList kCouponStatuses = {
    QStringLiteral("OPEN"), QStringLiteral("ARPT"), QStringLiteral("USED"), QStringLiteral("FLWN"),
    QStringLiteral("VOID"), QStringLiteral("EXCH"), QStringLiteral("RFND"), QStringLiteral("CKIN"),
    QStringLiteral("LFTD"), QStringLiteral("SUSP"), QStringLiteral("PRTD"), QStringLiteral("CLSD")};

// The forms are a few dozen patterns of the program's own, each compiled once per thread: a
// scenario checks hundreds of fields, and the host checks an agent's every fare-build update.
bool Matches(const QString& text, const QString& pattern) {
    // Per-thread cache, so no locking is needed; each thread compiles a pattern once.
    thread_local QHash<QString, QRegularExpression> compiled;
    auto it = compiled.constFind(pattern);
    if (it == compiled.constEnd()) {
        // Clearing the whole cache at 256 entries bounds its memory while leaving the few dozen
        // fixed forms to be compiled again on next use.
        if (compiled.size() >= 256) // forms built from data would only pass through
            compiled.clear();
        // anchoredPattern makes a match cover the whole text: "[A-Z]{2}" accepts "AB" but rejects
        // "ABC", not just finds "AB" in it.
        it = compiled.insert(pattern,
                             QRegularExpression(QRegularExpression::anchoredPattern(pattern)));
    }
    return it->match(text).hasMatch();
}

// A character that would break a screen row: a line break or another control character.
bool BreaksRow(QChar c) {
    // Control characters include line feed, carriage return and tab; the Unicode line and
    // paragraph separators are checked apart because they are not in the control category.
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

// True when any character of the text would break its screen row.
bool HoldsRowBreak(const QString& text) {
    return std::any_of(text.begin(), text.end(), BreaksRow);
}

// Rows of a ticket display's fare calculation that the exchange worksheet reads.
constexpr int kFareCalcRows = 6;

// Collects the problems of one scenario, each named by where it was found.
class Reader {
  public:
    // `problems` may be null: every check still runs and the values are still returned, but no
    // message is kept.
    Reader(QDate today, QStringList* problems) : today_(today), problems_(problems) {}

    // Messages read "where: what", e.g. "ticket 2 coupon 1: ..."; the order is the order the
    // checks ran in.
    void Problem(const QString& where, const QString& what) {
        if (problems_)
            problems_->append(where + QStringLiteral(": ") + what);
    }

    // An absent or null key gives `fallback` silently; a value that is not a string gives
    // `fallback` and a problem; otherwise the upper-cased text is returned even when checks below
    // report problems, so reading goes on with it.
    QString Text(const QJsonObject& o, const char* key, const QString& where,
                 const QString& pattern = QString(), const QString& fallback = QString()) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return fallback;
        if (!v.isString()) {
            Problem(where, QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key)));
            return fallback;
        }
        // The form is checked against the upper-cased text, so a lower-case "ab" passes "[A-Z]{2}"
        // and is returned as "AB".
        QString s = v.toString().toUpper();
        // The terminal turns "--" and "//" into other characters; a text holding them would
        // not read back as written.
        if (s.contains(QLatin1String("--")) || s.contains(QLatin1String("//")))
            Problem(where, QStringLiteral("\"%1\" holds \"--\" or \"//\"").arg(QLatin1String(key)));
        // Every text is shown on a screen row: a line break in it would start a row of its own.
        if (HoldsRowBreak(s))
            Problem(where, QStringLiteral("\"%1\" holds a line break or another control character")
                               .arg(QLatin1String(key)));
        // An empty pattern skips the form check; optional fields use forms such as "([A-Z]{3})?"
        // that accept the empty text when a key is given as "".
        if (!pattern.isEmpty() && !Matches(s, pattern))
            Problem(where, QStringLiteral("\"%1\" is not in the form %2: \"%3\"")
                               .arg(QLatin1String(key), pattern, s));
        return s;
    }

    // A missing key is reported here and Text then returns an empty string; a present value is
    // still checked against the pattern.
    QString Required(const QJsonObject& o, const char* key, const QString& where,
                     const QString& pattern = QString()) {
        if (!o.contains(QLatin1String(key)))
            Problem(where, QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
        return Text(o, key, where, pattern);
    }

    // Returns an invalid QDate when the key is absent (reported only if `required`) or when the
    // text is no date; callers test isValid.
    QDate Date(const QJsonObject& o, const char* key, const QString& where, bool required) {
        const QString s = Text(o, key, where);
        if (s.isEmpty()) {
            if (required)
                Problem(where, QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
            return {};
        }
        const QDate d = ParseDate(s);
        if (!d.isValid())
            Problem(where,
                    QStringLiteral("\"%1\" is not a date: \"%2\"").arg(QLatin1String(key), s));
        return d;
    }

    // "TODAY", "TODAY+N", "TODAY-N" or "YYYY-MM-DD".
    QDate ParseDate(const QString& s) const {
        // The offset has one to four digits, so TODAY+10000 is not relative and falls through to
        // the ISO parse, which fails.
        static const QRegularExpression relative(QStringLiteral("^TODAY(?:([+-])(\\d{1,4}))?$"));
        const auto m = relative.match(s);
        if (m.hasMatch()) {
            // Without a sign and number both captures are empty, toInt gives 0 and the result is
            // today itself; "TODAY-3" gives three days before today.
            const int days = m.captured(2).toInt();
            return today_.addDays(m.captured(1) == QLatin1String("-") ? -days : days);
        }
        // Anything else must be ISO "YYYY-MM-DD"; an unparsable text gives an invalid date.
        return QDate::fromString(s, Qt::ISODate);
    }

    // The texts of a list, each of at most `maxLength` characters; `rowRoom`, when given, is the
    // room a text has on its screen row after what the row prints before it (by its 1-based
    // number in the list).
    QStringList Lines(const QJsonObject& o, const char* key, const QString& where, int maxLength,
                      const std::function<int(int)>& rowRoom = {}) {
        // An absent key gives an empty list with no problem; a value that is not an array gives an
        // empty list and a problem.
        QStringList out;
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return out;
        if (!v.isArray()) {
            Problem(where, QStringLiteral("\"%1\" is not a list").arg(QLatin1String(key)));
            return out;
        }
        const QJsonArray a = v.toArray();
        for (qsizetype i = 0; i < a.size(); ++i) {
            // A non-string element converts to an empty text, which the length check below
            // reports.
            const QString line = a.at(i).toString().toUpper();
            // Names an element by key and 1-based position, e.g. "pnr remarks 2".
            const QString at = QStringLiteral("%1 %2 %3").arg(where, QLatin1String(key)).arg(i + 1);
            if (!a.at(i).isString() || line.isEmpty() || line.size() > maxLength)
                Problem(at, QStringLiteral("must be a text of 1 to %1 characters").arg(maxLength));
            if (line.contains(QLatin1String("--")) || line.contains(QLatin1String("//")))
                Problem(at, QStringLiteral("holds \"--\" or \"//\""));
            if (HoldsRowBreak(line))
                Problem(at, QStringLiteral("holds a line break or another control character"));
            // The row-room check runs only for lines within `maxLength`, so an over-long line is
            // reported once, not twice.
            if (rowRoom && line.size() <= maxLength && line.size() > rowRoom(int(i) + 1))
                Problem(at, QStringLiteral("is wider than the %1 columns its screen row leaves it")
                                .arg(rowRoom(int(i) + 1)));
            // Over-long lines are kept cut to `maxLength`, so the screens never receive one wider
            // than its field.
            out.append(line.left(maxLength));
        }
        return out;
    }

    // An absent key gives an empty array silently; a value of another type is reported and also
    // gives an empty array, as QJsonValue::toArray does for non-arrays.
    QJsonArray Array(const QJsonObject& o, const char* key, const QString& where) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isArray())
            Problem(where, QStringLiteral("\"%1\" is not a list").arg(QLatin1String(key)));
        return v.toArray();
    }

    Office ReadOffice(const QJsonObject& o) {
        // Starts from Office's own values, which each field below keeps when the JSON leaves it
        // out.
        Office office;
        const QString at = QStringLiteral("office");
        office.pseudo = Text(o, "pseudo", at, QStringLiteral("[A-Z0-9]{4}"), office.pseudo);
        office.agent = Text(o, "agent", at, QStringLiteral("[A-Z]{2}"), office.agent);
        office.city = Text(o, "city", at, QStringLiteral("[A-Z]{3}"), office.city);
        office.iso = Text(o, "iso", at, QStringLiteral("[A-Z]{2}"), office.iso);
        office.iata = Text(o, "iata", at, QStringLiteral("\\d{8}"), office.iata);
        return office;
    }

    // A field of a row that may be written as a copy of a booking segment: required unless the
    // row is such a copy (`copied`), whose value (`current`) a field given replaces.
    QString CopiedOrRequired(const QJsonObject& o, const char* key, const QString& at,
                             const QString& pattern, bool copied, const QString& current) {
        // A present key is always read and checked, copy or not; only an absent key in a copied
        // row keeps `current`. A coupon copying segment 2 with only "class" given thus changes the
        // class alone.
        if (o.contains(QLatin1String(key)) || !copied)
            return Required(o, key, at, pattern);
        return current;
    }

    // The flight of a segment, a coupon or a fare row: carrier, flight, class, date and cities,
    // each taken from `copy` when the row is a copy and leaves it out. The departure time is
    // read by each row under its own key ("departure", "time"), after the fields between.
    FlightLeg ReadFlightLeg(const QJsonObject& o, const QString& at, const FlightLeg& copy,
                            bool copied) {
        // Starting from `copy` is what carries every field the row leaves out.
        FlightLeg leg = copy;
        leg.carrier =
            CopiedOrRequired(o, "carrier", at, QStringLiteral("[A-Z0-9]{2}"), copied, leg.carrier);
        leg.flight =
            CopiedOrRequired(o, "flight", at, QStringLiteral("\\d{1,4}"), copied, leg.flight);
        leg.bookingClass =
            CopiedOrRequired(o, "class", at, QStringLiteral("[A-Z]"), copied, leg.bookingClass);
        // The date is handled apart because Date, not Required, reads it; in a copy without "date"
        // the copied date stays.
        if (o.contains(QLatin1String("date")) || !copied)
            leg.date = Date(o, "date", at, true);
        leg.board = CopiedOrRequired(o, "board", at, QStringLiteral("[A-Z]{3}"), copied, leg.board);
        leg.off = CopiedOrRequired(o, "off", at, QStringLiteral("[A-Z]{3}"), copied, leg.off);
        return leg;
    }

    Segment ReadSegment(const QJsonObject& o, const QString& at) {
        Segment s;
        // A PNR segment is never a copy, so every flight field is required.
        s.Leg() = ReadFlightLeg(o, at, FlightLeg(), false);
        s.status = Text(o, "status", at, QStringLiteral("[A-Z]{2}"), s.status);
        // toInt(1) gives 1 when "seats" is absent or not a number.
        s.seats = o.value(QLatin1String("seats")).toInt(1);
        if (s.seats < 1 || s.seats > 9)
            Problem(at, QStringLiteral("\"seats\" must be 1 to 9"));
        s.time = Required(o, "departure", at, QStringLiteral("\\d{4}"));
        s.arrival = Required(o, "arrival", at, QStringLiteral("\\d{4}"));
        // The arrival day offset is taken as given, 0 when absent, with no range check.
        s.arrivalDayOffset = o.value(QLatin1String("arrivalDayOffset")).toInt(0);
        return s;
    }

    Coupon ReadCoupon(const QJsonObject& o, const QString& at, const QList<Segment>& segments) {
        Coupon c;
        // A coupon may be written as a copy of a PNR segment, with changes.
        const int fromSegment = o.value(QLatin1String("segment")).toInt(0);
        FlightLeg copy;
        if (o.contains(QLatin1String("segment"))) {
            if (fromSegment < 1 || fromSegment > segments.size()) {
                Problem(
                    at,
                    QStringLiteral("\"segment\" %1 is not a segment of the PNR").arg(fromSegment));
            } else {
                // Segment numbers are 1-based: "segment": 1 copies the PNR's first segment.
                copy = segments.at(fromSegment - 1).Leg();
            }
        }
        // A segment number out of range counts as a copy (of nothing): the problem is named once.
        const bool copied = fromSegment > 0;
        c.Leg() = ReadFlightLeg(o, at, copy, copied);
        // Coupons take their departure time under "time", read after the flight fields.
        c.time = CopiedOrRequired(o, "time", at, QStringLiteral("\\d{4}"), copied, c.time);
        // Status has no pattern here: it is checked against kCouponStatuses instead, starting from
        // Coupon's own value.
        c.status = Text(o, "status", at, QString(), c.status);
        if (!kCouponStatuses.contains(c.status))
            Problem(at, QStringLiteral("unknown coupon status \"%1\"").arg(c.status));
        c.segmentStatus = Text(o, "st", at, QStringLiteral("[A-Z]{2}"), c.segmentStatus);
        // The fare basis is never copied from a segment, so every coupon must give it; "/" is
        // allowed in it.
        c.fareBasis = Required(o, "fareBasis", at, QStringLiteral("[A-Z0-9/]{1,15}"));
        const QDate nvb = Date(o, "nvb", at, false);
        const QDate nva = Date(o, "nva", at, false);
        // Stored as day and month only, e.g. "05MAR"; an absent or bad date leaves an empty text.
        c.nvb = nvb.isValid() ? DayMonth(nvb) : QString();
        c.nva = nva.isValid() ? DayMonth(nva) : QString();
        return c;
    }

    // Uses the scenario's office pseudo, PNR flag, segments and record locator as defaults and
    // copies, so the scenario's office and PNR must be read first.
    Ticket ReadTicket(const QJsonObject& o, const QString& at, const Scenario& scenario) {
        Ticket t;
        t.number = Required(o, "number", at, QStringLiteral("\\d{13}"));
        t.name = Required(o, "name", at, QStringLiteral(".{1,33}"));
        t.issued = Date(o, "issued", at, true);
        t.fop = Text(o, "fop", at, QStringLiteral(".{1,34}"), t.fop);
        t.pseudo = Text(o, "pseudo", at, QStringLiteral("[A-Z0-9]{4}"), scenario.office.pseudo);
        // Only "TRV" or "TRVE" pass; the default is "TRV".
        const QString entry =
            Text(o, "voidEntry", at, QStringLiteral("TRVE?"), QStringLiteral("TRV"));
        t.voidNeedsTrve = entry == QLatin1String("TRVE");
        // A ticket can be in the PNR only when the scenario has one; otherwise "inPnr" is ignored,
        // and it defaults to true when there is one.
        t.inPnr = scenario.hasPnr && o.value(QLatin1String("inPnr")).toBool(true);

        const QJsonArray coupons = Array(o, "coupons", at);
        // An empty or absent coupon list is reported, but the ticket is still built with no
        // coupons.
        if (coupons.isEmpty() || coupons.size() > 16)
            Problem(at, QStringLiteral("a ticket has 1 to 16 coupons"));
        for (qsizetype i = 0; i < coupons.size(); ++i)
            t.coupons.append(ReadCoupon(coupons.at(i).toObject(),
                                        QStringLiteral("%1 coupon %2").arg(at).arg(i + 1),
                                        scenario.pnr.segments));
        // Runs after every coupon is read, so "void": true replaces any status written on the
        // coupons and IsVoid then holds.
        if (o.value(QLatin1String("void")).toBool(false)) {
            for (Coupon& c : t.coupons)
                c.status = QStringLiteral("VOID");
        }
        // The plating carrier defaults to the first coupon's carrier, or stays empty when there
        // are no coupons.
        t.plating = Text(o, "plating", at, QStringLiteral("[A-Z0-9]{2}"),
                         t.coupons.isEmpty() ? QString() : t.coupons.first().carrier);
        // The marker row between booklets shows the last three digits of the next booklet, so
        // the booklets may differ only in those.
        if (t.number.size() == 13 && t.number.right(3).toInt() + t.Booklets() - 1 > 999)
            Problem(at, QStringLiteral("the booklets' numbers differ in more than three digits"));

        // An absent "fare" gives an empty object, so its amount is reported missing below.
        const QJsonObject fare = o.value(QLatin1String("fare")).toObject();
        t.fareCurrency =
            Text(fare, "currency", at + QStringLiteral(" fare"), QStringLiteral("([A-Z]{3})?"));
        // The amount is up to six digits with up to two decimals, or the text "IT" or "BT".
        t.fareAmount = Required(fare, "amount", at + QStringLiteral(" fare"),
                                QStringLiteral("(\\d{1,6}(\\.\\d{1,2})?|IT|BT)"));
        const QJsonObject equiv = o.value(QLatin1String("equiv")).toObject();
        // The equivalent is optional, but once given both its currency and its amount are
        // required.
        if (!equiv.isEmpty()) {
            t.equivCurrency = Required(equiv, "currency", at + QStringLiteral(" equiv"),
                                       QStringLiteral("[A-Z]{3}"));
            t.equivAmount = Required(equiv, "amount", at + QStringLiteral(" equiv"),
                                     QStringLiteral("\\d{1,7}(\\.\\d{1,2})?"));
        }
        // A top-level "currency" is needed only when neither fare nor equivalent names one;
        // PaymentCurrency falls back to it in the same order.
        if (t.fareCurrency.isEmpty() && t.equivCurrency.isEmpty())
            t.currency = Required(o, "currency", at, QStringLiteral("[A-Z]{3}"));
        const QJsonArray taxes = Array(o, "taxes", at);
        for (qsizetype i = 0; i < taxes.size(); ++i) {
            const QJsonObject x = taxes.at(i).toObject();
            const QString where = QStringLiteral("%1 tax %2").arg(at).arg(i + 1);
            Tax tax;
            // A code begins with a letter, so that "60ZR5638YQ" reads back unambiguously.
            tax.code = Required(x, "code", where, QStringLiteral("[A-Z][A-Z0-9]"));
            tax.amount = Required(x, "amount", where, QStringLiteral("\\d{1,5}(\\.\\d{1,2})?"));
            // A tax counts as unpaid unless "paid" is true; the spaced XT length below depends on
            // it.
            tax.paid = x.value(QLatin1String("paid")).toBool(false);
            t.taxes.append(tax);
        }
        // Every amount must fit the columns the display prints it in.
        const auto fits = [&](const QString& amount, int width, const char* what) {
            if (amount.size() > width)
                Problem(at, QStringLiteral("%1 %2 is wider than its %3 columns")
                                .arg(QLatin1String(what), amount)
                                .arg(width));
        };
        fits(t.equivAmount, 9, "the equivalent amount");
        // The total starts from the equivalent amount when an equivalent currency is given,
        // otherwise from the fare amount, then adds every tax.
        QStringList amounts{t.equivCurrency.isEmpty() ? t.fareAmount : t.equivAmount};
        for (const Tax& tax : std::as_const(t.taxes))
            amounts.append(tax.amount);
        fits(SumAmounts(amounts), 9, "the total");
        // With more than three taxes, the third tax onwards is itemised: five taxes put taxes 3 to
        // 5 in the XT box, whose sum must fit 8 columns.
        if (t.taxes.size() > 3) {
            QStringList itemised;
            for (const Tax& tax : t.taxes.mid(2))
                itemised.append(tax.amount);
            fits(SumAmounts(itemised), 8, "the XT tax box");
        }
        // Any form other than "COMPACT", including an invalid one, leaves compactXt false.
        t.compactXt = Text(o, "xtForm", at, QStringLiteral("COMPACT|SPACED"),
                           QStringLiteral("COMPACT")) == QLatin1String("COMPACT");
        t.endorsements = Lines(o, "endorsements", at, 63);
        t.fareCalc = Required(o, "fareCalc", at);
        // Only checks that "END ROE" appears somewhere in the calculation; its place and the rate
        // are not checked here.
        if (!t.fareCalc.contains(QLatin1String("END ROE")))
            Problem(at, QStringLiteral("\"fareCalc\" must end with \"END ROE\" and the rate"));
        if (t.taxes.size() > 3) {
            // The display's reader takes the fare calculation from its first row and at most
            // five more, 51 characters each: the taxes itemised after "XT " must end there.
            qsizetype length = t.fareCalc.size() + 4;
            for (qsizetype i = 2; i < t.taxes.size(); ++i) {
                const Tax& tax = t.taxes.at(i);
                length += tax.amount.size() + tax.code.size();
                if (!t.compactXt)
                    length += (tax.paid ? 2 : t.PaymentCurrency().size()) + (i > 2 ? 1 : 0);
            }
            if (length > static_cast<long long>(kFareCalcRows) * 51)
                Problem(at, QStringLiteral("the fare calculation with its itemised taxes takes %1 "
                                           "characters, more than the %2 of the %3 rows a "
                                           "display is read from")
                                .arg(length)
                                .arg(kFareCalcRows * 51)
                                .arg(kFareCalcRows));
        }
        // The record locator defaults to the PNR's, which is empty when the scenario has none.
        t.recordLocator =
            Text(o, "recordLocator", at, QStringLiteral("[A-Z0-9]{6}"), scenario.pnr.recordLocator);
        // An absent "airlineLocator" gives an empty object, and both of its fields are optional.
        const QJsonObject airline = o.value(QLatin1String("airlineLocator")).toObject();
        t.airlineCarrier = Text(airline, "carrier", at, QStringLiteral("([A-Z0-9]{2})?"));
        t.airlineLocator = Text(airline, "locator", at, QStringLiteral("([A-Z0-9]{6})?"));
        t.nonExchangeable = o.value(QLatin1String("nonExchangeable")).toBool(false);
        // The original form of payment is shown unless "origFopShown" is false.
        t.origFopShown = o.value(QLatin1String("origFopShown")).toBool(true);
        // The answer takes one screen row.
        t.submissionRefusal = Text(o, "submissionRefusal", at, QStringLiteral(".{1,63}"));
        return t;
    }

    FareSegment ReadFareSegment(const QJsonObject& o, const QString& at,
                                const QList<Segment>& segments) {
        FareSegment f;
        // The stopover mark is optional; when given it must match kStopoverForm.
        f.mark = Text(o, "x", at, QStringLiteral("(%1)?").arg(kStopoverForm));
        // An ARNK row is a surface sector: it has cities only and returns before any flight, fare
        // basis or date field is read.
        if (o.value(QLatin1String("arnk")).toBool(false)) {
            f.surface = true;
            f.board = Required(o, "board", at, QStringLiteral("[A-Z]{3}"));
            f.off = Required(o, "off", at, QStringLiteral("[A-Z]{3}"));
            if (o.contains(QLatin1String("segment")))
                Problem(at, QStringLiteral("an ARNK row has no \"segment\" number"));
            return f;
        }
        const QJsonValue number = o.value(QLatin1String("segment"));
        f.number = number.toInt(0);
        // isDouble rejects a number written as a text, such as "3", which toInt would also turn
        // into 0.
        if (!number.isDouble() || f.number < 1 || f.number > 9) {
            Problem(at, QStringLiteral("\"segment\" must be the segment number, 1 to 9 (the "
                                       "screen prints it in one column)"));
        }
        // The booking's segment of that number gives the flight, unless the row says otherwise.
        const bool copied = f.number >= 1 && f.number <= segments.size();
        const FlightLeg copy = copied ? segments.at(f.number - 1).Leg() : FlightLeg();
        f.Leg() = ReadFlightLeg(o, at, copy, copied);
        f.time = CopiedOrRequired(o, "time", at, QStringLiteral("\\d{4}"), copied, f.time);
        f.status = Text(o, "status", at, QStringLiteral("[A-Z]{2}"), f.status);
        f.fareBasis = Required(o, "fareBasis", at, kFareBasisForm);
        f.designator = Text(o, "designator", at, QStringLiteral("(%1)?").arg(kDesignatorForm));
        // FareBasisField joins fare basis and designator with "/": "YLOWUS" with "CH" makes
        // "YLOWUS/CH", 9 of the 15 columns.
        if (FareBasisField(f).size() > 15)
            Problem(at, QStringLiteral("fare basis and designator \"%1\" are wider than their 15 "
                                       "columns")
                            .arg(FareBasisField(f)));
        const QDate nvb = Date(o, "nvb", at, false);
        const QDate nva = Date(o, "nva", at, false);
        f.nvb = nvb.isValid() ? DayMonth(nvb) : QString();
        f.nva = nva.isValid() ? DayMonth(nva) : QString();
        // Baggage is optional and checked against kBaggageForm when given.
        f.baggage = Text(o, "baggage", at, QStringLiteral("(%1)?").arg(kBaggageForm));
        return f;
    }

    FareBuild ReadFareBuild(const QJsonObject& o, const QString& at, const Pnr& pnr) {
        FareBuild b;
        b.manual = o.value(QLatin1String("manual")).toBool(false);
        const QJsonArray rows = Array(o, "segments", at);
        // A row count of 0 or over 9 is reported, but every row given is still read.
        if (rows.isEmpty() || rows.size() > 9)
            Problem(at, QStringLiteral("a filed fare has 1 to 9 rows in \"segments\""));
        QList<int> numbers;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QString where = QStringLiteral("%1 segment row %2").arg(at).arg(i + 1);
            const FareSegment f = ReadFareSegment(rows.at(i).toObject(), where, pnr.segments);
            // A number of 0 is not compared, so unreadable numbers are not also reported as twice
            // listed.
            if (f.number > 0 && numbers.contains(f.number))
                Problem(where, QStringLiteral("segment %1 is listed twice").arg(f.number));
            numbers.append(f.number);
            // The screen prints only the city a row departs from: the journey must go on
            // where the row before it ended.
            if (!b.segments.isEmpty() && b.segments.last().off != f.board)
                Problem(where, QStringLiteral("board point %1 does not continue from the off point "
                                              "%2 of the row before (a surface sector needs an "
                                              "ARNK row)")
                                   .arg(f.board, b.segments.last().off));
            b.segments.append(f);
        }
        // With no rows this is empty, so "destination" is left empty too and compares equal.
        const QString lastOff = b.segments.isEmpty() ? QString() : b.segments.last().off;
        b.destination = Text(o, "destination", at, QStringLiteral("[A-Z]{3}"), lastOff);
        if (!b.segments.isEmpty() && b.segments.last().surface)
            Problem(at, QStringLiteral("the last row is an ARNK: a fare ends with a flight"));
        if (b.destination != lastOff)
            Problem(at, QStringLiteral("\"destination\" %1 is not the off point %2 of the last row")
                            .arg(b.destination, lastOff));

        // A fare filed by hand may have no calculation: its screen shows the FC row alone.
        const QString calc = Text(o, "fareCalc", at);
        // The greedy first capture takes everything before the last "END ROE"; the second is the
        // rate. "...NUC500.00END ROE1.25" gives the calculation "...NUC500.00" and the rate
        // "1.25".
        static const QRegularExpression withRate(QStringLiteral("^(.+)END ROE(\\d[\\d.]*)$"));
        const auto m = withRate.match(calc);
        if (calc.isEmpty()) {
            if (!b.manual)
                Problem(at, QStringLiteral("\"fareCalc\" is missing: only a fare filed by hand "
                                           "(\"manual\") may have none"));
        } else if (!m.hasMatch()) {
            Problem(at, QStringLiteral("\"fareCalc\" must end with \"END ROE\" and the rate"));
            // A calculation without a readable rate is still kept whole, so the screens have
            // something to show.
            b.fareCalc = calc;
        } else {
            b.fareCalc = m.captured(1);
            b.roe = m.captured(2);
            if (!IsInForm(b.roe, kRoeForm))
                Problem(
                    at,
                    QStringLiteral("the rate after \"END ROE\" is not a rate: \"%1\"").arg(b.roe));
        }
        // Checked on the part before "END ROE", or on the whole text when it did not split.
        if (b.fareCalc.size() > kFareCalcLimit)
            Problem(at, QStringLiteral("\"fareCalc\" is longer than %1 characters before "
                                       "\"END ROE\"")
                            .arg(kFareCalcLimit));

        const QString taxAt = at + QStringLiteral(" taxScreen");
        // A missing tax screen is reported here, and its fare currency and amount are then
        // reported missing too.
        if (!o.value(QLatin1String("taxScreen")).isObject())
            Problem(at, QStringLiteral("\"taxScreen\" is missing"));
        const QJsonObject screen = o.value(QLatin1String("taxScreen")).toObject();
        const QJsonObject fare = screen.value(QLatin1String("fare")).toObject();
        b.fareCurrency =
            Required(fare, "currency", taxAt + QStringLiteral(" fare"), QStringLiteral("[A-Z]{3}"));
        b.fareAmount = Required(fare, "amount", taxAt + QStringLiteral(" fare"), kFareAmountForm);
        const QJsonObject equiv = screen.value(QLatin1String("equiv")).toObject();
        if (!equiv.isEmpty()) {
            b.equivCurrency = Required(equiv, "currency", taxAt + QStringLiteral(" equiv"),
                                       QStringLiteral("[A-Z]{3}"));
            b.equivAmount =
                Required(equiv, "amount", taxAt + QStringLiteral(" equiv"), kFareAmountForm);
        }
        const QJsonArray taxes = Array(screen, "taxes", taxAt);
        // Extra taxes are reported but still read, so the build then holds more than kTaxSlots
        // entries.
        if (taxes.size() > kTaxSlots)
            Problem(taxAt, QStringLiteral("the tax screen has %1 slots, not %2")
                               .arg(kTaxSlots)
                               .arg(taxes.size()));
        for (qsizetype i = 0; i < taxes.size(); ++i) {
            const QJsonObject x = taxes.at(i).toObject();
            const QString where = QStringLiteral("%1 tax %2").arg(taxAt).arg(i + 1);
            Tax tax;
            tax.code = Required(x, "code", where, kTaxCodeForm);
            // XT is only the box itemised taxes are summed into, so a tax may not carry it as its
            // code.
            if (tax.code == QLatin1String("XT"))
                Problem(where, QStringLiteral("XT is the sum of itemised taxes, not a tax"));
            tax.amount = Required(x, "amount", where, kTaxAmountForm);
            b.taxes.append(tax);
        }
        // Pads with empty taxes so a build always has at least kTaxSlots entries; TaxSum skips
        // entries without a code.
        while (b.taxes.size() < kTaxSlots)
            b.taxes.append(Tax());
        b.pfc = Text(screen, "pfc", taxAt, QStringLiteral(".{1,40}"));
        b.zp = Text(screen, "zp", taxAt, QStringLiteral(".{1,40}"));
        // Must follow the taxes and the paid amount, which the total is summed from.
        b.UpdateTotal();
        // A sum that could not be made is empty and passes this width check.
        if (b.TaxSum().size() > 8)
            Problem(
                taxAt,
                QStringLiteral("the taxes' sum %1 is wider than its 8 columns").arg(b.TaxSum()));
        if (b.totalAmount.size() > 9)
            Problem(taxAt,
                    QStringLiteral("the total %1 is wider than its 9 columns").arg(b.totalAmount));
        return b;
    }

    // The filed date is the PNR's creation date; the fare build is read once from the same object
    // and each passenger gets a copy of it.
    FiledFare ReadFiledFare(const QJsonObject& o, const QString& at, const Pnr& pnr) {
        FiledFare f;
        const QJsonValue number = o.value(QLatin1String("number"));
        f.number = number.toInt(0);
        if (!number.isDouble() || f.number < 1 || f.number > 9)
            Problem(at, QStringLiteral("\"number\" must be 1 to 9"));
        f.filed = pnr.created;
        // Trimmed after Text has upper-cased it, so the length limit counts only the text between
        // outer blanks.
        f.modifiers = Text(o, "modifiers", at).trimmed();
        if (f.modifiers.size() > kModifiersLimit)
            Problem(
                at,
                QStringLiteral("\"modifiers\" is longer than %1 characters").arg(kModifiersLimit));
        f.payment = Lines(o, "payment", at, 59);
        // Each locked kind is a text of at most 3 characters and must be one of kModifierKinds.
        f.lockedModifiers = Lines(o, "lockedModifiers", at, 3);
        for (const QString& kind : std::as_const(f.lockedModifiers)) {
            if (!kModifierKinds.contains(kind))
                Problem(at, QStringLiteral("\"lockedModifiers\" holds \"%1\", which is none of %2")
                                .arg(kind, kModifierKinds.join(QStringLiteral(", "))));
        }
        f.refundDocument = Text(o, "refundDocument", at, QStringLiteral("(EMD|MCO)?"));
        // The answer takes one screen row.
        f.taxScreenRefusal = Text(o, "taxScreenRefusal", at, QStringLiteral(".{1,63}"));
        if (f.payment.size() > 3)
            Problem(at, QStringLiteral("the payment screen holds at most 3 forms of payment"));
        // A modifier item beginning "FMR" needs at least one form of payment to show.
        if (ModifiersAskForPayment(f.modifiers) && f.payment.isEmpty())
            Problem(at, QStringLiteral("the modifiers ask for the payment screen (FMR) but "
                                       "\"payment\" is missing"));

        // Read before the passengers so each passenger below can take a copy.
        const FareBuild build = ReadFareBuild(o, at, pnr);
        const QJsonArray passengers = Array(o, "passengers", at);
        if (passengers.isEmpty() || passengers.size() > 9)
            Problem(at, QStringLiteral("a filed fare has 1 to 9 passengers"));
        for (qsizetype i = 0; i < passengers.size(); ++i) {
            const QJsonObject p = passengers.at(i).toObject();
            const QString where = QStringLiteral("%1 passenger %2").arg(at).arg(i + 1);
            FiledPassenger passenger;
            const QJsonValue n = p.value(QLatin1String("number"));
            // A passenger without "number" takes its 1-based position in the list.
            passenger.number = n.isUndefined() ? int(i) + 1 : n.toInt(0);
            if (passenger.number < 1 || passenger.number > 9)
                Problem(where, QStringLiteral("\"number\" must be 1 to 9"));
            // Searches only the passengers appended so far, so a duplicate is reported at its
            // second occurrence.
            if (f.Passenger(passenger.number))
                Problem(where,
                        QStringLiteral("passenger number %1 is used twice").arg(passenger.number));
            passenger.name = Required(p, "name", where, QStringLiteral("[A-Z]+/[A-Z ]+"));
            // Names must equal a PNR passenger's exactly; both sides have been upper-cased by
            // Required.
            const bool inPnr =
                std::any_of(pnr.passengers.begin(), pnr.passengers.end(),
                            [&](const Passenger& b) { return b.name == passenger.name; });
            if (!inPnr)
                Problem(where,
                        QStringLiteral("\"%1\" is not a passenger of the PNR").arg(passenger.name));
            passenger.text = Text(p, "text", where, QStringLiteral(".{1,15}"));
            // The worksheet reads a name up to column 48, or up to column 31 when the row
            // carries text in columns 49-63.
            const int room = passenger.text.trimmed().isEmpty() ? 43 : 26;
            if (passenger.name.size() > room)
                Problem(where,
                        QStringLiteral("name \"%1\" is wider than the %2 columns it has%3")
                            .arg(passenger.name)
                            .arg(room)
                            .arg(room == 26 ? QStringLiteral(" beside a \"text\"") : QString()));
            passenger.fare = build;
            f.passengers.append(passenger);
        }
        return f;
    }

  private:
    QDate today_;
    QStringList* problems_;
};

} // namespace

QString Ticket::BookletNumber(int index) const {
    // Booklet 0 is the number exactly as written.
    if (index == 0)
        return number;
    // Further booklets add the index to the number and pad back to 13 digits, keeping leading
    // zeros: "0012345678998" with index 1 gives "0012345678999".
    return QString::number(number.toULongLong() + qulonglong(index)).rightJustified(13, u'0');
}

bool Ticket::IsVoid() const {
    // A ticket without coupons is not void.
    return !coupons.isEmpty() && std::all_of(coupons.begin(), coupons.end(), [](const Coupon& c) {
        return c.status == QLatin1String("VOID");
    });
}

QString Ticket::PaymentCurrency() const {
    // The equivalent currency wins, then the fare currency, then the ticket's own currency.
    if (!equivCurrency.isEmpty())
        return equivCurrency;
    return fareCurrency.isEmpty() ? currency : fareCurrency;
}

QString FareBuild::PaidCurrency() const {
    // What the passenger pays in: the equivalent when one is given, otherwise the fare.
    return equivCurrency.isEmpty() ? fareCurrency : equivCurrency;
}

QString FareBuild::PaidAmount() const {
    return equivCurrency.isEmpty() ? fareAmount : equivAmount;
}

QString FareBuild::TaxSum() const {
    // Starts from "0" so a screen with no taxes sums to "0" rather than to an empty text.
    QStringList amounts{QStringLiteral("0")};
    for (const Tax& tax : taxes) {
        // Empty padding slots and EXEMPT taxes are left out of the sum; any other amount that is
        // not a number makes the whole sum empty.
        if (!tax.code.isEmpty() && tax.amount != QLatin1String("EXEMPT"))
            amounts.append(tax.amount);
    }
    return SumAmounts(amounts);
}

void FareBuild::UpdateTotal() {
    QStringList amounts{TaxSum()};
    if (!PaidAmount().isEmpty())
        amounts.append(PaidAmount());
    // The total is the tax sum plus the paid amount; it is empty when either cannot be summed.
    totalAmount = SumAmounts(amounts);
    totalUpdated = true;
}

bool FiledFare::Manual() const {
    // A filed fare counts as manual when any of its passengers' fare builds is.
    return std::any_of(passengers.begin(), passengers.end(),
                       [](const FiledPassenger& p) { return p.fare.manual; });
}

// Returns a pointer into `passengers`, or null when no passenger has that number; appending to the
// list may invalidate it.
FiledPassenger* FiledFare::Passenger(int wanted) {
    for (FiledPassenger& p : passengers) {
        if (p.number == wanted)
            return &p;
    }
    return nullptr;
}

// Returns a pointer into `filedFares`, or null when no fare has that number.
FiledFare* Pnr::FiledFareNumber(int wanted) {
    for (FiledFare& f : filedFares) {
        if (f.number == wanted)
            return &f;
    }
    return nullptr;
}

QString FareBasisField(const FareSegment& segment) {
    // An empty designator leaves the fare basis alone, with no "/".
    return segment.designator.isEmpty() ? segment.fareBasis
                                        : segment.fareBasis + u'/' + segment.designator;
}

bool IsInForm(const QString& text, const QString& form) {
    // Whole-text match against a form, sharing the per-thread compiled-pattern cache.
    return Matches(text, form);
}

bool ModifiersAskForPayment(const QString& modifiers) {
    // Items are split on "/" and only their starts compared, so "P/FMR" and "FMRX" both ask for
    // the payment screen.
    const QStringList items = modifiers.split(u'/');
    return std::any_of(items.begin(), items.end(),
                       [](const QString& item) { return item.startsWith(QLatin1String("FMR")); });
}

Scenario ReadScenario(const QJsonObject& json, QDate today, QStringList* problems) {
    Reader r(today, problems);
    Scenario s;
    // The title is trimmed but, unlike the fields Reader reads, not upper-cased; the description
    // is kept exactly as given.
    s.title = json.value(QLatin1String("title")).toString().trimmed();
    if (s.title.isEmpty())
        r.Problem(QStringLiteral("scenario"), QStringLiteral("\"title\" is missing or empty"));
    s.description = json.value(QLatin1String("description")).toString();
    s.signedOut = json.value(QLatin1String("signedOut")).toBool(false);
    // An absent "office" gives an empty object, so every office field keeps Office's own value.
    s.office = r.ReadOffice(json.value(QLatin1String("office")).toObject());

    const QJsonValue pnrValue = json.value(QLatin1String("pnr"));
    // An absent or null "pnr" means no PNR with no problem; any other non-object value is reported
    // below.
    s.hasPnr = pnrValue.isObject();
    if (s.hasPnr) {
        const QJsonObject o = pnrValue.toObject();
        const QString at = QStringLiteral("pnr");
        s.pnr.recordLocator = r.Text(o, "recordLocator", at, QStringLiteral("([A-Z0-9]{6})?"));
        s.pnr.newRecordLocator = r.Text(o, "newRecordLocator", at, QStringLiteral("[A-Z0-9]{6}"),
                                        s.pnr.newRecordLocator);
        s.pnr.created = r.Date(o, "created", at, false);
        // Without a valid creation date the PNR is created today; filed fares take their filed
        // date from this.
        if (!s.pnr.created.isValid())
            s.pnr.created = today;
        const QJsonArray passengers = r.Array(o, "passengers", at);
        if (passengers.isEmpty())
            r.Problem(at, QStringLiteral("a PNR has at least one passenger"));
        for (qsizetype i = 0; i < passengers.size(); ++i) {
            const QJsonObject p = passengers.at(i).toObject();
            const QString where = QStringLiteral("passenger %1").arg(i + 1);
            const Passenger passenger{
                r.Required(p, "name", where, QStringLiteral("[A-Z]+/[A-Z ]+")),
                p.value(QLatin1String("infant")).toBool(false)};
            // The booking's display lists a name after a blank, its number and "." and "1" or
            // "I/1" (an infant): the row has no room for more.
            const int room = kScreenColumns - 1 - int(QString::number(i + 1).size()) - 1 -
                             (passenger.infant ? 3 : 1);
            if (passenger.name.size() > room)
                r.Problem(where, QStringLiteral("\"name\" is wider than the %1 columns its screen "
                                                "row leaves it")
                                     .arg(room));
            s.pnr.passengers.append(passenger);
        }
        const QJsonArray segments = r.Array(o, "segments", at);
        // More than 99 segments are reported but all are still read.
        if (segments.size() > 99)
            r.Problem(at, QStringLiteral("at most 99 segments"));
        for (qsizetype i = 0; i < segments.size(); ++i)
            s.pnr.segments.append(
                r.ReadSegment(segments.at(i).toObject(), QStringLiteral("segment %1").arg(i + 1)));
        s.pnr.phones = r.Lines(o, "phones", at, 58);
        // A remark's row begins "RMKS-" and its number and a blank.
        s.pnr.remarks = r.Lines(o, "remarks", at, 60, [](int number) {
            return kScreenColumns - int(QStringLiteral("RMKS-%1 ").arg(number).size());
        });
        const QJsonArray fares = r.Array(o, "filedFares", at);
        for (qsizetype i = 0; i < fares.size(); ++i) {
            const QString where = QStringLiteral("filed fare %1").arg(i + 1);
            // Reads against s.pnr as filled so far, whose passengers and segments are already
            // complete here.
            const FiledFare fare = r.ReadFiledFare(fares.at(i).toObject(), where, s.pnr);
            // Checked before appending, against the fares already kept, so the second of two equal
            // numbers is reported.
            if (s.pnr.FiledFareNumber(fare.number))
                r.Problem(where, QStringLiteral("number %1 is used twice").arg(fare.number));
            s.pnr.filedFares.append(fare);
        }
    } else if (!pnrValue.isUndefined() && !pnrValue.isNull()) {
        r.Problem(QStringLiteral("scenario"), QStringLiteral("\"pnr\" is not an object"));
    }

    const QJsonArray tickets = r.Array(json, "tickets", QStringLiteral("scenario"));
    s.newTicketNumber =
        r.Text(json, "newTicketNumber", QStringLiteral("scenario"), QStringLiteral("\\d{13}"));
    // Holds every booklet number of every ticket, so two tickets whose booklet ranges overlap are
    // caught as well as equal first numbers.
    QSet<QString> numbers;
    for (qsizetype i = 0; i < tickets.size(); ++i) {
        const QString at = QStringLiteral("ticket %1").arg(i + 1);
        // The scenario is passed whole so the ticket can use the office and PNR read above.
        const Ticket t = r.ReadTicket(tickets.at(i).toObject(), at, s);
        for (int b = 0; b < t.Booklets(); ++b) {
            const QString number = t.BookletNumber(b);
            if (numbers.contains(number))
                r.Problem(at, QStringLiteral("number %1 is used twice").arg(number));
            numbers.insert(number);
        }
        s.tickets.append(t);
    }
    // The number a new ticket will take must not be any existing booklet's number.
    if (!s.newTicketNumber.isEmpty() && numbers.contains(s.newTicketNumber))
        r.Problem(
            QStringLiteral("scenario"),
            QStringLiteral("\"newTicketNumber\" %1 is a ticket already").arg(s.newTicketNumber));
    return s;
}

QString HostDate(QDate date) {
    // Two-digit day, three-letter month and the last two digits of the year.
    return DayMonth(date) + QString::number(date.year() % 100).rightJustified(2, u'0');
}

QString DayMonth(QDate date) {
    // An invalid date prints as an empty text, which optional fields rely on.
    if (!date.isValid())
        return {};
    return QString::number(date.day()).rightJustified(2, u'0') +
           QLatin1String(kMonths[size_t(date.month() - 1)]);
}

QString ReadDayMonth(const QString& text) {
    // Accepts a day of one or two digits, a month and an optional two-digit year; the result is
    // normalised to day and month only, dropping any year.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2})([A-Z]{3})(\\d{2})?$"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return {};
    const auto month = std::find_if(kMonths.begin(), kMonths.end(), [&](const char* name) {
        return m.captured(2) == QLatin1String(name);
    });
    // Three letters that are not a month name give an empty text.
    if (month == kMonths.end())
        return {};
    const int monthNumber = int(month - kMonths.begin()) + 1;
    // Without a year, 29FEB is a date (of a leap year).
    const int year = m.captured(3).isEmpty() ? 2000 : 2000 + m.captured(3).toInt();
    // QDate is invalid for a day the month lacks, so "31APR" gives an empty text while "5MAR"
    // gives "05MAR".
    const QDate date(year, monthNumber, m.captured(1).toInt());
    return date.isValid() ? DayMonth(date) : QString();
}

QString SumAmounts(const QStringList& amounts) {
    // Digits with at most two decimals: the forms the screens print amounts in.
    static const QRegularExpression number(QStringLiteral("^\\d+(?:\\.(\\d{1,2}))?$"));
    int decimals = 0;
    Amount total;
    try {
        for (const QString& a : amounts) {
            const QString text = a.trimmed();
            const auto m = number.match(text);
            // Amount::Parse is tried only on texts already in the form, and can itself refuse one
            // as too large.
            const std::optional<Amount> amount = m.hasMatch() ? Amount::Parse(text) : std::nullopt;
            // One bad amount empties the whole result, which callers' width checks then let
            // through.
            if (!amount)
                return {}; // not a number, or one beyond what an amount holds
            // The result keeps the most decimals any input had: "12.5" and "3.25" give "15.75",
            // while "10" and "5" give "15".
            decimals = std::max(decimals, int(m.capturedLength(1)));
            total += *amount;
        }
    } catch (const AmountError&) {
        return {}; // a sum beyond what an amount holds
    }
    // The format has as many zeros after the point as that largest count of decimals, and none
    // when every input was whole.
    const QString format =
        decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0');
    return total.Format(format);
}

} // namespace training
