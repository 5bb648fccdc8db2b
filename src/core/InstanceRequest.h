// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a second start of the program hands to the one already running: the
// paths it was given, and the folder it was started in, from which relative
// paths count. Sent as one frame, its length first, so the reader knows
// when it has it all.
struct InstanceRequest
{
    QString folder;
    QStringList paths;

    enum class Read { Incomplete, Done, Invalid };

    QByteArray toFrame() const;
    // From the bytes received so far: Done fills *request; Incomplete waits
    // for more; Invalid means the bytes are no request of ours.
    static Read fromFrame(const QByteArray &bytes, InstanceRequest *request);

    // Far more than any list of paths; a sender claiming more is not one of ours.
    static constexpr qint64 maxFrameBytes = 4 * 1024 * 1024;

    bool operator==(const InstanceRequest &other) const = default;
};
