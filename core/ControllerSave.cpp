// The controller's saves of the settings file: at the ways out, after a run,
// and on the operating system's quit request.

#include "core/Controller.h"

#include "core/ProgressController.h"
#include "core/SettingsController.h"
#include "core/SettingsStore.h"
#include "core/UserInterface.h"

#include <QCoreApplication>

namespace {

const char* const kNotSavedTitle = QT_TRANSLATE_NOOP("Controller", "Settings not saved");
const char* const kNotSavedText =
    QT_TRANSLATE_NOOP("Controller",
                      "Your settings were not saved: %1.\n\nThe file was left as it is. Correct it or move it away, "
                      "and your settings will be saved the next time.");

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
    if (g_settingsStore->save(&reason))
        return true;
    const QString line = QStringLiteral("Settings not saved: %1").arg(reason);
    qWarning("%s", qUtf8Printable(line));
    ProgressController::instance()->writeToLogSimple(line, 0);
    Controller* controller = instance();
    if (notice == SaveNotice::Tell && !g_failureTold && controller && controller->m_ui) {
        g_failureTold = true;
        controller->m_ui->showWarning(tr(kNotSavedTitle), tr(kNotSavedText).arg(reason));
    }
    return false;
}

bool Controller::saveForQuitRequest()
{
    endWorker(SaveNotice::LogOnly);
    // Before the start-up has returned the options have not all reached the
    // widgets a save reads; nothing the person could have changed is lost.
    return m_startupDone && saveSettings(SaveNotice::LogOnly);
}
