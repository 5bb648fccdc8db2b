// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/EditorSearch.h"

#include "documents/Latin1Editor.h"

#include <Qsci/qsciscintilla.h>

namespace {
using Base = QsciScintillaBase;
using ulong = unsigned long;
}

int EditorSearch::searchFlags(const SearchOptions &options) const
{
    int flags = 0;
    if (options.matchCase)
        flags |= Base::SCFIND_MATCHCASE;
    if (options.wholeWord)
        flags |= Base::SCFIND_WHOLEWORD;
    if (options.regularExpression)
        flags |= Base::SCFIND_REGEXP | Base::SCFIND_CXX11REGEX;
    return flags;
}

bool EditorSearch::findNext(const SearchOptions &options)
{
    if (options.text.isEmpty())
        return false;
    const QByteArray pattern = options.text.toLatin1();
    const long length = m_editor.SendScintilla(Base::SCI_GETLENGTH);
    const long selStart = m_editor.SendScintilla(Base::SCI_GETSELECTIONSTART);
    const long selEnd = m_editor.SendScintilla(Base::SCI_GETSELECTIONEND);
    m_editor.SendScintilla(Base::SCI_SETSEARCHFLAGS, ulong(searchFlags(options)));

    auto search = [this, &pattern](long from, long to) {
        // A target whose end lies before its start searches backwards.
        m_editor.SendScintilla(Base::SCI_SETTARGETSTART, ulong(from));
        m_editor.SendScintilla(Base::SCI_SETTARGETEND, ulong(to));
        return long(m_editor.SendScintilla(Base::SCI_SEARCHINTARGET, ulong(pattern.size()), pattern.constData()));
    };
    long found = options.forward ? search(selEnd, length) : search(selStart, 0);
    if (found < 0 && options.wrapAround)
        found = options.forward ? search(0, selEnd) : search(length, selStart);
    if (found < 0)
        return false;
    const long end = m_editor.SendScintilla(Base::SCI_GETTARGETEND);
    m_editor.SendScintilla(Base::SCI_SETSEL, ulong(found), end);
    m_editor.SendScintilla(Base::SCI_SCROLLCARET);
    return true;
}

bool EditorSearch::selectionMatches(const SearchOptions &options)
{
    const long selStart = m_editor.SendScintilla(Base::SCI_GETSELECTIONSTART);
    const long selEnd = m_editor.SendScintilla(Base::SCI_GETSELECTIONEND);
    if (selEnd <= selStart)
        return false;
    const QByteArray pattern = options.text.toLatin1();
    m_editor.SendScintilla(Base::SCI_SETSEARCHFLAGS, ulong(searchFlags(options)));
    m_editor.SendScintilla(Base::SCI_SETTARGETSTART, ulong(selStart));
    m_editor.SendScintilla(Base::SCI_SETTARGETEND, ulong(selEnd));
    const long found = m_editor.SendScintilla(Base::SCI_SEARCHINTARGET, ulong(pattern.size()), pattern.constData());
    return found == selStart && m_editor.SendScintilla(Base::SCI_GETTARGETEND) == selEnd;
}

long EditorSearch::replaceTarget(const SearchOptions &options)
{
    const QByteArray replacement = Latin1Editor::bytesFor(m_editor, options.replacement);
    const unsigned int message = options.regularExpression ? Base::SCI_REPLACETARGETRE : Base::SCI_REPLACETARGET;
    return m_editor.SendScintilla(message, ulong(replacement.size()), replacement.constData());
}

bool EditorSearch::replace(const SearchOptions &options)
{
    if (options.text.isEmpty())
        return false;
    if (selectionMatches(options)) {
        // The target is the selection, as selectionMatches left it.
        const long start = m_editor.SendScintilla(Base::SCI_GETTARGETSTART);
        const long written = replaceTarget(options);
        const long after = start + written;
        m_editor.SendScintilla(Base::SCI_SETSEL, ulong(options.forward ? after : start), options.forward ? after : start);
    }
    return findNext(options);
}

int EditorSearch::replaceAll(const SearchOptions &options)
{
    if (options.text.isEmpty())
        return 0;
    const QByteArray pattern = options.text.toLatin1();
    long start = 0;
    long end = m_editor.SendScintilla(Base::SCI_GETLENGTH);
    if (options.inSelection) {
        start = m_editor.SendScintilla(Base::SCI_GETSELECTIONSTART);
        end = m_editor.SendScintilla(Base::SCI_GETSELECTIONEND);
    }
    m_editor.SendScintilla(Base::SCI_SETSEARCHFLAGS, ulong(searchFlags(options)));
    int count = 0;
    m_editor.SendScintilla(Base::SCI_BEGINUNDOACTION);
    while (start <= end) {
        m_editor.SendScintilla(Base::SCI_SETTARGETSTART, ulong(start));
        m_editor.SendScintilla(Base::SCI_SETTARGETEND, ulong(end));
        const long found = m_editor.SendScintilla(Base::SCI_SEARCHINTARGET, ulong(pattern.size()), pattern.constData());
        if (found < 0)
            break;
        const long matchEnd = m_editor.SendScintilla(Base::SCI_GETTARGETEND);
        const long written = replaceTarget(options);
        ++count;
        end += written - (matchEnd - found);
        start = found + written;
        // An empty match would be found again at the same place.
        if (matchEnd == found)
            ++start;
    }
    m_editor.SendScintilla(Base::SCI_ENDUNDOACTION);
    return count;
}
