// SPDX-License-Identifier: GPL-3.0-or-later
#include "intelligence/HoverHelper.h"

#include "core/SymbolTip.h"
#include "intelligence/EditorSymbols.h"

#include <Qsci/qsciscintilla.h>

#include <QToolTip>

namespace {
using Sci = QsciScintillaBase;
}

HoverHelper::HoverHelper(EditorSymbols &symbols)
    : QObject(&symbols)
    , m_symbols(symbols)
{
    QsciScintilla &editor = m_symbols.editor();
    editor.SendScintilla(Sci::SCI_SETMOUSEDWELLTIME, static_cast<unsigned long>(restMilliseconds));
    connect(&editor, &QsciScintillaBase::SCN_DWELLSTART, this, &HoverHelper::rest);
    connect(&editor, &QsciScintillaBase::SCN_DWELLEND, this, [] { QToolTip::hideText(); });
}

QString HoverHelper::noteAt(qsizetype pos) const
{
    if (pos < 0)
        return {};
    const std::optional<QuakeCSymbol> symbol = m_symbols.definitionAt(pos);
    if (!symbol)
        return {};
    return QString::fromLatin1(SymbolTip::hover(*symbol));
}

void HoverHelper::rest(int position, int x, int y)
{
    const QString note = noteAt(position);
    if (note.isEmpty())
        return;
    // Shown as written: a "<" in a comment is not markup.
    const QString shown = QStringLiteral("<pre style=\"margin:0\">") + note.toHtmlEscaped() + QStringLiteral("</pre>");
    QWidget *viewport = m_symbols.editor().viewport();
    QToolTip::showText(viewport->mapToGlobal(QPoint(x, y)), shown, viewport);
}
