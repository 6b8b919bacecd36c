#include "core/ProgressController.h"

#include "core/LogView.h"
#include "platform/KnownFolders.h"
#include "platform/PrivateFiles.h"

#include <QDateTime>
#include <QLocale>

namespace {

ProgressController* g_progressController = nullptr;

const QString kLogFileName = QStringLiteral("Fendrel.log");

// "<roaming app data>/QOR", created when missing; empty when the app-data
// folder is unknown.
QString buildLogFolder()
{
    const QString appData = platform::knownFolderPath(platform::KnownFolder::RoamingAppData);
    if (appData.isEmpty())
        return QString();
    const QString folder = appData + QStringLiteral("/QOR");
    // A folder that cannot be made, or a link in its place, shows up as a
    // file that cannot be opened: every line is written through the folder
    // itself, never through a link there.
    platform::makePrivateFolderNoLink(folder);
    return folder;
}

}  // namespace

ProgressController* ProgressController::instance()
{
    if (!g_progressController)
        g_progressController = new ProgressController();
    return g_progressController;
}

void ProgressController::deleteInstance()
{
    delete g_progressController;
    g_progressController = nullptr;
}

ProgressController::ProgressController()
    : QObject(nullptr)
{
    openLogFileObject();
}

ProgressController::~ProgressController() = default;

void ProgressController::openLogFileObject()
{
    logFolder = buildLogFolder();
    logUsable = !logFolder.isEmpty();
}

void ProgressController::attachMainWindow(LogView* view)
{
    mainWindow = view;
}

void ProgressController::showLogTab()
{
    if (mainWindow)
        mainWindow->selectLogTab();
}

QString ProgressController::logFilePath() const
{
    return logFolder.isEmpty() ? QString() : logFolder + QLatin1Char('/') + kLogFileName;
}

bool ProgressController::fileLoggingOn() const
{
    return logUsable && mainWindow && mainWindow->isLoggingEnabled();
}

void ProgressController::appendToFile(const QByteArray& bytes)
{
    // The file is made owner-only, also when it existed with wider rights,
    // and neither it nor the QOR folder may be a link.
    platform::appendToPrivateFile(logFolder, kLogFileName, bytes);
}

void ProgressController::writeLine(const QString& text, int level)
{
    showLogTab();
    const QString line = QString(level > 0 ? 2 * level : 0, QLatin1Char(' ')) + text;
    if (mainWindow)
        mainWindow->appendLogLine(line);
    if (fileLoggingOn())
        appendToFile(line.toUtf8() + '\n');
}

void ProgressController::writeToLog(const QString& subject, const QString& detail, int level)
{
    writeLine(QStringLiteral("%1: %2").arg(subject, detail), level);
}

void ProgressController::writeToLogSimple(const QString& text, int level)
{
    writeLine(text, level);
}

void ProgressController::writeToLogNL()
{
    if (mainWindow)
        mainWindow->appendLogLine(QString());
    if (fileLoggingOn())
        appendToFile(QByteArray("\n"));
}

void ProgressController::writeSessionHeader()
{
    if (!fileLoggingOn())
        return;
    const QString when = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    const QString header = QStringLiteral("\n") + QString(43, QLatin1Char('-')) + QStringLiteral("\nStarted at ")
                           + when + QStringLiteral("\n");
    appendToFile(header.toUtf8());
}

void ProgressController::slotClearLogFile()
{
    openLogFileObject();
    if (logUsable)
        platform::removePrivateFile(logFolder, kLogFileName);
}

void ProgressController::showDescription(int, int, bool, const QString&) {}

void ProgressController::switchSliderManual() {}
