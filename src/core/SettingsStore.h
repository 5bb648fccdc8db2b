// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The per-user store: section -> key -> text. Section and key names compare
// without case; every reader supplies its own default and converts the text itself.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    virtual QString read(const QString &section, const QString &key,
                         const QString &defaultValue = QString()) const = 0;
    virtual void write(const QString &section, const QString &key, const QString &value) = 0;
    virtual void remove(const QString &section, const QString &key) = 0;

    // Numbers that were hand-edited into garbage read as the caller's default.
    int readInt(const QString &section, const QString &key, int defaultValue) const;
    double readSingle(const QString &section, const QString &key, double defaultValue) const;
    bool readFlag(const QString &section, const QString &key, bool defaultValue) const;
    void write(const QString &section, const QString &key, int value);

    // Text to number the way the store's readers expect: blanks around the
    // number are allowed, fractions round to the nearest whole number.
    static bool toInt(const QString &text, int *value);
    static bool toSingle(const QString &text, double *value);
};
