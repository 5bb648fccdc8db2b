// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/frmDocument.h"

#include "common/OpenFilesBox.h"
#include "common/TlvFuncs.h"
#include "core/Latin1Text.h"
#include "core/LongLines.h"
#include "core/QuakeCLanguage.h"
#include "documents/DocumentManager.h"
#include "documents/EditorAdapter.h"
#include "documents/EditorAppearance.h"
#include "documents/EditorKeyFilter.h"
#include "documents/EditorPreferences.h"
#include "documents/Latin1Editor.h"
#include "documents/QuakeCLexer.h"
#include "platform/Prompter.h"
#include "core/SettingsKeys.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString changedMark = QStringLiteral("* ");
}

frmDocument::frmDocument(TlvFuncs &tlv, DocumentManager &documents, QWidget *parent)
    : QWidget(parent)
    , m_tlv(tlv)
    , m_documents(documents)
{
    setObjectName(QStringLiteral("frmDocument"));
    setCaption(QStringLiteral("frmDocument"));
    setFocusPolicy(Qt::StrongFocus);
    createEditor();
    createStatusBar();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_editor, 1);
    layout->addWidget(m_statusBar, 0);
    setFocusProxy(m_editor);
    connectEditor();

    // The load step.
    edited = 0;
    if (m_tlv.ReadSettingInt(SettingsKeys::StartMax, SettingsKeys::StartMaxDefault) != 0)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void frmDocument::createEditor()
{
    m_editor = new Latin1Editor(this);
    m_editor->setObjectName(QStringLiteral("rtfText"));
    // Bytes 0x80-0xFF are characters of their own, not UTF-8 pieces.
    m_editor->setUtf8(false);
    m_editor->setEolMode(QsciScintilla::EolWindows);
    m_editor->setFont(QuakeCLexer::editorFont());
    m_lexer = new QuakeCLexer(m_editor);
    // The definition goes in before the lexer is attached: the editor is still
    // empty, so nothing is coloured twice.
    m_lexer->setLanguage(QuakeCLanguage::build(m_tlv.QuakeCKeywords));
    m_editor->setLexer(m_lexer);
    m_adapter = new EditorAdapter(*m_editor);
    EditorPreferences *preferences = m_documents.editorPreferences();
    new EditorAppearance(*m_editor, *m_lexer, preferences);
    new EditorKeyFilter(*m_editor, preferences);
    // Cut, copy, paste and select all are the menu's commands, as are the
    // code look-ups (Ctrl+T is the editor's own line swap otherwise); the
    // editor must not take their keys first.
    for (const QKeyCombination combination :
         {Qt::CTRL | Qt::Key_X, Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_V, Qt::CTRL | Qt::Key_A,
          Qt::CTRL | Qt::Key_T, QKeyCombination(Qt::Key_F12), Qt::CTRL | Qt::Key_F12, Qt::SHIFT | Qt::Key_F12,
          Qt::ALT | Qt::Key_Left, Qt::CTRL | Qt::Key_Space, Qt::CTRL | Qt::Key_W, Qt::CTRL | Qt::Key_H,
          Qt::CTRL | Qt::Key_Q, Qt::CTRL | Qt::SHIFT | Qt::Key_S, Qt::CTRL | Qt::SHIFT | Qt::Key_F,
          QKeyCombination(Qt::Key_F6), Qt::SHIFT | Qt::Key_F6}) {
        const int key = combination.toCombined();
        for (QsciCommand *command : m_editor->standardCommands()->commands()) {
            if (command->key() == key)
                command->setKey(0);
            if (command->alternateKey() == key)
                command->setAlternateKey(0);
        }
    }
}

void frmDocument::createStatusBar()
{
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar"));
    m_statusBar->setSizeGripEnabled(false);
    m_panel1 = new QLabel(m_statusBar);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    // A long message is cut to the window's width, not the window widened
    // to it; its tooltip holds it whole.
    m_panel1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_panel2 = new QLabel(QStringLiteral("Line 1"), m_statusBar);
    m_panel2->setObjectName(QStringLiteral("Panel2"));
    m_panel2->setMinimumWidth(m_panel2->fontMetrics().horizontalAdvance(QStringLiteral("Line 000000, col 0000")));
    m_statusBar->addWidget(m_panel1, 1);
    m_statusBar->addWidget(m_panel2, 0);
}

