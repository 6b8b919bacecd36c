#pragma once

// Stand-ins for the windows and tasks the controller drives, recording what
// is done to them in one ordered list.

#include "core/AbstractTask.h"
#include "core/MainWindowView.h"
#include "core/SplashView.h"
#include "core/UserInterface.h"
#include "core/TaskController.h"
#include "core/WipingThread.h"
#include "platform/SystemFacts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>

namespace qortest {

// Processes events until pred() holds or the time is up; returns pred().
inline bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!pred() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return pred();
}

class FakeMainWindow : public MainWindowView
{
public:
    // LogView
    void selectLogTab() override {}
    void appendLogLine(const QString& line) override { events << QStringLiteral("log:") + line; }
    bool isLoggingEnabled() const override { return true; }

    bool isWindowHidden() const override { return hidden; }
    void showWindow() override
    {
        hidden = false;
        events << QStringLiteral("window shown");
    }
    void hideWindow() override
    {
        hidden = true;
        events << QStringLiteral("window hidden");
    }
    void showTrayIcon() override { events << QStringLiteral("tray shown"); }
    bool isTrayMenuOpen() const override { return false; }

    void setToolBoxPage(int page) override
    {
        this->page = page;
        events << QStringLiteral("page %1").arg(page);
    }
    int toolBoxPage() const override { return page; }
    QObject* toolBoxObject() override { return nullptr; }
    void insertTaskPage(int index, const QString& title, QWidget*) override
    {
        events << QStringLiteral("task page %1 %2").arg(index).arg(title);
    }
    void enableToolBoxPages() override { events << QStringLiteral("pages enabled"); }

    void showProgressBar(bool show) override { events << QStringLiteral("bar shown %1").arg(show); }
    void initProgressBar(int minimum, int maximum, const QString& caption) override
    {
        events << QStringLiteral("bar init %1 %2 %3").arg(minimum).arg(maximum).arg(caption);
    }
    void setProgressBarValue(int value) override { events << QStringLiteral("bar value %1").arg(value); }
    void setWipeListButtonEnabled(int which, bool enabled) override
    {
        events << QStringLiteral("button %1 %2").arg(which).arg(enabled);
    }

    bool isWidgetChecked(const QString& name, bool radio) const override
    {
        return !radio && checked.value(name, false);
    }
    void setWidgetChecked(const QString& name, bool radio, bool on) override
    {
        if (!radio)
            checked[name] = on;
    }
    int getWidgetValue(const QString& name, SettingKind kind) const override
    {
        return kind == SettingKindComboBox || kind == SettingKindSlider ? values.value(name, 0) : 0;
    }
    void setWidgetValue(const QString& name, SettingKind kind, int value) override
    {
        if (kind == SettingKindComboBox || kind == SettingKindSlider)
            values[name] = value;
    }
    QString getWidgetText(const QString& name, SettingKind) const override { return texts.value(name); }
    void setWidgetText(const QString& name, SettingKind, const QString& text) override { texts[name] = text; }
    QByteArray saveWindowGeometry() const override { return geometry; }
    bool restoreWindowGeometry(const QByteArray& g) override
    {
        if (!g.startsWith("geo"))
            return false;
        geometry = g;
        return true;
    }
    void checkPasswordMatching() override { ++matchChecks; }

    QStringList events;
    bool hidden = true;
    int page = -1;
    QHash<QString, bool> checked;
    QHash<QString, int> values;
    QHash<QString, QString> texts;
    QByteArray geometry;
    int matchChecks = 0;
};

class FakeSplash : public SplashView
{
public:
    explicit FakeSplash(QStringList* log, std::function<int()> answer = nullptr) : log(log), answer(std::move(answer))
    {
    }
    ~FakeSplash() override { *log << QStringLiteral("splash deleted"); }
    void showStatus(const QString& text, int step) override
    {
        *log << QStringLiteral("status %1 %2").arg(step).arg(text);
    }
    int execModal() override
    {
        *log << QStringLiteral("splash modal");
        return answer ? answer() : 0;
    }
    void showModeless() override { *log << QStringLiteral("splash shown"); }
    void hideSplash() override { *log << QStringLiteral("splash hidden"); }

    QStringList* log;
    std::function<int()> answer;
};

