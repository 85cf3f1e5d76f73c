#include "host/PnrQuery.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringView>
#include <QXmlStreamReader>

#include <vector>

namespace {

// Element names are matched without regard to case, as the host's own parser does.
bool IsNamed(QStringView name, QLatin1String wanted) {
    return name.compare(wanted, Qt::CaseInsensitive) == 0;
}

bool IsNamed(const QDomElement& e, const QString& wanted) {
    return e.tagName().compare(wanted, Qt::CaseInsensitive) == 0;
}

// The text of an element: the text and CDATA pieces below it, at every depth, in document
// order. Walked without recursion, so that no nesting of the response can exhaust the stack.
QString ElementText(const QDomElement& element) {
    QString text;
    QDomNode n = element.firstChild();
    while (!n.isNull()) {
        if (n.isText()) {
            text += n.nodeValue();
        } else if (n.isElement() && !n.firstChild().isNull()) {
            n = n.firstChild();
            continue;
        }
        while (n.nextSibling().isNull() && n.parentNode() != element)
            n = n.parentNode();
        n = n.nextSibling();
    }
    return text;
}

// The next element after `e` in document order that lies below `top`, descending into elements
// only; null after the last.
QDomElement NextElementBelow(const QDomElement& e, const QDomNode& top) {
    const QDomElement child = e.firstChildElement();
    if (!child.isNull())
        return child;
    QDomNode n = e;
    while (n != top) {
        const QDomElement sibling = n.nextSiblingElement();
        if (!sibling.isNull())
            return sibling;
        n = n.parentNode();
    }
    return {};
}

// Reads the current-PNR response in one pass over its tokens, keeping only what the load needs:
// the time and memory it takes grow with the response's length, however deeply it is nested.
//
// The response is a document only when it is well-formed as a whole: a broken end spoils even a
// PNR element read before it. The texts read are those a document reader gives: character data
// that is only blanks (a blank written as a character reference included) adds nothing to an
// element's text, while a CDATA section always adds its content.
class CurrentPnrReader {
  public:
    explicit CurrentPnrReader(const QString& xml) : reader_(xml) {
        reader_.setNamespaceProcessing(false);
    }

    CurrentPnr Read() {
        CurrentPnr result;
        if (!ReadProlog() || !ReadBody())
            return result; // empty or not XML: no PNR
        if (!pnrSeen_)
            return result;
        if (!recLocSeen_) {
            result.outcome = CurrentPnr::Outcome::Unreadable;
            result.error = QStringLiteral("The PNR has no GenPNRInfo/RecLoc element");
            return result;
        }
        result.recordLocator = recordLocator_;
        if (result.recordLocator.isEmpty()) {
            result.outcome = CurrentPnr::Outcome::NoRecordLocator;
            return result;
        }
        result.outcome = CurrentPnr::Outcome::Found;
        result.estimateOnly = estimateOnly_;
        return result;
    }

  private:
    // What an open element of the path root / PNR / GenPNRInfo / RecLoc is.
    enum class Role { Other, Root, Pnr, GenInfo, RecLoc };

    struct Open {
        Role role = Role::Other;
        bool airSeg = false;     // an "AirSeg" below the PNR element
        bool collecting = false; // its text is gathered (RecLoc, or a segment's first Status)
        bool status = false;     // a segment's first "Status" (else the record locator)
        qsizetype textStart = 0; // where its text begins in collected_
    };

    // Declaration, document type, comments and processing instructions before the root.
    bool ReadProlog() {
        bool doctype = false;
        while (!reader_.atEnd()) {
            reader_.readNext();
            if (reader_.hasError())
                return false;
            switch (reader_.tokenType()) {
            case QXmlStreamReader::StartDocument:
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
                break;
            case QXmlStreamReader::DTD:
                if (doctype)
                    return false;
                doctype = true;
                break;
            default:
                return true; // the body begins with this token
            }
        }
        return true;
    }

