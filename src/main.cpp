// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DeferredIconStyle.h"
#include "app/StartProcedure.h"
#include "common/TlvFuncs.h"
#include "core/CommandLineOptions.h"
#include "platform/DesktopShell.h"
#include "platform/IniSettingsStore.h"
#include "platform/QtPrompter.h"

#include <QApplication>

#include <cstdio>

// Answers --help, --version and unknown options without a display; returns
// -1 when the program should go on and start.
static int answerOptions(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLineOptions options = CommandLineOptions::parse(arguments);
    const QString program = QString::fromLocal8Bit(argc > 0 ? argv[0] : "talvik");
    switch (options.action) {
    case CommandLineOptions::Action::Start:
        return -1;
    case CommandLineOptions::Action::Help:
        std::fputs(CommandLineOptions::usage(program).toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLineOptions::Action::Version:
        std::fputs(CommandLineOptions::versionText(TlvFuncs::appVersion()).toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLineOptions::Action::Refuse:
        std::fprintf(stderr, "talvik: unknown option %s\n\n%s", options.refusedOption.toLocal8Bit().constData(),
                     CommandLineOptions::usage(program).toLocal8Bit().constData());
        return 2;
    }
    return -1;
}

int main(int argc, char *argv[])
{
    if (const int answered = answerOptions(argc, argv); answered >= 0)
        return answered;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Without a display Qt aborts with a long message; say it in one line.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("talvik: no display found (set DISPLAY or WAYLAND_DISPLAY to start the IDE)\n", stderr);
        return 1;
    }
#endif
    QApplication app(argc, argv);
    // Before any widget asks the style for an icon.
    QApplication::setStyle(new DeferredIconStyle);
    QApplication::setOrganizationName(QStringLiteral("Talvik"));
    QApplication::setApplicationName(QStringLiteral("Talvik"));
    QApplication::setApplicationVersion(TlvFuncs::appVersion());
    QApplication::setDesktopFileName(QStringLiteral("talvik"));

    IniSettingsStore settings;
    QtPrompter prompter;
    DesktopShell shell;
    TlvFuncs tlv(settings, prompter, shell);

    const QStringList paths = CommandLineOptions::parse(app.arguments().mid(1)).paths;
    const int code = StartProcedure::run(app, tlv, paths);
    const QString unsaved = settings.sync();
    if (!unsaved.isEmpty())
        prompter.message(QStringLiteral("The settings could not be saved to ") + settings.fileName() + QStringLiteral(".\n")
                             + unsaved,
                         Prompter::Buttons::Ok, QString());
    return code;
}
