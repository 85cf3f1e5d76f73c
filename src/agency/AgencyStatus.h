#pragma once

#include <QDateTime>
#include <QString>

class QSqlError;

// Where the sending of the work record to the agency server stands, as the main window's status
// line shows it: one quiet line, changed only when the state or the count of waiting jobs does.
struct AgencyStatus {
    enum class State {
        Off,                // no server named: nothing is sent
        Sending,            // the server is reached; `waiting` jobs are still to go
        Unreachable,        // the server cannot be reached, or it dropped the connection
        LoginRefused,       // the server refused the login (password, role)
        CertificateRefused, // the server's certificate was not accepted
        SettingRefused,     // the setting cannot be used (it holds a password)
    };
    State state = State::Off;
    QDateTime since; // since when the server is not reached (a state of failure)
    int waiting = 0; // the jobs of the work record the server does not have yet
    QString reason;  // the driver's words of the last failure

    bool Failing() const { return state != State::Off && state != State::Sending; }
    friend bool operator==(const AgencyStatus&, const AgencyStatus&) = default;
};

// The line the main window shows: empty when there is nothing to say (no server, or every job
// sent), otherwise "agency server unreachable since 10:42, 17 jobs waiting" and its kin.
QString AgencyStatusText(const AgencyStatus& status);

// What a failure of the server's driver means for the rows being sent.
enum class AgencyFault {
    Connection,  // not reached, or the connection dropped: the rows wait, tried again later
    Login,       // the login refused: as a connection, with its own word to the agent
    Certificate, // the certificate refused: likewise
    RowRefused,  // the server refused a row's values (a constraint, a policy): kept, not resent
    Other,       // anything else the server said (no table yet, ...): tried again later
};
AgencyFault ClassifyFailure(const QSqlError& error);

// A libpq connection string that carries a password: such a setting is not used, the password
// belongs in libpq's password file or service file.
bool HoldsPassword(const QString& connection);
