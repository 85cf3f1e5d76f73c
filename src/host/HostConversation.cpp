#include "host/HostConversation.h"

#include "host/ScreenText.h"

#include <QSet>
#include <QStringList>

const QString HostConversation::kApplicationHeader = QStringLiteral(
    "<Application><VendorId>KORV</VendorId><VendorType>G</VendorType><SourceId>DELMAQ</SourceId>"
    "<SourceType>G</SourceType></Application>");
const QString HostConversation::kErrorPrefix = QStringLiteral("錯誤> ");

namespace {

QString Wrapped(const QString& entry) {
    return QStringLiteral("<FORMAT>") + entry + QStringLiteral("</FORMAT>");
}

// Raised when the host answers that nobody is signed in; handled like any other failure.
class SignInAbort : public HostError {
  public:
    SignInAbort() : HostError(QStringLiteral("Operation aborted")) {}
};

// The key under which a line is remembered for the duplicate test, which ignores letter case.
// Host screens are upper case, so most lines are their own key and cost no copy.
QString DuplicateKey(const QString& line) {
    for (const QChar c : line) {
        if (c.isLower())
            return line.toUpper();
    }
    return line;
}

} // namespace

HostConversation::HostConversation(HostUi& ui) : ui_(ui), host_(std::make_unique<NoHost>()) {}

void HostConversation::SetHost(std::unique_ptr<HostAccess> host) {
    host_ = host ? std::move(host) : std::make_unique<NoHost>();
}

void HostConversation::ReleaseHost() {
    host_ = std::make_unique<NoHost>();
}

QString HostConversation::HostEntry(const QString& entry, bool followPages) {
    QStringList collected;
    // Lines seen so far, case-folded, so that the duplicate test of a later page stays linear.
    QSet<QString> seen;
    try {
        ui_.SetBusy(true);
        ui_.LogLine(QLatin1Char('>') + entry);
        ui_.ShowEntry(QLatin1Char('>') + entry);
        ui_.ProcessEvents();
        host_->MakeEntry(Wrapped(entry));

        int count = host_->NumResponseLines();
        if (count > 0 && host_->ResponseLine(0).left(7) == QLatin1String("SIGN IN")) {
            ui_.SetBusy(false);
            ui_.ShowSignInError();
            throw SignInAbort();
        }

        bool laterPage = false;
        bool newLineSeen = false;
        for (;;) {
            QString lastLine;
            for (int i = 0; i < count; ++i) {
                const QString line = host_->ResponseLine(i);
                ui_.LogLine(line);
                lastLine = line;
                if (line == kContinuationLine)
                    continue;
                const QString key = DuplicateKey(line);
                // A later page repeats the tail of the previous one: its repeated top lines are
                // dropped until the first line not seen before; from there it is taken whole.
                if (!laterPage || newLineSeen || !seen.contains(key)) {
                    if (laterPage && !seen.contains(key))
                        newLineSeen = true;
                    collected.append(line);
                    seen.insert(key);
                }
                ui_.ProcessEvents();
            }
            if (!followPages || count == 0 || lastLine != kContinuationLine)
                break;
            host_->MakeEntry(Wrapped(QStringLiteral("MD")));
            ui_.LogLine(QStringLiteral(">MD"));
            laterPage = true;
            newLineSeen = false;
            ui_.ProcessEvents();
            count = host_->NumResponseLines();
            if (count == 0)
                break;
        }
        ui_.ProcessEvents();
        ui_.SetBusy(false);
    } catch (const HostError& e) {
        ui_.LogLine(kErrorPrefix + e.message());
        ui_.SetBusy(false);
    } catch (const std::exception& e) {
        ui_.LogLine(kErrorPrefix + QString::fromLocal8Bit(e.what()));
        ui_.SetBusy(false);
    }
    qsizetype size = 0;
    for (const QString& line : collected)
        size += line.size() + 2;
    QString result;
    result.reserve(size);
    for (const QString& line : collected) {
        result += line;
        result += QStringLiteral("\r\n");
    }
    return result;
}

QString HostConversation::EndTransaction() {
    QString response;
    for (int attempt = 0; attempt < 3; ++attempt) {
        response = HostEntry(QStringLiteral("ER"), true);
        // A response without lines counts as a failed attempt.
        const QStringList lines = ResponseLines(response).mid(0, 3);
        for (const QString& line : lines) {
            if (line.size() >= 7 && line[6] == QLatin1Char('/'))
                return response;
        }
    }
    return response;
}

QString HostConversation::StructuredQuery(const QString& request) {
    try {
        ui_.ProcessEvents();
        ui_.LogLine(QStringLiteral(">Request"));
        ui_.LogLine(BreakTags(request));
        const QString result = host_->ExecuteXMLQuery(request, kApplicationHeader);
        ui_.LogLine(QStringLiteral(">Response"));
        ui_.LogLine(BreakTags(result));
        return result;
    } catch (const HostError& e) {
        ui_.LogLine(kErrorPrefix + e.message());
    } catch (const std::exception& e) {
        ui_.LogLine(kErrorPrefix + QString::fromLocal8Bit(e.what()));
    }
    return {};
}
