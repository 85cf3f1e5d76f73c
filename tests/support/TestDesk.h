#pragma once

#include "ScriptedPrompts.h"
#include "gui/Desk.h"
#include "host/HostConversation.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

// A desk of its own for a dialog under test, without the main window: the conversation runs
// over the given host, the log is a list of lines, the boxes and dialogs are answered by a
// script (or by other prompts), the messages come from a table, and the ticket list and the ticket
// view are plain values. A bare widget is the dialogs' parent.
class TestDesk final : public Desk, public HostUi {
  public:
    explicit TestDesk(std::unique_ptr<HostAccess> host, QHash<QString, QString> messageTexts = {});
    ~TestDesk() override;

    // --- Desk
    HostConversation& Conversation() override { return conversation_; }
    void LogLine(const QString& text) override { log.append(text); }
    // The table's text; empty for a key it lacks, as for a key the language file lacks.
    QString MessageText(const QString& key) const override { return messages.value(key); }
    // Windows keep the texts of their design; their names are noted.
    void ApplyFormCaptions(QWidget* window) const override;
    Prompts& Ask() override { return ask ? *ask : prompts; }
    const CountryProfile& Profile() const override { return profile; }
    QString SettingsPath() const override { return settingsPath; }
    bool DebugSwitch() const override { return false; }
    QWidget* DialogParent() override { return &parent; }
    QDate Today() const override { return today; }
    QList<TicketEntry> Tickets() const override { return tickets; }
    // As the main window: a ticket listed already takes the entry's issue date and status.
    int AddTicket(const TicketEntry& entry) override;
    void SetTicketStatus(const QString& number, const QString& status) override;
    void SelectTicket(int index) override { selectedIndex = index; }
    // As the main window: the selected entry's number and name become the selection, and its
    // display ("*TE/" + number) goes into the view.
    void cbTicketsChange() override;
    void ShowInTicketView(const QString& response) override { ticketView = response; }
    QString TicketView() const override { return ticketView; }
    DeskSelection& Selection() override { return selection; }
    // The recorder given, or one that keeps nothing.
    WorkRecorder& Work() override { return work ? *work : noRecorder_; }

    // --- HostUi
    void ShowEntry(const QString&) override {}
    void SetBusy(bool) override {}
    void ProcessEvents() override {}
    void ShowSignInError() override { log.append(QStringLiteral("sign-in error")); }

    // The entries sent, as the log recorded them (its lines that begin with ">").
    QStringList LoggedEntries() const;

    QStringList log;
    ScriptedPrompts prompts;
    Prompts* ask = nullptr; // other prompts in place of the script (Qt's own boxes)
    QHash<QString, QString> messages;
    CountryProfile profile;
    QString settingsPath; // empty: a file that does not exist
    QList<TicketEntry> tickets;
    QDate today = QDate::currentDate();
    int selectedIndex = -1;
    int ticketViewRefreshes = 0; // calls of cbTicketsChange
    QString ticketView;
    DeskSelection selection;
    mutable QStringList captioned; // object names of the windows given their captions
    QWidget parent;
    WorkRecorder* work = nullptr;

  private:
    NoRecorder noRecorder_;
    HostConversation conversation_;
};
