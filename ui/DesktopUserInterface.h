#pragma once

#include "core/UserInterface.h"

// The program's windows for the start-up sequence: the main window, the
// splash and the tips dialog.
class DesktopUserInterface : public UserInterface
{
public:
    MainWindowView* mainWindow(bool create) override;
    SplashView* createSplash(const QString& accessPassword) override;
    bool runTips(const QString& title, const QString& text, bool* showAgain) override;
};
