#pragma once

// What the program that loads a shell extension (the host; Explorer on
// Windows) provides to it: message boxes and the notifications about the
// extension's windows that accessibility tools get. On Windows these are
// user32 services shared by every module of the process; here the host
// program exports one C function, QorHostServices, that returns them, and
// each module finds it at run time. A process whose host exports nothing has
// no message boxes: MessageBoxW then fails (returns 0), which no caller takes
// for a Yes.

#include "platform/com/Window.h"

namespace platform {
class FileSystem;
}

namespace com {

// MessageBoxW types and answers.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONWARNING = 0x0030;
constexpr UINT MB_TYPEMASK = 0x000F;  // the buttons
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

enum class WindowEvent
{
    Created,        // the window exists and shows its initial texts
    TextChanged,    // control controlId got a new text
    CancelQueried,  // the work behind the window asked whether it was told to stop
    Destroyed,      // the window is going; the pointer must not be used afterwards
    // As a window-creation hook sees them (window null): the dialog is about
    // to create its window, on the dialog's thread; the work behind it asked
    // the dialog to end, on the work's thread (before or after the window
    // exists). A host may hold either call to put the two in a given order.
    Creating,
    EndRequested,
};

class HostServices
{
public:
    // A modal message box; returns the answer (IDYES, IDNO, IDOK...) or 0
    // when none could be shown. owner may be null.
    virtual int messageBox(HWND owner, const QString& text, const QString& caption, UINT type) = 0;
    // Called on the thread that caused the event; the host may read the
    // window and press its buttons from inside the call.
    virtual void windowEvent(HWND window, WindowEvent event, int controlId) = 0;
    // The file layer an extension's wiper is to work through, or null for the
    // system's. A test host counts and fails file operations with it, as it
    // would with a filter driver on Windows.
    virtual platform::FileSystem* fileSystem() { return nullptr; }

protected:
    ~HostServices() = default;
};

// The host's services, or null when the process provides none.
HostServices* hostServices();

// The name of the function a host exports: extern "C" com::HostServices* QorHostServices().
constexpr const char* kHostServicesSymbol = "QorHostServices";

int MessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type);
// The same for QString texts.
int messageBox(HWND owner, const QString& text, const QString& caption, UINT type);
// Tells the host of a window event, when there is a host.
void notifyWindowEvent(HWND window, WindowEvent event, int controlId = 0);

}  // namespace com
