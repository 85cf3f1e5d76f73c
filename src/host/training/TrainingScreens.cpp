/*
 * Renders the training host's screens as lists of row strings, plus the XML answers to the
 * structured current-PNR query. Each display places fields with `Row` at fixed 1-based columns. It
 * then passes the text through `ScreenRow`, which adds the carriage-return tag to rows shorter
 * than 64 columns; rows built with `Padded` skip this step and stay full width. Helpers in the
 * anonymous namespace are shared between screens: `SplitTaxes` feeds both the ticket's tax boxes
 * and the XT itemisation in its fare calculation, and `CutBetweenWords` serves the residual
 * endorsement and the ticketing modifiers. `Paginate` runs last over any finished row list and
 * cuts it into response pages.
 */
#include "host/training/TrainingScreens.h"

#include "core/ScreenText.h"

#include <QXmlStreamWriter>

#include <algorithm>

namespace training {

namespace {

// A row holding a single blank; being shorter than the screen, it carries the carriage-return tag.
const QString kBlankRow = QStringLiteral(" ") + kCarriageReturn;

const char* const kWeekdays[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

// QDate::dayOfWeek gives 1 for Monday through 7 for Sunday, hence the minus one. An invalid date
// yields an empty string instead of indexing the table.
QString Weekday(QDate date) {
    return date.isValid() ? QLatin1String(kWeekdays[date.dayOfWeek() - 1]) : QString();
}

// `couponNumber` is the coupon's place within its booklet (1 to 4), supplied by TicketDisplay.
// Boarding and off points share one field, e.g. "LHR" + "JFK" gives "LHRJFK" at column 27. The
// flight is right-aligned in columns 12 to 15, so "12" becomes "  12".
QString CouponRow(const Coupon& c, int couponNumber) {
    return ScreenRow(Row()
                         .Put(4, c.status)
                         .Put(9, c.carrier)
                         .Right(12, 4, c.flight)
                         .Put(18, c.bookingClass)
                         .Put(21, DayMonth(c.date))
                         .Put(27, c.board + c.off)
                         .Put(35, c.time)
                         .Put(40, c.segmentStatus)
                         .Put(43, c.fareBasis)
                         .Put(62, QString::number(couponNumber))
                         .Text());
}

// The validity row under a coupon: "NVB" + date at 43, "NVA" + date at 52.
QString ValidityRow(const Coupon& c) {
    // The row grows only as far as its last Put, so a coupon with only an NVB date yields a row
    // ending after it. ScreenRow then tags that row as short.
    Row row;
    if (!c.nvb.isEmpty())
        row.Put(43, QStringLiteral("NVB") + c.nvb);
    if (!c.nva.isEmpty())
        row.Put(52, QStringLiteral("NVA") + c.nva);
    return ScreenRow(row.Text());
}

// Taxes beyond the first two travel in the third box as "XT", itemised in the fare calculation.
struct TaxBoxes {
    QList<Tax> boxes;
    QList<Tax> itemised;
};

// Up to three taxes go straight into the boxes. With four or more, the first two keep their boxes
// and the rest are summed into one "XT" box. For example, taxes of 10, 20, 5 and 7 give boxes 10,
// 20 and XT 12, with 5 and 7 itemised.
TaxBoxes SplitTaxes(const QList<Tax>& taxes) {
    TaxBoxes t;
    if (taxes.size() <= 3) {
        t.boxes = taxes;
        return t;
    }
    t.boxes = taxes.mid(0, 2);
    t.itemised = taxes.mid(2);
    QStringList amounts;
    for (const Tax& x : t.itemised)
        amounts.append(x.amount);
    // The XT amount is the sum of the itemised amounts only; the first two taxes stay in their own
    // boxes and are not counted again.
    t.boxes.append({QStringLiteral("XT"), SumAmounts(amounts), false});
    return t;
}

// In compact form, each item is amount then code, run together with no separator: "12.00YQ5.00XF".
// Otherwise each item is prefixed with "PD" if already paid, or the payment currency if not, and
// items are separated by blanks: "USD12.00YQ PD5.00XF".
QString ItemisedTaxes(const Ticket& ticket, const QList<Tax>& itemised) {
    QStringList items;
    for (const Tax& x : itemised) {
        if (ticket.compactXt)
            items.append(x.amount + x.code);
        else
            items.append((x.paid ? QStringLiteral("PD") : ticket.PaymentCurrency()) + x.amount +
                         x.code);
    }
    return items.join(ticket.compactXt ? QString() : QStringLiteral(" "));
}

// "S1-2", "S1.3": the booking's segments a filed fare covers.
QString SegmentRange(const FareBuild& build) {
    // Surface sectors are left out of the range. Consecutive numbers in list order collapse to
    // "first-last", and isolated numbers stand alone, so numbers 1, 2, 3, 5 give "S1-3.5". A build
    // with no flown segments gives just "S".
    QList<int> numbers;
    for (const FareSegment& s : build.segments) {
        if (!s.surface)
            numbers.append(s.number);
    }
    QStringList parts;
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype j = i;
        // A run extends only while each number is exactly one more than the one before it.
        while (j + 1 < numbers.size() && numbers.at(j + 1) == numbers.at(j) + 1)
            ++j;
        parts.append(j > i ? QStringLiteral("%1-%2").arg(numbers.at(i)).arg(numbers.at(j))
                           : QString::number(numbers.at(i)));
        i = j + 1;
    }
    return QStringLiteral("S") + parts.join(u'.');
}

// Cuts a text into pieces of at most `width` characters, never next to a blank: whoever reads
// the rows back trims each piece and joins them without a separator.
QStringList CutBetweenWords(const QString& text, qsizetype width) {
    // Each piece starts at `at` and proposes to end at `at + width`; `width` must be at least 1 so
    // that each pass moves forward. The final piece takes the rest unchanged.
    QStringList pieces;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = std::min(at + width, text.size());
        if (end < text.size()) {
            // The cut moves back until neither the character before it nor the one at it is a
            // blank, so it lands inside a word. For example, "ABCD EFG" with width 5 cuts after
            // "ABC", leaving "D EFG". Because no piece starts or ends with a blank, trimming the
            // pieces loses none of the text's blanks.
            qsizetype cut = end;
            while (cut > at + 1 && (text.at(cut - 1) == u' ' || text.at(cut) == u' '))
                --cut;
            // If no such place is found before the second character, the piece keeps the full
            // width.
            if (cut > at + 1)
                end = cut;
        }
        pieces.append(text.mid(at, end - at));
        at = end;
    }
    return pieces;
}

// An empty field shows dots: two by default, three where the tax screen shows an empty currency.
QString OrDots(const QString& value, const QString& dots = QStringLiteral("..")) {
    return value.isEmpty() ? dots : value;
}

// The endorsement box of a manual fare: the endorsement items ("EB") of the fare's modifiers.
QString Endorsement(const QString& modifiers) {
    // Only "/"-separated items beginning with "EB" count. Within one item, further "*EB" markers
    // become blanks, so "EBNONREF*EBNO CHG/XYZ" gives "NONREF NO CHG".
    QStringList parts;
    for (const QString& item : modifiers.split(u'/')) {
        if (item.startsWith(QLatin1String("EB")))
            parts.append(item.mid(2).split(QStringLiteral("*EB")).join(u' '));
    }
    return parts.join(u' ');
}

// A flown sector's row is padded to the full 64 columns, so it carries no carriage-return tag. A
// surface row returns early and is tagged as short.
QString FareSegmentRow(const FareSegment& s) {
    Row row;
    row.Put(1, s.mark).Put(3, s.board);
    if (s.surface) {
        // A surface sector has no flight: "ARNK" stands where the class and date would be.
        return ScreenRow(row.Put(14, QStringLiteral("ARNK")).Text());
    }
    // Each empty fare-basis, NVB, NVA or baggage field shows ".." so that the field stays visible.
    row.Put(7, s.carrier)
        .Right(9, 4, s.flight)
        .Put(14, s.bookingClass)
        .Put(16, DayMonth(s.date))
        .Put(23, s.time)
        .Put(28, s.status)
        .Put(31, OrDots(FareBasisField(s)))
        .Put(47, OrDots(s.nvb))
        .Put(53, OrDots(s.nva))
        .Put(59, OrDots(s.baggage))
        .Put(64, QString::number(s.number));
    return row.Padded();
}

} // namespace

