// SPDX-License-Identifier: GPL-3.0-or-later
#include "intelligence/CompletionHelper.h"

#include "core/QuakeCIdentifier.h"
#include "intelligence/EditorSymbols.h"
#include "intelligence/SymbolPictures.h"

#include <Qsci/qsciscintilla.h>

namespace {
using Sci = QsciScintillaBase;
const char separator = ' ';
const char typeSeparator = '?';
// SC_ORDER_CUSTOM: the list keeps the order it is given in.
const long customOrder = 2;
} // namespace

CompletionHelper::CompletionHelper(EditorSymbols &symbols, QList<QByteArray> keywords)
    : QObject(&symbols)
    , m_symbols(symbols)
    , m_keywords(std::move(keywords))
{
    QsciScintilla &editor = m_symbols.editor();
    editor.SendScintilla(Sci::SCI_AUTOCSETSEPARATOR, static_cast<unsigned long>(separator));
    editor.SendScintilla(Sci::SCI_AUTOCSETTYPESEPARATOR, static_cast<unsigned long>(typeSeparator));
    editor.SendScintilla(Sci::SCI_AUTOCSETORDER, customOrder);
    editor.SendScintilla(Sci::SCI_AUTOCSETIGNORECASE, 1L);
    editor.SendScintilla(Sci::SCI_AUTOCSETAUTOHIDE, 1L);
    editor.SendScintilla(Sci::SCI_AUTOCSETCANCELATSTART, 1L);
    editor.SendScintilla(Sci::SCI_AUTOCSETMAXHEIGHT, 12L);
    registerImages();
    connect(&editor, &QsciScintillaBase::SCN_CHARADDED, this, &CompletionHelper::charAdded);
    connect(&editor, &QsciScintillaBase::SCN_AUTOCSELECTIONCHANGE, this,
            [this](const char *selection, int, int) { selectionChanged(selection); });
    connect(&editor, &QsciScintillaBase::SCN_AUTOCCANCELLED, this, &CompletionHelper::finished);
    connect(&editor, &QsciScintillaBase::SCN_AUTOCCOMPLETED, this, &CompletionHelper::finished);
}

void CompletionHelper::registerImages()
{
    for (int image = CompletionList::FunctionImage; image <= CompletionList::KeywordImage; ++image)
        m_symbols.editor().registerImage(image, SymbolPictures::picture(CompletionList::Image(image)));
}

bool CompletionHelper::show()
{
    const QByteArrayView text = m_symbols.text();
    const qsizetype caret = m_symbols.caret();
    const QuakeCIdentifier::Span span = QuakeCIdentifier::prefixBefore(text, caret);
    if (span.start > 0 && m_symbols.inCommentOrString(span.start - 1) && m_symbols.inCommentOrString(span.start))
        return false;
    const QByteArray prefix = text.sliced(span.start, span.length()).toByteArray();
    const bool afterDot = QuakeCIdentifier::followsDot(text, span.start);
    const SymbolIndex index = m_symbols.snapshot();
    const int line = m_symbols.fileLineOf(caret);
    QList<QuakeCSymbol> candidates;
    // After "pose." a struct's members; after "self." (or anything else) the fields.
    if (afterDot) {
        const QByteArray type = index.typeOfChain(QuakeCIdentifier::chainBefore(text, span.start), m_symbols.file(), line);
        for (const QuakeCSymbol &member : index.members(type)) {
            if (member.name.startsWith(prefix) || qstrnicmp(member.name.constData(), prefix.constData(), prefix.size()) == 0)
                candidates.append(member);
        }
    }
    if (candidates.isEmpty())
        candidates = index.completions(prefix, m_symbols.file(), line, afterDot);
    m_offered = CompletionList::build(candidates, afterDot ? QList<QByteArray>() : m_keywords, prefix, afterDot);
    if (m_offered.isEmpty()
        || (m_offered.entries().size() == 1 && m_offered.entries().first().name == prefix)) {
        return false;
    }
    QsciScintilla &editor = m_symbols.editor();
    editor.SendScintilla(Sci::SCI_AUTOCSHOW, static_cast<unsigned long>(prefix.size()),
                         m_offered.itemList(separator, typeSeparator).constData());
    if (!editor.SendScintilla(Sci::SCI_AUTOCACTIVE))
        return false;
    selectionChanged(m_offered.entries().first().name.constData());
    return true;
}

void CompletionHelper::charAdded(int ch)
{
    QsciScintilla &editor = m_symbols.editor();
    const QByteArrayView text = m_symbols.text();
    const qsizetype caret = m_symbols.caret();
    if (ch == '.') {
        // The list for the name before the dot is over; the fields' begins.
        if (caret >= 1 && QuakeCIdentifier::followsDot(text, caret) && !m_symbols.inCommentOrString(caret - 1)) {
            editor.SendScintilla(Sci::SCI_AUTOCCANCEL);
            show();
        }
        return;
    }
    if (editor.SendScintilla(Sci::SCI_AUTOCACTIVE))
        return;
    if (ch < 0 || ch > 255 || !QuakeCIdentifier::isNameByte(char(ch)))
        return;
    const QuakeCIdentifier::Span span = QuakeCIdentifier::prefixBefore(text, caret);
    if (span.length() == autoLength && !m_symbols.inCommentOrString(caret - 1))
        show();
}

void CompletionHelper::selectionChanged(const char *selection)
{
    // A call tip would close the list, so the declaration goes to the
    // document's status line instead.
    emit detailShown(m_offered.detailOf(selection ? QByteArrayView(selection) : QByteArrayView()));
}

void CompletionHelper::finished()
{
    emit detailShown({});
}
