// SPDX-License-Identifier: GPL-3.0-or-later
#include "intelligence/EditorSymbols.h"

#include "core/QuakeCIdentifier.h"
#include "core/QuakeCScanner.h"
#include "documents/frmDocument.h"

#include <Qsci/qsciscintilla.h>

namespace {
using Sci = QsciScintillaBase;
}

EditorSymbols::EditorSymbols(frmDocument &document, std::function<SymbolIndex()> snapshot)
    : EditorSymbols(*document.rtfText(), std::move(snapshot), [&document] { return document.name(); })
{
    m_document = &document;
}

EditorSymbols::EditorSymbols(QsciScintilla &editor, std::function<SymbolIndex()> snapshot, std::function<QString()> file)
    : QObject(&editor)
    , m_editor(editor)
    , m_snapshot(std::move(snapshot))
    , m_file(std::move(file))
{
}

int EditorSymbols::fileLineOf(qsizetype pos) const
{
    if (!m_document || !m_document->showsLongLinesCut())
        return lineOf(pos);
    int line = 0;
    int column = 0;
    m_document->toFile(lineOf(pos), columnOf(pos), &line, &column);
    return line;
}

qsizetype EditorSymbols::positionOfFilePlace(int fileLine, int fileColumn) const
{
    int line = fileLine;
    int column = fileColumn;
    if (m_document)
        m_document->toShown(fileLine, fileColumn, &line, &column);
    return positionOf(line, column);
}

QByteArrayView EditorSymbols::text() const
{
    const auto *data = reinterpret_cast<const char *>(m_editor.SendScintilla(Sci::SCI_GETCHARACTERPOINTER));
    const auto length = qsizetype(m_editor.SendScintilla(Sci::SCI_GETLENGTH));
    return data ? QByteArrayView(data, length) : QByteArrayView();
}

qsizetype EditorSymbols::caret() const
{
    return qsizetype(m_editor.SendScintilla(Sci::SCI_GETCURRENTPOS));
}

int EditorSymbols::lineOf(qsizetype pos) const
{
    return int(m_editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos)));
}

int EditorSymbols::columnOf(qsizetype pos) const
{
    const int line = lineOf(pos);
    return int(pos - qsizetype(m_editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line))));
}

qsizetype EditorSymbols::positionOf(int line, int column) const
{
    const auto start = qsizetype(m_editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)));
    if (start < 0)
        return qsizetype(m_editor.SendScintilla(Sci::SCI_GETLENGTH));
    const auto end = qsizetype(m_editor.SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line)));
    return std::min(start + std::max(column, 0), end);
}

bool EditorSymbols::inCommentOrString(qsizetype pos) const
{
    // The colouring runs only over what was shown; bring it up to pos first.
    const auto styled = qsizetype(m_editor.SendScintilla(Sci::SCI_GETENDSTYLED));
    if (styled <= pos)
        m_editor.SendScintilla(Sci::SCI_COLOURISE, static_cast<unsigned long>(styled), static_cast<long>(pos + 1));
    const int style = int(m_editor.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
    return style == QuakeCScanner::Comment || style == QuakeCScanner::BlockComment || style == QuakeCScanner::String;
}

QByteArray EditorSymbols::nameAt(qsizetype pos, qsizetype *start) const
{
    const QByteArrayView bytes = text();
    const QuakeCIdentifier::Span span = QuakeCIdentifier::nameAt(bytes, pos);
    if (span.isEmpty() || inCommentOrString(span.start))
        return {};
    if (start)
        *start = span.start;
    return bytes.sliced(span.start, span.length()).toByteArray();
}

std::optional<QuakeCSymbol> EditorSymbols::definitionAt(qsizetype pos) const
{
    qsizetype start = 0;
    const QByteArray name = nameAt(pos, &start);
    if (name.isEmpty())
        return std::nullopt;
    const SymbolIndex index = snapshot();
    const int line = fileLineOf(start);
    // The language model bound the name where it stands, unless typing has
    // moved it since the file was last read.
    if (const std::optional<QuakeCUse> use = index.useAt(file(), line, columnOf(start));
        use && use->length == name.size() && use->column == columnOf(start)) {
        if (std::optional<QuakeCSymbol> found = index.definitionOfUse(file(), *use))
            return found;
    }
    // After a "." a name is a member of the struct before it, else a field,
    // whatever local or global shares it.
    if (QuakeCIdentifier::followsDot(text(), start)) {
        const QByteArray type = index.typeOfChain(QuakeCIdentifier::chainBefore(text(), start), file(), line);
        if (std::optional<QuakeCSymbol> inside = index.member(type, name))
            return inside;
        for (const QuakeCSymbol &symbol : index.declarations(name)) {
            if (symbol.kind == QuakeCSymbol::Kind::Field)
                return symbol;
        }
    }
    if (std::optional<QuakeCSymbol> found = index.definitionAt(name, file(), line))
        return found;
    // "origin_x" is a part of the vector "origin".
    if (name.size() > 2 && name.at(name.size() - 2) == '_' && QByteArray("xyz").contains(name.back()))
        return index.definitionAt(name.chopped(2), file(), line);
    return std::nullopt;
}
