#pragma once

// The stand-in for HWND: a window that an extension shows inside its host.
// What a host (or a test driving it) may do with such a window is what a
// person or an accessibility tool could: read its texts and press its
// buttons. Events about it reach the host through HostServices.

#include "platform/com/ComTypes.h"

#include <QString>

namespace com {

class Window
{
public:
    // GetWindowTextW (controlId 0, the caption) / GetDlgItemTextW.
    virtual QString itemText(int controlId) const = 0;
    // SendMessageW(WM_COMMAND, BN_CLICKED) from the button controlId: the
    // window's own thread handles the click, and the call returns once it
    // has (at once when the window is closing). Safe from any thread.
    virtual void clickButton(int controlId) = 0;

protected:
    ~Window() = default;
};

using HWND = Window*;

}  // namespace com
