// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/CompileMarkers.h"

#include "common/TlvFuncs.h"
#include "core/CompilerMessagesModel.h"
#include "core/DocumentPath.h"
#include "core/ProblemsModel.h"
#include "documents/DocumentManager.h"
#include "documents/frmDocument.h"

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QFileInfo>
#include <QPointer>

#include <map>

namespace {

const int errorMask = 1 << CompileMarkers::errorMarker;
const int warningMask = 1 << CompileMarkers::warningMarker;

// Annotation colours that read on the editor's own paper, light or dark.
struct Tint
{
    QColor text;
    QColor paper;
};

Tint tintFor(bool error, const QColor &editorPaper)
{
    const bool dark = editorPaper.lightness() < 128;
    if (error)
        return dark ? Tint{QColor(0xff, 0xa0, 0xa0), QColor(0x4a, 0x22, 0x22)}
                    : Tint{QColor(0x9c, 0x00, 0x00), QColor(0xfd, 0xe7, 0xe7)};
    return dark ? Tint{QColor(0xff, 0xd5, 0x80), QColor(0x45, 0x3a, 0x1a)}
                : Tint{QColor(0x6e, 0x50, 0x00), QColor(0xff, 0xf3, 0xd4)};
}

} // namespace

CompileMarkers::CompileMarkers(TlvFuncs &tlv, const CompilerMessagesModel &messages, DocumentManager &documents)
    : m_tlv(tlv)
    , m_messages(messages)
    , m_documents(documents)
    , m_errorStyle(errorStyle)
    , m_warningStyle(warningStyle)
{
    m_errorStyle.setDescription(QStringLiteral("Compiler error"));
    m_warningStyle.setDescription(QStringLiteral("Compiler warning"));
    connect(&messages, &QAbstractItemModel::modelReset, this, &CompileMarkers::messagesReset);
    connect(&messages, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { messagesInserted(first, last); });
    connect(&documents, &DocumentManager::documentCreated, this, &CompileMarkers::documentCreated);
    for (frmDocument *document : documents.documents())
        documentCreated(document);
    messagesReset();
}

void CompileMarkers::documentCreated(frmDocument *document)
{
    // Queued: the window bears its file's name only once the load that
    // replaced its text has finished.
    connect(
        document, &frmDocument::contentLoaded, this,
        [this, window = QPointer<frmDocument>(document)] {
            if (window && !window->isClosed())
                markDocument(window);
        },
        Qt::QueuedConnection);
}

bool CompileMarkers::addMark(int row)
{
    if (!m_messages.isProblem(row))
        return false;
    const CompilerMessage &message = m_messages.message(row);
    const bool error = message.kind == CompilerMessage::Kind::Error;
    // The file the jump to this message opens, named as its window is.
    const MessageScanner::Jump jump = m_scanner.goToMessage(error, message.text, m_documents.projectFolder());
    bool numeric = false;
    const int line = jump.lineText.toInt(&numeric);
    if (!jump.opens || !numeric || line < 1)
        return false;
    Mark mark;
    mark.path = DocumentPath::ResolveParentSteps(jump.path, PathStyle::native());
    // One file look-up per file named, however many messages name it.
    auto known = m_canonicalPaths.constFind(mark.path);
    if (known == m_canonicalPaths.constEnd())
        known = m_canonicalPaths.insert(mark.path, QFileInfo(mark.path).canonicalFilePath());
    mark.canonicalPath = known.value();
    mark.line = line - 1;
    mark.error = error;
    // Under its line the message needs no file and line of its own.
    const QString detail = ProblemsModel::detailOf(message.text, jump.lineText);
    mark.text = detail == message.text ? message.text
                                       : (error ? QStringLiteral("Error: ") : QStringLiteral("Warning: ")) + detail;
    m_marks.push_back(std::move(mark));
    return true;
}

void CompileMarkers::messagesReset()
{
    m_marks.clear();
    m_canonicalPaths.clear();
    for (int row = 0; row < m_messages.rowCount(); ++row)
        addMark(row);
    for (frmDocument *document : m_documents.documents())
        markDocument(document);
}

void CompileMarkers::messagesInserted(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        if (!addMark(row))
            continue;
        for (frmDocument *document : m_documents.documents()) {
            if (!names(m_marks.back(), DocumentName(document)))
                continue;
            prepare(*document->rtfText());
            setStyles(*document->rtfText());
            apply(*document, m_marks.back());
        }
    }
}

