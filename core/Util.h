#pragma once

#include <QObject>

// Small helpers of the program, one instance created on first use and never
// deleted. For now it lets the GUI breathe during work that runs on the GUI
// thread.
class Util : public QObject
{
    Q_OBJECT

public:
    static Util* instance();

    // Processes the GUI thread's pending events, so that a wipe run on the
    // GUI thread (the Cindral panel, a session-end run) keeps the window
    // painted. Does nothing when called on any other thread, or before the
    // application object exists.
    void processEvents();

private:
    Util();
};
