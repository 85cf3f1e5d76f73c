/*
 * Builds the exchange screens as raw rows and reads the agent's submitted entries back into
 * values. Builders place text with Row and PutField at raw columns, where each tab stop's markup
 * takes ten columns and every field is filled out with dots by Dotted. Readers first cut the entry
 * into readable rows with SubmittedRows, find each row by the text it starts with, and read fields
 * at ReadableColumn, where each tab stop takes one column. The column tables in exchange_screen
 * and paid_tax_screen serve both directions, so a change to a field's column or width must hold
 * for the builder and the reader alike.
 */
#include "host/training/TrainingExchangeScreens.h"

#include "core/ScreenText.h"
#include "host/training/TrainingScreens.h"

#include <QRegularExpression>

namespace training {

namespace {

namespace ex = exchange_screen;
namespace pt = paid_tax_screen;

// Cuts the value to the field width and fills the rest with dots: "AB" in width 4 gives "AB..", an
// empty value gives all dots, and a longer value loses its tail.
QString Dotted(const QString& value, int width) {
    return value.left(width).leftJustified(width, u'.');
}

// Puts a field, its tab stop before it, at the field's raw column.
Row& PutField(Row& row, ScreenField field, const QString& value) {
    // The tab stop's ten raw columns end just before the field, so the value starts exactly at
    // field.column; for the equivalent field {44, 12} the tab stop fills 34 to 43 and the value 44
    // to 55.
    return row.Put(field.column - kTabStopColumns, kTabStop + Dotted(value, field.width));
}

QString Ended(const Row& row) {
    return row.Text() + kCarriageReturn;
}

// A field read at its readable column.
QString FieldOf(const QString& row, ScreenField field, int place) {
    // Example: the third ticket field {66, 14} stands after three tab stops, each one column in
    // readable form instead of ten, so it is read from column 66 - 27 = 39 to 52, and the dots and
    // blanks around the value are then dropped.
    const int column = ReadableColumn(field, place);
    return WithoutDots(Cols(row, column, column + field.width - 1));
}

QString PassengerRow(const QString& title, const ExchangeScreenValues& v) {
    Row row;
    // Passenger number and count are written with two digits each, so passenger 3 of 12 shows
    // "03/12"; the name is cut to its width so it cannot run into "PSGR".
    row.Put(1, kPromptRow)
        .Put(7, title)
        .Put(ex::kNameColumn, v.name.left(ex::kNameWidth))
        .Put(ex::kPsgrColumn, QStringLiteral("PSGR"))
        .Put(ex::kPsgrNumberColumn, QStringLiteral("%1/%2")
                                        .arg(v.passenger, 2, 10, QLatin1Char('0'))
                                        .arg(v.passengers, 2, 10, QLatin1Char('0')));
    return Ended(row);
}

QString FareRow(const ExchangeScreenValues& v) {
    Row row;
    // The amount is right-aligned in nine columns from column 17; the equivalent is the only
    // dotted fill-in field put on this row.
    row.Put(1, QStringLiteral("  NEW FARE: "))
        .Put(ex::kFareCurrencyColumn, v.fareCurrency)
        .Right(ex::kFareAmountColumn, 9, v.fareAmount)
        .Put(26, QStringLiteral("  EQUIV:"));
    return Ended(PutField(row, ex::kEquivalent, v.equivalent));
}

// "TX1:" to "TX4:": the new fare's taxes, the fourth box holding "XT" and the sum of the rest
// when there are more than four.
QString TaxRow(const QList<Tax>& taxes) {
    // With four or fewer taxes each gets its own box. With more, the first three keep theirs and
    // the fourth becomes "XT" with the sum of the remaining amounts, leaving out any that read
    // "EXEMPT": six taxes give TX1 to TX3 and an XT box summing taxes four to six.
    QList<Tax> boxes = taxes;
    if (taxes.size() > 4) {
        boxes = taxes.mid(0, 3);
        QStringList rest;
        for (const Tax& t : taxes.mid(3)) {
            if (t.amount != QLatin1String("EXEMPT"))
                rest.append(t.amount);
        }
        boxes.append({QStringLiteral("XT"), SumAmounts(rest), false});
    }
    Row row;
    // "TX1:" is put before the loop so that the row still carries its label when there are no
    // taxes at all.
    row.Put(1, QStringLiteral("TX1:"));
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        // Each box is fifteen columns wide: labels at 1, 16, 31 and 46, the amount right-aligned
        // in eight columns four columns on, the code twelve columns on.
        const int column = 1 + int(i) * 15;
        row.Put(column, QStringLiteral("TX%1:").arg(i + 1))
            .Right(column + 4, 8, boxes.at(i).amount)
            .Put(column + 12, boxes.at(i).code);
    }
    return Ended(row);
}

QStringList WithMessage(const QString& message, const QStringList& rows) {
    // The message row comes before the whole screen; readers find rows by how they start, not by
    // their position, so it does not disturb them.
    return message.isEmpty() ? rows : QStringList{ScreenRow(message)} + rows;
}

// The index of the first row that begins with the text; -1 when none does.
qsizetype RowStarting(const QStringList& rows, const QString& start) {
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).startsWith(start))
            return i;
    }
    return -1;
}

} // namespace

