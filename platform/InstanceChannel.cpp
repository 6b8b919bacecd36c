#include "platform/InstanceChannel.h"

#include "platform/Processes.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSocketNotifier>
#include <QTimer>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

const QByteArray kRequest = "show\n";
const QByteArray kAnswerShown = "shown\n";
const QByteArray kAnswerNotShown = "not shown\n";

// A connection that says nothing is dropped after this long, so a stray
// client cannot hold resources.
constexpr int kIdleMs = 5000;
constexpr int kMaxConnections = 8;
constexpr int kMaxRequestBytes = 64;

// A real folder (not a link) of this user's. Where others may create names
// in it, another user could take the socket's name first or put a link there;
// so nobody else may write in it, and for the fallback folder nobody else may
// even enter it.
bool isUsableFolder(const QByteArray& path, mode_t othersMayNot)
{
    struct stat st
    {
    };
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return st.st_uid == ::geteuid() && (st.st_mode & othersMayNot) == 0;
}

// $XDG_RUNTIME_DIR when it is ours and nobody else may write in it, else
// "<temp>/qor-<uid>", created owner-only; a folder there that another user
// owns or others may enter is refused.
QString channelFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && isUsableFolder(runtime, S_IWGRP | S_IWOTH))
        return QFile::decodeName(runtime);
    const QString own = QDir::tempPath() + QStringLiteral("/qor-%1").arg(::geteuid());
    const QByteArray native = QFile::encodeName(own);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    return isUsableFolder(native, S_IRWXG | S_IRWXO) ? own : QString();
}

bool fillAddress(const QString& path, sockaddr_un* address)
{
    const QByteArray native = QFile::encodeName(path);
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (native.isEmpty() || size_t(native.size()) >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, native.constData(), size_t(native.size()));
    return true;
}

// The other end runs this program file as this user.
bool isSameProgramPeer(int fd)
{
    ucred cred{};
    socklen_t length = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred)
        return false;
    if (cred.uid != ::geteuid() || cred.pid <= 0)
        return false;
    const QString own = currentProgramPath();
    return !own.isEmpty() && programPathOf(cred.pid) == own;
}

int connectTo(const QString& path)
{
    sockaddr_un address;
    if (!fillAddress(path, &address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

}  // namespace

QString instanceChannelPath()
{
    const QByteArray override = qgetenv("QOR_INSTANCE_SOCKET");
    QString path;
    if (!override.isEmpty()) {
        path = QFile::decodeName(override);
    } else {
        const QString folder = channelFolder();
        const QString program = currentProgramPath();
        if (folder.isEmpty() || program.isEmpty())
            return QString();
        const QByteArray key = QByteArray::number(::geteuid()) + '\0' + QFile::encodeName(program);
        const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
        path = folder + QStringLiteral("/qor-%1-%2.sock").arg(::geteuid()).arg(QString::fromLatin1(digest));
    }
    sockaddr_un address;
    return fillAddress(path, &address) ? path : QString();
}

ActivationAnswer requestActivation(int rounds, int stepMs)
{
    const QString path = instanceChannelPath();
    if (path.isEmpty())
        return ActivationAnswer::NoCopy;
    const int fd = connectTo(path);
    if (fd < 0)
        return ActivationAnswer::NoCopy;
    if (!isSameProgramPeer(fd)) {
        ::close(fd);
        return ActivationAnswer::NoCopy;
    }
    if (!sendAll(fd, kRequest)) {
        ::close(fd);
        return ActivationAnswer::NoAnswer;
    }
    QByteArray answer;
    for (int round = 0; round < rounds; ++round) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, stepMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char buffer[32];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;  // closed without an answer
        answer.append(buffer, int(n));
        if (answer.contains('\n') || answer.size() > kMaxRequestBytes)
            break;
    }
    ::close(fd);
    if (answer == kAnswerShown)
        return ActivationAnswer::Shown;
    if (answer == kAnswerNotShown)
        return ActivationAnswer::NotShown;
    return ActivationAnswer::NoAnswer;
}

InstanceChannel::InstanceChannel(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)), m_dropRequests(qgetenv("QOR_TEST_DROP_ACTIVATION") == "1")
{}

