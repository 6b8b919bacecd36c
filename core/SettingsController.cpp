#include "core/SettingsController.h"

namespace {

SettingsController* g_settingsController = nullptr;

}  // namespace

SettingsController* SettingsController::instance()
{
    if (!g_settingsController)
        g_settingsController = new SettingsController();
    return g_settingsController;
}

void SettingsController::deleteInstance()
{
    delete g_settingsController;
    g_settingsController = nullptr;
}

SettingsController::SettingsController() : QObject(nullptr) {}

SettingsController::~SettingsController() = default;

void SettingsController::attachMainWindow(MainWindowView* view)
{
    m_mainWindow = view;
}

void SettingsController::loadOptions() {}

bool SettingsController::accessPassword(QString* password) const
{
    if (password)
        password->clear();
    return false;
}
