// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// One line of progs.src that the project pane shows, with what the pane does
// not show but the file must keep: the lines in front of it that are not
// entries (comments, headers, directives) and the text after its ".qc".
struct ProjectEntry
{
    QString text;
    QStringList kept;
    QString tail;

    bool operator==(const ProjectEntry &other) const = default;
};
