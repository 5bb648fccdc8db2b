// SPDX-License-Identifier: GPL-3.0-or-later
#include "intelligence/SignatureHelper.h"

#include "core/QuakeCCallSite.h"
#include "core/SymbolTip.h"
#include "intelligence/EditorSymbols.h"

#include <Qsci/qsciscintilla.h>

namespace {
using Sci = QsciScintillaBase;
// A call's arguments rarely run over more lines than this; reading from
// here keeps each key press cheap in a long file.
const int linesBack = 30;
} // namespace

SignatureHelper::SignatureHelper(EditorSymbols &symbols)
    : QObject(&symbols)
    , m_symbols(symbols)
{
    QsciScintilla &editor = m_symbols.editor();
    connect(&editor, &QsciScintillaBase::SCN_CHARADDED, this, &SignatureHelper::charAdded);
    connect(&editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) {
        // While the completion list is open the note waits: showing it
        // would close the list.
        if (m_showing && !m_symbols.editor().SendScintilla(Sci::SCI_AUTOCACTIVE))
            update();
    });
    // The editor took the note down itself (a click on it, Escape, or another note).
    connect(&editor, &QsciScintillaBase::SCN_CALLTIPCLICK, this, [this](int) { hide(); });
}

void SignatureHelper::charAdded(int ch)
{
    if (ch == '(' || ch == ',' || ch == ')')
        update();
}

void SignatureHelper::update()
{
    QsciScintilla &editor = m_symbols.editor();
    if (m_showing && !editor.SendScintilla(Sci::SCI_CALLTIPACTIVE)) {
        m_showing = false;
        m_at = -1;
    }
    const qsizetype caret = m_symbols.caret();
    const int line = m_symbols.lineOf(caret);
    const qsizetype from = m_symbols.positionOf(std::max(line - linesBack, 0), 0);
    const QByteArrayView text = m_symbols.text();
    std::optional<QuakeCCallSite> site = QuakeCCallSite::find(text.sliced(from, caret - from), caret - from);
    if (!site || m_symbols.inCommentOrString(from + site->openParen)) {
        hide();
        return;
    }
    const qsizetype paren = from + site->openParen;
    const std::optional<QuakeCSymbol> function =
        m_symbols.snapshot().definitionAt(site->function, m_symbols.file(), m_symbols.fileLineOf(paren));
    const SymbolTip::Signature signature = function ? SymbolTip::signature(*function) : SymbolTip::Signature();
    if (signature.isEmpty()) {
        hide();
        return;
    }
    if (!m_showing || m_at != paren || m_text != signature.text) {
        editor.SendScintilla(Sci::SCI_CALLTIPSETPOSITION, 1L);
        editor.SendScintilla(Sci::SCI_CALLTIPSHOW, static_cast<unsigned long>(paren), signature.text.constData());
        m_showing = true;
        m_at = paren;
        m_text = signature.text;
    }
    const QPair<int, int> mark = signature.markFor(site->argument);
    editor.SendScintilla(Sci::SCI_CALLTIPSETHLT, static_cast<unsigned long>(std::max(mark.first, 0)),
                         static_cast<long>(std::max(mark.second, 0)));
    m_marked = mark.first < 0 ? QByteArray() : signature.text.mid(mark.first, mark.second - mark.first);
}

void SignatureHelper::hide()
{
    if (m_showing && m_symbols.editor().SendScintilla(Sci::SCI_CALLTIPACTIVE))
        m_symbols.editor().SendScintilla(Sci::SCI_CALLTIPCANCEL);
    m_showing = false;
    m_at = -1;
    m_text.clear();
    m_marked.clear();
}