// A row of 64 characters or more is returned as it stands; a shorter one gets the carriage-return
// tag appended.
QString ScreenRow(const QString& text) {
    return text.size() >= kScreenColumns ? text : text + kCarriageReturn;
}

// The number is split 3-4-6, so "2972401234567" becomes "297 2401 234567". A shorter number yields
// shorter or empty groups, but both blanks are still inserted.
QString GroupedTicketNumber(const QString& number) {
    return number.mid(0, 3) + u' ' + number.mid(3, 4) + u' ' + number.mid(7, 6);
}

// Rows come in this fixed order: the header, issue and forms of payment, the office, the coupons
// grouped in booklets, the fare and tax boxes, the totals, the endorsements, any exchange data,
// the fare calculation, and the record locators.
QStringList TicketDisplay(const Scenario& scenario, const Ticket& ticket) {
    QStringList rows;
    // The header row is filled to the screen's width: the name runs to the end of the row.
    rows << Row()
                .Put(1, QStringLiteral("TKT:"))
                .Put(6, GroupedTicketNumber(ticket.number))
                .Put(26, QStringLiteral("NAME:"))
                .Put(32, ticket.name)
                .Padded()
                .left(kScreenColumns);
    rows << kBlankRow;
    rows << ScreenRow(Row()
                          .Put(1, QStringLiteral("ISSUED:"))
                          .Put(9, HostDate(ticket.issued))
                          .Put(26, QStringLiteral("FOP:"))
                          .Put(30, ticket.fop)
                          .Text());
    // Further forms of payment of a ticket paid with several stand below the first.
    for (const QString& fop : ticket.moreFops)
        rows << ScreenRow(Row().Put(30, fop).Text().left(kScreenColumns));
    // The office row ends after the IATA number at column 51, so it is short and tagged.
    rows << ScreenRow(Row()
                          .Put(1, QStringLiteral("PSEUDO:"))
                          .Put(9, ticket.pseudo)
                          .Put(15, QStringLiteral("PLATING CARRIER:"))
                          .Put(32, ticket.plating)
                          .Put(36, QStringLiteral("ISO:"))
                          .Put(41, scenario.office.iso)
                          .Put(45, QStringLiteral("IATA:"))
                          .Put(51, scenario.office.iata)
                          .Text());
    rows << ScreenRow(
        QStringLiteral("   USE  CR FLT  CLS  DATE BRDOFF TIME  ST F/B        FARE   CPN"));
    // Coupons are numbered 1 to 4 within each booklet: index 5 is coupon 2 of the second booklet.
    // A marker comes before index 4, 8 and so on, taken from booklet number i / 4.
    for (qsizetype i = 0; i < ticket.coupons.size(); ++i) {
        if (i > 0 && i % 4 == 0) {
            // Conjunction: the next booklet's coupons follow a marker holding the last digits of
            // its number, written with the host's double hyphens.
            const QString digits = ticket.BookletNumber(int(i / 4)).right(3);
            // The marker is written with ScreenRow, so it is tagged as a short row.
            rows << ScreenRow(QStringLiteral("----") + digits + QStringLiteral("----"));
        }
        const Coupon& c = ticket.coupons.at(i);
        rows << CouponRow(c, int(i % 4) + 1);
        if (!c.nvb.isEmpty() || !c.nva.isEmpty())
            rows << ValidityRow(c);
    }
    rows << kBlankRow;

    // The boxes start at columns 19, 34 and 49, each holding "TAX", the amount right-aligned in
    // eight columns at column + 4, and the code at column + 12. The third box puts its amount in
    // columns 53 to 60 and its code at 61. SplitTaxes never yields more than three boxes.
    const TaxBoxes taxes = SplitTaxes(ticket.taxes);
    Row fare;
    fare.Put(1, QStringLiteral("FARE ")).Put(6, ticket.fareCurrency).Right(9, 9, ticket.fareAmount);
    for (qsizetype i = 0; i < taxes.boxes.size(); ++i) {
        const int column = 19 + int(i) * 15;
        fare.Put(column, QStringLiteral("TAX"))
            .Right(column + 4, 8, taxes.boxes.at(i).amount)
            .Put(column + 12, taxes.boxes.at(i).code);
    }
    rows << ScreenRow(fare.Text());

    // The amount actually paid is the equivalent amount when an equivalent currency is present,
    // otherwise the fare amount. The total adds every tax from the ticket's own list rather than
    // the boxes, so the XT sum is not counted twice.
    const QString paid = ticket.equivCurrency.isEmpty() ? ticket.fareAmount : ticket.equivAmount;
    QStringList amounts{paid};
    for (const Tax& x : ticket.taxes)
        amounts.append(x.amount);
    QString total = SumAmounts(amounts);
    if (total.isEmpty())
        total = paid; // an IT or BT fare hides the amount in the total too
    rows << ScreenRow(Row()
                          .Put(1, QStringLiteral("TOTAL "))
                          .Put(7, ticket.PaymentCurrency())
                          .Right(10, 9, total)
                          .Text());
    if (!ticket.equivCurrency.isEmpty()) {
        rows << ScreenRow(Row()
                              .Put(1, QStringLiteral("EQUIV "))
                              .Put(7, ticket.equivCurrency)
                              .Right(10, 9, ticket.equivAmount)
                              .Text());
    }
    for (const QString& line : ticket.endorsements)
        rows << ScreenRow(line);
    if (!ticket.exchangedFrom.isEmpty()) {
        // A ticket issued in exchange: the ticket it replaced, where the journey was first
        // ticketed, and the residual value left on a document.
        const OriginalIssue& o = ticket.originalIssue;
        rows << ScreenRow(QStringLiteral("EXCH: ") + ticket.exchangedFrom);
        // `simplified` collapses the double blanks left by empty original-issue fields into single
        // blanks.
        rows << ScreenRow(
            QStringList{QStringLiteral("ORIG ISSUE:"), o.ticket, o.cityPair, o.city, o.date, o.iata}
                .join(u' ')
                .simplified());
        if (!ticket.residual.isEmpty())
            rows << ScreenRow(QStringLiteral("RESIDUAL ") + ticket.residual);
        // Pieces are cut to 60 characters so that "EMD " plus a piece fits the screen's 64
        // columns.
        for (const QString& piece : CutBetweenWords(ticket.residualEndorsement, kScreenColumns - 4))
            rows << ScreenRow(QStringLiteral("EMD ") + piece);
    }

    // The fare calculation is printed in pieces of 51 characters: the first piece on a row of its
    // own, every further piece on a row filled to the screen's width.
    QString calc = ticket.fareCalc;
    // The XT itemisation is appended only when SplitTaxes moved taxes out of the boxes. It
    // therefore matches the "XT" box amount shown above.
    if (!taxes.itemised.isEmpty())
        calc += QStringLiteral(" XT ") + ItemisedTaxes(ticket, taxes.itemised);
    // A 120-character calculation, for example, gives pieces starting at 0, 51 and 102. The first
    // is tagged as short; the other two are blank-filled to 64 columns and carry no tag.
    for (qsizetype at = 0; at < calc.size(); at += 51) {
        const QString piece = calc.mid(at, 51);
        rows << (at == 0 ? ScreenRow(piece) : piece.leftJustified(kScreenColumns));
    }

    Row rloc;
    // "RLOC 1G " fills columns 1 to 8. The airline's carrier and locator, when present, start at
    // column 19, and the row is padded to full width.
    rloc.Put(1, QStringLiteral("RLOC 1G ")).Put(9, ticket.recordLocator);
    if (!ticket.airlineLocator.isEmpty())
        rloc.Put(19, ticket.airlineCarrier + u' ' + ticket.airlineLocator);
    rows << rloc.Padded();
    return rows;
}