    bool ReadBody() {
        while (!reader_.atEnd() && !reader_.hasError()) {
            switch (reader_.tokenType()) {
            case QXmlStreamReader::StartElement:
                StartElement();
                break;
            case QXmlStreamReader::EndElement:
                if (open_.empty())
                    return false;
                EndElement();
                break;
            case QXmlStreamReader::Characters:
                if (reader_.isCDATA() || !reader_.text().trimmed().isEmpty()) {
                    if (open_.empty())
                        return false; // text outside the root element
                    if (collectors_ > 0)
                        collected_ += reader_.text();
                }
                break;
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
            case QXmlStreamReader::EntityReference: // an entity left unresolved adds no text
                break;
            default:
                return false;
            }
            reader_.readNext();
        }
        return !reader_.hasError() && open_.empty();
    }

    void StartElement() {
        const QStringView name = reader_.qualifiedName();
        const Role parent = open_.empty() ? Role::Other : open_.back().role;
        Open e;
        if (open_.empty()) {
            if (IsNamed(name, QLatin1String("AgencyPNRBFDisplay_7_8")))
                e.role = Role::Root;
        } else if (parent == Role::Root && !pnrSeen_ &&
                   IsNamed(name, QLatin1String("PNRBFRetrieve"))) {
            // Only the first PNR element below the root counts.
            e.role = Role::Pnr;
            pnrSeen_ = true;
            pnrOpen_ = true;
        } else if (parent == Role::Pnr && !genInfoSeen_ &&
                   IsNamed(name, QLatin1String("GenPNRInfo"))) {
            e.role = Role::GenInfo;
            genInfoSeen_ = true;
        } else if (parent == Role::GenInfo && !recLocSeen_ &&
                   IsNamed(name, QLatin1String("RecLoc"))) {
            e.role = Role::RecLoc;
            recLocSeen_ = true;
            Collect(e, false);
        }
        if (pnrOpen_ && e.role != Role::Pnr) {
            if (IsNamed(name, QLatin1String("AirSeg"))) {
                // A segment waits for the first Status element that begins inside it.
                e.airSeg = true;
                segmentsOpened_.push_back(statusesBegun_);
            } else if (IsNamed(name, QLatin1String("Status"))) {
                // This Status is the first below every open segment that has seen none yet:
                // the innermost open segment tells, since the outer ones opened before it.
                if (!segmentsOpened_.empty() && segmentsOpened_.back() == statusesBegun_)
                    Collect(e, true);
                ++statusesBegun_;
            }
        }
        open_.push_back(e);
    }

    void EndElement() {
        const Open e = open_.back();
        open_.pop_back();
        if (e.role == Role::Pnr)
            pnrOpen_ = false;
        if (e.airSeg)
            segmentsOpened_.pop_back();
        if (!e.collecting)
            return;
        // Each gathered piece is kept once in collected_; an element's text is its tail from
        // where the element began, so nested collecting elements cost no copies.
        const QStringView text = QStringView(collected_).mid(e.textStart);
        if (e.status) {
            // The status allows only an estimate when it occurs within the text "HS,FF".
            if (!text.isEmpty() && QLatin1String("HS,FF").contains(text))
                estimateOnly_ = true;
        } else {
            recordLocator_ = text.toString();
        }
        if (--collectors_ == 0)
            collected_.clear();
    }

    void Collect(Open& e, bool status) {
        e.collecting = true;
        e.status = status;
        e.textStart = collected_.size();
        ++collectors_;
    }

    QXmlStreamReader reader_;
    std::vector<Open> open_;
    bool pnrSeen_ = false;
    bool pnrOpen_ = false;
    bool genInfoSeen_ = false;
    bool recLocSeen_ = false;
    QString recordLocator_;
    bool estimateOnly_ = false;
    // For each open segment, how many Status elements had begun in the PNR when it opened.
    std::vector<qsizetype> segmentsOpened_;
    qsizetype statusesBegun_ = 0;
    QString collected_;
    int collectors_ = 0;
};

} // namespace

QString XmlChildText(const QDomNode& node, const QString& tagName) {
    if (tagName.isEmpty() || node.isNull())
        return {};
    for (QDomElement e = node.firstChildElement(); !e.isNull(); e = NextElementBelow(e, node)) {
        if (IsNamed(e, tagName))
            return ElementText(e);
    }
    return {};
}

CurrentPnr ReadCurrentPnr(const QString& responseXml) {
    return CurrentPnrReader(responseXml).Read();
}
