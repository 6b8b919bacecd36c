#pragma once

// Moves the stored options between the settings store and the option widgets
// of the main window, with the window's geometry and the access password.
// The widgets are the truth between a start-up load and a save. GUI thread
// only.

#include "core/StoredSettingsController.h"

#include <QObject>
#include <QString>

class MainWindowView;
class Util;

class SettingsController : public QObject, public StoredSettingsController
{
    Q_OBJECT

public:
    static SettingsController* instance();
    static void deleteInstance();

    ~SettingsController() override;

    void attachMainWindow(MainWindowView* view);
    // The store's first-run flag, asked until it is seen true and then kept.
    bool isFirstRun();
    // True, with the stored form of the password (a hash, or the old
    // scrambled text) in *password, when the splash must ask for one: not on
    // a first run, not when none is required, nor when none is stored.
    bool accessPassword(QString* password);
    // Fills the store from the widgets, then lets the tasks write theirs; the
    // caller saves the store afterwards.
    void saveOptions();
    // Fills the widgets from the store; nothing on a first run. The password
    // fields stay empty: the stored password is never shown.
    void loadOptions();
    // The stored name of the task with that index ("Task<index>").
    QString storedTaskName(int index) const;
    // The object name of the option widget at a position of the table;
    // empty outside it.
    QString widgetName(int position) const;
    // Reads one option widget (-1: all) into the store.
    void storeWidgetValues(int position);
    // Puts the stored values into the option widgets. Stored values out of
    // range leave the widget as the form made it.
    void loadWidgetValues();

private:
    SettingsController();

    MainWindowView* mainWindow = nullptr;
    Util* util = nullptr;
};