// The header row appears only when the booking has a record locator. Names, segments, phones, the
// ticketing row and remarks follow in that order.
QStringList PnrDisplay(const Scenario& scenario) {
    const Pnr& pnr = scenario.pnr;
    QStringList rows;
    if (!pnr.recordLocator.isEmpty()) {
        // The record locator and the office that owns the booking; the "/" in the seventh
        // column is how a terminal tells that a booking is on file.
        rows << ScreenRow(pnr.recordLocator + u'/' + scenario.office.agent + u' ' +
                          scenario.office.city + QStringLiteral("OU  ") + scenario.office.pseudo +
                          u'*' + scenario.office.agent + u' ' + DayMonth(pnr.created));
    }
    QString names;
    for (qsizetype i = 0; i < pnr.passengers.size(); ++i) {
        const Passenger& p = pnr.passengers.at(i);
        // Each name item is "<n>.1NAME", or "<n>.I/1NAME" for an infant. The first item on a row
        // is preceded by one blank and later items by two.
        const QString item = QStringLiteral("%1.%2%3")
                                 .arg(i + 1)
                                 .arg(p.infant ? QStringLiteral("I/1") : QStringLiteral("1"))
                                 .arg(p.name);
        const QString next = names.isEmpty() ? QString(QStringLiteral(" ") + item)
                                             : names + QStringLiteral("  ") + item;
        // A row is closed once adding the next item would take it past 63 characters, and that
        // item starts the next row. The `names` check keeps an over-long first item on its own row
        // instead of emitting an empty row.
        if (next.size() > kScreenColumns - 1 && !names.isEmpty()) {
            rows << ScreenRow(names);
            names = QStringLiteral(" ") + item;
        } else {
            names = next;
        }
    }
    if (!names.isEmpty())
        rows << ScreenRow(names.left(kScreenColumns));

    for (qsizetype i = 0; i < pnr.segments.size(); ++i) {
        const Segment& s = pnr.segments.at(i);
        Row row;
        // The segment number is right-aligned in two columns. The status is followed by the seat
        // count, e.g. "HK" and 2 give "HK2". A "#" at column 39 marks an arrival on a later day.
        row.Right(1, 2, QString::number(i + 1))
            .Put(3, QStringLiteral(". "))
            .Put(5, s.carrier)
            .Right(8, 4, s.flight)
            .Put(13, s.bookingClass)
            .Put(16, DayMonth(s.date))
            .Put(22, s.board + s.off)
            .Put(29, s.status + QString::number(s.seats))
            .Put(34, s.time)
            .Put(39, s.arrivalDayOffset > 0 ? QStringLiteral("#") : QStringLiteral(" "))
            .Put(40, s.arrival)
            .Put(46, QStringLiteral("O*"))
            .Put(52, Weekday(s.date))
            .Put(58, QStringLiteral("E"));
        rows << ScreenRow(row.Text());
    }
    for (const QString& phone : pnr.phones)
        rows << ScreenRow(QStringLiteral("FONE-") + phone);
    rows << ScreenRow(QStringLiteral("TKTG-TAU/") + DayMonth(pnr.created));
    for (qsizetype i = 0; i < pnr.remarks.size(); ++i)
        rows << ScreenRow(QStringLiteral("RMKS-%1 %2").arg(i + 1).arg(pnr.remarks.at(i)));
    // The same test sets ETktDataExistsInd in CurrentPnrXml, so the link row and the XML flag
    // agree.
    const bool tickets = std::any_of(scenario.tickets.begin(), scenario.tickets.end(),
                                     [](const Ticket& t) { return t.inPnr; });
    if (tickets) {
        // The host's pointer to the electronic ticket list, a link the agent can select.
        rows << ScreenRow(QStringLiteral("** ELECTRONIC DATA EXISTS **  <SOM/>*HTE<TABSTOP/>"));
    }
    return rows;
}

