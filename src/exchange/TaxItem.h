#pragma once

#include <QString>

// One tax as the host's screens and the worksheet's grids show it: its two-letter code and its
// amount as text (read as a number only where it is summed or compared; an IT fare's taxes, or
// "EXEMPT", are texts too).
struct TaxItem {
    QString code;
    QString amount;

    bool operator==(const TaxItem&) const = default;
};
