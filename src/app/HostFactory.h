#pragma once

#include "host/HostAccess.h"

#include <QString>

#include <memory>

class IniFile;

// Which backend answers the program's host calls; chosen by the key `Host` of the settings
// file's `System` section.
struct HostChoice {
    QString kind;           // "training" (default here), "replay", "terminal" or "none"
    QString scenarioPath;   // training host: the scenario file
    int latencyMs = 0;      // training host: milliseconds taken to answer each entry and query
    QString transcriptPath; // replay host: the transcript (a saved log)
};

// The choice the settings file makes; its paths are resolved against the program folder.
HostChoice HostChoiceFromSettings(const IniFile& settings, const QString& programFolder);

// Creates the chosen backend. When it cannot be created, the result is NoHost (every call
// fails) and `failure` says why; for a training scenario or replay transcript that could not be
// read, that NoHost's banner label says that nothing is loaded, and its calls fail with the
// reason.
std::unique_ptr<HostAccess> CreateHostAccess(const HostChoice& choice, QString* failure);
