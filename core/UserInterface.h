#pragma once

#include <QString>
#include <QtGlobal>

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
    // A tip of the settings store's tip flag `flag` (1 the start tips, 2 the
    // mode hints), with its title line and its HTML text: shown modally over
    // the main window only while that flag is set; when the user accepts it,
    // the flag becomes whether the tip is to come again, and a tip closed any
    // other way leaves the flag as it was.
    virtual void runTips(int flag, const QString& title, const QString& text) = 0;
    // Tells the person something went wrong, modally, over the main window
    // when there is one; nothing by default (no window to show it in).
    virtual void showWarning(const QString& title, const QString& text)
    {
        Q_UNUSED(title);
        Q_UNUSED(text);
    }
};
