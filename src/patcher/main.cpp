#include "Patcher.h"

#include "update/UpdateSignature.h"

#include <QCoreApplication>

// Patcher <address of the new executable> <path of the executable to replace> <running version>
//         [-- <arguments the program was started with>]
// Exit code 0 when the new executable was installed and is running, 1 when the update was refused
// or failed (the old executable stays), 3 when the new executable did not come up and the old one
// was put back, 2 for a wrong command line.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Patcher"));
    return PatcherMain(QCoreApplication::arguments(), BuiltInUpdateKeys());
}
