#pragma once

#include <QString>

#include <memory>
#include <stdexcept>
#include <utility>

// The two objects through which the program reaches the reservation host: the terminal
// (entries and response pages) and the structured query (one XML request, one XML answer).
// Backends raise HostError on any failure; the conversation layer (HostConversation) catches
// it, logs it and hands its caller what it has. No HostError ever leaves the host layer.

class HostError : public std::runtime_error {
  public:
    explicit HostError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

class HostAccess {
  public:
    virtual ~HostAccess() = default;

    // Terminal: submits one entry, already wrapped as "<FORMAT>entry</FORMAT>". When the call
    // returns, the whole response page of that entry can be read.
    virtual void MakeEntry(const QString& entry) = 0;
    virtual int NumResponseLines() = 0;
    // One line of the current page, zero-based, screen markup tags still in it.
    virtual QString ResponseLine(int index) = 0;

    // Structured query: the request first, the application header second; returns the
    // response XML document as text.
    virtual QString ExecuteXMLQuery(const QString& request, const QString& applicationHeader) = 0;

    // Shown to the agent so that practice is never mistaken for live work; empty for a live host.
    virtual QString TrainingLabel() const { return {}; }
};

// The host when the terminal's objects cannot be had: every call fails.
class NoHost final : public HostAccess {
  public:
    NoHost() = default;
    // In place of a practice host (training, replay) whose file could not be read: its banner
    // says that nothing is loaded, and every call fails with the reason.
    NoHost(QString label, QString reason) : label_(std::move(label)), reason_(std::move(reason)) {}

    void MakeEntry(const QString&) override { fail(); }
    int NumResponseLines() override { fail(); }
    QString ResponseLine(int) override { fail(); }
    QString ExecuteXMLQuery(const QString&, const QString&) override { fail(); }
    QString TrainingLabel() const override { return label_; }

  private:
    [[noreturn]] void fail() const {
        throw HostError(reason_.isEmpty()
                            ? QStringLiteral("The reservation terminal is not available")
                            : reason_);
    }

    QString label_;
    QString reason_;
};

// Takes the entry text out of its "<FORMAT>...</FORMAT>" wrapping; other text is returned as is.
QString UnwrapFormat(const QString& wrapped);
