#include "app/shell/Desk.h"

#include "app/shell/Prompts.h"

void Desk::ShowHostError(const QString& response) {
    QString text = response;
    text.remove(QStringLiteral("<SOM/>"));
    text.remove(QStringLiteral("<CARRIAGE_RETURN/>"));
    Ask().Error(DialogParent(),
                MessageText(QStringLiteral("Error")) + QStringLiteral(":\r\n") + text);
}
