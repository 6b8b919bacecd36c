#pragma once

// GetCursorPos. There is no pointer to ask without a windowing session of
// our own, so the call fails and leaves the point as it was; callers that
// mix the position into a seed then use (0, 0), as Windows code does after a
// failed call.

namespace platform {

// True and the screen position when it can be read; false otherwise, with
// *x and *y untouched.
bool cursorPosition(int* x, int* y);

}  // namespace platform
