#pragma once

#include "MainWindowFixture.h"

#include "core/AbstractTask.h"
#include "core/Controller.h"
#include "core/SettingsStore.h"
#include "core/TaskController.h"
#include "core/UserInterface.h"
#include "core/WipingThread.h"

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
