#include "app/StartProcedure.h"
#include "app/TlvFuncs.h"
#include "core/CommandLine.h"
#include "platform/DesktopShell.h"
#include "platform/IniSettingsStore.h"
#include "platform/QtPrompter.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Talvik"));
    QApplication::setApplicationName(QStringLiteral("Talvik"));
    QApplication::setApplicationVersion(TlvFuncs::appVersion());
    QApplication::setDesktopFileName(QStringLiteral("talvik"));

    IniSettingsStore settings;
    QtPrompter prompter;
    DesktopShell shell;
    TlvFuncs tlv(settings, prompter, shell);

    const QString commandLine = CommandLine::argumentText(app.arguments().mid(1));
    const int code = StartProcedure::run(app, tlv, commandLine);
    settings.sync();
    return code;
}
