#pragma once

#include <QString>

class QDomNode;

// The one structured query of the program: the PNR open in the terminal.
inline const QString kCurrentPnrRequest = QStringLiteral(
    "<AgencyPNRBFDisplay_7_8>  <PNRBFRetrieveMods>    <CurrentPNR />  </PNRBFRetrieveMods>"
    "</AgencyPNRBFDisplay_7_8>");

struct CurrentPnr {
    enum class Outcome {
        NoPnr,           // no PNR element (also an empty or non-XML response)
        NoRecordLocator, // a PNR without a record locator yet
        Found,           // record locator read, segment statuses looked at
        Unreadable       // the PNR element could not be read; `error` says why
    };
    Outcome outcome = Outcome::NoPnr;
    QString recordLocator;
    bool estimateOnly = false; // a segment status occurs within "HS,FF"
    QString error;
};

// Reads the current-PNR response: record locator and whether a segment allows only an estimate.
CurrentPnr ReadCurrentPnr(const QString& responseXml);

// The text of the first element of that tag name anywhere below the node; empty when none.
QString XmlChildText(const QDomNode& node, const QString& tagName);
