// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A folder held open while its files are searched, so each file is opened
// by its name alone instead of a walk down the whole path. POSIX only; the
// descriptor closes with the last owner.
class OpenFolder
{
public:
    explicit OpenFolder(int fd) : m_fd(fd) {}
    ~OpenFolder();
    OpenFolder(const OpenFolder &) = delete;
    OpenFolder &operator=(const OpenFolder &) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd;
};