QStringList TicketList(const Scenario& scenario) {
    QStringList rows;
    rows << ScreenRow(QStringLiteral("ELECTRONIC TICKET LIST BY *HTE"));
    rows << kBlankRow;
    rows << ScreenRow(Row()
                          .Put(9, QStringLiteral("NAME"))
                          .Put(28, QStringLiteral("TICKET NUMBER"))
                          .Put(43, QStringLiteral("ISSUED"))
                          .Text());
    // The counter runs only over tickets in the booking, so the "*TE" numbers stay consecutive
    // when other tickets are skipped. The numbers are zero-padded to three digits: the second is
    // "*TE002".
    int item = 0;
    for (const Ticket& t : scenario.tickets) {
        if (!t.inPnr)
            continue;
        ++item;
        // Each ticket is a link: selecting it enters "*TE" and the item number.
        Row row;
        row.Put(1, QStringLiteral(">"))
            .Put(2, QStringLiteral("*TE") + QString::number(item).rightJustified(3, u'0'))
            .Put(9, t.name.left(18))
            .Put(28, t.number)
            .Put(43, HostDate(t.issued));
        if (t.IsVoid())
            row.Put(52, QStringLiteral("VOID"));
        // The link's ">" is the start-of-message tag on the terminal.
        rows << ScreenRow(row.Text()).replace(0, 1, QStringLiteral("<SOM/>"));
    }
    rows << ScreenRow(QStringLiteral("END OF LIST"));
    return rows;
}

