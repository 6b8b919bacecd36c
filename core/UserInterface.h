#pragma once

#include <QString>

class MainWindowView;
class SplashView;

// The windows that the start-up sequence creates and shows. The user
// interface implements it and hands it to the controller when the program
// starts; tests hand in fakes.
class UserInterface
{
public:
    virtual ~UserInterface() = default;

    // The one main window; with `create` false it never creates it and gives
    // null before it exists.
    virtual MainWindowView* mainWindow(bool create) = 0;
    // A new splash (no parent, title bar and system menu only) that asks for
    // `accessPassword` unless it is empty. Owned by the caller.
    virtual SplashView* createSplash(const QString& accessPassword) = 0;
    // Runs the tips dialog modally over the main window with its title line
    // and its HTML text. True when the user accepted it; *showAgain is then
    // whether the tip is to come again.
    virtual bool runTips(const QString& title, const QString& text, bool* showAgain) = 0;
};
