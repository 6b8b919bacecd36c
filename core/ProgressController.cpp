#include "core/ProgressController.h"

#include "core/AbstractTask.h"
#include "core/Controller.h"
#include "core/DescriptionTexts.h"
#include "core/LogView.h"
#include "core/MainWindowView.h"
#include "core/SettingKind.h"
#include "core/SystemUtils.h"
#include "core/TaskController.h"
#include "core/UserInterface.h"
#include "platform/KnownFolders.h"
#include "platform/PrivateFiles.h"

#include <QDateTime>
#include <QLocale>

namespace {

ProgressController* g_progressController = nullptr;
UserInterface* g_userInterface = nullptr;

// The tip flag of the mode tips; cleared, no mode tip shows again.
constexpr int kModeTipsFlag = 2;

// Kinds of showDescription: 0 a category's overview, else CategoryIndex + 1.
constexpr int kKindOverview = 0;
constexpr int kKindFreeSpace = 1;
constexpr int kKindInternet = 2;
constexpr int kKindSystem = 3;
constexpr int kKindApplications = 4;
constexpr int kFreeSpaceCategory = 0;
constexpr int kInternetCategory = 1;
constexpr int kApplicationsCategory = 3;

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
    windowView = dynamic_cast<MainWindowView*>(view);
}

void ProgressController::setUserInterface(UserInterface* ui)
{
    g_userInterface = ui;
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

void ProgressController::showDescription(int kind, int index, bool hasChildren, const QString& name)
{
    if (!windowView)
        return;
    QString text;
    switch (kind) {
        case kKindOverview:
            text = index == kFreeSpaceCategory ? freeSpaceText() : DescriptionTexts::categoryOverview(index);
            break;
        case kKindFreeSpace:
            text = freeSpaceText();
            break;
        case kKindInternet:
            text = hasChildren ? DescriptionTexts::categoryOverview(kInternetCategory)
                               : DescriptionTexts::browserTrace(index, name);
            break;
        case kKindSystem:
            text = DescriptionTexts::systemItem(index, isElevatedAdmin());
            break;
        case kKindApplications:
            text = DescriptionTexts::categoryOverview(kApplicationsCategory);
            break;
        default:
            text = DescriptionTexts::anotherWipingContext();
            break;
    }
    windowView->selectInfoTab();
    windowView->setInfoTextAutoFormat(text);
}

QString ProgressController::freeSpaceText() const
{
    return DescriptionTexts::freeSpace(
        windowView->getWidgetText(QStringLiteral("comboBox_WipingSpaceAlgorithm"), SettingKindComboBox),
        windowView->getWidgetText(QStringLiteral("comboBox_WipingFilesAlgorithm"), SettingKindComboBox));
}

void ProgressController::showModeTip(const QString& text)
{
    if (g_userInterface)
        g_userInterface->runTips(kModeTipsFlag, DescriptionTexts::tipsTitle(), text);
}

void ProgressController::switchSliderManual()
{
    if (!windowView || !windowView->isSliderModeButtonChecked())
        return;
    // Ticking by code sends no clicked(): slotShowInfo stays out of it.
    windowView->setSliderModeButtons(false);
    showModeTip(DescriptionTexts::switchToManualTip());
}

void ProgressController::slotShowInfo()
{
    const QString button = sender() ? sender()->objectName() : QString();
    TaskController* tasks = TaskController::instance();
    AbstractTask* task = tasks->currentTask();
    QString text;
    if (button == QLatin1String("radioButton_ManualSettings")) {
        // A checked radio button still sends clicked(): only the way out of
        // slider mode brings the kept ticks back, or a second click would put
        // them in place of the ones set since.
        if (task && task->sliderMode()) {
            task->restoreManualTicks();
            tasks->restoreSwitchStates();
        }
        if (task)
            task->setSliderMode(false);
        text = DescriptionTexts::manualModeText();
        showModeTip(DescriptionTexts::manualModeTip());
    } else if (button == QLatin1String("radioButton_SliderSettings")) {
        // In slider mode the ticks are a preset's: keeping them aside again
        // (the button clicked twice) would put them in place of the user's own.
        const bool wasSliderMode = task && task->sliderMode();
        if (task)
            task->setSliderMode(true);
        text = DescriptionTexts::sliderModeText();
        if (task && !wasSliderMode) {
            task->saveManualTicks();
            tasks->saveSwitchStates();
        }
        showModeTip(DescriptionTexts::sliderModeTip());
        if (Controller* controller = Controller::instance())
            controller->slotSliderMoved();
    }
    if (windowView)
        windowView->setInfoTextAutoFormat(text);
}
