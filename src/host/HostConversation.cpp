/*
 * Carries every terminal entry and structured query to the current HostAccess, logging each entry
 * and response line, and turns a HostError into a logged line and an empty or partial result. A
 * NoHost stands in when no backend is set, so host_ is never null. EntryScope marks one call as in
 * progress; because UI event processing can start another call meanwhile, that second call is
 * refused. HostEntry pages with MD while a page ends in the continuation line, and EndTransaction
 * repeats ER until a reply confirms.
 */
#include "host/HostConversation.h"

#include "core/ScreenText.h"

#include <QHash>
#include <QStringList>

const QString HostConversation::kApplicationHeader = QStringLiteral(
    "<Application><VendorId>KORV</VendorId><VendorType>G</VendorType><SourceId>DELMAQ</SourceId>"
    "<SourceType>G</SourceType></Application>");
// Starts every log line that reports a host failure, a refused call or a cancel.
const QString HostConversation::kErrorPrefix = QStringLiteral("錯誤> ");

namespace {

QString Wrapped(const QString& entry) {
    return QStringLiteral("<FORMAT>") + entry + QStringLiteral("</FORMAT>");
}

} // namespace

// Starting with a NoHost means a call made before SetHost fails through HostError, not through a
// null pointer.
HostConversation::HostConversation(HostUi& ui) : ui_(ui), host_(std::make_unique<NoHost>()) {}

void HostConversation::SetHost(std::unique_ptr<HostAccess> host) {
    host_ = host ? std::move(host) : std::make_unique<NoHost>();
}

void HostConversation::ReleaseHost() {
    host_ = std::make_unique<NoHost>();
}

// Marks the conversation busy for one entry or query: the busy animation runs and the
// conversation takes no second entry until the scope ends.
class HostConversation::EntryScope {
  public:
    EntryScope(HostConversation& conversation, const QString& what, bool showBusy)
        : conversation_(conversation), showBusy_(showBusy) {
        conversation_.inEntry_ = true;
        conversation_.current_ = what;
        if (showBusy_)
            conversation_.ui_.SetBusy(true);
    }
    // Ending in the destructor clears the busy state on every early return.
    ~EntryScope() { End(); }
    EntryScope(const EntryScope&) = delete;
    EntryScope& operator=(const EntryScope&) = delete;

    // May run twice, once early before the sign-in box and again from the destructor; the flag
    // stops the second run from clearing the state again.
    void End() {
        if (ended_)
            return;
        ended_ = true;
        conversation_.inEntry_ = false;
        conversation_.current_.clear();
        if (showBusy_)
            conversation_.ui_.SetBusy(false);
    }

  private:
    HostConversation& conversation_;
    bool showBusy_;
    bool ended_ = false;
};

// Only HostError is caught; any other exception passes through, and EntryScope still ends the busy
// state.
template <typename Call> bool HostConversation::Try(Call&& call) {
    try {
        call();
        return true;
    } catch (const HostError& e) {
        ui_.LogLine(kErrorPrefix + e.message());
        return false;
    }
}

// Events processed during an entry can start another call; that call is refused, the refusal is
// logged with both names, and the caller returns empty.
bool HostConversation::Refused(const QString& what) {
    if (!inEntry_)
        return false;
    ui_.LogLine(kErrorPrefix +
                QStringLiteral("%1 refused: the host is still answering %2").arg(what, current_));
    return true;
}

bool HostConversation::CancelledByAgent() {
    if (!ui_.CancelRequested())
        return false;
    cancelled_ = true;
    ui_.LogLine(kErrorPrefix + QStringLiteral("Cancelled by the agent"));
    return true;
}

