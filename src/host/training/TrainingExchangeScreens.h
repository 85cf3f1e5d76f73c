#pragma once

#include "host/training/TrainingScenario.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The screens of an exchange (reissue) on the training host: the exchange screen that
// "TMU…FEX…" opens and "*EX…" shows once filed, the paid-tax screen, and the host's prompts for
// an additional collection, a refund and an EMD refund. Each screen is sent as raw rows and
// comes back as an entry: the agent's values written into its fields, every row in readable
// form (a tab stop ";", the start-of-message tag ">"), the first without its ">" and filled
// with blanks to 63 columns, every further row to 64, joined. The readers here cut such an
// entry into its rows again.
namespace training {

// A fill-in field: the raw column of its first character (1-based; every markup tag counts with
// its whole text, a tab stop 10 columns, the start-of-message tag 6) and its width. Every field
// follows a tab stop; its value is filled with dots to the width, an empty field is all dots.
struct ScreenField {
    int column;
    int width;
};

inline const QString kTabStop = QStringLiteral("<TABSTOP/>");
constexpr int kTabStopColumns = 10;

// The readable column of the field that stands `place` (1 for the first) among the fields of
// its row: each tab stop before it takes one column there instead of ten.
constexpr int ReadableColumn(ScreenField field, int place) {
    return field.column - (kTabStopColumns - 1) * place;
}

// The exchange screen's columns, raw. Its rows, in order: the passenger ("*EX **TICKET FOR**: ",
// name, "PSGR" and the passenger's number and count); the new fare ("  NEW FARE: " currency,
// amount, "  EQUIV:" and the equivalent field); the new taxes ("TX1:" to "TX4:"); the heading
// " *EXCH TICKET*: " and the exchanged tickets' fields; the coupons ("  COUPONS FOR  TKT1:");
// two rows of paid taxes ("PD T1:", "PD T5:"); the totals (" TTL VALUE:", " BSR:",
// " ORIG FOP:"); the heading " *ORIG ISSUE*: " and the original issue's fields; a row of one
// tab stop; the prompt.
namespace exchange_screen {
constexpr int kNameColumn = 27;
constexpr int kNameWidth = 29;
constexpr int kPsgrColumn = 57;       // "PSGR"
constexpr int kPsgrNumberColumn = 62; // "01/01": the passenger's number in the fare and the count
constexpr int kFareCurrencyColumn = 13;
constexpr int kFareAmountColumn = 17; // right-aligned in 9
constexpr ScreenField kEquivalent{44, 12};
// First ticket, THRU, last ticket (the last booklet of a conjunction), number of coupons.
constexpr std::array<ScreenField, 4> kTickets{{{26, 14}, {52, 1}, {66, 14}, {93, 2}}};
// Coupon numbers of booklets 1 to 4 ("12..").
constexpr std::array<ScreenField, 4> kCoupons{{{31, 4}, {53, 4}, {74, 4}, {95, 4}}};
// A paid-tax row's fields as they stand on it: amount and code of each of four slots.
constexpr std::array<ScreenField, 8> kPaidTaxes{
    {{17, 8}, {35, 2}, {50, 8}, {68, 2}, {83, 8}, {101, 2}, {116, 8}, {134, 2}}};
constexpr int kPaidTaxRows = 2;
constexpr int kPaidTaxSlots = kPaidTaxRows * 4;
// TTL VALUE, BSR, ORIG FOP.
constexpr std::array<ScreenField, 3> kTotals{{{22, 12}, {49, 6}, {75, 15}}};
// Original issue: ticket number, ORG/DES, city, date, IATA code.
constexpr std::array<ScreenField, 5> kOriginalIssue{
    {{25, 14}, {50, 7}, {69, 3}, {83, 7}, {101, 7}}};
} // namespace exchange_screen

// The paid-tax screen's twenty slots, in readable columns: row r (0 to 4, the rows after
// "PAID TAXES") holds taxes 4r+1 to 4r+4; slot k (1 to 4) prints "T" and the tax number, in
// three columns ("T1 ", "T20"), at 16(k-1)+1, then a tab stop, the amount, a tab stop, the code
// and a blank.
namespace paid_tax_screen {
constexpr int kRows = 5;
constexpr int kSlotColumns = 16;
constexpr int kAmountOffset = 5; // readable column of the amount within a slot, from 1
constexpr int kAmountWidth = 8;
constexpr int kCodeOffset = 14;
constexpr int kCodeWidth = 2;
constexpr int kSlots = kRows * 4;
} // namespace paid_tax_screen

// What the exchange screen shows: as the host fills it, as the agent submits it, as "*EX"
// shows it once filed. Texts are the fields' values without their fill dots.
struct ExchangeScreenValues {
    QString name;
    int passenger = 1;
    int passengers = 1;
    QString fareCurrency, fareAmount;
    QString equivalent; // the equivalent fare field: currency and the amount in nine columns
    QList<Tax> newTaxes;
    std::array<QString, 4> tickets; // first ticket, THRU, last ticket, number of coupons
    std::array<QString, 4> coupons;
    QList<Tax> paid;               // kPaidTaxSlots slots: amount and code as written
    std::array<QString, 3> totals; // TTL VALUE, BSR, ORIG FOP
    std::array<QString, 5> originalIssue;
};

// The fill dots at both ends of a field's text removed, then the blanks around it.
QString WithoutDots(const QString& field);

// The exchange screen (first row "*EX **TICKET FOR**: "); `message`, when given, is a refusal
// printed as the first row, before the screen.
QStringList ExchangeScreen(const ExchangeScreenValues& values, const QString& message = {});
// The fields of a submitted exchange screen (an entry beginning "*EX **TICKET FOR**"); none
// when a row of the screen is missing. The passenger and the fare are not read.
std::optional<ExchangeScreenValues> ReadExchangeScreen(const QString& entry);

// The paid-tax screen of the exchange: first row "*TP **TICKET FOR**: ", the fare and tax rows
// of the exchange screen, "PAID TAXES", the twenty slots (`given`; those missing are free
// ones), a blank row, the U.S. passenger facility charges (from the PFC details "SFO4.5LAS4.5")
// and the prompt. `message`, when given, is printed first.
QStringList PaidTaxScreen(const ExchangeScreenValues& values, const QList<Tax>& given,
                          const QString& pfc, const QString& message = {});
// The twenty slots of a submitted paid-tax screen (an entry beginning "*TP **TICKET FOR**");
// none when its "PAID TAXES" row or one of the five rows after it is missing.
std::optional<QList<Tax>> ReadPaidTaxScreen(const QString& entry);

// The prompt for an additional collection: "*MR       TOTAL ADD COLLECT", the currency and
// the amount, then the form-of-payment row. The agent answers with its first row followed by
// " /F;" and each form of payment.
QStringList AddCollectScreen(const QString& currency, const QString& amount);
inline const QString kAddCollectTitle = QStringLiteral("*MR       TOTAL ADD COLLECT");

// The refund due on an exchange: "*ER REFUND DUE", the currency and the amount, the ticket the
// refund comes from, and each question ending " Y/N" followed by a one-column field.
QStringList RefundDueScreen(const QString& currency, const QString& amount, const QString& ticket,
                            const QStringList& questions);
inline const QString kRefundDueTitle = QStringLiteral("*ER REFUND DUE");
// The answers of a submitted refund screen, in the order of its questions: the question (up to
// " Y/N") and the character in its field ("." when not answered).
QList<std::pair<QString, QString>> ReadRefundAnswers(const QString& entry);

// The EMD for a refund left as residual value: "EMDRB *REFUND", the amounts, and the
// endorsement's three rows (48, 60 and 39 columns).
QStringList EmdRefundScreen(const QString& ticket, const QString& plating, const QString& currency,
                            const QString& amount);
inline const QString kEmdRefundTitle = QStringLiteral("EMDRB *REFUND");
constexpr std::array<int, 3> kEmdEndorsementWidths{48, 60, 39};
// The endorsement rows of a submitted EMD screen, their dots removed; none when the rows are not
// where the screen had them.
std::optional<QStringList> ReadEmdEndorsement(const QString& entry);

// The rows of a submitted screen in readable form: the ">" its first row lost put back, cut
// into rows of 64 columns.
QStringList SubmittedRows(const QString& entry);

} // namespace training
