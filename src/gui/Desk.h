#pragma once

#include "core/CountryProfile.h"
#include "core/TicketEntry.h"
#include "host/HostConversation.h"
#include "workrecord/WorkRecorder.h"

#include <QDate>
#include <QList>
#include <QString>

class HostActivityBar;
class IniFile;
class Prompts;
class QWidget;

// The PNR and ticket the agent is working on.
struct DeskSelection {
    QString RecordLocator;     // of the current PNR, empty when none
    bool EstimateOnly = false; // a segment status allows only an estimate of an exchange
    QString SelectedTicketNo;  // number of the ticket in the ticket view
    QString SelectedPassenger; // passenger name of that ticket
};

// The agent's desk as every dialog sees it: the host conversation, the log, the messages and
// captions of the agent's language, the prompts, the country profile, the ticket list and the
// ticket view, the selection. The main window is the desk of the
// running program; a test can give a dialog a small desk of its own. Dialogs never reach the
// main window's widgets.
class Desk {
  public:
    virtual ~Desk() = default;

    // --- host
    // The conversation the flows' host services are given; a dialog sends no entry itself.
    virtual HostConversation& Conversation() = 0;
    // The response (its start-of-message and carriage-return tags removed) in an error box
    // headed by the "Error" message.
    void ShowHostError(const QString& response);
    virtual void LogLine(const QString& text) = 0;
    // A dialog's strip that shows the running entry, the busy animation and its Cancel while
    // the host answers; the desk shows and hides it, and forgets it when it is destroyed.
    virtual void AttachActivityBar(HostActivityBar* bar) { (void)bar; }
    // A settings or language file whose update failed (IniFile::Update): the agent is told what
    // was not stored and why, in an error box, and the log keeps the reason.
    void ReportUnsaved(const IniFile& file, const QString& whatWasNotStored);

    // --- language, prompts, settings
    virtual QString MessageText(const QString& key) const = 0;
    virtual void ApplyFormCaptions(QWidget* window) const = 0;
    virtual Prompts& Ask() = 0;
    virtual const CountryProfile& Profile() const = 0;
    // The settings file (vardex.ini), opened anew by whoever reads or writes it.
    virtual QString SettingsPath() const = 0;
    virtual bool DebugSwitch() const = 0;
    // The window the dialogs belong to.
    virtual QWidget* DialogParent() = 0;
    // The day a ticket must have been issued on to be voided without a charge: the desk's date.
    virtual QDate Today() const = 0;

    // --- ticket list and ticket view
    virtual QList<TicketEntry> Tickets() const = 0;
    // Adds an entry at the end of the ticket list and returns its index. A ticket listed already
    // (the same number) is not listed twice: its entry keeps its place, text and name, takes the
    // new entry's issue date and status, and its index is returned.
    virtual int AddTicket(const TicketEntry& entry) = 0;
    // The listed ticket of that number now has that status (a void the host confirmed).
    virtual void SetTicketStatus(const QString& number, const QString& status) = 0;
    // Selects an entry of the list without showing it (cbTicketsChange shows it); -1 chooses
    // none, and the list then shows no ticket.
    virtual void SelectTicket(int index) = 0;
    // Shows the selected entry: sets the selection and puts "*TE/" + its number into the view.
    // With nothing listed the view stays as it is.
    virtual void cbTicketsChange() = 0;
    // The ticket view shows a host response as screen text, card numbers masked.
    virtual void ShowInTicketView(const QString& response) = 0;
    // The screen text the ticket view was given, card numbers whole (the exchange reads the
    // form of payment from it and may send it back to the host).
    virtual QString TicketView() const = 0;

    // --- state shared by the flows
    virtual DeskSelection& Selection() = 0;

    // --- the work record
    // Where each job's row is written as the job starts and at each step it commits in the
    // host (WorkRecorder.h).
    virtual WorkRecorder& Work() = 0;
};
