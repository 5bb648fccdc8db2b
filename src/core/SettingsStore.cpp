// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SettingsStore.h"

#include <cmath>
#include <limits>

bool SettingsStore::toSingle(const QString &text, double *value)
{
    bool ok = false;
    const double parsed = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}

bool SettingsStore::toInt(const QString &text, int *value)
{
    double parsed = 0;
    if (!toSingle(text, &parsed))
        return false;
    const double rounded = std::nearbyint(parsed);
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        return false;
    *value = static_cast<int>(rounded);
    return true;
}

int SettingsStore::readInt(const QString &section, const QString &key, int defaultValue) const
{
    int value = defaultValue;
    return toInt(read(section, key, QString::number(defaultValue)), &value) ? value : defaultValue;
}

double SettingsStore::readSingle(const QString &section, const QString &key, double defaultValue) const
{
    double value = defaultValue;
    return toSingle(read(section, key, QString::number(defaultValue)), &value) ? value : defaultValue;
}

bool SettingsStore::readFlag(const QString &section, const QString &key, bool defaultValue) const
{
    return readInt(section, key, defaultValue ? 1 : 0) != 0;
}

void SettingsStore::write(const QString &section, const QString &key, int value)
{
    write(section, key, QString::number(value));
}
