#pragma once

#include "host/HostAccess.h"

#include <QDate>
#include <QJsonObject>

#include <memory>

// The built-in training host: a stateful simulated reservation system loaded from a scenario
// file (booking, passengers, segments, tickets). It answers terminal entries and the current-PNR
// structured query in the host's own screen layouts, and changes its state as a real host would.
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

  private:
    struct State;
    std::unique_ptr<State> state_;
};
