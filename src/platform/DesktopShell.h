// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Shell.h"

class DesktopShell : public Shell
{
public:
    void OpenUrl(const QString &address) override;
    bool RunProgram(const QString &folder, const QString &program, const QStringList &arguments,
                    qint64 *pid = nullptr) override;
    bool EndProcessGroup(qint64 leader) override;
};