// Dots are stripped before blanks, so "..AB.." gives "AB" while dots inside the text, as in
// "170.00", stay; an all-dot field gives an empty text.
QString WithoutDots(const QString& field) {
    qsizetype begin = 0;
    qsizetype end = field.size();
    while (begin < end && field.at(begin) == u'.')
        ++begin;
    while (end > begin && field.at(end - 1) == u'.')
        --end;
    return field.mid(begin, end - begin).trimmed();
}

QStringList ExchangeScreen(const ExchangeScreenValues& v, const QString& message) {
    QStringList rows;
    rows << PassengerRow(QStringLiteral("*EX **TICKET FOR**: "), v);
    rows << FareRow(v);
    rows << TaxRow(v.newTaxes);
    rows << Ended(Row()
                      .Put(1, QStringLiteral(" *EXCH TICKET*: "))
                      .Put(17, QStringLiteral("TICKET NUMBER"))
                      .Put(32, QStringLiteral("THRU"))
                      .Put(39, QStringLiteral("TICKET NUMBER"))
                      .Put(55, QStringLiteral("NO. CPNS")));
    Row tickets;
    // The ticket, coupon, totals and issue rows hold only fields, each after its own tab stop; v's
    // arrays have the same sizes as the column tables, so every field gets a value.
    for (size_t i = 0; i < ex::kTickets.size(); ++i)
        PutField(tickets, ex::kTickets.at(i), v.tickets.at(i));
    rows << Ended(tickets);

    Row coupons;
    coupons.Put(1, QStringLiteral("  COUPONS FOR  TKT1:"))
        .Put(35, QStringLiteral("   TKT2:"))
        .Put(57, QStringLiteral("  TKT3:"))
        .Put(78, QStringLiteral("  TKT4:"));
    for (size_t i = 0; i < ex::kCoupons.size(); ++i)
        PutField(coupons, ex::kCoupons.at(i), v.coupons.at(i));
    rows << Ended(coupons);

    // Two rows of four paid taxes: "PD T1:" then " 2:", " 3:", " 4:" before the slots.
    for (int r = 0; r < ex::kPaidTaxRows; ++r) {
        Row paid;
        // Only the row's first slot gets the "PD T" label; ReadExchangeScreen finds the row by it,
        // and the number in column 5 (1 or 5) tells it which slots the row holds.
        paid.Put(1, QStringLiteral("PD T%1:").arg(r * 4 + 1));
        for (int k = 0; k < 4; ++k) {
            const int slot = r * 4 + k;
            const ScreenField amount = ex::kPaidTaxes.at(2 * size_t(k));
            const ScreenField code = ex::kPaidTaxes.at(2 * size_t(k) + 1);
            if (k > 0)
                paid.Put(amount.column - kTabStopColumns - 3, QStringLiteral(" %1:").arg(slot + 1));
            // value() gives an empty tax for slots past the end of v.paid, so missing slots show
            // as all dots.
            PutField(paid, amount, v.paid.value(slot).amount);
            PutField(paid, code, v.paid.value(slot).code);
        }
        rows << Ended(paid);
    }

    Row totals;
    totals.Put(1, QStringLiteral(" TTL VALUE:"))
        .Put(34, QStringLiteral(" BSR:"))
        .Put(55, QStringLiteral(" ORIG FOP:"));
    for (size_t i = 0; i < ex::kTotals.size(); ++i)
        PutField(totals, ex::kTotals.at(i), v.totals.at(i));
    rows << Ended(totals);

    rows << Ended(Row()
                      .Put(1, QStringLiteral(" *ORIG ISSUE*: "))
                      .Put(16, QStringLiteral("TICKET NUMBER"))
                      .Put(32, QStringLiteral("ORG/DES"))
                      .Put(41, QStringLiteral("CITY"))
                      .Put(48, QStringLiteral("DATE"))
                      .Put(55, QStringLiteral("IATA CODE")));
    Row issue;
    for (size_t i = 0; i < ex::kOriginalIssue.size(); ++i)
        PutField(issue, ex::kOriginalIssue.at(i), v.originalIssue.at(i));
    rows << Ended(issue);
    rows << kTabStop + kCarriageReturn;
    rows << kPromptRow;
    return WithMessage(message, rows);
}

