#include "app/StartProcedure.h"
#include "app/TlvFuncs.h"
#include "core/CommandLine.h"
#include "platform/DesktopShell.h"
#include "platform/IniSettingsStore.h"
#include "platform/QtPrompter.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Without a display Qt aborts with a long message; say it in one line.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("talvik: no display found (set DISPLAY or WAYLAND_DISPLAY to start the IDE)\n", stderr);
        return 1;
    }
#endif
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