void frmDocument::connectEditor()
{
    connect(m_editor, &QsciScintilla::textChanged, this, &frmDocument::textChanged);
    // The save point: left by an edit, reached again by undo or redo.
    connect(m_editor, &QsciScintilla::modificationChanged, this, &frmDocument::updateChangeMark);
    connect(static_cast<Latin1Editor *>(m_editor), &Latin1Editor::charactersLeftOut, this,
            [this](const QString &leftOut) { setMessage(Latin1Text::leftOutMessage(leftOut)); });
    // The caret, the selection, keys and the mouse all end in one of these.
    connect(m_editor, &QsciScintilla::cursorPositionChanged, this, &frmDocument::updatelinenum);
    connect(m_editor, &QsciScintilla::selectionChanged, this, &frmDocument::updatelinenum);
    connect(m_editor, &QsciScintillaBase::SCN_UPDATEUI, this, &frmDocument::updatelinenum);
    connect(m_editor, &QsciScintillaBase::SCN_FOCUSIN, this, &frmDocument::updatelinenum);
    connect(m_editor, &QsciScintilla::textChanged, this, &frmDocument::updatelinenum);
    // The editor reports caret moves only when it next paints; keys and
    // clicks are followed at once.
    m_editor->installEventFilter(this);
    m_editor->viewport()->installEventFilter(this);
}

void frmDocument::setCaption(const QString &caption)
{
    m_caption = caption;
    // A "[*]" in a path is not Qt's modification placeholder.
    QString shown = caption;
    shown.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(shown);
    if (m_editor)
        m_editor->setAccessibleName(QStringLiteral("Editor, ") + caption);
    // The toolbar's box names the active document as it is now.
    if (m_editor && m_documents.activeDocument() == this)
        m_documents.showInOpenFiles(caption);
}

QString frmDocument::name() const
{
    return m_caption.startsWith(changedMark) ? m_caption.mid(changedMark.size()) : m_caption;
}

QString frmDocument::tabLabel() const
{
    const QString file = QFileInfo(name()).fileName();
    const QString shown = file.isEmpty() ? name() : file;
    return m_caption.startsWith(changedMark) ? changedMark + shown : shown;
}

void frmDocument::textChanged()
{
    if (m_loading)
        return;
    updateChangeMark();
    emit textEdited();
}

void frmDocument::updateChangeMark()
{
    if (m_loading)
        return;
    const bool changedNow = m_changedApart || m_editor->isModified();
    if (changedNow && edited == 0)
        setCaption(changedMark + m_caption);
    else if (!changedNow && edited != 0)
        setCaption(name());
    edited = changedNow ? 1 : 0;
    emit changed();
}

void frmDocument::markChanged()
{
    m_changedApart = true;
    updateChangeMark();
}

QSize frmDocument::usefulSize() const
{
    using Base = QsciScintillaBase;
    // Measured by the editor itself, so its zoom counts.
    const int column = int(m_editor->SendScintilla(Base::SCI_TEXTWIDTH, static_cast<unsigned long>(Base::STYLE_DEFAULT), "0"));
    const int line = int(m_editor->SendScintilla(Base::SCI_TEXTHEIGHT, 0UL));
    int margins = 0;
    for (int margin = 0; margin < m_editor->margins(); ++margin)
        margins += m_editor->marginWidth(margin);
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_editor);
    const int frame = 2 * m_editor->frameWidth();
    return QSize(80 * column + margins + scrollBar + frame,
                 25 * line + scrollBar + frame + m_statusBar->sizeHint().height());
}

void frmDocument::checkgoline()
{
    if (goline == 0)
        return;
    int line = 0;
    int column = 0;
    toShown(goline - 1, 0, &line, &column);
    m_adapter->goToLine(line);
    goline = 0;
}

void frmDocument::updatelinenum()
{
    int line = 0;
    int column = 0;
    m_adapter->selectionStart(&line, &column);
    toFile(line, column, &line, &column);
    m_panel2->setText(QStringLiteral("Line %1, col %2").arg(line + 1).arg(column + 1));
}

void frmDocument::toShown(int fileLine, int fileColumn, int *line, int *column) const
{
    *line = fileLine;
    *column = fileColumn;
    if (!m_longLines)
        return;
    qint64 shownLine = 0;
    qsizetype shownColumn = 0;
    m_longLines->toShown(fileLine, fileColumn, &shownLine, &shownColumn);
    *line = int(shownLine);
    *column = int(shownColumn);
}

void frmDocument::toFile(int line, int column, int *fileLine, int *fileColumn) const
{
    *fileLine = line;
    *fileColumn = column;
    if (!m_longLines)
        return;
    qint64 inFile = 0;
    qsizetype columnInFile = 0;
    m_longLines->toFile(line, column, &inFile, &columnInFile);
    *fileLine = int(inFile);
    *fileColumn = int(columnInFile);
}

