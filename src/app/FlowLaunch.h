#pragma once

class Desk;
class DeskSession;
class QWidget;

// The ribbon's flows started as the agent asks for them: their dialogs opened over the desk, and
// the ticket view brought up to date once they close. The main window says whether a ticket is
// chosen in its list and does what an exchange's end asks of it.
class FlowLauncher {
  public:
    FlowLauncher(Desk& desk, DeskSession& session, QWidget* parent);

    // "Get Ticket": the number typed in; the dialog lists and shows the ticket.
    void LookUpTicket();
    // With a PNR the agent ticks its tickets; without one the ticket is typed in by number.
    void Void();
    // Without a chosen ticket the agent types the number in first.
    void Revalidate(bool ticketChosen);
    enum class AfterExchange { Stay, Reload, CloseProgram };
    AfterExchange Exchange(bool ticketChosen);

  private:
    Desk& desk_;
    DeskSession& session_;
    QWidget* parent_;
};
