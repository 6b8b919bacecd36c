/*
 * Answers whether a tray exists from one of two function-local statics. A fixed test answer wins
 * over the GUI-installed probe, and with neither set the answer is false.
 */
#include "platform/NotificationArea.h"

#include <utility>

namespace platform {

namespace {

// GUI thread only, like the icon that asks.
std::function<bool()>& probe()
{
    static std::function<bool()> p;
    return p;
}

std::optional<bool>& testAnswer()
{
    static std::optional<bool> answer;
    return answer;
}

}  // namespace

bool hasNotificationArea()
{
    // An engaged optional, even one holding false, overrides the probe.
    if (testAnswer())
        return *testAnswer();
    return probe() ? probe()() : false;
}

void setNotificationAreaProbe(std::function<bool()> p)
{
    probe() = std::move(p);
}

void setNotificationAreaForTest(std::optional<bool> available)
{
    testAnswer() = available;
}

}  // namespace platform
