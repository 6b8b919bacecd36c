// The controller's saves of the settings file: at the ways out, after a run,
// on the operating system's quit request, and for the schedule dialog's
// selections.

#include "core/Controller.h"

#include "core/ProgressController.h"
#include "core/SettingsController.h"
#include "core/SettingsStore.h"
#include "core/UserInterface.h"

#include <QCoreApplication>

namespace {

const char* const kNotSavedTitle = QT_TRANSLATE_NOOP("Controller", "Settings not saved");
const char* const kNotSavedText = QT_TRANSLATE_NOOP("Controller", "Your settings were not saved: %1.\n\n%2");

// What the person can do about it, by the cause: a full disk is not a file
// to correct.
const char* advice(SettingsFault fault)
{
    switch (fault) {
        case SettingsFault::Refused:
            return QT_TRANSLATE_NOOP("Controller",
                                     "The file was left as it is. Correct it or move it away, and your settings "
                                     "will be saved the next time.");
        case SettingsFault::ReadOnly:
            return QT_TRANSLATE_NOOP("Controller",
                                     "The file is read-only and was left as it is. Make it writable if your "
                                     "settings are to be saved.");
        case SettingsFault::DiskFull:
            return QT_TRANSLATE_NOOP("Controller",
                                     "The file was left as it is. Free some space on that disk, and your "
                                     "settings will be saved the next time.");
        case SettingsFault::FolderNotWritable:
            return QT_TRANSLATE_NOOP("Controller",
                                     "The file was left as it is. Make that folder writable for you, and your "
                                     "settings will be saved the next time.");
        case SettingsFault::Busy:
            return QT_TRANSLATE_NOOP("Controller",
                                     "The file was left as it is. Close the other program, and your settings "
                                     "will be saved the next time.");
        case SettingsFault::None:
        case SettingsFault::NoFolder:
        case SettingsFault::WriteFailed:
            break;
    }
    return QT_TRANSLATE_NOOP("Controller", "The file was left as it is.");
}

// The message box comes once per process; the log has every failure.
bool g_failureTold = false;

}  // namespace

bool Controller::saveSettings(SaveNotice notice)
{
    SettingsController::instance()->saveOptions();
    return writeSettingsStore(notice);
}

bool Controller::writeSettingsStore(SaveNotice notice)
{
    if (!g_settingsStore)
        return false;
    QString reason;
    SettingsFault fault = SettingsFault::None;
    if (g_settingsStore->save(&reason, &fault))
        return true;
    tellSaveFailure(reason, fault, notice);
    return false;
}

bool Controller::writeTasksEdits(SaveNotice notice)
{
    QString reason;
    SettingsFault fault = SettingsFault::None;
    if (SettingsStore::saveTasksEdits(&reason, &fault))
        return true;
    tellSaveFailure(reason, fault, notice);
    return false;
}

void Controller::tellSaveFailure(const QString& reason, SettingsFault fault, SaveNotice notice)
{
    const QString line = QStringLiteral("Settings not saved: %1").arg(reason);
    qWarning("%s", qUtf8Printable(line));
    ProgressController::instance()->writeToLogSimple(line, 0);
    Controller* controller = instance();
    if (notice == SaveNotice::Tell && !g_failureTold && controller && controller->m_ui) {
        g_failureTold = true;
        controller->m_ui->showWarning(tr(kNotSavedTitle), tr(kNotSavedText).arg(reason, tr(advice(fault))));
    }
}

bool Controller::saveForQuitRequest()
{
    endWorker(SaveNotice::LogOnly);
    // Before the start-up has returned the options have not all reached the
    // widgets a save reads; nothing the person could have changed is lost.
    return m_startupDone && saveSettings(SaveNotice::LogOnly);
}
