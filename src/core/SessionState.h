// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

class SettingsStore;

// What a clean exit leaves for the next start: the open project, the open
// documents in their order with each caret line, and which one was active.
struct SessionState
{
    struct Document
    {
        QString path;
        int line = 1; // 1-based caret line
        bool operator==(const Document &other) const = default;
    };

    QString project;
    QList<Document> documents;
    int active = -1; // index into documents, -1 for none

    bool isEmpty() const { return project.isEmpty() && documents.isEmpty(); }

    // Entries that were hand-edited into garbage are left out.
    static SessionState read(const SettingsStore &store);
    // Replaces the stored session, leaving no entry of a longer earlier one.
    void write(SettingsStore &store) const;

    bool operator==(const SessionState &other) const = default;
};
