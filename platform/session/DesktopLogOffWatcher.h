#pragma once

// The desktop session manager's end of the user's session (X11 session
// management, where the desktop offers it), announced as a log-off
// (SessionEndEvents.h), once.
//
// The manager first asks every program to commit its data; it asks the same
// at a checkpoint, when the session goes on, and the request does not say
// which it is (nor may the program end inside it). Only the order to end
// that follows tells the session is over: Qt passes it on as the quit of the
// application. So a request to commit data is only remembered, and a quit
// that comes after one is the end: the log-off is announced before Qt goes
// on with the quit, with the program's end left to the manager's order
// (SessionEndExit::ByManager), and the event loop ends whatever a window
// answers to its close.

#include <QObject>

class QGuiApplication;

namespace platform {

class DesktopLogOffWatcher : public QObject
{
    Q_OBJECT

public:
    // Listens to `app`'s session manager and to the quits sent to `app`.
    explicit DesktopLogOffWatcher(QGuiApplication* app);

    // What the session manager says, as the wiring to Qt passes it on; a
    // test plays the manager through these.
    // Commit your data: a checkpoint, or the first step of the end.
    void commitDataRequested();
    // End now (the quit Qt makes of the manager's order). Returns whether it
    // was taken for the session's end.
    bool endRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_commitRequested = false;
    bool m_ended = false;
};

}  // namespace platform
