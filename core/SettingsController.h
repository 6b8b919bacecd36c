#pragma once

// Moves the stored options between the settings store and the option widgets
// and keeps the access password.
//
// For now a minimal form: it remembers the window and reports that no access
// password guards the program. Loading and saving the options and the
// password come with the options code.

#include <QObject>
#include <QString>

class MainWindowView;

class SettingsController : public QObject
{
    Q_OBJECT

public:
    static SettingsController* instance();
    static void deleteInstance();

    ~SettingsController() override;

    void attachMainWindow(MainWindowView* view);
    // Puts the stored options into the option widgets; nothing yet.
    void loadOptions();
    // True, with the password in *password, when one is required.
    bool accessPassword(QString* password) const;

private:
    SettingsController();

    MainWindowView* m_mainWindow = nullptr;
};