QStringList FiledFaresDisplay(const Scenario& scenario, const QList<FiledFare>& fares) {
    QStringList rows;
    for (const FiledFare& fare : fares) {
        // The segment range comes from the first passenger's build. A fare without passengers gets
        // a default build and shows just "S".
        const FareBuild first =
            fare.passengers.isEmpty() ? FareBuild() : fare.passengers.first().fare;
        rows << ScreenRow(
            Row()
                .Put(1, (fare.Manual() ? QStringLiteral("FB") : QStringLiteral("FQ")) +
                            QString::number(fare.number))
                .Put(6, SegmentRange(first))
                .Put(20, HostDate(fare.filed))
                .Put(29, scenario.office.pseudo + u'/' + scenario.office.agent)
                .Put(40,
                     fare.Manual() ? QStringLiteral("MANUAL FARE") : QStringLiteral("GUARANTEED"))
                .Text());
        for (const FiledPassenger& p : fare.passengers) {
            // The name runs to column 48 at most; a passenger type or other text takes columns
            // 49-63. The row is printed to its full width.
            rows << Row()
                        .Put(1, QStringLiteral(" P") + QString::number(p.number))
                        .Put(6, p.name)
                        .Put(49, p.text)
                        .Padded()
                        .left(kScreenColumns);
            const FareBuild& b = p.fare;
            Row amounts;
            // The amounts row shows the fare at columns 6 to 18, an "EQ" block only when there is
            // an equivalent currency, the tax sum at 41 to 48, and the total at 54 to 62.
            amounts.Put(6, b.fareCurrency).Right(10, 9, b.fareAmount);
            if (!b.equivCurrency.isEmpty())
                amounts.Put(20, QStringLiteral("EQ"))
                    .Put(23, b.equivCurrency)
                    .Right(27, 9, b.equivAmount);
            amounts.Put(37, QStringLiteral("TAX"))
                .Right(41, 8, b.TaxSum())
                .Put(50, QStringLiteral("TTL"))
                .Right(54, 9, b.totalAmount);
            rows << ScreenRow(amounts.Text());
        }
        // The ticketing modifiers: " T " and the items, continued on rows of their own.
        const QStringList pieces = CutBetweenWords(fare.modifiers, kScreenColumns - 4);
        for (qsizetype i = 0; i < pieces.size(); ++i)
            rows << ScreenRow((i == 0 ? QStringLiteral(" T  ") : QStringLiteral("    ")) +
                              pieces.at(i));
    }
    rows << kPromptRow;
    return rows;
}

