// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/EditorOptions.h"
#include "core/QuakeSetup.h"

#include <QDialog>

class CompilerOptionsPage;
class EditorOptionsPage;
class QButtonGroup;
class QTabWidget;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TlvFuncs;
class EditorPreferences;

// Tools > Options: the program's preferences. Modeless; loads afresh from the
// settings each time it is opened, writes only on OK.
class frmOptions : public QDialog
{
    Q_OBJECT
public:
    // The editor options go through preferences when there are open
    // documents to restyle; without it they go straight to the settings.
    frmOptions(TlvFuncs &tlv, EditorPreferences *preferences, QWidget *parent = nullptr);

    int nwarning = 0;

    QCheckBox *StartMax = nullptr;
    QCheckBox *nShowSplash = nullptr;
    QCheckBox *openQuakeCFiles = nullptr;
    QLabel *qfolder = nullptr;
    QPushButton *qfolderButton = nullptr;
    QLineEdit *nparams = nullptr;
    QLineEdit *qengine = nullptr;
    QPushButton *Browse = nullptr;
    QRadioButton *warn[5] = {};
    QPushButton *OK = nullptr;
    QPushButton *Cancel = nullptr;
    QTabWidget *pages = nullptr;
    EditorOptionsPage *editorPage = nullptr;
    CompilerOptionsPage *compilerPage = nullptr;

    void loadFromSettings();
    // First use: explains what a project needs and, where the settings hold
    // nothing yet, proposes the Quake folder and engine found under home and
    // on searchPath or in gamesFolder.
    void showFirstRunGuidance(const QString &home, const QString &searchPath,
                              const QString &gamesFolder = QuakeSetup::systemGamesFolder());
    QLabel *guidanceLabel() const { return m_guidance; }
    void browseEngine();
    void chooseQuakeFolder();
    void accept() override;

    static QString defaultQuakeFolder();
    static QString defaultEngine();

private:
    void buildControls();
    EditorOptions editorOptions() const;

    TlvFuncs &m_tlv;
    EditorPreferences *m_preferences = nullptr;
    QButtonGroup *m_warnGroup = nullptr;
    QLabel *m_guidance = nullptr;
};
