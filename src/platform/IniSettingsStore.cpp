// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/IniSettingsStore.h"

#include "core/FileWriter.h"

IniSettingsStore::IniSettingsStore()
    : m_settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Talvik"), QStringLiteral("Talvik"))
{
    findOtherSpellings();
}

IniSettingsStore::IniSettingsStore(const QString &iniPath)
    : m_settings(iniPath, QSettings::IniFormat)
{
    findOtherSpellings();
}

void IniSettingsStore::findOtherSpellings()
{
    const QStringList keys = m_settings.allKeys();
    for (const QString &key : keys) {
        const QString folded = key.toLower();
        if (folded != key && !m_otherSpellings.contains(folded))
            m_otherSpellings.insert(folded, key);
    }
}

// The lower-case spelling wins where both exist; either way only it remains.
void IniSettingsStore::mergeOtherSpellings()
{
    if (m_otherSpellings.isEmpty())
        return;
    const QStringList keys = m_settings.allKeys();
    for (const QString &key : keys) {
        const QString folded = key.toLower();
        if (folded == key)
            continue;
        if (!m_settings.contains(folded))
            m_settings.setValue(folded, m_settings.value(key));
        m_settings.remove(key);
    }
    m_otherSpellings.clear();
}

QString IniSettingsStore::fold(const QString &section, const QString &key)
{
    return section.toLower() + QLatin1Char('/') + key.toLower();
}

QString IniSettingsStore::read(const QString &section, const QString &key, const QString &defaultValue) const
{
    const QString folded = fold(section, key);
    QVariant value = m_settings.value(folded);
    if (!value.isValid() && m_otherSpellings.contains(folded))
        value = m_settings.value(m_otherSpellings.value(folded));
    return value.isValid() ? value.toString() : defaultValue;
}

// QSettings keeps the values in memory and writes the file itself; when the
// file cannot be written the values stay readable for the rest of the run.
void IniSettingsStore::write(const QString &section, const QString &key, const QString &value)
{
    // Rewriting an unchanged value would still make QSettings rewrite and
    // sync the whole file, which start-up does for several keys every run.
    mergeOtherSpellings();
    const QString folded = fold(section, key);
    const QVariant current = m_settings.value(folded);
    if (current.isValid() && current.toString() == value)
        return;
    m_settings.setValue(folded, value);
}

void IniSettingsStore::remove(const QString &section, const QString &key)
{
    mergeOtherSpellings();
    m_settings.remove(fold(section, key));
}

QString IniSettingsStore::sync()
{
    m_settings.sync();
    if (m_settings.status() == QSettings::NoError)
        return {};
    const QString reason = FileWriter::whyNotWritable(m_settings.fileName());
    return reason.isEmpty() ? QStringLiteral("The file could not be written.") : reason;
}
