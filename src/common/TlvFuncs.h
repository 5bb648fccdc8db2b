// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class SettingsStore;
class Prompter;
class Shell;

// What is truly program-wide: the settings, the prompter, the shell, the
// program's folders and constants. Made once by the start procedure and
// handed to every window; a test makes its own over a memory store, a
// scripted prompter and a recording shell. State that belongs to one
// subsystem (the open project, a compile) lives in that subsystem.
class TlvFuncs : public QObject
{
    Q_OBJECT
public:
    TlvFuncs(SettingsStore &settings, Prompter &prompter, Shell &shell, QObject *parent = nullptr);
    ~TlvFuncs() override;

    SettingsStore &settings() const { return m_settings; }
    Prompter &prompter() const { return m_prompter; }
    Shell &shell() const { return m_shell; }

    // Section "Settings" of the store.
    QString ReadSetting(const QString &key, const QString &defaultValue = QString()) const;
    void WriteSetting(const QString &key, const QString &value);
    void WriteSetting(const QString &key, int value);
    int ReadSettingInt(const QString &key, int defaultValue) const;

    // The folder of the executable, where the compiler driver and the default
    // code bases lie; tests point it elsewhere.
    QString programFolder() const;
    // A program shipped beside this one (the compiler driver, the engine
    // relay), with the system's executable suffix.
    QString helperProgram(const QString &name) const;
    void setProgramFolder(const QString &folder) { m_programFolder = folder; }
    // The private folder the compiler runs in, nested so that an output line
    // such as "../progs.dat" stays inside this program's own state folder.
    QString compileFolder() const;
    void setCompileFolder(const QString &folder) { m_compileFolder = folder; }

    // Never change during a run.
    const QString AppVersion;
    const QString FileFilter;
    const QString QuakeCKeywords;
    const QString ProjectHeaderLine;

    // The compiler's warning level from Options: read at start, stored at exit.
    int WarningLevel = 0;

    static QString appVersion();
    static QString fileFilter();
    static QString quakeCKeywords();
    static QString projectHeaderLine();

private:
    SettingsStore &m_settings;
    Prompter &m_prompter;
    Shell &m_shell;
    QString m_programFolder;
    mutable QString m_compileFolder;
    mutable QString m_ownCompileRoot; // made by this run, removed with it
};
