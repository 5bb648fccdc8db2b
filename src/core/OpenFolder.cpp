// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/OpenFolder.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

OpenFolder::~OpenFolder()
{
#ifdef Q_OS_UNIX
    // A negative descriptor holds nothing to close; other systems close nothing here.
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}
