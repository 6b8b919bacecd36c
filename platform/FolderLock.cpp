/*
 * An exclusive flock on the folder's own descriptor, held from a successful lock() until the
 * object is destroyed, whose close releases it. The descriptor is opened on the first call and
 * kept. lock() retries a non-blocking attempt with growing pauses until it succeeds or the timeout
 * passes.
 */
#include "platform/FolderLock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

namespace platform {

FolderLock::FolderLock(const QString& folder) : m_folder(folder) {}

FolderLock::~FolderLock()
{
    // Closing the descriptor releases the lock.
    if (m_fd >= 0)
        ::close(m_fd);
}

int FolderLock::lock(int timeoutMs)
{
    // A later call reuses the descriptor opened by the first.
    if (m_fd < 0) {
        m_fd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            return errno;
    }
    QElapsedTimer clock;
    clock.start();
    // Pauses go 5, 10, 20, 40, 80, then 100 ms each.
    int pause = 5;
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno == EINTR)
            continue;
        // With timeoutMs 0, a lock already held fails at once with EWOULDBLOCK.
        if (errno != EWOULDBLOCK || clock.elapsed() >= timeoutMs)
            return errno;
        // The pause is capped at the time left, so the wait ends close to timeoutMs.
        QThread::msleep(ulong(std::min<qint64>(pause, timeoutMs - clock.elapsed())));
        pause = std::min(pause * 2, 100);
    }
}

}  // namespace platform
