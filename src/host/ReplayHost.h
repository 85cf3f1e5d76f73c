#pragma once

#include "host/HostAccess.h"

#include <QStringList>
#include <QVector>

// Plays back a transcript in the log file's own format: ">" + entry, then the response lines as
// received; ">MD" before each further page; a structured query as ">Request" and its lines, then
// ">Response" and its lines (joined, they give back the XML). "錯誤> " lines are the program's
// own and are passed over. Strict: an entry or request other than the transcript's next one
// stops the replay with a message naming both; every later call fails too, each with a message
// naming what it sent. Card numbers are compared masked, as the log holds them (CardMask.h).
class ReplayHost final : public HostAccess {
  public:
    explicit ReplayHost(const QStringList& transcriptLines);
    static std::unique_ptr<ReplayHost> FromFile(const QString& path);

    void MakeEntry(const QString& entry) override;
    int NumResponseLines() override;
    QString ResponseLine(int index) override;
    QString ExecuteXMLQuery(const QString& request, const QString& applicationHeader) override;
    QString TrainingLabel() const override { return QStringLiteral("REPLAY"); }

    // The entries sent so far, unwrapped, in order ("Request" for a structured query).
    const QStringList& SentEntries() const { return sent_; }
    // The first mismatch, empty while the conversation has followed the transcript.
    const QString& Mismatch() const { return mismatch_; }
    // True when every step of the transcript has been played.
    bool AtEnd() const { return next_ >= steps_.size(); }
    // The entries the transcript still expects.
    QStringList Remaining() const;
    // Why the transcript looks cut off (its last line unfinished, a structured query without its
    // answer); empty when it looks whole. The replay plays what there is either way.
    const QString& Warning() const { return warning_; }

  private:
    struct Step {
        QString entry; // "MD" for a further page, "Request" for a structured query
        QStringList lines;
        QString request;  // structured query only
        QString response; // structured query only
    };
    [[noreturn]] void Fail(const QString& message);

    QVector<Step> steps_;
    qsizetype next_ = 0;
    QStringList page_;
    QStringList sent_;
    QString mismatch_;
    QString warning_;
};
