#pragma once

#include "core/UserInterface.h"

class QString;
class QWidget;

// The program's windows for the start-up sequence: the main window, the
// splash and the tips dialog.
class DesktopUserInterface : public UserInterface
{
public:
    MainWindowView* mainWindow(bool create) override;
    SplashView* createSplash(const QString& accessPassword) override;
    // The tip over the main window (MainWindow::instance, never created here).
    void runTips(int flag, const QString& title, const QString& text) override;
    // A warning box over the main window (when there is one).
    void showWarning(const QString& title, const QString& text) override;

    // Every tip of the program runs through here: only while the settings
    // store's tip flag `flag` is set, a TipsDialog (parent `parent`, title bar
    // and system menu only) with `title` and `text` runs modally; accepted, its
    // showAgain() is stored into the flag; then it is deleted.
    static void showTip(QWidget* parent, int flag, const QString& title, const QString& text);
};
