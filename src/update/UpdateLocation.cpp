#include "update/UpdateLocation.h"

namespace {

// No trailing "/": file names are appended with one.
QString WithoutTrailingSlash(QString location) {
    while (location.endsWith(QLatin1Char('/')))
        location.chop(1);
    return location;
}

} // namespace

QString FixedUpdateLocation() {
    return WithoutTrailingSlash(QStringLiteral(FAROVIA_UPDATE_LOCATION));
}
