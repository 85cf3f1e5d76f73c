#include "host/PnrQuery.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QList>
#include <QStringList>

namespace {

// Element names are matched without regard to case, as the host's own parser does.
QDomElement ChildElement(const QDomNode& parent, const QString& name) {
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName().compare(name, Qt::CaseInsensitive) == 0)
            return e;
    }
    return {};
}

QDomElement SelectPath(const QDomNode& from, const QStringList& path) {
    QDomNode node = from;
    for (const QString& name : path) {
        node = ChildElement(node, name);
        if (node.isNull())
            return {};
    }
    return node.toElement();
}

void Descendants(const QDomNode& node, const QString& tagName, QList<QDomElement>& out) {
    for (QDomElement e = node.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName().compare(tagName, Qt::CaseInsensitive) == 0)
            out.append(e);
        Descendants(e, tagName, out);
    }
}

} // namespace

QString XmlChildText(const QDomNode& node, const QString& tagName) {
    if (tagName.isEmpty() || node.isNull())
        return {};
    QList<QDomElement> found;
    Descendants(node, tagName, found);
    return found.isEmpty() ? QString() : found.first().text();
}

CurrentPnr ReadCurrentPnr(const QString& responseXml) {
    CurrentPnr result;
    QDomDocument doc;
    if (!doc.setContent(responseXml))
        return result; // empty or not XML: no PNR
    const QDomElement pnr = SelectPath(
        doc, {QStringLiteral("AgencyPNRBFDisplay_7_8"), QStringLiteral("PNRBFRetrieve")});
    if (pnr.isNull())
        return result;
    const QDomElement recLoc =
        SelectPath(pnr, {QStringLiteral("GenPNRInfo"), QStringLiteral("RecLoc")});
    if (recLoc.isNull()) {
        result.outcome = CurrentPnr::Outcome::Unreadable;
        result.error = QStringLiteral("The PNR has no GenPNRInfo/RecLoc element");
        return result;
    }
    result.recordLocator = recLoc.text();
    if (result.recordLocator.isEmpty()) {
        result.outcome = CurrentPnr::Outcome::NoRecordLocator;
        return result;
    }
    result.outcome = CurrentPnr::Outcome::Found;
    QList<QDomElement> segments;
    Descendants(pnr, QStringLiteral("AirSeg"), segments);
    for (const QDomElement& segment : segments) {
        const QString status = XmlChildText(segment, QStringLiteral("Status"));
        if (!status.isEmpty() && QStringLiteral("HS,FF").contains(status)) {
            result.estimateOnly = true;
            break;
        }
    }
    return result;
}
