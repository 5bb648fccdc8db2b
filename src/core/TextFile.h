// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Source files are 8-bit text kept byte for byte: what is read is handed on
// untouched, and what is written is the caller's bytes plus at most one
// closing line break.
class TextFile
{
public:
    struct Result
    {
        bool ok = false;
        QString error;
        bool tooLarge = false; // refused for its size alone
    };

    // Refuses folders and anything else that is not a regular file (a FIFO,
    // a device) without waiting on it, and, when maxBytes is not negative,
    // a file larger than that.
    static Result read(const QString &path, QByteArray *content, qint64 maxBytes = -1);

    // Writes text followed by suffix through the shared file writer: the file
    // afterwards holds either its old bytes or the new ones, never a mix.
    static Result write(const QString &path, QByteArrayView text, QByteArrayView suffix = {});

    // The line break a file uses: that of its first break, CR LF when it has none.
    static QByteArray lineBreakOf(QByteArrayView text);
    // What must follow text so that it ends in a line break: nothing when it
    // already does, its own kind of break otherwise (CR LF for empty text).
    static QByteArray closingBreak(QByteArrayView text);
};
