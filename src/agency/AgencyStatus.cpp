/*
 * Turns the sender's state into the status line's text, sorts a driver error into what it means
 * for the rows being sent, and spots a connection string carrying a password. ClassifyFailure goes
 * by the server's SQLSTATE class first and by the error's words where no class settles it, so the
 * order of its tests decides cases that fit more than one.
 */
#include "agency/AgencyStatus.h"

#include <QRegularExpression>
#include <QSqlError>

// Off, and Sending with nothing waiting, give an empty line; each failing state adds the time it
// began as HH:mm and the count, e.g. waiting 1 gives "1 job waiting", 17 gives "17 jobs waiting".
QString AgencyStatusText(const AgencyStatus& status) {
    const QString since = status.since.toString(QStringLiteral("HH:mm"));
    const QString waiting = status.waiting == 1
                                ? QStringLiteral("1 job waiting")
                                : QStringLiteral("%1 jobs waiting").arg(status.waiting);
    switch (status.state) {
    case AgencyStatus::State::Off:
        return {};
    case AgencyStatus::State::Sending:
        return status.waiting == 0 ? QString() : QStringLiteral("agency server: %1").arg(waiting);
    case AgencyStatus::State::Unreachable:
        return QStringLiteral("agency server unreachable since %1, %2").arg(since, waiting);
    case AgencyStatus::State::LoginRefused:
        return QStringLiteral("agency server refused the login since %1, %2").arg(since, waiting);
    case AgencyStatus::State::CertificateRefused:
        return QStringLiteral("agency server's certificate refused since %1, %2")
            .arg(since, waiting);
    case AgencyStatus::State::SettingRefused:
        return QStringLiteral("agency server not used: its setting holds a password, %1")
            .arg(waiting);
    }
    // Reached only by a value outside the listed states.
    return {};
}

AgencyFault ClassifyFailure(const QSqlError& error) {
    // The server's SQLSTATE when it answered; none when the connection failed or dropped.
    const QString state = error.nativeErrorCode();
    const QString text = error.databaseText() + QLatin1Char(' ') + error.driverText();
    // Tested first, so a refused login (class 28) whose words mention a certificate counts as
    // Login, not Certificate.
    if (state.startsWith(QLatin1String("28")) ||
        text.contains(QLatin1String("password authentication failed")) ||
        text.contains(QLatin1String("no password supplied")) ||
        text.contains(QLatin1String("no pg_hba.conf entry")))
        return AgencyFault::Login;
    // An integrity violation (class 23) whose message happens to hold the word stays a refused row
    // below.
    if (text.contains(QLatin1String("certificate")) && !state.startsWith(QLatin1String("23")))
        return AgencyFault::Certificate;
    // Data exceptions (22), constraint violations (23) and insufficient privilege (42501): the
    // rows are left, not resent.
    if (state.startsWith(QLatin1String("23")) || state.startsWith(QLatin1String("22")) ||
        state == QLatin1String("42501"))
        return AgencyFault::RowRefused;
    // No SQLSTATE means the server never answered; 08, 57 and 53 are connection, operator and
    // resource classes, so the rows wait for a retry.
    if (state.isEmpty() || state.startsWith(QLatin1String("08")) ||
        state.startsWith(QLatin1String("57")) || state.startsWith(QLatin1String("53")))
        return AgencyFault::Connection;
    // E.g. an undefined table (42P01) lands here and is tried again later.
    return AgencyFault::Other;
}

bool HoldsPassword(const QString& connection) {
    // "password=..." as a keyword or a URI's parameter, or a URI's "user:password@".
    static const QRegularExpression keyword(QStringLiteral(R"((^|[\s?&])password\s*=)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression uri(QStringLiteral(R"(^\s*postgres(ql)?://[^@/]*:[^@/]*@)"),
                                        QRegularExpression::CaseInsensitiveOption);
    return keyword.match(connection).hasMatch() || uri.match(connection).hasMatch();
}
