/*
 * Implements the training host's entry points around a private State that holds the scenario, the
 * business date, the answer delay and the pages of the last answer. Construction reads the
 * scenario into that state, while FromFile checks the file first and refuses it with HostError
 * before building the host. MakeEntry waits out the delay, normalises the entry, and then either
 * scrolls the stored pages or replaces them with the paginated result of State::Answer.
 * NumResponseLines and ResponseLine read the current page afterwards. ExecuteXMLQuery answers only
 * the current-PNR display and gives error XML for anything else.
 */
#include "host/training/TrainingHostState.h"

#include "core/WholeFile.h"
#include "host/training/TrainingScenario.h"
#include "host/training/TrainingScreens.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QStringList>
#include <QThread>
#include <QXmlStreamReader>

// The training host as the program sees it: the scenario it starts from, the answer delay, the
// pages of an answer ("MD" scrolls them) and the structured booking query. What an entry does is
// answered by TrainingHost::State (TrainingHostState.h).

using namespace training;

namespace {

const QString kSignIn = QStringLiteral("SIGN IN A-");
const QString kNothingToScroll = QStringLiteral("NOTHING TO SCROLL");

} // namespace

TrainingHost::TrainingHost(const QJsonObject& scenario, QDate today)
    : state_(std::make_unique<State>()) {
    // An invalid date, such as a default QDate, stands for the current date.
    state_->today = today.isValid() ? today : QDate::currentDate();
    state_->scenario = ReadScenario(scenario, state_->today);
}

TrainingHost::~TrainingHost() = default;

std::unique_ptr<TrainingHost> TrainingHost::FromFile(const QString& path, QDate today) {
    QString failure;
    const std::optional<QByteArray> bytes =
        ReadWholeFile(path, QStringLiteral("the training scenario"), &failure);
    if (!bytes)
        throw HostError(failure);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw HostError(QStringLiteral("%1 is not a training scenario: %2 at offset %3")
                            .arg(path, error.errorString())
                            .arg(error.offset));
    if (!doc.isObject())
        throw HostError(QStringLiteral("%1 is not a training scenario").arg(path));
    const QDate day = today.isValid() ? today : QDate::currentDate();
    QStringList problems;
    // This pass only collects problems and its result is dropped; the host built below reads the
    // same object again in its constructor, with the same day.
    ReadScenario(doc.object(), day, &problems);
    // The message goes into a box: a file wrong throughout names its first problems only.
    constexpr qsizetype kProblemsNamed = 10;
    // Example: with 14 problems the message names the first ten, followed by "and 4 more".
    if (problems.size() > kProblemsNamed) {
        const qsizetype more = problems.size() - kProblemsNamed;
        problems.resize(kProblemsNamed);
        problems.append(QStringLiteral("and %1 more").arg(more));
    }
    if (!problems.isEmpty())
        throw HostError(QStringLiteral("%1 is not a valid training scenario: %2")
                            .arg(path, problems.join(QStringLiteral("; "))));
    return std::make_unique<TrainingHost>(doc.object(), day);
}

void TrainingHost::SetAnswerDelay(int milliseconds) {
    state_->answerDelayMs = qMax(milliseconds, 0);
}

int TrainingHost::AnswerDelay() const {
    return state_->answerDelayMs;
}

void TrainingHost::WaitForAnswer() const {
    if (state_->answerDelayMs <= 0)
        return;
    // A sleep may end a little early or be cut short; the deadline is what counts.
    const QDeadlineTimer answered(state_->answerDelayMs, Qt::PreciseTimer);
    // The remaining nanoseconds are rounded up to whole microseconds, so 1500 ns left sleeps 2 µs,
    // and the loop never asks for a zero-length sleep while time remains.
    for (qint64 left = answered.remainingTimeNSecs(); left > 0;
         left = answered.remainingTimeNSecs())
        QThread::usleep(static_cast<unsigned long>((left + 999) / 1000));
}

void TrainingHost::MakeEntry(const QString& wrapped) {
    WaitForAnswer();
    State& s = *state_;
    // Entries are compared unwrapped, trimmed and in capitals, so "md" scrolls too.
    const QString entry = UnwrapFormat(wrapped).trimmed().toUpper();
    // While signed out, every entry, "MD" included, answers with the sign-in message, and the
    // earlier pages are dropped.
    if (s.scenario.signedOut) {
        s.pages.clear();
        s.page = Message(kSignIn);
        return;
    }
    if (entry == QLatin1String("MD")) {
        // A further page of the last response; the pages stay for the next "MD".
        if (s.pageIndex + 1 < s.pages.size())
            s.page = s.pages.at(++s.pageIndex);
        else
            s.page = Message(kNothingToScroll);
        return;
    }
    // Any other entry starts a new set of pages at the first one; value(0) gives an empty page
    // when pagination yields none.
    s.pages = Paginate(s.Answer(entry));
    s.pageIndex = 0;
    s.page = s.pages.value(0);
}

int TrainingHost::NumResponseLines() {
    return int(state_->page.size());
}

QString TrainingHost::ResponseLine(int index) {
    // An index outside the current page raises HostError instead of giving an empty line.
    if (index < 0 || index >= state_->page.size())
        throw HostError(QStringLiteral("The response has no line %1").arg(index));
    return state_->page.at(index);
}

QString TrainingHost::ExecuteXMLQuery(const QString& request, const QString&) {
    WaitForAnswer();
    QXmlStreamReader reader(request);
    QString root;
    bool currentPnr = false;
    // The first start element is taken as the root; CurrentPNR may be any later element, at any
    // depth and in any case.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (root.isEmpty())
            root = reader.name().toString();
        else if (reader.name().compare(QLatin1String("CurrentPNR"), Qt::CaseInsensitive) == 0)
            currentPnr = true;
    }
    if (reader.hasError() || root.isEmpty()) {
        return QueryErrorXml(QStringLiteral("XMLError"), QStringLiteral("D0001"),
                             QStringLiteral("REQUEST IS NOT A VALID XML DOCUMENT"));
    }
    // The application header is not used. Any other root, or this root without CurrentPNR, gets
    // "REQUEST NOT SUPPORTED" under the root's name.
    if (root.compare(QLatin1String("AgencyPNRBFDisplay_7_8"), Qt::CaseInsensitive) == 0 &&
        currentPnr)
        return CurrentPnrXml(state_->scenario);
    return QueryErrorXml(root, QStringLiteral("D0011"), QStringLiteral("REQUEST NOT SUPPORTED"));
}

QString TrainingHost::TrainingLabel() const {
    // The label is the scenario's title after "TRAINING: ".
    return QStringLiteral("TRAINING: %1").arg(state_->scenario.title);
}
