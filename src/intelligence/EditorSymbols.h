// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/QuakeCSymbol.h"
#include "core/SymbolIndex.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QsciScintilla;
class frmDocument;

// What the helpers of one editor know of the code around them: the latest
// index, the file the editor shows, and the editor's own bytes and colours.
class EditorSymbols : public QObject
{
    Q_OBJECT
public:
    EditorSymbols(frmDocument &document, std::function<SymbolIndex()> snapshot);
    // A bare editor, whose lines are the file's own.
    EditorSymbols(QsciScintilla &editor, std::function<SymbolIndex()> snapshot, std::function<QString()> file);

    QsciScintilla &editor() const { return m_editor; }
    SymbolIndex snapshot() const { return m_snapshot(); }
    QString file() const { return m_file(); }

    // The whole text; valid until the text next changes.
    QByteArrayView text() const;
    qsizetype caret() const;
    // Lines and columns as the editor shows them.
    int lineOf(qsizetype pos) const;
    int columnOf(qsizetype pos) const;
    qsizetype positionOf(int line, int column) const;
    // The same in the file's own lines, which the index counts: they differ
    // from the shown ones while long lines are shown cut.
    int fileLineOf(qsizetype pos) const;
    qsizetype positionOfFilePlace(int fileLine, int fileColumn) const;

    // The name at pos (or ending there); empty in a comment or a string.
    QByteArray nameAt(qsizetype pos, qsizetype *start = nullptr) const;
    bool inCommentOrString(qsizetype pos) const;
    // What the name at pos refers to, in scope.
    std::optional<QuakeCSymbol> definitionAt(qsizetype pos) const;

private:
    const frmDocument *m_document = nullptr;
    QsciScintilla &m_editor;
    std::function<SymbolIndex()> m_snapshot;
    std::function<QString()> m_file;
};
