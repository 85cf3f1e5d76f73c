#pragma once

#include "../HostFakes.h"

#include "host/HostConversation.h"
#include "host/ScreenText.h"
#include "host/training/TrainingHost.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>

// The host's business date in every test: scenario dates are written relative to it.
inline const QDate kToday(2025, 3, 10);

inline QString ScenarioPath(const QString& name) {
    return QStringLiteral(FAROVIA_DATA_DIR "/scenarios/") + name;
}

inline QJsonObject ScenarioJson(const QString& name) {
    QFile file(ScenarioPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The training host behind the program's own conversation layer, as the main window holds it.
struct Session {
    RecordingUi ui;
    HostConversation conversation{ui};

    explicit Session(const QString& scenario) {
        conversation.SetHost(TrainingHost::FromFile(ScenarioPath(scenario), kToday));
    }
    // The host response as the program collects it (markup kept, pages joined).
    QString Entry(const QString& entry, bool followPages = true) {
        return conversation.HostEntry(entry, followPages);
    }
    // The same response as screen text, one line per row.
    QStringList Screen(const QString& entry, bool followPages = true) {
        return ResponseLines(CleanScreenText(Entry(entry, followPages)));
    }
    // One raw page, as the terminal object hands it over.
    QStringList Page(const QString& entry) {
        HostAccess& host = conversation.Host();
        host.MakeEntry(QStringLiteral("<FORMAT>") + entry + QStringLiteral("</FORMAT>"));
        QStringList lines;
        for (int i = 0; i < host.NumResponseLines(); ++i)
            lines.append(host.ResponseLine(i));
        return lines;
    }
    // How many times the entry was sent, from the log.
    qsizetype Sent(const QString& entry) const { return ui.log.count(QLatin1Char('>') + entry); }
};

// The line of a screen that begins with the text; empty when none does.
inline QString LineStartingWith(const QStringList& lines, const QString& start) {
    for (const QString& line : lines) {
        if (line.startsWith(start))
            return line;
    }
    return {};
}