int frmDocument::fileLineCount() const
{
    int lines = 0;
    int column = 0;
    toFile(std::max(m_editor->lines(), 1) - 1, 0, &lines, &column);
    return lines + 1;
}

void frmDocument::applyLanguage()
{
    m_lexer->setLanguage(QuakeCLanguage::build(m_tlv.QuakeCKeywords));
}

void frmDocument::activationStep()
{
    if (m_closed)
        return;
    applyLanguage();
    m_documents.showInOpenFiles(m_caption);
    checkgoline();
}

void frmDocument::setMessage(const QString &text)
{
    m_panel1->setText(text);
    m_panel1->setToolTip(text);
}

QString frmDocument::message() const
{
    return m_panel1->text();
}

QString frmDocument::lineText() const
{
    return m_panel2->text();
}

void frmDocument::loadContent(QByteArrayView bytes)
{
    m_loading = true;
    // New lines typed into the file follow its own line breaks.
    const QByteArray lineBreak = TextFile::lineBreakOf(bytes.first(std::min<qsizetype>(bytes.size(), 1 << 16)));
    const LongLines::Longest longest = LongLines::longest(bytes);
    if (longest.length > LongLines::editLimit) {
        showCut(bytes, lineBreak, longest.length, longest.line);
    } else {
        m_adapter->setContent(bytes);
        if (m_longLines) {
            // bytes may have been a view of the old file bytes: they go last.
            m_longLines.reset();
            m_fileBytes.clear();
            m_editor->setReadOnly(false);
            m_editor->SendScintilla(QsciScintillaBase::SCI_SETLAYOUTCACHE, QsciScintillaBase::SC_CACHE_CARET);
            setMessage(QString());
        }
    }
    m_editor->setEolMode(lineBreak == "\n" ? QsciScintilla::EolUnix
                         : lineBreak == "\r" ? QsciScintilla::EolMac
                                             : QsciScintilla::EolWindows);
    m_loading = false;
    emit contentLoaded();
}

void frmDocument::showCut(QByteArrayView bytes, QByteArrayView lineBreak, qsizetype longestLength, qint64 longestLine)
{
    QByteArray fileBytes = bytes.toByteArray();
    m_longLines = std::make_unique<LongLines>(fileBytes, lineBreak);
    m_fileBytes = std::move(fileBytes);
    m_adapter->setContent(m_longLines->shown());
    m_editor->setReadOnly(true);
    // Nothing changes the shown lines, so their layout is kept for the whole
    // screen instead of being made again at every repaint.
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETLAYOUTCACHE, QsciScintillaBase::SC_CACHE_PAGE);
    setMessage(QStringLiteral("Read-only: line %1 is %2 characters long. The editor lays out a whole line at every "
                              "key, so lines over %3 characters are shown cut into pieces of %4 and cannot be "
                              "edited here. The file itself is unchanged.")
                   .arg(longestLine + 1)
                   .arg(longestLength)
                   .arg(LongLines::editLimit)
                   .arg(LongLines::pieceLength));
}

QByteArrayView frmDocument::content() const
{
    if (m_longLines)
        return m_fileBytes;
    return m_adapter->content();
}

void frmDocument::markSaved(const QString &name)
{
    m_changedApart = false;
    edited = 0;
    setCaption(name);
    // The save point moves to the text as it is now.
    m_editor->setModified(false);
}

bool frmDocument::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
        updatelinenum();
        break;
    case QEvent::MouseMove:
        if (static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton)
            updatelinenum();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void frmDocument::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_editor->setFocus();
}

void frmDocument::closeEvent(QCloseEvent *event)
{
    if (closingStep())
        event->accept();
    else
        event->ignore();
}

bool frmDocument::closingStep()
{
    bool closes = true;
    if (edited != 0) {
        const Prompter::Answer answer =
            m_tlv.prompter().message(QStringLiteral("Save file before closing?"), Prompter::Buttons::YesNoCancel);
        // A save that did not happen (it failed, or its Save dialog was
        // cancelled) keeps the window as a Cancel would: closing now would
        // throw the edits away.
        closes = answer == Prompter::Answer::No
                 || (answer == Prompter::Answer::Yes && m_documents.SaveDocument(m_caption, this));
        if (!closes)
            m_editor->setFocus();
    }
    m_documents.showInOpenFiles(QString());
    if (closes) {
        m_closed = true;
        m_documents.RemoveOpenFile(name());
        emit closed();
    }
    return closes;
}
