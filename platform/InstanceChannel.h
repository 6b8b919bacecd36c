#pragma once

// The single-instance activation channel: how a second start of the program
// asks the copy that already runs to show its window. It stands in for the
// window walk and the posted WM_SHOWWINDOW of the other system.
//
// The channel is a local stream socket named from the user and the program's
// full path, in $XDG_RUNTIME_DIR when that is a folder of the user's that
// nobody else may write in, else in an owner-only folder of the user's under
// the temporary folder. The socket file is created owner-only. A copy is only a copy when it runs the same
// program file (full path) as the same user: both ends check the other's
// user id (SO_PEERCRED) and program path (/proc/<pid>/exe) and talk to
// nobody else.
//
// Protocol: the second start sends "show\n"; the running copy answers
// "shown\n" when it showed its window, "not shown\n" when it did not (no
// window yet, already visible, the notification-area menu open), and closes.
//
// Test hooks: QOR_INSTANCE_SOCKET names the socket file itself (so that two
// different programs or users can be made to meet, and be refused);
// QOR_TEST_DROP_ACTIVATION=1 makes the running copy read requests and never
// act on or answer them, as an elevated copy on the other system never
// receives the message.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

namespace platform {

// The socket's path for this user and program; empty when no folder for it
// can be had or the path would not fit a socket address (it is never cut).
QString instanceChannelPath();

// What a second start learns when it asks.
enum class ActivationAnswer {
    NoCopy,    // nothing listens, or what listens is not a copy of this program of this user
    Shown,     // the copy showed its window
    NotShown,  // the copy answered that it did not show it
    NoAnswer,  // a copy listens but gave no answer in time
};

// Asks the copy listening on the channel to show itself and waits for its
// answer, up to `rounds` times `stepMs` milliseconds.
ActivationAnswer requestActivation(int rounds = 20, int stepMs = 100);

// The running copy's end. Lives on the GUI thread; requests are handled from
// its event loop.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    // Decides what a verified request does; returns whether the window was
    // shown.
    using Handler = std::function<bool()>;

    explicit InstanceChannel(Handler handler, QObject* parent = nullptr);
    // Stops listening and removes the socket file, when it is still ours.
    ~InstanceChannel() override;

    // Starts listening. False when no path can be had, another live copy
    // already listens there (the race of two starts at the same moment), or
    // the socket cannot be made; the program then runs without the channel.
    // A socket file left behind by a copy that ended is replaced.
    bool listen();
    bool isListening() const { return m_fd >= 0; }
    QString path() const { return m_path; }

private:
    struct Connection
    {
        int fd = -1;
        QSocketNotifier* notifier = nullptr;
        QByteArray received;
        bool handling = false;
    };

    void acceptPending();
    void readRequest(quint64 id);
    void closeConnection(quint64 id);

    Handler m_handler;
    // By a serial number, not the descriptor: a handler may run an event
    // loop, during which a descriptor can be closed and its number reused.
    QHash<quint64, Connection> m_connections;
    quint64 m_nextId = 1;
    QString m_path;
    int m_fd = -1;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    QSocketNotifier* m_notifier = nullptr;
    bool m_dropRequests = false;
};

}  // namespace platform
