// The reader of the current-PNR query's XML answer, on any text.
#include "FuzzInput.h"

#include "host/PnrQuery.h"

#include <QDomDocument>

// Runs the current-PNR reader on any text, then checks the rules each outcome must keep.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString xml = FuzzText(data, size);
    const CurrentPnr pnr = ReadCurrentPnr(xml);
    switch (pnr.outcome) {
    case CurrentPnr::Outcome::Found:
        Require(!pnr.recordLocator.isEmpty(), "found: a record locator");
        break;
    case CurrentPnr::Outcome::Unreadable:
        Require(!pnr.error.isEmpty(), "unreadable: the reason given");
        // An unreadable answer must also give its reason, then keep the rules of the outcomes
        // below it.
        [[fallthrough]];
    case CurrentPnr::Outcome::NoPnr:
    case CurrentPnr::Outcome::NoRecordLocator:
        Require(pnr.recordLocator.isEmpty(), "no record locator without a found PNR",
                pnr.recordLocator);
        Require(!pnr.estimateOnly, "segments looked at only in a found PNR");
        break;
    }

    QDomDocument doc;
    // XmlChildText runs only on text that parses as a document, once with a tag name and once
    // without one.
    if (doc.setContent(xml)) {
        XmlChildText(doc, QStringLiteral("RecLoc"));
        XmlChildText(doc, QString());
    }
    return 0;
}