QString HostConversation::HostEntry(const QString& entry, bool followPages) {
    if (Refused(QLatin1Char('>') + entry))
        return {};
    cancelled_ = false;
    PageJoiner pages;
    // Called at every exit, so a failure or a cancel still returns the lines read so far. For
    // example, lines "A" and "BC" join to "A\r\nBC\r\n", which is seven characters and exactly the
    // reserved size.
    const auto result = [&pages] {
        const QStringList& collected = pages.Lines();
        qsizetype size = 0;
        for (const QString& line : collected)
            size += line.size() + 2;
        QString joined;
        joined.reserve(size);
        for (const QString& line : collected) {
            joined += line;
            joined += QStringLiteral("\r\n");
        }
        return joined;
    };

    EntryScope scope(*this, QLatin1Char('>') + entry, true);
    ui_.LogLine(QLatin1Char('>') + entry);
    ui_.ShowEntry(QLatin1Char('>') + entry);
    // Lets the UI paint the entry and register a cancel click before the host is called.
    ui_.ProcessEvents();
    if (CancelledByAgent())
        return result();

    int count = 0;
    QString firstLine;
    if (!Try([&] {
            host_->MakeEntry(Wrapped(entry));
            count = host_->NumResponseLines();
            if (count > 0)
                firstLine = host_->ResponseLine(0);
        }))
        return result();
    // A first line beginning with "SIGN IN" raises the sign-in error box, and no further line is
    // read.
    if (firstLine.left(7) == QLatin1String("SIGN IN")) {
        // The box is answered with the busy state lifted, or the agent could not click it.
        scope.End();
        ui_.ShowSignInError();
        ui_.LogLine(kErrorPrefix + QStringLiteral("Operation aborted"));
        return result();
    }

    // Every page of this response as received, whole, with its number (1-based).
    QHash<QString, int> pagesSeen;
    int pageNo = 1;
    for (;;) {
        QStringList page;
        page.reserve(count);
        for (int i = 0; i < count; ++i) {
            QString line;
            if (!Try([&] { line = host_->ResponseLine(i); }))
                return result();
            ui_.LogLine(line);
            page.append(line);
            // The continuation line is logged and kept in the page for the checks below, but it is
            // left out of the joined text.
            if (line == kContinuationLine)
                continue;
            pages.Add(line);
            ui_.ProcessEvents();
        }
        if (!followPages || page.isEmpty() || page.last() != kContinuationLine)
            break;
        // A cancel takes effect here, between pages: a page already answered is read whole.
        if (CancelledByAgent())
            return result();
        const QString whole = page.join(QLatin1Char('\n'));
        // value() returns 0 for an unseen page and page numbers start at 1, so any positive value
        // marks a repeat, and paging stops there rather than at the page cap.
        if (const int earlier = pagesSeen.value(whole); earlier > 0) {
            ui_.LogLine(
                kErrorPrefix +
                QStringLiteral("Paging stopped: page %1 repeats page %2").arg(pageNo).arg(earlier));
            break;
        }
        pagesSeen.insert(whole, pageNo);
        // With kMaxPages of N, page N is the last page read.
        if (pageNo >= kMaxPages) {
            ui_.LogLine(kErrorPrefix +
                        QStringLiteral("Paging stopped after %1 pages").arg(kMaxPages));
            break;
        }
        if (!Try([&] { host_->MakeEntry(Wrapped(QStringLiteral("MD"))); }))
            return result();
        ui_.LogLine(QStringLiteral(">MD"));
        pages.NextPage();
        ++pageNo;
        ui_.ProcessEvents();
        if (!Try([&] { count = host_->NumResponseLines(); }) || count == 0)
            return result();
    }
    ui_.ProcessEvents();
    return result();
}

QString HostConversation::EndTransaction() {
    QString response;
    // Makes up to three ER entries; the last response is returned even when none of them
    // confirmed.
    for (int attempt = 0; attempt < 3; ++attempt) {
        response = HostEntry(QStringLiteral("ER"), true);
        // The agent who cancels an "ER" wants no further attempt.
        if (cancelled_)
            return response;
        if (TransactionEnded(response))
            return response;
    }
    return response;
}

bool HostConversation::TransactionEnded(const QString& erResponse) {
    // A response without lines is no confirmation.
    for (const QString& raw : ResponseLines(erResponse).mid(0, 3)) {
        // The record locator's "/" is in the screen's seventh column.
        const QString line = WithoutStartTag(raw);
        // For example, a line like "ABCDEF/..." has '/' at index 6 and counts as confirmed.
        if (line.size() >= 7 && line[6] == QLatin1Char('/'))
            return true;
    }
    return false;
}

QString HostConversation::StructuredQuery(const QString& request) {
    if (Refused(QStringLiteral(">Request")))
        return {};
    ui_.ProcessEvents();
    // Shows no busy animation, checks for no cancel and does no paging: one request and one
    // answer, or empty on refusal or failure.
    EntryScope scope(*this, QStringLiteral(">Request"), false);
    ui_.LogLine(QStringLiteral(">Request"));
    ui_.LogLine(BreakTags(request));
    QString result;
    if (!Try([&] { result = host_->ExecuteXMLQuery(request, kApplicationHeader); }))
        return {};
    ui_.LogLine(QStringLiteral(">Response"));
    ui_.LogLine(BreakTags(result));
    return result;
}
