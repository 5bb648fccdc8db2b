// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/SearchOptions.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The editor's Find and Replace dialog: modeless, one per main window,
// acting on whichever document window is active.
class FindReplaceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FindReplaceDialog(QWidget *parent = nullptr);

    // The replace fields and buttons show only in replace mode.
    void setReplaceMode(bool replace);
    bool isReplaceMode() const { return m_replaceMode; }

    SearchOptions options() const;
    void setFindText(const QString &text);
    // The keyboard goes to the text to find, all of it selected to type over.
    void focusFindText();
    // Outcome of the last action ("Cannot find ..."), shown in the dialog.
    void setStatus(const QString &text);
    QString status() const;

signals:
    void findNextClicked();
    void replaceClicked();
    void replaceAllClicked();

private:
    QLineEdit *m_findText = nullptr;
    QLineEdit *m_replaceText = nullptr;
    QLabel *m_replaceLabel = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QCheckBox *m_regularExpression = nullptr;
    QCheckBox *m_wrapAround = nullptr;
    QCheckBox *m_inSelection = nullptr;
    QRadioButton *m_up = nullptr;
    QRadioButton *m_down = nullptr;
    QPushButton *m_findNext = nullptr;
    QPushButton *m_replace = nullptr;
    QPushButton *m_replaceAll = nullptr;
    QLabel *m_status = nullptr;
    bool m_replaceMode = false;
};
