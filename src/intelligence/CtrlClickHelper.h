// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QsciScintilla;
class QWidget;

// Ctrl and a left click on a name in one editor asks for its definition;
// the click does nothing else, so the caret and selection stay for going back.
class CtrlClickHelper : public QObject
{
    Q_OBJECT
public:
    explicit CtrlClickHelper(QsciScintilla &editor);

signals:
    void definitionRequested(qsizetype position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QsciScintilla &m_editor;
    QWidget *m_viewport;
    bool m_swallowRelease = false;
};
