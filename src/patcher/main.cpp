#include "Patcher.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

// Patcher <address of the new executable> <path of the executable to replace>
// Exit code 0 when the executable was replaced, 1 when the update was refused or failed (the old
// executable stays), 2 for a wrong command line.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Patcher"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Replaces the program's executable with a verified new one."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("source"),
                                 QStringLiteral("Web address of the new executable."));
    parser.addPositionalArgument(QStringLiteral("target"),
                                 QStringLiteral("Path of the executable to replace."));
    const QCommandLineOption wait(QStringLiteral("wait-ms"),
                                  QStringLiteral("How long the program may take to close."),
                                  QStringLiteral("ms"), QStringLiteral("120000"));
    const QCommandLineOption retry(QStringLiteral("retry-ms"),
                                   QStringLiteral("How often the executable is tried meanwhile."),
                                   QStringLiteral("ms"), QStringLiteral("500"));
    const QCommandLineOption timeout(QStringLiteral("read-timeout-ms"),
                                     QStringLiteral("How long the server may stay silent."),
                                     QStringLiteral("ms"), QStringLiteral("10000"));
    parser.addOptions({wait, retry, timeout});
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    PatchJob job;
    bool numbers = true;
    const auto number = [&](const QCommandLineOption& option) {
        bool ok = false;
        const int value = parser.value(option).toInt(&ok);
        numbers = numbers && ok && value >= 0;
        return value;
    };
    job.waitMs = number(wait);
    job.retryMs = qMax(1, number(retry));
    job.readTimeoutMs = number(timeout);
    if (positional.size() != 2 || !numbers) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }
    job.source = QUrl(positional.at(0));
    job.target = positional.at(1);
    return RunPatch(job) ? 0 : 1;
}
