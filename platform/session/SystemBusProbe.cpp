/*
 * Checks by hand whether the system bus answers. probeBus picks the first Unix-socket entry of the
 * address and opens a non-blocking socket. knock then connects, sends the opening of EXTERNAL
 * authentication and waits for one line back, with every wait measured against one clock so the
 * whole probe stays within its time-out. Silent covers any failure once an address was found;
 * Unprobed covers only the case of no usable address.
 */
#include "platform/session/SystemBusProbe.h"

#include <QElapsedTimer>
#include <QList>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

constexpr char kDefaultSystemBus[] = "unix:path=/var/run/dbus/system_bus_socket";

// A D-Bus address value: "%xx" stands for the byte xx.
QByteArray unescape(const QByteArray& value)
{
    return QByteArray::fromPercentEncoding(value);
}

// The socket address of the first Unix-socket entry; false when there is none.
bool unixSocketAddress(const QByteArray& address, sockaddr_un* out, socklen_t* length)
{
    for (const QByteArray& entry : address.split(';')) {
        if (!entry.startsWith("unix:"))
            continue;
        for (const QByteArray& pair : entry.mid(5).split(',')) {
            const qsizetype eq = pair.indexOf('=');
            if (eq < 0)
                continue;
            const QByteArray key = pair.left(eq);
            const QByteArray value = unescape(pair.mid(eq + 1));
            const bool abstract = key == "abstract";
            if ((key != "path" && !abstract) || value.isEmpty())
                continue;
            const qsizetype offset = abstract ? 1 : 0;  // an abstract name starts with a NUL
            // A value that does not fit ends the search at once; later entries are not tried.
            if (value.size() + offset >= qsizetype(sizeof out->sun_path))
                return false;
            // A path is stored as is and ends with a NUL counted in the length, while an abstract
            // name gets a leading NUL and no terminator: "/a" gives offsetof + 3, and abstract "x"
            // gives offsetof + 2.
            std::memset(out, 0, sizeof *out);
            out->sun_family = AF_UNIX;
            std::memcpy(out->sun_path + offset, value.constData(), size_t(value.size()));
            *length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(offset + value.size()) + (abstract ? 0 : 1));
            return true;
        }
    }
    return false;
}

// Waits for `events` on fd until the deadline; false on time-out or error.
bool waitFor(int fd, short events, const QElapsedTimer& clock, int timeoutMs)
{
    for (;;) {
        // The time left is recomputed on each pass, so a poll interrupted by a signal does not
        // stretch the deadline.
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, int(left));
        if (n < 0 && errno == EINTR)
            continue;
        return n == 1 && (p.revents & events);
    }
}

BusProbe knock(int fd, const sockaddr_un& target, socklen_t length, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), length) != 0) {
        // Any other connect error means Silent; a connect still under way is waited on for
        // writability, and its outcome is read from SO_ERROR.
        if (errno != EINPROGRESS && errno != EAGAIN)
            return BusProbe::Silent;
        if (!waitFor(fd, POLLOUT, clock, timeoutMs))
            return BusProbe::Silent;
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
            return BusProbe::Silent;
    }
    // The credentials byte, then the start of the EXTERNAL authentication
    // every local client sends: the user id, in hexadecimal digits of its
    // decimal form.
    const QByteArray hello = QByteArray(1, '\0') + "AUTH EXTERNAL " + QByteArray::number(::geteuid()).toHex() + "\r\n";
    // Sends until every byte is out; for user id 1000 the digits "1000" are sent as "31303030".
    qsizetype sent = 0;
    while (sent < hello.size()) {
        // MSG_NOSIGNAL makes a peer that has closed return an error instead of raising SIGPIPE.
        const ssize_t n = ::send(fd, hello.constData() + sent, size_t(hello.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            if (!waitFor(fd, POLLOUT, clock, timeoutMs))
                return BusProbe::Silent;
            continue;
        }
        if (n <= 0)
            return BusProbe::Silent;
        sent += n;
    }
    QByteArray answer;
    // The contents of the reply are not checked: any line ending in CRLF counts as an answer.
    while (!answer.contains("\r\n")) {
        if (!waitFor(fd, POLLIN, clock, timeoutMs))
            return BusProbe::Silent;
        char buffer[256];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return BusProbe::Silent;
        answer.append(buffer, qsizetype(n));
    }
    return BusProbe::Answered;
}

}  // namespace

QByteArray systemBusAddress()
{
    const QByteArray address = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    // An empty variable is treated the same as an unset one.
    return address.isEmpty() ? QByteArray(kDefaultSystemBus) : address;
}

BusProbe probeBus(const QByteArray& address, int timeoutMs)
{
    sockaddr_un target;
    socklen_t length = 0;
    if (!unixSocketAddress(address, &target, &length))
        return BusProbe::Unprobed;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return BusProbe::Silent;
    const BusProbe result = knock(fd, target, length, timeoutMs);
    ::close(fd);
    return result;
}

}  // namespace platform
