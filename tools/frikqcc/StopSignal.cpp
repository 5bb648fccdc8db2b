// SPDX-License-Identifier: GPL-3.0-or-later
#include "StopSignal.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <unistd.h>
#endif

namespace {

// Read and written from the signal handler: lock-free atomics only.
std::atomic<long long> child{0};
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<long long>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

#ifdef Q_OS_UNIX
extern "C" void onTerminate(int)
{
    const int savedErrno = errno;
    stopRequested.store(true);
    if (const long long pid = child.load(); pid > 0)
        ::kill(pid_t(pid), SIGTERM);
    errno = savedErrno;
}
#endif

} // namespace

bool StopSignal::install()
{
#ifdef Q_OS_UNIX
    bool ok = true;
    // A session leader cannot move, but it already leads its group.
    if (::getpgrp() != ::getpid() && ::setpgid(0, 0) != 0) {
        std::fprintf(stderr, "frikqcc: could not lead a process group: %s\n", std::strerror(errno));
        ok = false;
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    if (::sigaction(SIGTERM, &action, nullptr) != 0) {
        std::fprintf(stderr, "frikqcc: could not handle SIGTERM: %s\n", std::strerror(errno));
        ok = false;
    }
    return ok;
#else
    return true;
#endif
}

void StopSignal::setChild(qint64 pid)
{
    child.store(pid);
}

bool StopSignal::requested()
{
    return stopRequested.load();
}
