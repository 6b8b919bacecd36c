#include "platform/MemoryFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>

namespace platform {

namespace {

// Seconds since the epoch, counted up from one: a 1970 date no real file of
// this process's making has.
std::atomic<long> g_nextTime{1};

bool writeAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

}  // namespace

MemoryFile::MemoryFile(const QByteArray& data)
{
    m_fd = ::memfd_create("qor-memory-file", MFD_CLOEXEC);
    if (m_fd < 0) {
        m_error = errno;
        return;
    }
    const long seconds = g_nextTime.fetch_add(1);
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    if (!writeAll(m_fd, data) || ::futimens(m_fd, times) != 0 || ::lseek(m_fd, 0, SEEK_SET) < 0) {
        m_error = errno != 0 ? errno : EIO;
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    // Without /proc the path leads nowhere.
    if (::access(QByteArray("/proc/self/fd/" + QByteArray::number(m_fd)).constData(), R_OK) != 0) {
        m_error = errno;
        ::close(m_fd);
        m_fd = -1;
    }
}

MemoryFile::~MemoryFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString MemoryFile::path() const
{
    return m_fd < 0 ? QString() : QStringLiteral("/proc/self/fd/%1").arg(m_fd);
}

}  // namespace platform
