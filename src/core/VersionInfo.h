#pragma once

#include <QString>

// The version of the program, taken from the build (this platform's executables carry no
// version resource). Empty when the build gave none.
QString GetFileVersion(const QString& executablePath);
