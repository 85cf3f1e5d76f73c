#pragma once

#include "host/training/TrainingScenario.h"

#include <QList>
#include <QString>
#include <QStringList>

// The training host's screens, rendered from the scenario's records as the terminal hands them
// over: one text per screen row, markup tags kept. A row shorter than the screen's 64 columns
// ends with the carriage-return tag; a full row carries none.
namespace training {

constexpr int kScreenColumns = 64;
// Rows of one response page, the continuation line included.
constexpr int kPageLines = 20;
// Rows of the previous page that a further page repeats at its top.
constexpr int kRepeatedLines = 2;

inline const QString kCarriageReturn = QStringLiteral("<CARRIAGE_RETURN/>");

// A screen row built column by column (1-based), as the host lays out its fixed displays.
class Row {
  public:
    Row& Put(int column, const QString& text) {
        const qsizetype end = column - 1 + text.size();
        if (text_.size() < end)
            text_ = text_.leftJustified(end);
        text_.replace(column - 1, text.size(), text);
        return *this;
    }
    Row& Right(int column, int width, const QString& text) {
        return Put(column, text.right(width).rightJustified(width));
    }
    QString Text() const { return text_; }
    QString Padded() const { return text_.leftJustified(kScreenColumns); }

  private:
    QString text_;
};

// A response row: `text` is what the screen shows (at most 64 columns, markup allowed only where
// the caller put it); the carriage-return tag is added when the row is shorter than the screen.
QString ScreenRow(const QString& text);

// Ticket number as printed: "297 2401 234567".
QString GroupedTicketNumber(const QString& number);

// "*TE/" display of a ticket.
QStringList TicketDisplay(const Scenario& scenario, const Ticket& ticket);
// "*R" display of the booking, the record locator line first.
QStringList PnrDisplay(const Scenario& scenario);
// "*HTE" list of the booking's electronic tickets, void ones included.
QStringList TicketList(const Scenario& scenario);
// The host's prompt, the last row of a screen that takes further entries.
inline const QString kPromptRow = QStringLiteral("<SOM/>");

// "*FF" display of filed fares (all of the booking's, or the one asked for by "*FF" and its
// number): per fare its "FQ" row ("FB" once filed by hand), its passengers, each with the amounts
// of the fare as priced for them, and its ticketing modifiers; the prompt row ends it.
QStringList FiledFaresDisplay(const Scenario& scenario, const QList<FiledFare>& fares);
// "*MR" payment screen of a filed fare for one of its passengers.
QStringList PaymentScreen(const FiledFare& fare, const FiledPassenger& passenger);
// The same screen with the amount and the forms of payment given (an exchange's collection).
QStringList PaymentScreen(const QString& currency, const QString& amount,
                          const QStringList& payment);
// "*FB" manual-fare screen of a fare being built for a passenger; `entry` is the entry that
// opened it, which the screen repeats first.
QStringList ManualFareScreen(const QString& entry, const FiledFare& fare,
                             const FiledPassenger& passenger, const FareBuild& build);
// "*FBTAX" tax screen of the fare being built.
QStringList ManualFareTaxScreen(const FareBuild& build);

// Answer to the current-PNR structured query.
QString CurrentPnrXml(const Scenario& scenario);
// An error document of the structured query.
QString QueryErrorXml(const QString& root, const QString& code, const QString& text);

// Cuts a response into pages as the host does: every page but the last ends with the
// continuation line; a further page starts with the last rows of the previous one. The first row
// of new text on a further page is never one already shown on an earlier page, so that a reader
// who drops the repeated rows at the top of a page finds exactly where the new text begins.
QList<QStringList> Paginate(const QStringList& rows, int pageLines = kPageLines);

} // namespace training
