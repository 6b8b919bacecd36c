#pragma once

#include <QString>

// The start-up splash as the controller drives it. The splash dialog
// implements it; deleting it through this interface hides and destroys the
// dialog (which also ends a modal run of it).
class SplashView
{
public:
    virtual ~SplashView() = default;

    // One start-up step: its text and its number (0 to 7). Pending events are
    // processed, so the step is painted while start-up goes on.
    virtual void showStatus(const QString& text, int step) = 0;
    // Runs the splash modally (the access-password question); the dialog's
    // result, 0 when it was rejected or deleted while it ran.
    virtual int execModal() = 0;
    // Shows it without waiting.
    virtual void showModeless() = 0;
    virtual void hideSplash() = 0;
};
