// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ProjectList.h"

QStringList ProjectList::texts() const
{
    QStringList result;
    result.reserve(entries.size());
    for (const ProjectEntry &entry : entries)
        result << entry.text;
    return result;
}

bool ProjectList::anyEntryContains(const QString &text) const
{
    for (const ProjectEntry &entry : entries) {
        if (entry.text.contains(text))
            return true;
    }
    return false;
}

void ProjectList::select(int index)
{
    m_selected = (index >= 0 && index < count()) ? index : -1;
}

void ProjectList::append(const QString &text)
{
    entries.append(ProjectEntry{text, {}, {}});
}

void ProjectList::remove(int index)
{
    if (index < 0 || index >= count())
        return;
    const QStringList kept = entries.at(index).kept;
    entries.removeAt(index);
    if (index < count())
        entries[index].kept = kept + entries.at(index).kept;
    else
        trailing = kept + trailing;
    if (m_selected == index)
        m_selected = -1;
    else if (m_selected > index)
        --m_selected;
}

bool ProjectList::SwapProjectEntry(int i)
{
    if (m_selected < 0 || i < 0 || i >= count())
        return false;
    entries.swapItemsAt(i, m_selected);
    m_selected = i;
    return true;
}

bool ProjectList::MoveProjectEntry(int t)
{
    if (m_selected < 0 || t < 0 || t >= count() || t == m_selected)
        return false;
    // The same order the one-place exchanges give, in one step.
    entries.move(m_selected, t);
    m_selected = t;
    return true;
}

bool ProjectList::insertBlankLine()
{
    const int before = m_selected;
    if (before < 0)
        return false;
    append(QString());
    m_selected = count() - 1;
    return MoveProjectEntry(before);
}