std::optional<ExchangeScreenValues> ReadExchangeScreen(const QString& entry) {
    const QStringList rows = SubmittedRows(entry);
    // Rows are found by their leading text rather than their position, so a message row printed
    // before the screen does not shift them.
    const qsizetype fare = RowStarting(rows, QStringLiteral("  NEW FARE:"));
    // The ticket and original-issue fields stand on the row after their headings, hence the + 1; a
    // missing heading gives 0, which the check below refuses, as it refuses a heading that is the
    // last row.
    const qsizetype tickets = RowStarting(rows, QStringLiteral(" *EXCH TICKET*:")) + 1;
    const qsizetype coupons = RowStarting(rows, QStringLiteral("  COUPONS FOR"));
    const qsizetype totals = RowStarting(rows, QStringLiteral(" TTL VALUE:"));
    const qsizetype issue = RowStarting(rows, QStringLiteral(" *ORIG ISSUE*:")) + 1;
    if (fare < 0 || tickets < 1 || coupons < 0 || totals < 0 || issue < 1 ||
        tickets >= rows.size() || issue >= rows.size())
        return std::nullopt;

    ExchangeScreenValues v;
    // The equivalent is the first field of the fare row, so it is read at place 1; the fields of
    // every other row are numbered from 1 in the order of their tab stops.
    v.equivalent = FieldOf(rows.at(fare), ex::kEquivalent, 1);
    for (size_t i = 0; i < ex::kTickets.size(); ++i)
        v.tickets.at(i) = FieldOf(rows.at(tickets), ex::kTickets.at(i), int(i) + 1);
    for (size_t i = 0; i < ex::kCoupons.size(); ++i)
        v.coupons.at(i) = FieldOf(rows.at(coupons), ex::kCoupons.at(i), int(i) + 1);
    for (size_t i = 0; i < ex::kTotals.size(); ++i)
        v.totals.at(i) = FieldOf(rows.at(totals), ex::kTotals.at(i), int(i) + 1);
    for (size_t i = 0; i < ex::kOriginalIssue.size(); ++i)
        v.originalIssue.at(i) = FieldOf(rows.at(issue), ex::kOriginalIssue.at(i), int(i) + 1);

    // The paid-tax rows, each known by the number of its first tax in column 5.
    v.paid = QList<Tax>(ex::kPaidTaxSlots);
    int found = 0;
    for (const QString& row : rows) {
        if (!row.startsWith(QLatin1String("PD T")))
            continue;
        // Column 5 holds the digit after "PD T": a row numbered 1 fills slots 0 to 3 and one
        // numbered 5 fills slots 4 to 7; any other number refuses the screen.
        const int first = Cols(row, 5, 5).toInt();
        if (first != 1 && first != 5)
            return std::nullopt;
        for (int k = 0; k < 4; ++k) {
            Tax& tax = v.paid[first - 1 + k];
            // Each slot has two tab stops, amount then code, so slot k's amount is the field at
            // place 2k+1 and its code the one at 2k+2.
            tax.amount = FieldOf(row, ex::kPaidTaxes.at(2 * size_t(k)), 2 * k + 1);
            tax.code = FieldOf(row, ex::kPaidTaxes.at(2 * size_t(k) + 1), 2 * k + 2);
        }
        ++found;
    }
    // Exactly two "PD T" rows must be found; fewer or more refuse the screen.
    if (found != ex::kPaidTaxRows)
        return std::nullopt;
    return v;
}

