#include "app/VersionInfo.h"

QString GetFileVersion(const QString& executablePath) {
    Q_UNUSED(executablePath);
#ifdef FAROVIA_VERSION
    return QStringLiteral(FAROVIA_VERSION);
#else
    return {};
#endif
}