QStringList PaymentScreen(const FiledFare& fare, const FiledPassenger& passenger) {
    // The amount asked for is the passenger's total in the fare's paid currency, together with the
    // fare's forms of payment.
    return PaymentScreen(passenger.fare.PaidCurrency(), passenger.fare.totalAmount, fare.payment);
}

QStringList PaymentScreen(const QString& currency, const QString& amount,
                          const QStringList& payment) {
    QStringList rows;
    // The prompt tag comes before the "*MR" text on the same row.
    rows << ScreenRow(kPromptRow + Row()
                                       .Put(1, QStringLiteral("*MR TOTAL AMOUNT RECEIVABLE"))
                                       .Put(30, currency)
                                       .Right(34, 9, amount)
                                       .Text());
    // Three form-of-payment fields; what a field does not use is filled with dots.
    for (int i = 0; i < 3; ++i)
        rows << ScreenRow(QString(QStringLiteral(" /F ") + payment.value(i))
                              .leftJustified(kScreenColumns - 1, u'.'));
    return rows;
}

QStringList ManualFareScreen(const QString& entry, const FiledFare& fare,
                             const FiledPassenger& passenger, const FareBuild& build) {
    QStringList rows;
    // The screen opens by repeating the entry that opened it, behind the prompt tag.
    rows << ScreenRow(kPromptRow + entry);
    rows << ScreenRow(QStringLiteral("MANUAL FARE %1 PSGR %2 %3")
                          .arg(fare.number)
                          .arg(passenger.number)
                          .arg(passenger.name)
                          .left(kScreenColumns));
    rows << Row()
                .Put(1, QStringLiteral("X CTY CX FLT CL DATE  TIME ST"))
                .Put(31, QStringLiteral("FARE BASIS/TD"))
                .Put(47, QStringLiteral("NVB"))
                .Put(53, QStringLiteral("NVA"))
                .Put(59, QStringLiteral("BAG"))
                .Put(63, QStringLiteral("SG"))
                .Padded();
    // Segment rows fill the screen's width (the segment number is in its last column); the
    // final destination is the first row that ends early.
    for (const FareSegment& s : build.segments)
        rows << FareSegmentRow(s);
    rows << ScreenRow(Row().Put(3, build.destination).Text());
    rows << ScreenRow(QStringLiteral("FC"));
    // The calculation runs over full rows: a reader that joins the rows gets it back whole.
    const QString calc = build.FareCalcWithRate();
    // Pieces of a full 64 characters pass through ScreenRow untagged, and only the last, shorter
    // piece gets the tag. Joining the rows without the tag therefore rebuilds the calculation.
    for (qsizetype at = 0; at < calc.size(); at += kScreenColumns)
        rows << ScreenRow(calc.mid(at, kScreenColumns));
    // The endorsement text is limited to 45 characters and follows the prompt tag on the same row.
    rows << ScreenRow(QStringLiteral("ENDORSEMENTS") + kPromptRow +
                      Endorsement(fare.modifiers).left(45));
    rows << kPromptRow;
    return rows;
}

