#pragma once

// Installs the desktop's session-end services for the running program: the
// desktop session manager's log-off announcement at once, and the login
// manager's back end (SessionEndBackEnd.h) once the system bus has answered;
// until then, and when no login manager runs there, the no-op one stays.
// Call once, after the application object exists; the back end is taken down
// again when the application object is destroyed.
//
// The start never waits on the bus: it is knocked at and connected to on a
// thread of its own (SystemBusProbe.h), each step with a time-out, and the
// answer is taken up on the GUI thread when it comes.

class QGuiApplication;

namespace platform {

void installDesktopSessionEnd(QGuiApplication* app);

// True while the connection to the system bus has not come back. The process
// must then not wait for it at its end: Qt's D-Bus thread, which its static
// data waits for, may be held by the bus a long time. main ends the process
// with _exit in that case, after everything of its own is done.
bool systemBusConnectPending();

}  // namespace platform
