// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

// Makes every write past a size fail as on a full disk, for as long as it
// lives; unlike file permissions this holds for root too. Where the system
// has no such limit, isActive() is false and the test skips.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes)
    {
#ifdef Q_OS_UNIX
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limited = m_saved;
        limited.rlim_cur = rlim_t(bytes);
        m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
#else
        Q_UNUSED(bytes);
#endif
    }
    ~FileSizeLimit()
    {
#ifdef Q_OS_UNIX
        if (m_active)
            setrlimit(RLIMIT_FSIZE, &m_saved);
#endif
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isActive() const { return m_active; }

    // Root passes every permission check, so tests of refused access skip.
    static bool permissionsBindUs()
    {
#ifdef Q_OS_UNIX
        return ::geteuid() != 0;
#else
        return true;
#endif
    }

private:
#ifdef Q_OS_UNIX
    rlimit m_saved{};
#endif
    bool m_active = false;
};