QStringList ManualFareTaxScreen(const FareBuild& build) {
    QStringList rows;
    rows << ScreenRow(kPromptRow + QStringLiteral("*FBTAX"));
    rows << ScreenRow(Row()
                          .Put(1, QStringLiteral("FARE "))
                          .Put(6, OrDots(build.fareCurrency, QStringLiteral("...")))
                          .Right(10, 9, OrDots(build.fareAmount))
                          .Put(20, QStringLiteral("EQ"))
                          .Put(23, OrDots(build.equivCurrency, QStringLiteral("...")))
                          .Right(27, 9, OrDots(build.equivAmount))
                          .Text());
    rows << ScreenRow(QStringLiteral("TAX BREAKDOWN"));
    // Twenty slots, four to a row: the slot number, the amount in eight columns and the code;
    // a free slot shows dots.
    for (int r = 0; r < kTaxSlots / 4; ++r) {
        Row row;
        for (int c = 0; c < 4; ++c) {
            const int slot = r * 4 + c;
            // `value` returns a default Tax for a slot beyond the list, and the empty code that
            // results marks the slot as free.
            const Tax tax = build.taxes.value(slot);
            const bool free = tax.code.isEmpty();
            // The columns repeat every 15 per slot: the first slot puts its number at 5 to 6, its
            // amount at 8 to 15 and its code at 17. The fourth puts them at 50, 53 to 60 and 62.
            row.Right(5 + 15 * c, 2, QString::number(slot + 1))
                .Right(8 + 15 * c, 8, free ? QStringLiteral("..") : tax.amount)
                .Put(17 + 15 * c, free ? QStringLiteral("..") : tax.code);
        }
        rows << row.Padded();
    }
    rows << ScreenRow(QStringLiteral("PFC ") + OrDots(build.pfc));
    rows << ScreenRow(QStringLiteral("TB1 ") + (build.zp.isEmpty()
                                                    ? QStringLiteral("..")
                                                    : QStringLiteral("ZP") + build.zp));
    Row total;
    total.Put(1, QStringLiteral("TOTAL "))
        .Put(7, build.PaidCurrency())
        .Right(10, 9, build.totalAmount);
    // A build whose total has not been recomputed says so after the total, naming the entry that
    // updates it.
    if (!build.totalUpdated)
        total.Put(21, QStringLiteral("NOT UPDATED - ENTER FBUTTL/"));
    rows << ScreenRow(total.Text());
    rows << kPromptRow;
    return rows;
}

// Without a booking, the answer is the error document instead. The writer emits no XML
// declaration, only the elements.
QString CurrentPnrXml(const Scenario& scenario) {
    if (!scenario.hasPnr) {
        return QueryErrorXml(QStringLiteral("AgencyPNRBFDisplay_7_8"), QStringLiteral("D0007"),
                             QStringLiteral("NO PNR PRESENT"));
    }
    QString xml;
    QXmlStreamWriter w(&xml);
    w.writeStartElement(QStringLiteral("AgencyPNRBFDisplay_7_8"));
    const Pnr& pnr = scenario.pnr;
    w.writeStartElement(QStringLiteral("PNRBFRetrieve"));
    w.writeStartElement(QStringLiteral("Control"));
    // The count is two plus one per segment, so three segments give 5.
    w.writeTextElement(QStringLiteral("KLRCnt"), QString::number(2 + pnr.segments.size()));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("GenPNRInfo"));
    w.writeTextElement(QStringLiteral("RecLoc"), pnr.recordLocator);
    w.writeTextElement(QStringLiteral("OwningCRS"), QStringLiteral("1G"));
    w.writeTextElement(QStringLiteral("OwningAgncyPCC"), scenario.office.pseudo);
    w.writeTextElement(QStringLiteral("CreationDt"),
                       pnr.created.toString(QStringLiteral("yyyyMMdd")));
    w.writeTextElement(QStringLiteral("NumPsgrs"), QString::number(pnr.passengers.size()));
    w.writeTextElement(QStringLiteral("ETktDataExistsInd"),
                       std::any_of(scenario.tickets.begin(), scenario.tickets.end(),
                                   [](const Ticket& t) { return t.inPnr; })
                           ? QStringLiteral("Y")
                           : QStringLiteral("N"));
    w.writeEndElement();
    for (qsizetype i = 0; i < pnr.passengers.size(); ++i) {
        const QString name = pnr.passengers.at(i).name;
        w.writeStartElement(QStringLiteral("LNameInfo"));
        w.writeTextElement(QStringLiteral("LNameNum"), QString::number(i + 1));
        w.writeTextElement(QStringLiteral("NumPsgrs"), QStringLiteral("1"));
        w.writeTextElement(QStringLiteral("NameType"),
                           pnr.passengers.at(i).infant ? QStringLiteral("I") : QString());
        // The surname is the text before the first "/", and the given name is everything after it.
        // "SMITH/JOHN MR" gives "SMITH" and "JOHN MR"; a name without "/" gives an empty given
        // name.
        w.writeTextElement(QStringLiteral("LName"), name.section(u'/', 0, 0));
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("FNameInfo"));
        w.writeTextElement(QStringLiteral("PsgrNum"), QString::number(i + 1));
        w.writeTextElement(QStringLiteral("AbsNameNum"), QString::number(i + 1));
        w.writeTextElement(QStringLiteral("FName"), name.section(u'/', 1));
        w.writeEndElement();
    }
    for (qsizetype i = 0; i < pnr.segments.size(); ++i) {
        const Segment& s = pnr.segments.at(i);
        w.writeStartElement(QStringLiteral("AirSeg"));
        w.writeTextElement(QStringLiteral("SegNum"), QString::number(i + 1));
        w.writeTextElement(QStringLiteral("Status"), s.status);
        w.writeTextElement(QStringLiteral("Dt"), s.date.toString(QStringLiteral("yyyyMMdd")));
        // The day change is zero-padded to two digits, so 1 becomes "01".
        w.writeTextElement(QStringLiteral("DayChg"),
                           QString::number(s.arrivalDayOffset).rightJustified(2, u'0'));
        w.writeTextElement(QStringLiteral("AirV"), s.carrier);
        w.writeTextElement(QStringLiteral("NumPsgrs"), QString::number(s.seats));
        w.writeTextElement(QStringLiteral("StartAirp"), s.board);
        w.writeTextElement(QStringLiteral("EndAirp"), s.off);
        // Converting through toInt drops leading zeros, so "0705" is written as "705"; text that
        // is not a number gives 0.
        w.writeTextElement(QStringLiteral("StartTm"), QString::number(s.time.toInt()));
        w.writeTextElement(QStringLiteral("EndTm"), QString::number(s.arrival.toInt()));
        w.writeTextElement(QStringLiteral("BIC"), s.bookingClass);
        w.writeTextElement(QStringLiteral("FltNum"), s.flight);
        w.writeTextElement(QStringLiteral("OpSuf"), QString());
        w.writeTextElement(QStringLiteral("TklessInd"), QStringLiteral("N"));
        w.writeTextElement(QStringLiteral("ETkt"), QStringLiteral("Y"));
        w.writeEndElement();
    }
    w.writeEndElement(); // PNRBFRetrieve
    w.writeEndElement(); // AgencyPNRBFDisplay_7_8
    return xml;
}