QStringList PaidTaxScreen(const ExchangeScreenValues& v, const QList<Tax>& given,
                          const QString& pfc, const QString& message) {
    QStringList rows;
    rows << PassengerRow(QStringLiteral("*TP **TICKET FOR**: "), v);
    rows << FareRow(v);
    rows << TaxRow(v.newTaxes);
    rows << ScreenRow(QStringLiteral("PAID TAXES"));
    for (int r = 0; r < pt::kRows; ++r) {
        QString row;
        for (int k = 0; k < 4; ++k) {
            const int slot = r * 4 + k;
            const Tax tax = given.value(slot);
            // In readable form each slot takes 16 columns: three for "T" and the number, one for
            // each tab stop, eight for the amount, two for the code and a blank. This is why
            // paid_tax_screen puts the amount at offset 5 and the code at 14.
            row += QString(u'T' + QString::number(slot + 1)).leftJustified(3) + kTabStop +
                   Dotted(tax.amount, pt::kAmountWidth) + kTabStop +
                   Dotted(tax.code, pt::kCodeWidth) + u' ';
        }
        rows << row + kCarriageReturn;
    }
    rows << ScreenRow(QStringLiteral(" "));

    // Up to four airports' passenger facility charges, two to a row: airport and amount.
    rows << ScreenRow(QStringLiteral("U.S. PASSENGER FACILITY CHARGES"));
    // Takes airport and amount pairs from the PFC details: "SFO4.5LAS4.5" gives SFO 4.5 and LAS
    // 4.5. Text that matches no pair is skipped, and pairs after the fourth are ignored.
    static const QRegularExpression charge(QStringLiteral("([A-Z]{3})(\\d{1,2}(?:\\.\\d{1,2})?)"));
    QList<std::pair<QString, QString>> charges;
    for (auto it = charge.globalMatch(pfc); it.hasNext() && charges.size() < 4;) {
        const auto m = it.next();
        charges.append({m.captured(1), m.captured(2)});
    }
    for (int r = 0; r < 2; ++r) {
        QString row;
        for (int k = 0; k < 2; ++k) {
            const int n = r * 2 + k;
            row += QStringLiteral(" PFC%1:").arg(n + 1) + kTabStop +
                   Dotted(charges.value(n).first, 3) + kTabStop +
                   Dotted(charges.value(n).second, 4) + QStringLiteral("  ");
        }
        // Trimming drops the two blanks after the last slot as well as the leading blank, which is
        // then put back, so each row starts with " PFC".
        rows << row.trimmed().prepend(u' ') + kCarriageReturn;
    }
    rows << kPromptRow;
    return WithMessage(message, rows);
}

std::optional<QList<Tax>> ReadPaidTaxScreen(const QString& entry) {
    const QStringList rows = SubmittedRows(entry);
    qsizetype heading = -1;
    // The heading is matched trimmed and without regard to case, and only its first occurrence
    // counts.
    for (qsizetype i = 0; i < rows.size() && heading < 0; ++i) {
        if (rows.at(i).trimmed().compare(QLatin1String("PAID TAXES"), Qt::CaseInsensitive) == 0)
            heading = i;
    }
    // All five slot rows must follow the heading: with the heading at index h, rows h+1 to h+5
    // must exist.
    if (heading < 0 || heading + pt::kRows >= rows.size())
        return std::nullopt;
    QList<Tax> taxes;
    for (int r = 0; r < pt::kRows; ++r) {
        const QString& row = rows.at(heading + 1 + r);
        for (int k = 0; k < 4; ++k) {
            // Slot k's amount is read from column 16k+5 to 16k+12 and its code from 16k+14 to
            // 16k+15, so the second slot's amount spans 21 to 28. All twenty slots are returned,
            // and empty ones have empty texts.
            const int amount = pt::kSlotColumns * k + pt::kAmountOffset;
            const int code = pt::kSlotColumns * k + pt::kCodeOffset;
            Tax tax;
            tax.amount = WithoutDots(Cols(row, amount, amount + pt::kAmountWidth - 1));
            tax.code = WithoutDots(Cols(row, code, code + pt::kCodeWidth - 1));
            taxes.append(tax);
        }
    }
    return taxes;
}

