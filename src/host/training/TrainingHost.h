#pragma once

#include "host/HostAccess.h"

#include <QDate>
#include <QJsonObject>

#include <memory>

// The built-in training host: a stateful simulated reservation system loaded from a scenario
// file (booking, passengers, segments, tickets). It answers terminal entries and the current-PNR
// structured query in the host's own screen layouts, and changes its state as a real host would.
//
// A real host takes a fraction of a second to a second to answer; the training host answers at
// once unless given an answer delay, which it then waits through on every entry ("MD" too) and
// every structured query before the call returns, as the terminal's blocking calls do.
class TrainingHost final : public HostAccess {
  public:
    // `today` is the host's business date (tickets "issued today" may be voided).
    explicit TrainingHost(const QJsonObject& scenario, QDate today = QDate::currentDate());
    ~TrainingHost() override;
    // Raises HostError when the file cannot be read or is not a scenario.
    static std::unique_ptr<TrainingHost> FromFile(const QString& path,
                                                  QDate today = QDate::currentDate());

    void MakeEntry(const QString& entry) override;
    int NumResponseLines() override;
    QString ResponseLine(int index) override;
    QString ExecuteXMLQuery(const QString& request, const QString& applicationHeader) override;
    QString TrainingLabel() const override;

    // Milliseconds every entry and structured query takes to answer; 0 (the default) answers at
    // once, and a negative value counts as 0.
    void SetAnswerDelay(int milliseconds);
    int AnswerDelay() const;

  private:
    // Blocks until the answer delay has passed.
    void WaitForAnswer() const;

    struct State;
    std::unique_ptr<State> state_;
};