CompileMarkers::DocumentName::DocumentName(const frmDocument *document)
    : name(document->name())
    , canonicalPath(QFileInfo(name).canonicalFilePath())
{
}

bool CompileMarkers::names(const Mark &mark, const DocumentName &document)
{
    if (document.name == mark.path)
        return true;
    // The same file reached by another path (a link, a "." step).
    return !mark.canonicalPath.isEmpty() && document.canonicalPath == mark.canonicalPath;
}

void CompileMarkers::markDocument(frmDocument *document)
{
    QsciScintilla &editor = *document->rtfText();
    unmark(editor);
    // Gathered per line first, so that each line is annotated once.
    struct Line
    {
        QString text;
        bool error = false;
        bool warning = false;
    };
    std::map<int, Line> lines;
    const DocumentName name(document);
    const int fileLines = document->fileLineCount();
    for (const Mark &mark : m_marks) {
        if (!names(mark, name) || mark.line >= fileLines)
            continue;
        Line &line = lines[shownLine(*document, mark.line)];
        line.text += line.text.isEmpty() ? mark.text : QLatin1Char('\n') + mark.text;
        (mark.error ? line.error : line.warning) = true;
    }
    if (lines.empty())
        return;
    prepare(editor);
    setStyles(editor);
    for (const auto &[number, line] : lines) {
        if (line.error)
            editor.markerAdd(number, errorMarker);
        if (line.warning)
            editor.markerAdd(number, warningMarker);
        editor.annotate(number, line.text, line.error ? errorStyle : warningStyle);
    }
}

void CompileMarkers::unmark(QsciScintilla &editor)
{
    editor.markerDeleteAll(errorMarker);
    editor.markerDeleteAll(warningMarker);
    // The messages are the only annotations the editor carries.
    editor.clearAnnotations();
}

void CompileMarkers::prepare(QsciScintilla &editor)
{
    if (editor.property("compileMarkers").toBool())
        return;
    editor.setProperty("compileMarkers", true);
    editor.markerDefine(QsciScintilla::Circle, errorMarker);
    editor.setMarkerBackgroundColor(QColor(0xd3, 0x2f, 0x2f), errorMarker);
    editor.setMarkerForegroundColor(QColor(0x8b, 0x00, 0x00), errorMarker);
    editor.markerDefine(QsciScintilla::RightTriangle, warningMarker);
    editor.setMarkerBackgroundColor(QColor(0xf2, 0xa9, 0x00), warningMarker);
    editor.setMarkerForegroundColor(QColor(0x8a, 0x5e, 0x00), warningMarker);
    editor.setMarginType(symbolMargin, QsciScintilla::SymbolMargin);
    editor.setMarginMarkerMask(symbolMargin, editor.marginMarkerMask(symbolMargin) | errorMask | warningMask);
    if (editor.marginWidth(symbolMargin) < 16)
        editor.setMarginWidth(symbolMargin, 16);
    editor.setAnnotationDisplay(QsciScintilla::AnnotationBoxed);
}

void CompileMarkers::setStyles(QsciScintilla &editor)
{
    for (const bool error : {true, false}) {
        QsciStyle &style = error ? m_errorStyle : m_warningStyle;
        const Tint tint = tintFor(error, editor.paper());
        style.setColor(tint.text);
        style.setPaper(tint.paper);
        style.setFont(editor.font());
        style.apply(&editor);
    }
}

void CompileMarkers::apply(frmDocument &document, const Mark &mark)
{
    if (mark.line >= document.fileLineCount())
        return;
    QsciScintilla &editor = *document.rtfText();
    const int line = shownLine(document, mark.line);
    editor.markerAdd(line, mark.error ? errorMarker : warningMarker);
    // Several messages on one line share its annotation, coloured as an
    // error when any of them is one.
    const QString before = editor.annotation(line);
    const QString text = before.isEmpty() ? mark.text : before + QLatin1Char('\n') + mark.text;
    const bool error = (editor.markersAtLine(line) & errorMask) != 0;
    editor.annotate(line, text, error ? errorStyle : warningStyle);
}

// Messages count lines as the file does; the editor may show them cut.
int CompileMarkers::shownLine(const frmDocument &document, int fileLine)
{
    int line = 0;
    int column = 0;
    document.toShown(fileLine, 0, &line, &column);
    return line;
}
