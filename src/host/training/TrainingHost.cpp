#include "host/training/TrainingHost.h"

#include <QFile>
#include <QJsonDocument>
#include <QStringList>

struct TrainingHost::State {
    QJsonObject scenario;
    QDate today;
    bool signedIn = true;
    QString recordLocator;
    bool hasPnr = false;
    QStringList page;
};

TrainingHost::TrainingHost(const QJsonObject& scenario, QDate today)
    : state_(std::make_unique<State>()) {
    state_->scenario = scenario;
    state_->today = today.isValid() ? today : QDate::currentDate();
    state_->signedIn = !scenario.value(QStringLiteral("signedOut")).toBool();
    const QJsonObject pnr = scenario.value(QStringLiteral("pnr")).toObject();
    state_->hasPnr = !pnr.isEmpty();
    state_->recordLocator = pnr.value(QStringLiteral("recordLocator")).toString();
}

TrainingHost::~TrainingHost() = default;

std::unique_ptr<TrainingHost> TrainingHost::FromFile(const QString& path, QDate today) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw HostError(QStringLiteral("Cannot read the training scenario %1").arg(path));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw HostError(QStringLiteral("%1 is not a training scenario").arg(path));
    return std::make_unique<TrainingHost>(doc.object(), today);
}

void TrainingHost::MakeEntry(const QString& wrapped) {
    const QString entry = UnwrapFormat(wrapped).trimmed().toUpper();
    State& s = *state_;
    s.page.clear();
    if (!s.signedIn) {
        s.page << QStringLiteral("SIGN IN A-<CARRIAGE_RETURN/>");
        return;
    }
    if (entry == QLatin1String("ER") || entry == QLatin1String("IR")) {
        if (!s.hasPnr) {
            s.page << QStringLiteral("<SOM/>NO PNR PRESENT<CARRIAGE_RETURN/>");
            return;
        }
        s.page << QStringLiteral("<SOM/>%1/AA  TPE 1G<CARRIAGE_RETURN/>").arg(s.recordLocator);
        return;
    }
    s.page << QStringLiteral("<SOM/>INVALID FORMAT<CARRIAGE_RETURN/>");
}

int TrainingHost::NumResponseLines() {
    return int(state_->page.size());
}

QString TrainingHost::ResponseLine(int index) {
    if (index < 0 || index >= state_->page.size())
        throw HostError(QStringLiteral("No response line %1").arg(index));
    return state_->page.at(index);
}

QString TrainingHost::ExecuteXMLQuery(const QString&, const QString&) {
    return QStringLiteral("<ErrorResponse><Error>NOT SUPPORTED</Error></ErrorResponse>");
}

QString TrainingHost::TrainingLabel() const {
    return QStringLiteral("TRAINING");
}
