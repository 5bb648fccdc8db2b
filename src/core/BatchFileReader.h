// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FoundFile.h"

#include <QtGlobal>

#include <memory>

// Reads whole small files many at a time with one system call, where the
// system allows it (Linux io_uring): opening, reading and closing each file
// costs three calls the plain way, and on a virtual machine the calls, not
// the copying, are most of a search's time. A file the batch cannot give
// whole (too large, unreadable, not there) is left to the plain way, which
// keeps every rule about what is searched in one place.
//
// One reader belongs to one thread: the ring is set up for a single issuer.
class BatchFileReader
{
public:
    static constexpr int batchSize = 32;
    static constexpr qsizetype pieceSize = qsizetype(64) << 10;

    BatchFileReader();
    ~BatchFileReader();
    BatchFileReader(const BatchFileReader &) = delete;
    BatchFileReader &operator=(const BatchFileReader &) = delete;

    // False when the system offers no such reading, or it has failed: every
    // file then goes the plain way.
    bool isAvailable() const;

    // Reads files[0 .. count), count at most batchSize. The paths (and open
    // folders) must stay alive until it returns.
    void read(const FoundFile *files, int count);

    // The whole of file i of the last batch, or nullptr when the batch could
    // not give it whole and the plain way must read it.
    const char *wholeFile(int i, qsizetype *size) const;

private:
    class Ring;
    std::unique_ptr<Ring> m_ring;
    std::unique_ptr<char[]> m_buffers;
    qsizetype m_sizes[batchSize];
    int m_count = 0;

    void giveUp();
};
