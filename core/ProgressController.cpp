#include "core/ProgressController.h"

#include "core/LogView.h"
#include "platform/KnownFolders.h"
#include "platform/PrivateFiles.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

namespace {

ProgressController* g_progressController = nullptr;

constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// "<roaming app data>/QOR/Fendrel.log", with QOR created when missing; empty
// when the app-data folder is unknown.
QString buildLogFilePath()
{
    const QString appData = platform::knownFolderPath(platform::KnownFolder::RoamingAppData);
    if (appData.isEmpty())
        return QString();
    const QString folder = appData + QStringLiteral("/QOR");
    // A folder that cannot be made shows up as a file that cannot be opened.
    platform::makePrivateFolder(folder);
    return folder + QStringLiteral("/Fendrel.log");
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

ProgressController::~ProgressController()
{
    delete logFile;
}

void ProgressController::openLogFileObject()
{
    const QString path = buildLogFilePath();
    if (path.isEmpty())
        return;
    logFile = new QFile(path);
    logUsable = true;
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
    return logFile ? logFile->fileName() : QString();
}

bool ProgressController::fileLoggingOn() const
{
    return logUsable && logFile && mainWindow && mainWindow->isLoggingEnabled();
}

void ProgressController::appendToFile(const QByteArray& bytes)
{
    // Permissions apply only when the open creates the file.
    if (!logFile->open(QIODevice::WriteOnly | QIODevice::Append, kOwnerOnlyFile))
        return;
    logFile->write(bytes);
    logFile->close();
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
    delete logFile;
    logFile = nullptr;
    logUsable = false;
    openLogFileObject();
    if (logFile)
        QFile::remove(logFile->fileName());
}

void ProgressController::showDescription(int, int, bool, const QString&) {}
