#pragma once

#include "core/Amount.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// What the training host checks and works out during an exchange (reissue): amounts of money,
// forms of payment, and the ticketing modifiers of a filed fare ("TMU" entries).
namespace training {

// An amount as the host's screens and entries write it: up to twelve digits and at most two
// decimals ("3400", "170.00", "4.5"), blanks around it allowed; none for any other text.
std::optional<Amount> HostAmount(const QString& text);
// Decimals written in an amount: 0, 1 or 2.
int Decimals(const QString& amount);
// An amount of at most two decimals written with `decimals` of them (0, 1 or 2): the host cuts
// the further decimals off, it does not round ("12.35" with one decimal is "12.3").
QString HostAmountText(const Amount& amount, int decimals);

// A form of payment the host takes: CASH, CHECK, or a card "CC", its two-letter type, its
// number and "/D" with the expiry month and year ("CCVI4111111111111111/D1226"), optionally
// followed by "$" and the amount paid with it. Gives the refusal, or an empty text when the
// form is taken; `amount` gets the amount after "$" (empty without one).
QString CheckFormOfPayment(const QString& fop, QDate today, QString* amount = nullptr);

// Kinds of ticketing modifier items, as a filed fare's locked kinds name them: F (form of
// payment), EB (endorsement), Z (commission), NF (net fare), IT (an IT or BT fare), TC (tour
// code), AI, VC, ASF, NR, IF, OFP (original card), DTD (DTD or DTDAD).
inline const QStringList kModifierKinds = {
    QStringLiteral("F"),   QStringLiteral("EB"), QStringLiteral("Z"),  QStringLiteral("NF"),
    QStringLiteral("IT"),  QStringLiteral("TC"), QStringLiteral("AI"), QStringLiteral("VC"),
    QStringLiteral("ASF"), QStringLiteral("NR"), QStringLiteral("IF"), QStringLiteral("OFP"),
    QStringLiteral("DTD")};
// The longest endorsement line ("EB" item or "*EB" continuation) the host takes.
constexpr int kEndorsementLineLimit = 29;
// The longest ticketing modifier text of a filed fare: four rows of the "*FF" display.
constexpr int kModifiersLimit = 240;

// The items of a modifier text, split at "/"; a card's expiry ("/D1226") stays with its card.
QStringList ModifierItems(const QString& text);
// The kind of an item ("EBNONREF" is EB, "BT" is IT, "DTDAD" is DTD); empty for none known.
QString ModifierKind(const QString& item);

// Applies the items of a "TMU" entry ("FCASH/F@/EB@/EBNONREF*EBCHG FEE/Z5") to a filed fare's
// modifiers. A deletion ("EB@") removes what the fare held before the entry, an addition takes
// the place of what the fare holds of its kind, so "FCASH/F@" and "F@/FCASH" both leave FCASH.
// Every item is checked first: one refused item leaves the modifiers as they were. Gives the
// refusal, or an empty text when the modifiers were changed.
QString ApplyModifierItems(QString& modifiers, const QString& items, const QStringList& locked,
                           QDate today);

} // namespace training
