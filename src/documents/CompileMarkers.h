// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CompilerMessage.h"
#include "core/MessageScanner.h"

#include <Qsci/qscistyle.h>

#include <QHash>
#include <QObject>
#include <QString>

#include <vector>

class CompilerMessagesModel;
class DocumentManager;
class QsciScintilla;
class TlvFuncs;
class frmDocument;

// Marks the last compile's errors and warnings in the documents they name:
// a symbol in the margin and the message under the line. Scintilla moves
// both with edits; a new log takes them all away and marks its own, and a
// document opened later is marked when its text arrives.
class CompileMarkers : public QObject
{
    Q_OBJECT
public:
    CompileMarkers(TlvFuncs &tlv, const CompilerMessagesModel &messages, DocumentManager &documents);

    // Marker numbers, clear of the fold margin's 25 to 31.
    static constexpr int errorMarker = 20;
    static constexpr int warningMarker = 21;
    static constexpr int symbolMargin = 1;
    // Annotation styles, far above the lexer's few.
    static constexpr int errorStyle = 200;
    static constexpr int warningStyle = 201;

    // Takes this object's marks off editor and puts on those of path.
    void markDocument(frmDocument *document);

private:
    struct Mark
    {
        QString path;
        QString canonicalPath;
        int line = 0; // 0-based
        bool error = false;
        QString text;
    };

    void messagesReset();
    void messagesInserted(int first, int last);
    void documentCreated(frmDocument *document);
    bool addMark(int row);
    // A window's file, looked up once for all the marks.
    struct DocumentName
    {
        explicit DocumentName(const frmDocument *document);
        QString name;
        QString canonicalPath;
    };
    static bool names(const Mark &mark, const DocumentName &document);
    void apply(frmDocument &document, const Mark &mark);
    static int shownLine(const frmDocument &document, int fileLine);
    // Once per editor: the markers, the symbol margin, boxed annotations.
    void prepare(QsciScintilla &editor);
    // The annotation styles in colours that suit the editor's paper.
    void setStyles(QsciScintilla &editor);
    static void unmark(QsciScintilla &editor);

    TlvFuncs &m_tlv;
    const CompilerMessagesModel &m_messages;
    DocumentManager &m_documents;
    MessageScanner m_scanner;
    std::vector<Mark> m_marks;
    QHash<QString, QString> m_canonicalPaths;
    QsciStyle m_errorStyle;
    QsciStyle m_warningStyle;
};