// The root element is named by the caller; the error number and text sit inside "ErrText", with a
// fixed "0000" and an empty "InsertedTextAry".
QString QueryErrorXml(const QString& root, const QString& code, const QString& text) {
    QString xml;
    QXmlStreamWriter w(&xml);
    w.writeStartElement(root);
    w.writeStartElement(QStringLiteral("ErrText"));
    w.writeTextElement(QStringLiteral("Err"), code);
    w.writeTextElement(QStringLiteral("KlrInErr"), QStringLiteral("0000"));
    w.writeEmptyElement(QStringLiteral("InsertedTextAry"));
    w.writeTextElement(QStringLiteral("Text"), text);
    w.writeEndElement();
    w.writeEndElement();
    return xml;
}

// The do-while always yields at least one page, so an empty row list gives one empty page. A list
// of up to `pageLines` rows becomes a single page with no continuation line.
QList<QStringList> Paginate(const QStringList& rows, int pageLines) {
    QList<QStringList> pages;
    const qsizetype total = rows.size();
    qsizetype start = 0; // first row of new text on the page
    do {
        // The first page repeats nothing; each later page repeats up to kRepeatedLines rows taken
        // from just before `start`.
        const qsizetype repeated = pages.isEmpty() ? 0 : std::min<qsizetype>(kRepeatedLines, start);
        // For example, with 20 lines and 2 repeated, the first page holds rows 0 to 18 plus the
        // continuation line. The second starts at row 17, which means rows 17 and 18 are repeated
        // and new text begins at 19.
        if (total - start <= pageLines - repeated) {
            pages.append(rows.mid(start - repeated));
            break;
        }
        // Rows of new text this page can hold besides the repeated ones and the continuation.
        qsizetype cut = start + std::max<qsizetype>(1, pageLines - 1 - repeated);
        // The next page's new text must not begin with a row already shown, or a reader that
        // drops the repeated rows would drop it too.
        auto shown = [&](qsizetype at) {
            // Rows are compared case-folded, against every row before `at`, not just the previous
            // page.
            const QString key = rows.at(at).toCaseFolded();
            for (qsizetype i = 0; i < at; ++i) {
                if (rows.at(i).toCaseFolded() == key)
                    return true;
            }
            return false;
        };
        qsizetype earlier = cut;
        // The cut moves back no further than `start + 1`, so every page keeps at least one new
        // row.
        while (earlier > start + 1 && shown(earlier))
            --earlier;
        // When every candidate down to there has been shown already, the original cut stands.
        if (!shown(earlier))
            cut = earlier;
        QStringList page = rows.mid(start - repeated, cut - (start - repeated));
        page << kContinuationLine;
        pages.append(page);
        start = cut;
    } while (start < total);
    return pages;
}

} // namespace training
