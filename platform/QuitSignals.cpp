/*
 * Turns SIGTERM, SIGINT and SIGHUP into Qt signals. The handler writes each signal's number as one
 * byte into a non-blocking pipe. A socket notifier on the read end calls drain on the watcher's
 * thread, and drain emits quitRequested once per byte. The pipe, the installed flag and the saved
 * handlers are process-wide, so only the watcher that set the flag owns them.
 */
#include "platform/QuitSignals.h"

#include <QByteArray>
#include <QPointer>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler, so plain ints: only async-signal-safe calls touch it.
int g_pipe[2] = {-1, -1};
std::atomic<bool> g_installed{false};
// Indexed like kSignals; the destructor puts these back.
struct sigaction g_previous[3];

void onSignal(int signalNumber)
{
    // write may change errno under the interrupted code, so it is restored before returning.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe loses the signal; dozens are already waiting then.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

QuitSignalWatcher::QuitSignalWatcher(QObject* parent) : QObject(parent)
{
    bool expected = false;
    // Only the first watcher turns the flag from false to true; any other leaves m_notifier null
    // and installs nothing.
    if (!g_installed.compare_exchange_strong(expected, true))
        return;
    // O_NONBLOCK keeps the handler from blocking on a full pipe, and it makes drain's loop end on
    // an empty pipe.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_installed = false;
        return;
    }
    m_notifier = new QSocketNotifier(qintptr(g_pipe[0]), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { drain(); });
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction action
        {
        };
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESTART resumes system calls that the handler interrupted.
        action.sa_flags = SA_RESTART;
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    }
}

QuitSignalWatcher::~QuitSignalWatcher()
{
    // An inactive watcher owns neither the pipe nor the handlers.
    if (!m_notifier)
        return;
    // The handlers go back before the pipe closes, so onSignal never writes to a closed
    // descriptor.
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
    g_installed = false;
}

void QuitSignalWatcher::drain()
{
    QByteArray received;
    unsigned char bytes[16];
    for (;;) {
        const ssize_t n = ::read(g_pipe[0], bytes, sizeof bytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        received.append(reinterpret_cast<const char*>(bytes), int(n));
    }
    // A receiver may delete the watcher.
    const QPointer<QuitSignalWatcher> self(this);
    // Every byte is read first, then emitted, so a receiver runs only after the pipe is empty.
    for (char byte : received) {
        if (!self)
            return;
        emit quitRequested(int(static_cast<unsigned char>(byte)));
    }
}

}  // namespace platform