class FakeUserInterface : public UserInterface
{
public:
    MainWindowView* mainWindow(bool create) override
    {
        if (create && !windowCreated) {
            windowCreated = true;
            window.events << QStringLiteral("window created");
        }
        return windowCreated ? &window : nullptr;
    }
    SplashView* createSplash(const QString& accessPassword) override
    {
        window.events << QStringLiteral("splash created [%1]").arg(accessPassword);
        return new FakeSplash(&window.events, modalAnswer);
    }
    bool runTips(const QString& title, const QString& text, bool* showAgain) override
    {
        window.events << QStringLiteral("tips");
        tipsTitle = title;
        tipsText = text;
        *showAgain = tipsShowAgain;
        return tipsAccepted;
    }

    FakeMainWindow window;
    bool windowCreated = false;
    QString tipsTitle;
    QString tipsText;
    bool tipsAccepted = false;
    bool tipsShowAgain = true;
    // What a modal splash does while it runs; its result is exec's.
    std::function<int()> modalAnswer;
};

// A task whose job the test supplies; it runs on the worker.
class FakeTask : public QObject, public AbstractTask
{
    Q_OBJECT

public:
    explicit FakeTask(const QString& name) : m_name(name) {}

    QString name() const override { return m_name; }
    bool run(WipingThread* thread) override
    {
        runs++;
        ranOnWorker = QThread::currentThread() != qApp->thread();
        inRun = true;
        const bool result = job ? job(thread) : true;
        inRun = false;
        finishedRuns++;
        return result;
    }
    void logEnd(WipingThread* thread) override
    {
        endsLogged++;
        lastLoggedThread = thread;
    }
    bool isScheduled() const override { return scheduled; }
    bool isRunning() const override { return running; }
    void setRunning(bool on) override { running = on; }
    bool isModified() const override { return modified; }
    void setModified(bool on) override { modified = on; }
    void setAutorunPending(bool pending) override { autorunPending = pending; }
    QObject* schedulerObject() override { return this; }
    int currentCategory() const override { return category; }
    void setSliderMode(bool on) override { sliderMode = on; }

    std::function<bool(WipingThread*)> job;
    std::atomic<int> runs{0};
    std::atomic<int> finishedRuns{0};
    std::atomic<bool> inRun{false};
    std::atomic<bool> ranOnWorker{false};
    int endsLogged = 0;
    WipingThread* lastLoggedThread = nullptr;
    bool scheduled = false;
    bool running = true;
    bool modified = false;
    bool autorunPending = false;
    bool sliderMode = true;
    int category = -1;
    int ticks = 0;

public slots:
    void slotScheduler() { ticks++; }

private:
    QString m_name;
};

// The two tasks as fakes, handed to the task controller while it lives.
class FakeTasks
{
public:
    FakeTasks()
        : manual(QStringLiteral("Manual task")), scheduled(QStringLiteral("Scheduled task"))
    {
        TaskController::setTaskFactory([this](int i, const QString&) -> AbstractTask* {
            return i == 0 ? &manual : &scheduled;
        });
    }
    ~FakeTasks() { TaskController::setTaskFactory(nullptr); }
    FakeTasks(const FakeTasks&) = delete;
    FakeTasks& operator=(const FakeTasks&) = delete;

    FakeTask manual;
    FakeTask scheduled;
};

// The program's single-shot timers, recorded through the layer's seam while
// it lives and fired when the test says, without waiting.
class SingleShots
{
public:
    struct Shot
    {
        int ms;
        QPointer<QObject> target;
        QByteArray member;  // as SLOT() writes it
    };

    SingleShots()
    {
        platform::setSingleShotHook([this](int ms, QObject* target, const char* member) {
            shots.append({ms, QPointer<QObject>(target), QByteArray(member)});
        });
    }
    ~SingleShots() { platform::setSingleShotHook(nullptr); }
    SingleShots(const SingleShots&) = delete;
    SingleShots& operator=(const SingleShots&) = delete;

    // Fires every recorded shot in order, and those they record.
    void fireAll()
    {
        while (!shots.isEmpty()) {
            const Shot shot = shots.takeFirst();
            if (shot.target)
                QMetaObject::invokeMethod(shot.target, shot.member.mid(1).chopped(2).constData());
        }
    }

    QList<Shot> shots;
};

}  // namespace qortest
