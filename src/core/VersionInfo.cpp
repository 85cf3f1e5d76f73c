#include "core/VersionInfo.h"

#include "core/Version.h"

QString GetFileVersion(const QString& executablePath) {
    // This platform's executables carry no version resource: the build's version stands in.
    Q_UNUSED(executablePath);
    return QStringLiteral(FAROVIA_VERSION);
}
