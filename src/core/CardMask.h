#pragma once

#include <QString>
#include <QStringView>

// Payment card numbers never reach the log in full: every line bound for the log window, the
// journal and the log file passes through MaskCardNumbers, and the replay host masks what the
// program sends the same way before comparing it with a saved log.
//
// A card number is a run of 13 to 19 digits (no digit directly before or after it) that passes
// the Luhn check and stands where the host or the agent puts a card:
//   - directly after a card-type code: "CC" and two letters ("CCVI4111...", "FCCAX3782...",
//     "F-CCMC5555...");
//   - directly after "FOP" and blanks, dots, ":" or "-" ("FOP:4111...");
//   - as the whole value of an XML element or attribute whose name (or, for an attribute, whose
//     element's name) names a card or a form of payment: it begins with "CC" or holds "Card",
//     "Acct", "Account" or "FOP" (any letter case).
// Ticket numbers, record locators, IATA numbers and amounts never stand there, so they stay as
// they are even when their digits happen to pass the check. The first six and the last four
// digits stay; the ones between become 'X'. A masked text masks to itself.
QString MaskCardNumbers(const QString& text);

// The Luhn check of a run of digits (every second digit from the right doubled).
bool PassesLuhn(QStringView digits);
