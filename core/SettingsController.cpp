/*
 * Keeps one process-wide controller that copies option values between the main window's widgets
 * and the global settings store, along with the window geometry and the access password.
 * saveOptions fills the store from the widgets and then has the tasks write theirs. loadOptions
 * does the reverse at start-up and does nothing on a first run. Each option's widget is found by
 * name from the inherited `settings` list, and values are translated by kind: check boxes as 1 or
 * 2, combo boxes as index plus one, sliders as they are. Without an attached window or an existing
 * store, the widget steps are skipped.
 */
#include "core/SettingsController.h"

#include "core/MainWindowView.h"
#include "core/SettingsStore.h"
#include "core/SystemUtils.h"
#include "core/TaskController.h"
#include "core/Util.h"

namespace {

// Created on the first instance() call and deleted by deleteInstance; a later instance() call
// makes a fresh one.
SettingsController* g_settingsController = nullptr;

// Replaces the MFT check box's text when the process is not an elevated administrator.
const QString kMftCaption = QStringLiteral("Wipe MFT Records   (Run as Administrator required)");
const QString kPasswordField = QStringLiteral("lineEdit_Password");
const QString kPasswordConfirmField = QStringLiteral("lineEdit_PasswordConfirm");
const QString kEnablePassword = QStringLiteral("checkBox_EnablePassword");

// A check box is stored as 1 (clear) or 2 (ticked). A 0, which the store reads for a missing key,
// matches neither and leaves the widget alone on load.
constexpr int kUnticked = 1;
constexpr int kTicked = 2;
// Stored combo values are index + 1; the method combos hold five methods.
constexpr int kMaxComboValue = 5;
// Knob positions 0..3 are stored as the slider gives them, with no offset.
constexpr int kMaxKnobValue = 3;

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

SettingsController::SettingsController() : QObject(nullptr), util(Util::instance()) {}

SettingsController::~SettingsController() = default;

void SettingsController::attachMainWindow(MainWindowView* view)
{
    mainWindow = view;
}

bool SettingsController::isFirstRun()
{
    // Only a true answer is kept. While the answer is false the store is asked again at each call,
    // so a store created later still counts.
    if (firstRunCached)
        return true;
    firstRunCached = g_settingsStore && g_settingsStore->isFirstRun();
    return firstRunCached;
}

bool SettingsController::accessPassword(QString* password)
{
    if (password)
        password->clear();
    // *password was cleared above, so every false return leaves it empty.
    if (isFirstRun() || !g_settingsStore || !g_settingsStore->passwordRequired())
        return false;
    const QString stored = g_settingsStore->password();
    if (stored.isEmpty() || !Util::isUsablePassword(stored))
        return false;
    if (password)
        *password = stored;
    return true;
}

void SettingsController::saveOptions()
{
    if (!g_settingsStore)
        return;
    if (mainWindow) {
        g_settingsStore->setWindowGeometry(mainWindow->saveWindowGeometry());
        g_settingsStore->setPasswordRequired(mainWindow->isWidgetChecked(kEnablePassword, false));
        const QString entered = mainWindow->getWidgetText(kPasswordField, SettingKindLineEdit);
        const QString confirmed = mainWindow->getWidgetText(kPasswordConfirmField, SettingKindLineEdit);
        const QString stored = g_settingsStore->password();
        // A new password is taken only when both fields match and are not empty; otherwise the
        // stored one stays as it is, apart from the upgrade below.
        if (!entered.isEmpty() && entered == confirmed) {
            g_settingsStore->setPassword(Util::hashPassword(entered));
        } else if (!Util::isPasswordHash(stored) && Util::isUsablePassword(stored)) {
            // An old scrambled password is replaced by a hash of what it hid.
            g_settingsStore->setPassword(Util::hashPassword(Util::unscramble(stored, Util::scramblerKey())));
        }
    }
    // Runs after the password steps and before the tasks save, and also runs without a window,
    // where storeWidgetValues returns at once.
    storeWidgetValues(-1);
    TaskController::instance()->saveTasks();
}

void SettingsController::loadOptions()
{
    if (isFirstRun() || !g_settingsStore)
        return;
    if (mainWindow) {
        const QByteArray geometry = g_settingsStore->windowGeometry();
        if (!geometry.isEmpty())
            mainWindow->restoreWindowGeometry(geometry);
        mainWindow->setWidgetText(kPasswordField, SettingKindLineEdit, QString());
        mainWindow->setWidgetText(kPasswordConfirmField, SettingKindLineEdit, QString());
        mainWindow->setWidgetChecked(kEnablePassword, false, g_settingsStore->passwordRequired());
    }
    loadWidgetValues();
}

QString SettingsController::storedTaskName(int index) const
{
    if (!g_settingsStore)
        return QString();
    return g_settingsStore->taskName(QStringLiteral("Task%1").arg(index));
}

QString SettingsController::widgetName(int position) const
{
    if (position < 0 || position >= settings.size())
        return QString();
    const StoredSetting* setting = settings[position];
    return StoredSetting::widgetPrefix(setting->kind) + setting->name;
}

void SettingsController::storeWidgetValues(int position)
{
    if (!mainWindow || !g_settingsStore)
        return;
    for (int i = 0; i < settings.size(); ++i) {
        // A position of -1 stores every entry, any other position stores just that one, and a
        // position outside the list stores nothing.
        if (position != -1 && position != i)
            continue;
        const StoredSetting* setting = settings[i];
        const QString name = widgetName(i);
        switch (setting->kind) {
        case SettingKindCheckBox:
            g_settingsStore->setValue(setting->id, mainWindow->isWidgetChecked(name, false) ? kTicked : kUnticked);
            break;
        case SettingKindComboBox:
            // Combo index 0 is stored as 1, so a 0 in the store never comes from a combo.
            g_settingsStore->setValue(setting->id, mainWindow->getWidgetValue(name, SettingKindComboBox) + 1);
            break;
        case SettingKindSlider:
            g_settingsStore->setValue(setting->id, mainWindow->getWidgetValue(name, SettingKindSlider));
            break;
        // Line edit entries are not stored through this path.
        default:
            break;
        }
    }
}

void SettingsController::loadWidgetValues()
{
    // The caption is set before the first-run check, so it shows on a first run too. The position
    // is the id minus FIRST_SETTING_ID: 4 - 1 = 3 for WipeMFT.
    if (mainWindow && !isElevatedAdmin())
        mainWindow->setWidgetText(widgetName(int(SettingId::WipeMFT) - FIRST_SETTING_ID), SettingKindCheckBox,
                                  kMftCaption);
    if (firstRunCached || isFirstRun() || !mainWindow || !g_settingsStore)
        return;
    // In table order: the knob comes first, so a preset it applies is
    // overridden by the stored methods and switches that follow.
    for (int i = 0; i < settings.size(); ++i) {
        const StoredSetting* setting = settings[i];
        const QString name = widgetName(i);
        const int v = g_settingsStore->value(setting->id);
        switch (setting->kind) {
        case SettingKindCheckBox:
            if (v == kUnticked || v == kTicked)
                mainWindow->setWidgetChecked(name, false, v == kTicked);
            break;
        case SettingKindComboBox:
            // Stored 1..5 become combo indexes 0..4; for example, a stored 3 selects index 2.
            if (v >= 1 && v <= kMaxComboValue)
                mainWindow->setWidgetValue(name, SettingKindComboBox, v - 1);
            break;
        case SettingKindSlider:
            if (v >= 0 && v <= kMaxKnobValue)
                mainWindow->setWidgetValue(name, SettingKindSlider, v);
            break;
        default:
            break;
        }
    }
}
