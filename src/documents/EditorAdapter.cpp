// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/EditorAdapter.h"

#include "documents/Latin1Editor.h"

#include <Qsci/qscimacro.h>
#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>


namespace {
using Base = QsciScintillaBase;
}

EditorAdapter::EditorAdapter(QsciScintilla &editor)
    : QObject(&editor)
    , m_editor(editor)
{
}

bool EditorAdapter::ExecuteCmd(int code)
{
    switch (code) {
    case Undo:
        m_editor.undo();
        return true;
    case Redo:
        m_editor.redo();
        return true;
    case SelectAll:
        m_editor.selectAll(true);
        return true;
    case Find:
        emit findRequested();
        return true;
    case FindNext:
        emit findNextRequested();
        return true;
    case Replace:
        emit replaceRequested();
        return true;
    case RecordMacro:
        toggleMacroRecording();
        return true;
    default:
        return false;
    }
}

void EditorAdapter::setContent(QByteArrayView bytes)
{
    const bool readOnly = m_editor.isReadOnly();
    m_editor.setReadOnly(false);
    m_editor.SendScintilla(Base::SCI_SETUNDOCOLLECTION, 0UL);
    m_editor.SendScintilla(Base::SCI_CLEARALL);
    // One allocation for the whole text instead of doubling steps.
    m_editor.SendScintilla(Base::SCI_ALLOCATE, static_cast<unsigned long>(bytes.size() + 1));
    m_editor.SendScintilla(Base::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.data());
    m_editor.SendScintilla(Base::SCI_SETUNDOCOLLECTION, 1UL);
    m_editor.SendScintilla(Base::SCI_EMPTYUNDOBUFFER);
    m_editor.SendScintilla(Base::SCI_SETSAVEPOINT);
    m_editor.SendScintilla(Base::SCI_GOTOPOS, 0UL);
    m_editor.setReadOnly(readOnly);
}

QByteArrayView EditorAdapter::content() const
{
    const long length = m_editor.SendScintilla(Base::SCI_GETLENGTH);
    const auto *data = reinterpret_cast<const char *>(m_editor.SendScintilla(Base::SCI_GETCHARACTERPOINTER));
    return QByteArrayView(data, length);
}

QString EditorAdapter::SelText() const
{
    const long start = m_editor.SendScintilla(Base::SCI_GETSELECTIONSTART);
    const long end = m_editor.SendScintilla(Base::SCI_GETSELECTIONEND);
    if (end <= start)
        return QString();
    const auto *data = reinterpret_cast<const char *>(
        m_editor.SendScintilla(Base::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    return QString::fromLatin1(data, end - start);
}

void EditorAdapter::setSelText(const QString &text)
{
    const QByteArray bytes = Latin1Editor::bytesFor(m_editor, text);
    const long start = m_editor.SendScintilla(Base::SCI_GETSELECTIONSTART);
    const long end = m_editor.SendScintilla(Base::SCI_GETSELECTIONEND);
    m_editor.SendScintilla(Base::SCI_BEGINUNDOACTION);
    m_editor.SendScintilla(Base::SCI_SETTARGETSTART, static_cast<unsigned long>(start));
    m_editor.SendScintilla(Base::SCI_SETTARGETEND, static_cast<unsigned long>(end));
    m_editor.SendScintilla(Base::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
    m_editor.SendScintilla(Base::SCI_ENDUNDOACTION);
    const long caret = start + long(bytes.size());
    m_editor.SendScintilla(Base::SCI_SETSEL, static_cast<unsigned long>(caret), caret);
}

int EditorAdapter::SelLength() const
{
    return int(m_editor.SendScintilla(Base::SCI_GETSELECTIONEND) - m_editor.SendScintilla(Base::SCI_GETSELECTIONSTART));
}

void EditorAdapter::selectionStart(int *line, int *column) const
{
    const long start = m_editor.SendScintilla(Base::SCI_GETSELECTIONSTART);
    *line = int(m_editor.SendScintilla(Base::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start)));
    // Characters from the line start: a tab counts as one, as the user moves over it.
    *column = int(start - m_editor.SendScintilla(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(*line)));
}

void EditorAdapter::goToLine(int line)
{
    const long lines = m_editor.SendScintilla(Base::SCI_GETLINECOUNT);
    if (line < 0 || line >= lines)
        return;
    m_editor.SendScintilla(Base::SCI_ENSUREVISIBLEENFORCEPOLICY, static_cast<unsigned long>(line));
    m_editor.SendScintilla(Base::SCI_GOTOLINE, static_cast<unsigned long>(line));
}

void EditorAdapter::foldAll(bool contract)
{
    m_editor.SendScintilla(Base::SCI_FOLDALL,
                           static_cast<unsigned long>(contract ? Base::SC_FOLDACTION_CONTRACT : Base::SC_FOLDACTION_EXPAND));
}

void EditorAdapter::toggleMacroRecording()
{
    if (!m_macro)
        m_macro = new QsciMacro(&m_editor);
    if (m_recording) {
        m_macro->endRecording();
        m_lastMacro = m_macro->save();
        m_recording = false;
    } else {
        m_macro->clear();
        m_macro->startRecording();
        m_recording = true;
    }
}

void EditorAdapter::playMacro(const QString &macro)
{
    if (m_recording || macro.isEmpty())
        return;
    if (!m_macro)
        m_macro = new QsciMacro(&m_editor);
    if (!m_macro->load(macro))
        return;
    m_editor.SendScintilla(Base::SCI_BEGINUNDOACTION);
    m_macro->play();
    m_editor.SendScintilla(Base::SCI_ENDUNDOACTION);
}

void EditorAdapter::SelPrint(QsciPrinter &printer)
{
    int from = -1;
    int to = -1;
    if (printer.QPrinter::printRange() == QPrinter::Selection && SelLength() > 0) {
        const long start = m_editor.SendScintilla(Base::SCI_GETSELECTIONSTART);
        const long end = m_editor.SendScintilla(Base::SCI_GETSELECTIONEND);
        from = int(m_editor.SendScintilla(Base::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start)));
        to = int(m_editor.SendScintilla(Base::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end)));
    }
    printer.printRange(&m_editor, from, to);
}
