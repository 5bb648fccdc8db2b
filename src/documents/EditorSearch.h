// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/SearchOptions.h"

class QsciScintilla;

// Find and replace over one editor's text. A match is left selected.
class EditorSearch
{
public:
    explicit EditorSearch(QsciScintilla &editor) : m_editor(editor) {}

    // Looks from the selection on (past it forwards, before it backwards);
    // false when there is no match.
    bool findNext(const SearchOptions &options);
    // Replaces the selection when it is a match, then finds the next one;
    // false when no further match follows.
    bool replace(const SearchOptions &options);
    // Replaces every match in the text or the selection as one undo step;
    // returns how many were replaced.
    int replaceAll(const SearchOptions &options);

private:
    int searchFlags(const SearchOptions &options) const;
    bool selectionMatches(const SearchOptions &options);
    long replaceTarget(const SearchOptions &options);

    QsciScintilla &m_editor;
};
