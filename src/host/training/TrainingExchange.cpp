/*
 * Checks and edits the ticket-modifier string of the training host's exchange screen, along with
 * the amount and form-of-payment rules it relies on. ModifierItems splits the string at slashes,
 * ModifierKind names each item's kind, and CheckItem judges each item's value. ApplyModifierItems
 * uses these three to validate every item of an entry before it changes anything. It then removes
 * deleted kinds, replaces kinds given again, and appends the new items. HostAmount, Decimals and
 * HostAmountText read and write amounts with at most two decimals.
 */
#include "host/training/TrainingExchange.h"

#include "core/CardMask.h"

#include <QRegularExpression>
#include <QSet>

namespace training {

namespace {

const QString kCheckFormat = QStringLiteral("CHECK FORMAT");
const QString kInvalidModifier = QStringLiteral("INVALID MODIFIER - %1");
const QString kDuplicateModifier = QStringLiteral("DUPLICATE MODIFIER - %1");
const QString kRestricted = QStringLiteral("MODIFIER %1 RESTRICTED BY CARRIER");
const QString kEndorsementTooLong = QStringLiteral("ENDORSEMENT EXCEEDS %1 CHARACTERS");
const QString kModifiersTooLong = QStringLiteral("TICKET MODIFIERS TOO LONG");
const QString kInvalidFop = QStringLiteral("INVALID FORM OF PAYMENT - %1");
const QString kInvalidCard = QStringLiteral("INVALID CARD NUMBER");
const QString kInvalidExpiry = QStringLiteral("INVALID EXPIRATION DATE");
const QString kCardExpired = QStringLiteral("CARD EXPIRED");
const QString kInvalidAmount = QStringLiteral("INVALID AMOUNT - %1");

bool Whole(const QString& text, const QString& pattern) {
    // The pattern is anchored, so it has to match the whole text; it is compiled again on each
    // call.
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    return re.match(text).hasMatch();
}

const QString kAmount = QStringLiteral("\\d{1,8}(\\.\\d{1,2})?");

// The refusal of an item's value, empty when the host takes it. `kind` is the item's kind and
// the item not a deletion.
QString CheckItem(const QString& kind, const QString& item, QDate today) {
    if (kind == QLatin1String("F")) {
        const QString fop = item.mid(1);
        // "FMR" is taken without further checks, and every other form of payment goes through
        // CheckFormOfPayment.
        return fop == QLatin1String("MR") ? QString() : CheckFormOfPayment(fop, today);
    }
    if (kind == QLatin1String("EB")) {
        // Several endorsement lines are joined by "*EB", so "EBNONREF*EBVALID" checks "NONREF" and
        // "VALID". A bare "EB" yields one empty line and is refused with CHECK FORMAT.
        for (const QString& line : item.mid(2).split(QStringLiteral("*EB"))) {
            if (line.trimmed().isEmpty())
                return kCheckFormat;
            if (line.size() > kEndorsementLineLimit)
                return kEndorsementTooLong.arg(kEndorsementLineLimit);
        }
        return {};
    }
    if (kind == QLatin1String("Z")) {
        // A percentage up to 100, or "$" and an amount.
        const QString value = item.mid(1);
        // "Z150" matches the digit pattern but is over 100, and it has no "$", so it is refused.
        // "Z15" and "Z$25.00" are both accepted.
        const bool percent =
            Whole(value, QStringLiteral("\\d{1,3}(\\.\\d{1,2})?")) &&
            HostAmount(value).value_or(Amount()) <= Amount::Read(QStringLiteral("100"));
        return percent || Whole(value, QStringLiteral("\\$") + kAmount)
                   ? QString()
                   : QStringLiteral("INVALID COMMISSION");
    }
    struct Form {
        const char* kind;
        const char* pattern;
        const char* refusal;
    };
    static const Form forms[] = {
        {"NF", "NF([A-Z]{3})?\\d{1,8}(\\.\\d{1,2})?", "INVALID NET FARE"},
        {"IT", "(IT|BT)(\\d{1,7}(\\.\\d{1,2})?)?", "INVALID IT/BT FARE"},
        {"TC", "TC[A-Z0-9]{1,14}", "INVALID TOUR CODE"},
        {"AI", "AI-[A-Z0-9]{1,14}", "INVALID AI CODE"},
        {"VC", "VC-[A-Z0-9]{1,14}", "INVALID VC CODE"},
        {"ASF", "ASF([A-Z]{3})?\\d{1,8}(\\.\\d{1,2})?", "INVALID ASF AMOUNT"},
        {"NR", "NR", "CHECK FORMAT"},
        {"IF", "IF\\d{1,8}(\\.\\d{1,2})?", "INVALID IF AMOUNT"},
        {"OFP", "OFP[A-Z]{2}\\d{12,19}(/D\\d{4})?", "INVALID ORIGINAL FORM OF PAYMENT"},
        {"DTD", "DTD(AD)?", "CHECK FORMAT"}};
    // A kind is checked against the first pattern listed for it. The IT row also admits BT items,
    // because ModifierKind gives BT items the kind IT.
    for (const Form& f : forms) {
        if (kind == QLatin1String(f.kind))
            return Whole(item, QLatin1String(f.pattern)) ? QString() : QLatin1String(f.refusal);
    }
    return kInvalidModifier.arg(item);
}

// Deletions: the prefix of a kind's items and "@" ("BT@" deletes an IT fare too).
const QStringList kDeletions = {
    QStringLiteral("F@"),   QStringLiteral("EB@"),  QStringLiteral("Z@"),  QStringLiteral("NF@"),
    QStringLiteral("IT@"),  QStringLiteral("BT@"),  QStringLiteral("TC@"), QStringLiteral("AI@"),
    QStringLiteral("VC@"),  QStringLiteral("ASF@"), QStringLiteral("NR@"), QStringLiteral("IF@"),
    QStringLiteral("OFP@"), QStringLiteral("DTD@")};

} // namespace

std::optional<Amount> HostAmount(const QString& text) {
    // Up to 12 whole digits and 2 decimals, after trimming; anything else, including a leading
    // sign, gives nullopt.
    static const QRegularExpression form(QStringLiteral("^\\d{1,12}(?:\\.\\d{1,2})?$"));
    const QString amount = text.trimmed();
    if (!form.match(amount).hasMatch())
        return std::nullopt;
    return Amount::Parse(amount);
}

int Decimals(const QString& amount) {
    const qsizetype point = amount.indexOf(u'.');
    // Counts the digits after the point, capped at 2: "12.5" gives 1, "12." and "7" give 0, and
    // "1.234" gives 2.
    return point < 0 ? 0 : int(std::min<qsizetype>(2, amount.size() - point - 1));
}

QString HostAmountText(const Amount& amount, int decimals) {
    // Exact: the amount has no more than two decimals.
    const QString text = amount.Format(QStringLiteral("0.00"));
    const qsizetype point = text.indexOf(u'.');
    // The text is cut back from two decimals: 12.5 with decimals 0 gives "12", with 1 gives
    // "12.5", and with 2 or more gives "12.50".
    return decimals <= 0 ? text.left(point) : text.left(point + 1 + std::min(decimals, 2));
}

QString CheckFormOfPayment(const QString& fop, QDate today, QString* amount) {
    const qsizetype dollar = fop.indexOf(u'$');
    const QString form = dollar < 0 ? fop : fop.left(dollar);
    // Only the first "$" splits the text: "CASH$120.00" gives the form "CASH" and the paid amount
    // "120.00". Without a "$", the paid amount is empty, and that empty amount is written to
    // *amount.
    const QString paid = dollar < 0 ? QString() : fop.mid(dollar + 1);
    // A zero amount is refused even though it matches the amount pattern, and the refusal quotes
    // the whole form of payment.
    if (dollar >= 0 && (!Whole(paid, kAmount) || HostAmount(paid).value_or(Amount()).IsZero()))
        return kInvalidAmount.arg(fop);
    if (amount)
        *amount = paid;
    if (form == QLatin1String("CASH") || form == QLatin1String("CHECK") ||
        form == QLatin1String("CK"))
        return {};
    static const QRegularExpression card(
        QStringLiteral("^CC[A-Z]{2}(\\d{13,19})/D(\\d{2})(\\d{2})$"));
    const auto m = card.match(form);
    if (!m.hasMatch())
        return kInvalidFop.arg(form);
    if (!PassesLuhn(m.captured(1)))
        return kInvalidCard;
    const int month = m.captured(2).toInt();
    if (month < 1 || month > 12)
        return kInvalidExpiry;
    // A card is valid to the end of its expiry month.
    const QDate expiry(2000 + m.captured(3).toInt(), month, 1);
    if (expiry.addMonths(1) <= today)
        return kCardExpired;
    return {};
}

QStringList ModifierItems(const QString& text) {
    QStringList items;
    for (const QString& piece : text.split(u'/', Qt::KeepEmptyParts)) {
        // An expiry such as "/D0127" contains a slash of its own, so a piece that looks like "D"
        // plus four digits (with an optional "$" amount) is joined back to the item before it.
        // Empty pieces are kept, so "EB//Z5" yields an empty item that ApplyModifierItems refuses.
        if (!items.isEmpty() && Whole(piece, QStringLiteral("D\\d{4}(\\$.*)?")))
            items.last() += u'/' + piece;
        else
            items.append(piece);
    }
    return items;
}

QString ModifierKind(const QString& item) {
    static const std::pair<const char*, const char*> prefixes[] = {
        {"DTD", "DTD"}, {"ASF", "ASF"}, {"OFP", "OFP"}, {"AI", "AI"}, {"VC", "VC"},
        {"EB", "EB"},   {"NF", "NF"},   {"NR", "NR"},   {"IT", "IT"}, {"BT", "IT"},
        {"TC", "TC"},   {"IF", "IF"},   {"F", "F"},     {"Z", "Z"}};
    // Returns the kind of the first prefix that matches, and empty for an item with no known
    // prefix. BT items get the kind IT, so a BT fare replaces or deletes an IT fare.
    for (const auto& [prefix, kind] : prefixes) {
        if (item.startsWith(QLatin1String(prefix)))
            return QLatin1String(kind);
    }
    return {};
}

QString ApplyModifierItems(QString& modifiers, const QString& items, const QStringList& locked,
                           QDate today) {
    if (items.isEmpty())
        return kCheckFormat;
    QSet<QString> deleted;
    QStringList added;
    QSet<QString> addedKinds;
    // Every item is checked before modifiers is touched, so any refusal leaves the modifiers
    // exactly as they were.
    for (const QString& item : ModifierItems(items)) {
        if (item.isEmpty())
            return kCheckFormat;
        const QString kind = ModifierKind(item);
        if (kind.isEmpty())
            return kInvalidModifier.arg(item);
        // A locked kind is refused for deletions too, not only for additions.
        if (locked.contains(kind))
            return kRestricted.arg(kind);
        if (item.endsWith(u'@')) {
            if (!kDeletions.contains(item))
                return kInvalidModifier.arg(item);
            deleted.insert(kind);
            continue;
        }
        QString refusal = CheckItem(kind, item, today);
        if (!refusal.isEmpty())
            return refusal;
        // One item per kind, per entry and in the result: the same kind twice in one entry is a
        // duplicate, and a new item replaces any existing item of its kind.
        if (addedKinds.contains(kind))
            return kDuplicateModifier.arg(kind);
        addedKinds.insert(kind);
        added.append(item);
    }
    QStringList result;
    for (const QString& item : ModifierItems(modifiers)) {
        const QString kind = ModifierKind(item);
        // Empty stored modifiers split into a single empty item, which this check skips. For
        // example, "FCASH/Z5" with the entry "Z10/EBNONREF" gives "FCASH/Z10/EBNONREF".
        if (!item.isEmpty() && !deleted.contains(kind) && !addedKinds.contains(kind))
            result.append(item);
    }
    result.append(added);
    const QString text = result.join(u'/');
    // A result over the limit is refused and nothing is stored.
    if (text.size() > kModifiersLimit)
        return kModifiersTooLong;
    modifiers = text;
    return {};
}

} // namespace training
