#pragma once

// Whether the desktop has a notification area (a system tray) to put the
// program's icon in. The layer links Qt Core only, so the real answer comes
// from a probe that the GUI installs (Qt's own test of the desktop); a test
// fixes the answer instead. Read afresh on every call: a tray may come and go
// while the program runs.

#include <functional>
#include <optional>

namespace platform {

// The test's answer when one is set, else the installed probe's, else false
// (no GUI, no tray).
bool hasNotificationArea();

// The GUI's test of the desktop; a null function removes it.
void setNotificationAreaProbe(std::function<bool()> probe);

// Tests: a fixed answer over the probe; std::nullopt lets the probe answer
// again.
void setNotificationAreaForTest(std::optional<bool> available);

}  // namespace platform