InstanceChannel::~InstanceChannel()
{
    const QList<quint64> open = m_connections.keys();
    for (quint64 id : open)
        closeConnection(id);
    if (m_fd < 0)
        return;
    delete m_notifier;
    ::close(m_fd);
    // Another copy may have replaced a file it took for stale; leave that one.
    struct stat st
    {
    };
    const QByteArray native = QFile::encodeName(m_path);
    if (::lstat(native.constData(), &st) == 0 && quint64(st.st_dev) == m_device && quint64(st.st_ino) == m_inode)
        ::unlink(native.constData());
}

bool InstanceChannel::listen()
{
    if (m_fd >= 0)
        return true;
    const QString path = instanceChannelPath();
    sockaddr_un address;
    if (path.isEmpty() || !fillAddress(path, &address))
        return false;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // The socket file is born owner-only: setting its mode after bind would
    // go by name, and a name can be swapped for a link in between. The umask
    // is the process's, so it is put back at once.
    const auto bindIt = [&] {
        const mode_t previous = ::umask(0177);
        const bool ok = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        const int bindErrno = errno;
        ::umask(previous);
        errno = bindErrno;
        return ok;
    };
    bool bound = bindIt();
    if (!bound && errno == EADDRINUSE) {
        // Replace only a socket of ours that nobody answers on.
        struct stat st
        {
        };
        const bool ours = ::lstat(native.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid();
        if (ours) {
            const int probe = connectTo(path);
            if (probe >= 0) {
                ::close(probe);
            } else if (errno == ECONNREFUSED && ::unlink(native.constData()) == 0) {
                bound = bindIt();
            }
        }
    }
    if (!bound) {
        ::close(fd);
        return false;
    }
    struct stat st
    {
    };
    if (::listen(fd, kMaxConnections) != 0 || ::lstat(native.constData(), &st) != 0) {
        ::close(fd);
        ::unlink(native.constData());
        return false;
    }
    m_fd = fd;
    m_path = path;
    m_device = quint64(st.st_dev);
    m_inode = quint64(st.st_ino);
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { acceptPending(); });
    return true;
}

void InstanceChannel::acceptPending()
{
    for (;;) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The peer is checked while it waits for the answer; a start that
        // gave up and ended can no longer be told from a stranger.
        if (m_connections.size() >= kMaxConnections || !isSameProgramPeer(fd)) {
            ::close(fd);
            continue;
        }
        const quint64 id = m_nextId++;
        Connection c;
        c.fd = fd;
        c.notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        connect(c.notifier, &QSocketNotifier::activated, this, [this, id] { readRequest(id); });
        QTimer::singleShot(kIdleMs, c.notifier, [this, id] {
            auto it = m_connections.constFind(id);
            if (it != m_connections.constEnd() && !it->handling)
                closeConnection(id);
        });
        m_connections.insert(id, c);
    }
}

void InstanceChannel::readRequest(quint64 id)
{
    auto it = m_connections.find(id);
    if (it == m_connections.end())
        return;
    char buffer[32];
    const ssize_t n = ::recv(it->fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (n <= 0) {
        closeConnection(id);
        return;
    }
    it->received.append(buffer, int(n));
    if (!it->received.contains('\n')) {
        if (it->received.size() > kMaxRequestBytes)
            closeConnection(id);
        return;
    }
    if (it->received != kRequest) {
        closeConnection(id);
        return;
    }
    // Nothing more is read from this asker.
    it->notifier->setEnabled(false);
    if (m_dropRequests)
        return;  // silent until the idle time ends it
    it->handling = true;
    const bool shown = m_handler ? m_handler() : false;
    it = m_connections.find(id);
    if (it == m_connections.end())
        return;
    sendAll(it->fd, shown ? kAnswerShown : kAnswerNotShown);
    closeConnection(id);
}

void InstanceChannel::closeConnection(quint64 id)
{
    auto it = m_connections.find(id);
    if (it == m_connections.end())
        return;
    const Connection c = *it;
    m_connections.erase(it);
    c.notifier->setEnabled(false);
    c.notifier->deleteLater();
    ::close(c.fd);
}

}  // namespace platform
