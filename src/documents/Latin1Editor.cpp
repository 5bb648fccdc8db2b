// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/Latin1Editor.h"

#include "core/Latin1Text.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

Latin1Editor::Latin1Editor(QWidget *parent)
    : QsciScintilla(parent)
{
}

QString Latin1Editor::keep(QStringView text)
{
    QString leftOut;
    QString result = Latin1Text::kept(text, &leftOut);
    if (!leftOut.isEmpty())
        emit charactersLeftOut(leftOut);
    return result;
}

QByteArray Latin1Editor::bytesFor(QsciScintilla &editor, QStringView text)
{
    if (auto *own = qobject_cast<Latin1Editor *>(&editor))
        return own->keep(text).toLatin1();
    return Latin1Text::split(text).bytes;
}

void Latin1Editor::append(const QString &text)
{
    QsciScintilla::append(keep(text));
}

void Latin1Editor::insert(const QString &text)
{
    QsciScintilla::insert(keep(text));
}

void Latin1Editor::insertAt(const QString &text, int line, int index)
{
    QsciScintilla::insertAt(keep(text), line, index);
}

void Latin1Editor::replace(const QString &replaceStr)
{
    QsciScintilla::replace(keep(replaceStr));
}

void Latin1Editor::replaceSelectedText(const QString &text)
{
    QsciScintilla::replaceSelectedText(keep(text));
}

void Latin1Editor::setText(const QString &text)
{
    QsciScintilla::setText(keep(text));
}

void Latin1Editor::keyPressEvent(QKeyEvent *event)
{
    if (Latin1Text::fits(event->text())) {
        QsciScintilla::keyPressEvent(event);
        return;
    }
    const QString text = keep(event->text());
    if (!text.isEmpty()) {
        QKeyEvent kept(event->type(), event->key(), event->modifiers(), text, event->isAutoRepeat(),
                       ushort(event->count()));
        QsciScintilla::keyPressEvent(&kept);
    }
    event->accept();
}

void Latin1Editor::inputMethodEvent(QInputMethodEvent *event)
{
    if (Latin1Text::fits(event->commitString())) {
        QsciScintilla::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent kept(event->preeditString(), event->attributes());
    kept.setCommitString(keep(event->commitString()), event->replacementStart(), event->replacementLength());
    QsciScintilla::inputMethodEvent(&kept);
    event->accept();
}

QByteArray Latin1Editor::fromMimeData(const QMimeData *source, bool &rectangular) const
{
    const QString text = source->text();
    if (Latin1Text::fits(text))
        return QsciScintilla::fromMimeData(source, rectangular);
    // The other formats stay (one of them marks a rectangular selection);
    // the text ones would bring the left-out characters back.
    QMimeData kept;
    for (const QString &format : source->formats()) {
        if (!format.startsWith(QLatin1String("text/plain")))
            kept.setData(format, source->data(format));
    }
    kept.setText(const_cast<Latin1Editor *>(this)->keep(text));
    return QsciScintilla::fromMimeData(&kept, rectangular);
}
