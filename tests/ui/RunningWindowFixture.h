#pragma once

#include "MainWindowFixture.h"

#include "core/AbstractTask.h"
#include "core/Controller.h"
#include "core/IniFilePath.h"
#include "core/SettingsStore.h"
#include "core/TaskController.h"
#include "core/UserInterface.h"
#include "core/WipingThread.h"
#include "engine/CoreController.h"
#include "ui/TaskFactories.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QThread>

#include <atomic>

// A task that runs until it is stopped.
class LoopTask : public AbstractTask
{
public:
    explicit LoopTask(const QString& name) : m_name(name) {}

    QString name() const override { return m_name; }
    bool run(WipingThread* thread) override
    {
        running = true;
        while (thread && !thread->isStopRequested())
            QThread::msleep(2);
        return false;
    }
    void logEnd(WipingThread*) override { endsLogged++; }
    bool isScheduled() const override { return scheduled; }
    bool isRunning() const override { return running; }
    void setRunning(bool on) override { running = on; }
    bool isModified() const override { return modified; }
    void setModified(bool on) override { modified = on; }
    void setAutorunPending(bool) override {}
    QObject* schedulerObject() override { return &object; }
    int currentCategory() const override { return -1; }
    void setSliderMode(bool on) override { sliderMode = on; }
    // Read by the task controller when this task's page becomes current.
    QString scheduleText() const override
    {
        ++scheduleReads;
        return QString();
    }
    void showCategory(int category) override { shownCategories << category; }

    std::atomic<bool> running{false};
    int endsLogged = 0;
    bool scheduled = false;
    bool modified = false;
    bool sliderMode = true;
    mutable int scheduleReads = 0;
    QList<int> shownCategories;

private:
    QString m_name;
    QObject object;
};

// The fixture's window as the program's window.
class FixtureUserInterface : public UserInterface
{
public:
    MainWindowView* mainWindow(bool) override { return window; }
    SplashView* createSplash(const QString&) override { return nullptr; }
    void runTips(int, const QString&, const QString&) override {}
    MainWindow* window = nullptr;
};

// The window after an "-autorun" start-up: the two task pages in front of
// Tools, the controller and the tasks in place; the manual task's page shown.
class RunningWindowFixture : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        tasks[0] = std::make_unique<LoopTask>(QStringLiteral("Manual task"));
        tasks[1] = std::make_unique<LoopTask>(QStringLiteral("Scheduled task"));
        TaskController::setTaskFactory([this](int i, const QString&) { return tasks[i].get(); });
        ui.window = window.get();
        controller = Controller::createInstance(nullptr, &ui);
        ASSERT_TRUE(controller->start(true));
        window->toolBox->setCurrentIndex(0);
        window->show();
    }
    void TearDown() override
    {
        Controller::deleteInstance();
        TaskController::setTaskFactory(nullptr);
        delete g_settingsStore;
        g_settingsStore = nullptr;
        MainWindowFixture::TearDown();
    }
    bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!pred() && clock.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return pred();
    }

    FixtureUserInterface ui;
    std::unique_ptr<LoopTask> tasks[2];
    Controller* controller = nullptr;
};

// The window after an "-autorun" start-up with the program's own tasks and
// category panels, over the settings file a test writes before it starts.
class RealTasksWindowFixture : public MainWindowFixture
{
protected:
    // Writes `ini` (unless empty) as the settings file, then starts.
    void start(const QByteArray& ini = QByteArray())
    {
        if (!ini.isEmpty()) {
            ASSERT_TRUE(qortest::writeFile(iniFilePath(), ini));
        }
        installTaskFactories();
        // A fresh core, made by the start-up for this window: one made for
        // an earlier test's window would wipe for that one.
        CoreController::destroyForTest();
        ui.window = window.get();
        controller = Controller::createInstance(nullptr, &ui);
        ASSERT_TRUE(controller->start(true));
        window->show();
    }
    void TearDown() override
    {
        Controller::deleteInstance();
        CoreController::destroyForTest();
        TaskController::setTaskFactory(nullptr);
        TaskController::setPanelFactory(nullptr);
        delete g_settingsStore;
        g_settingsStore = nullptr;
        MainWindowFixture::TearDown();
    }

    FixtureUserInterface ui;
    Controller* controller = nullptr;
};

// The settings file of a manual task whose wipe list holds a file that is
// in `folder` ("report.odt", which it writes), one that is not ("gone
// since.txt") and the folder itself as an entry with a wipe and a keep mask.
inline QByteArray wipeListIni(const QString& folder)
{
    EXPECT_TRUE(qortest::writeFile(folder + QStringLiteral("/report.odt"), "report"));
    const QByteArray path = folder.toUtf8();
    return "[Tasks]\nTask0FilesCount=2\nTask0File0=" + path + "/report.odt\nTask0File1=" + path +
           "/gone since.txt\nTask0MasksCount=1\nTask0Folder0=" + path +
           "\nTask0Folder0WipeMask0=*.tmp\nTask0Folder0KeepMask0=keep.tmp\nTask0Folder0Flag1=1\n"
           "Task0Folder0Flag2=0\nTask0Folder0Flag3=1\nTask0Folder0WipeCount=1\nTask0Folder0KeepCount=1\n";
}
