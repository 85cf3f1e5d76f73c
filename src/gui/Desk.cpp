/*
 * Gives the abstract desk two shared helpers that show an error box over the dialog parent: one
 * for a host response, one for a file that failed to save, which also logs the reason.
 */
#include "gui/Desk.h"

#include "core/IniFile.h"
#include "core/ScreenText.h"
#include "gui/Prompts.h"

void Desk::ShowHostError(const QString& response) {
    Ask().Error(DialogParent(), MessageText(QStringLiteral("Error")) + QStringLiteral(":\r\n") +
                                    WithoutMessageTags(response));
}

void Desk::ReportUnsaved(const IniFile& file, const QString& whatWasNotStored) {
    LogLine(HostConversation::kErrorPrefix + file.SaveError());
    Ask().Error(DialogParent(), whatWasNotStored + QStringLiteral("\r\n") + file.SaveError());
}
