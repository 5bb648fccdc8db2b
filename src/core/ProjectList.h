// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ProjectEntry.h"

#include <QList>
#include <QStringList>

// The entries of the open project in compile order, the selection of the
// pane, and the lines of the file that belong to no entry. The moves return
// whether two entries were exchanged, which is what marks a project changed.
class ProjectList
{
public:
    QList<ProjectEntry> entries;
    // Kept lines above the first entry that never move with it: the output
    // line and the directives before the list.
    QStringList head;
    // Kept lines after the last entry.
    QStringList trailing;
    // The output the file names (its #output argument or first name); the
    // usual one when it names none.
    QString output;
    // The file has its own output line, kept where it is among the other
    // lines; without one the writer puts output at the top.
    bool hasOutputLine = false;
    // The file's own line break and whether its last line ended with one,
    // so that a changed list leaves every other line as it was.
    QString lineBreak = QStringLiteral("\r\n");
    bool finalBreak = true;
    // The file began with a UTF-8 byte-order mark, which is not part of its
    // text but goes back where it was.
    bool byteOrderMark = false;

    int count() const { return int(entries.size()); }
    QStringList texts() const;
    bool anyEntryContains(const QString &text) const;

    int selected() const { return m_selected; }
    // An index outside the list means no selection.
    void select(int index);

    void append(const QString &text);
    // The removed entry's kept lines go to the entry after it, or to the end.
    void remove(int index);

    // Exchange entry i with the selected one and select i. Nothing without a
    // selection or with i outside the list.
    bool SwapProjectEntry(int i);
    // The selected entry travels to t one place at a time and stays selected.
    bool MoveProjectEntry(int t);
    bool moveUp() { return m_selected >= 0 && SwapProjectEntry(m_selected - 1); }
    bool moveDown() { return m_selected >= 0 && SwapProjectEntry(m_selected + 1); }
    bool moveTop() { return MoveProjectEntry(0); }
    bool moveBottom() { return MoveProjectEntry(count() - 1); }
    // An empty entry in front of the selected one, then selected.
    bool insertBlankLine();

private:
    int m_selected = -1;
};
