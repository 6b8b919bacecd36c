#pragma once

// Installs the desktop's session-end services for the running program: the
// login manager's back end (SessionEndBackEnd.h) when one runs on the system
// bus, else the no-op one stays; and the desktop session manager's log-off
// announcement. Call once, after the application object exists; the back end
// is taken down again when the application object is destroyed.

class QGuiApplication;

namespace platform {

void installDesktopSessionEnd(QGuiApplication* app);

}  // namespace platform
