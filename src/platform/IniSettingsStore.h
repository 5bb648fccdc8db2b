// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/SettingsStore.h"

#include <QHash>
#include <QSettings>

// The settings file of the running user, $XDG_CONFIG_HOME/Talvik/Talvik.ini,
// or any INI file a test names. Names are folded to lower case before they
// reach QSettings, whose INI keys would otherwise compare with case. A
// hand-edited file may spell them otherwise: those are read too, and the
// first write merges them into the lower-case form.
class IniSettingsStore : public SettingsStore
{
public:
    IniSettingsStore();                              // the user's own file
    explicit IniSettingsStore(const QString &iniPath); // a file of the caller's choice

    QString read(const QString &section, const QString &key,
                 const QString &defaultValue = QString()) const override;
    void write(const QString &section, const QString &key, const QString &value) override;
    void remove(const QString &section, const QString &key) override;
    using SettingsStore::write;

    QString fileName() const { return m_settings.fileName(); }
    // Writes what is not written yet; the reason when the file could not be
    // written (QSettings itself does not say why), empty when all is saved.
    QString sync();

private:
    static QString fold(const QString &section, const QString &key);
    void findOtherSpellings();
    void mergeOtherSpellings();

    mutable QSettings m_settings;
    // Folded name -> the file's own spelling, for names not written in lower case.
    QHash<QString, QString> m_otherSpellings;
};
