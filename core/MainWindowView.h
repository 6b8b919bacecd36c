#pragma once

#include "core/LogView.h"
#include "core/SettingKind.h"

#include <QByteArray>
#include <QString>

class QObject;

// What the controllers of the core ask of the main window. The window
// implements it, so that core code never includes the window or its widgets.
class MainWindowView : public LogView
{
public:
    // The window itself.
    virtual bool isWindowHidden() const = 0;
    // Shows the window and makes it the active one.
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    // The notification-area icon: shows it (when there is one); whether its
    // menu is open right now.
    virtual void showTrayIcon() = 0;
    virtual bool isTrayMenuOpen() const = 0;

    // The tool box: page 0 "Manual task", 1 "Scheduled task", 2 "Tools".
    virtual void setToolBoxPage(int page) = 0;
    virtual int toolBoxPage() const = 0;
    // The tool box as an object that emits currentChanged(int).
    virtual QObject* toolBoxObject() = 0;
    // Adds a task's page to the tool box in front of the Tools page, at
    // `index`, with `title`.
    virtual void insertTaskPage(int index, const QString& title) = 0;
    // Enables every page and the category tree again after a run.
    virtual void enableToolBoxPages() = 0;

    // The status bar's progress bar and its caption.
    virtual void showProgressBar(bool show) = 0;
    virtual void initProgressBar(int minimum, int maximum, const QString& caption) = 0;
    virtual void setProgressBarValue(int value) = 0;
    // Wipe-list buttons: 1 edit mask, 2 remove mask, 3 remove file; other
    // numbers change nothing.
    virtual void setWipeListButtonEnabled(int which, bool enabled) = 0;

    // Option widgets by object name, as the window's accessors find them.
    virtual bool isWidgetChecked(const QString& name, bool radio) const = 0;
    virtual void setWidgetChecked(const QString& name, bool radio, bool checked) = 0;
    // A slider's position or a combo box's current index.
    virtual int getWidgetValue(const QString& name, SettingKind kind) const = 0;
    virtual void setWidgetValue(const QString& name, SettingKind kind, int value) = 0;
    // A line edit's text, a combo box's current text; setting it also gives
    // a check box its caption.
    virtual QString getWidgetText(const QString& name, SettingKind kind) const = 0;
    virtual void setWidgetText(const QString& name, SettingKind kind, const QString& text) = 0;

    // The window's geometry as saveGeometry gives it; restoring a bad one
    // changes nothing and gives false.
    virtual QByteArray saveWindowGeometry() const = 0;
    virtual bool restoreWindowGeometry(const QByteArray& geometry) = 0;
    // Compares the two access-password fields and shows the result.
    virtual void checkPasswordMatching() = 0;
};
