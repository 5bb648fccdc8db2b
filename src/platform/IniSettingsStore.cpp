#include "platform/IniSettingsStore.h"

IniSettingsStore::IniSettingsStore()
    : m_settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Talvik"), QStringLiteral("Talvik"))
{
}

IniSettingsStore::IniSettingsStore(const QString &iniPath)
    : m_settings(iniPath, QSettings::IniFormat)
{
}

QString IniSettingsStore::fold(const QString &section, const QString &key)
{
    return section.toLower() + QLatin1Char('/') + key.toLower();
}

QString IniSettingsStore::read(const QString &section, const QString &key, const QString &defaultValue) const
{
    const QVariant value = m_settings.value(fold(section, key));
    return value.isValid() ? value.toString() : defaultValue;
}

// QSettings keeps the values in memory and writes the file itself; when the
// file cannot be written the values stay readable for the rest of the run.
void IniSettingsStore::write(const QString &section, const QString &key, const QString &value)
{
    // Rewriting an unchanged value would still make QSettings rewrite and
    // sync the whole file, which start-up does for several keys every run.
    const QString folded = fold(section, key);
    const QVariant current = m_settings.value(folded);
    if (current.isValid() && current.toString() == value)
        return;
    m_settings.setValue(folded, value);
}

void IniSettingsStore::remove(const QString &section, const QString &key)
{
    m_settings.remove(fold(section, key));
}
