#include "platform/MemoryFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>

namespace platform {

namespace {

// Seconds since the epoch, counted up from one: every file gets a time no
// earlier one had.
std::atomic<long> g_nextTime{1};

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
    QFile file;
    const bool written = file.open(m_fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) &&
                         file.write(data) == data.size() && file.flush();
    file.close();
    if (!written || ::futimens(m_fd, times) != 0 || ::lseek(m_fd, 0, SEEK_SET) < 0) {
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
