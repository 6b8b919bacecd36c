#pragma once

// The requests that end the session, through the installed back end
// (SessionEndBackEnd.h): the login manager's where one runs; otherwise each
// writes one line to `log` (or qWarning) and fails.

#include "platform/SessionEndBackEnd.h"

namespace platform {

// Ends the user's own session. True when the system accepted the request.
bool requestLogOff(const SessionEndLog& log = {});
// Powers the machine off. True when the system accepted the request.
bool requestShutDown(const SessionEndLog& log = {});

// The shut-down privilege of the other system's process token. Here the login
// manager decides who may end what, so there is nothing to enable.
void enableShutdownPrivilege();

}  // namespace platform
