/*
 * Forwards both session-ending requests to whichever back end is installed at the moment of the
 * call; the privilege call does nothing.
 */
#include "platform/SessionEndRequests.h"

namespace platform {

bool requestLogOff(const SessionEndLog& log)
{
    return sessionBackEnd().requestLogOff(log);
}

bool requestShutDown(const SessionEndLog& log)
{
    return sessionBackEnd().requestShutDown(log);
}

void enableShutdownPrivilege() {}

}  // namespace platform
