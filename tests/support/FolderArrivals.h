#pragma once

#include <QFile>
#include <QString>

#include <cstring>

#include <sys/inotify.h>
#include <unistd.h>

namespace qortest {

// Counts the files that come to stand under a name of a folder while it
// watches: a rename onto the name, or a name made for it (created, or
// linked). A file made and removed again counts too, which a listing of the
// folder before and after never shows.
class FolderArrivals
{
public:
    explicit FolderArrivals(const QString& folder)
    {
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0 &&
            ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_TO | IN_CREATE) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FolderArrivals()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderArrivals(const FolderArrivals&) = delete;
    FolderArrivals& operator=(const FolderArrivals&) = delete;

    bool isWatching() const { return m_fd >= 0; }
    // The arrivals under `name` (any name: nullptr) since the last call.
    int take(const char* name = nullptr)
    {
        int count = 0;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                return count;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && (!name || std::strcmp(event->name, name) == 0))
                    ++count;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd = -1;
};

}  // namespace qortest
