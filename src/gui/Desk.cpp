#include "gui/Desk.h"

#include "core/IniFile.h"
#include "gui/Prompts.h"

void Desk::ShowHostError(const QString& response) {
    QString text = response;
    text.remove(QStringLiteral("<SOM/>"));
    text.remove(QStringLiteral("<CARRIAGE_RETURN/>"));
    Ask().Error(DialogParent(),
                MessageText(QStringLiteral("Error")) + QStringLiteral(":\r\n") + text);
}

void Desk::ReportUnsaved(const IniFile& file, const QString& whatWasNotStored) {
    LogLine(HostConversation::kErrorPrefix + file.SaveError());
    Ask().Error(DialogParent(), whatWasNotStored + QStringLiteral("\r\n") + file.SaveError());
}