QStringList AddCollectScreen(const QString& currency, const QString& amount) {
    // The form-of-payment row is " /F", a tab stop and 59 dots for the agent to fill.
    return {kPromptRow +
                Ended(Row().Put(1, kAddCollectTitle).Put(30, currency).Right(34, 9, amount)),
            QStringLiteral(" /F") + kTabStop + QString(59, u'.') + kCarriageReturn, kPromptRow};
}

QStringList RefundDueScreen(const QString& currency, const QString& amount, const QString& ticket,
                            const QStringList& questions) {
    QStringList rows{
        kPromptRow + Ended(Row().Put(1, kRefundDueTitle).Put(30, currency).Right(34, 9, amount)),
        ScreenRow(QStringLiteral(" RESIDUAL VALUE OF TKT ") + ticket)};
    for (const QString& question : questions)
        rows << question + kTabStop + u'.' + kCarriageReturn;
    rows << kPromptRow;
    return rows;
}

QList<std::pair<QString, QString>> ReadRefundAnswers(const QString& entry) {
    static const QString mark = QStringLiteral(" Y/N;");
    QList<std::pair<QString, QString>> answers;
    for (const QString& row : SubmittedRows(entry)) {
        // The tab stop after " Y/N" reads as ";" in submitted rows. left(at + 4) keeps the
        // question up to "Y/N", and the one character after ";" is the answer: "CANCEL? Y/N;Y"
        // gives ("CANCEL? Y/N", "Y"). Rows without the mark are skipped.
        const qsizetype at = row.indexOf(mark);
        if (at >= 0)
            answers.append({row.left(at + 4).trimmed(), row.mid(at + mark.size(), 1)});
    }
    return answers;
}

QStringList EmdRefundScreen(const QString& ticket, const QString& plating, const QString& currency,
                            const QString& amount) {
    return {
        kPromptRow + ScreenRow(kEmdRefundTitle + QStringLiteral("*  RESIDUAL VALUE")),
        ScreenRow(QStringLiteral(" EXCH TKT ") + ticket + QStringLiteral("  PLATING ") + plating),
        ScreenRow(Row()
                      .Put(1, QStringLiteral(" AMOUNT "))
                      .Put(9, currency)
                      .Right(13, 9, amount)
                      .Put(24, QStringLiteral("RFIC D  RESIDUAL VALUE"))
                      .Text()),
        QStringLiteral(" ENDORSEMENT ") + kTabStop + QString(kEmdEndorsementWidths[0], u'.') +
            kCarriageReturn,
        QStringLiteral(" ") + kTabStop + QString(kEmdEndorsementWidths[1], u'.') + kCarriageReturn,
        QStringLiteral(" ") + kTabStop + QString(kEmdEndorsementWidths[2], u'.') + kCarriageReturn,
        kPromptRow};
}

std::optional<QStringList> ReadEmdEndorsement(const QString& entry) {
    const QStringList rows = SubmittedRows(entry);
    const qsizetype first = RowStarting(rows, QStringLiteral(" ENDORSEMENT ;"));
    if (first < 0 || first + 2 >= rows.size() ||
        !rows.at(first + 1).startsWith(QLatin1String(" ;")) ||
        !rows.at(first + 2).startsWith(QLatin1String(" ;")))
        return std::nullopt;
    // In readable form " ENDORSEMENT ;" is fourteen characters and " ;" is two, so mid(14) and
    // mid(2) start right at each field's text.
    return QStringList{WithoutDots(rows.at(first).mid(14)), WithoutDots(rows.at(first + 1).mid(2)),
                       WithoutDots(rows.at(first + 2).mid(2))};
}

QStringList SubmittedRows(const QString& entry) {
    // The first submitted row was filled to 63 columns without its ">"; putting it back makes that
    // row full width, so cutting every kScreenColumns lines up each later row again. The last row
    // may be shorter, and an empty entry gives the single row ">".
    const QString text = u'>' + entry;
    QStringList rows;
    for (qsizetype at = 0; at < text.size(); at += kScreenColumns)
        rows << text.mid(at, kScreenColumns);
    return rows;
}

} // namespace training
