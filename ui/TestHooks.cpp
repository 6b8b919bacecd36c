#include "ui/TestHooks.h"

#include "categories/CategoryPanel.h"
#include "categories/Switcher.h"
#include "categories/Task.h"
#include "core/Controller.h"
#include "core/TaskController.h"
#include "core/WipingThread.h"
#include "engine/CoreController.h"
#include "engine/SystemItemCounts.h"
#include "platform/SessionEndEvents.h"
#include "ui/MainWindow.h"
#include "ui/TipsDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <cstdio>
#include <functional>

namespace {

// Set by the job below once it runs on its worker: a hook that waits for the
// run waits for this, not only for the controller's mark, which comes first.
std::atomic<bool> g_workerStarted{false};

// The manual task, with a job that runs until it is stopped, polling as the
// wipers do; the rest is the real task's.
class RunUntilStoppedTask : public Task
{
public:
    RunUntilStoppedTask(const QString& name, int taskNumber) : Task(name, taskNumber) {}

    bool run(WipingThread* thread) override
    {
        TestHooks::print(QStringLiteral("worker started"));
        g_workerStarted = true;
        while (thread && !thread->isStopRequested())
            QThread::msleep(10);
        TestHooks::print(QStringLiteral("worker stopped"));
        return false;
    }
    void logEnd(WipingThread* thread) override
    {
        Task::logEnd(thread);
        TestHooks::print(QStringLiteral("run aborted"));
    }
};

bool runAsked()
{
    return qgetenv("QOR_TEST_RUN") == "1";
}

// QOR_TEST_TIPS=hide ticks "Don't show again" in the tips and accepts them.
bool hideTipsAsked()
{
    return qgetenv("QOR_TEST_TIPS") == "hide";
}

// QOR_TEST_CLOSE=1 closes the main window once the start-up is done.
bool closeAsked()
{
    return qgetenv("QOR_TEST_CLOSE") == "1";
}

// QOR_TEST_QUIT=1 picks "&Quit" in the tray menu once the start-up is done.
bool quitAsked()
{
    return qgetenv("QOR_TEST_QUIT") == "1";
}

// QOR_TEST_SESSION_END=logoff|shutdown announces the session's end.
QByteArray sessionEndAsked()
{
    const QByteArray kind = qgetenv("QOR_TEST_SESSION_END");
    return kind == "logoff" || kind == "shutdown" ? kind : QByteArray();
}

// QOR_TEST_LOGGING=1 ticks "Enable Logging" once the start-up is done.
bool loggingAsked()
{
    return qgetenv("QOR_TEST_LOGGING") == "1";
}

// QOR_TEST_START=1 presses the Manual task's Start once the start-up is done
// and answers OK to the question.
bool startAsked()
{
    return qgetenv("QOR_TEST_START") == "1";
}

// A hook that waits for the end of the start-up, which the tips hold until
// they are answered.
bool waitsForStartup()
{
    return runAsked() || closeAsked() || quitAsked() || loggingAsked() || startAsked() || !sessionEndAsked().isEmpty();
}

// A hook that acts on the program, each by itself: QOR_TEST_EVENTS only
// reports.
bool actionAsked()
{
    return hideTipsAsked() || waitsForStartup();
}

// Set while the Start button's question is expected.
bool answerStartQuestion = false;

// Runs `action` once, at the first poll that finds `ready` true.
void whenReady(std::function<bool()> ready, std::function<void()> action)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, ready = std::move(ready), action = std::move(action)] {
        if (!ready())
            return;
        poll->stop();
        poll->deleteLater();
        action();
    });
    poll->start(50);
}

// Runs `action` once the window shows with no dialog over it, after the
// start-up (the splash's steps let timers run during the start-up; the
// start-up is done once the tips, when shown, are answered and stored).
void whenStartupDone(std::function<void()> action)
{
    whenReady(
        [] {
            const Controller* controller = Controller::instance();
            const MainWindow* window = MainWindow::instance(false);
            return controller && controller->isStartupDone() && window && window->isVisible() &&
                   !QApplication::activeModalWidget();
        },
        std::move(action));
}

// "panel start=<Start shown> stop=<Stop shown> locked=<a switch locked>" of
// the Manual task's panel.
QString manualPanelState(const CategoryPanel* panel)
{
    bool locked = false;
    for (int c = 0; c < 5; ++c) {
        const Switcher* s = panel->switcher(c);
        if (s && s->button() && !s->button()->isEnabled())
            locked = true;
    }
    const QPushButton* start = panel->startButton();
    const QPushButton* stop = panel->stopButton();
    return QStringLiteral("panel start=%1 stop=%2 locked=%3")
        .arg(start && !start->isHidden() ? 1 : 0)
        .arg(stop && !stop->isHidden() ? 1 : 0)
        .arg(locked ? 1 : 0);
}

// Presses the Manual task's Start as a user would; the question is answered
// by the event filter. Then reports the run's start and end and the panel.
void pressManualStart()
{
    auto* panel = dynamic_cast<CategoryPanel*>(TaskController::instance()->panel(0));
    QPushButton* start = panel ? panel->startButton() : nullptr;
    if (!start || !start->isVisible() || !start->isEnabled()) {
        TestHooks::print(QStringLiteral("start button missing"));
        return;
    }
    answerStartQuestion = true;
    TestHooks::print(QStringLiteral("pressing start"));
    start->click();  // returns once the question is answered and the run is asked for
    answerStartQuestion = false;
    Controller* controller = Controller::instance();
    if (!controller || !controller->isRunning()) {
        TestHooks::print(QStringLiteral("run not started"));
        return;
    }
    TestHooks::print(QStringLiteral("run started"));
    TestHooks::print(manualPanelState(panel));
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, panel] {
        Controller* controller = Controller::instance();
        if (controller && controller->isRunning())
            return;
        poll->stop();
        poll->deleteLater();
        TestHooks::print(QStringLiteral("run finished"));
        TestHooks::print(manualPanelState(panel));
    });
    poll->start(20);
}

}  // namespace

bool TestHooks::enabled()
{
    return qgetenv("QOR_TEST_EVENTS") == "1";
}

void TestHooks::print(const QString& event)
{
    if (!enabled())
        return;
    const QByteArray line = "qor: " + event.toUtf8() + "\n";
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

void TestHooks::install(QApplication* app)
{
    if (!enabled() && !actionAsked())
        return;
    auto* hooks = new TestHooks();
    hooks->setParent(app);  // goes with the application
    app->installEventFilter(hooks);
    if (runAsked()) {
        TaskController::setTaskFactory([](int index, const QString& name) -> AbstractTask* {
            return index == 0 ? new RunUntilStoppedTask(name, index) : new Task(name, index);
        });
    }
}

void TestHooks::afterStart(bool autorun)
{
    if (!enabled() && !actionAsked())
        return;
    const MainWindow* window = MainWindow::instance(false);
    print(QStringLiteral("ready autorun=%1 window=%2 page=%3")
              .arg(autorun ? 1 : 0)
              .arg(!window              ? QStringLiteral("none")
                   : window->isHidden() ? QStringLiteral("hidden")
                                        : QStringLiteral("shown"))
              .arg(window ? window->toolBox->currentIndex() : -1));
    // The System category's counts go on after the window shows; told once
    // every count asked for by then has come (a tips dialog may be open).
    if (enabled()) {
        whenReady(
            [] {
                const MainWindow* shown = MainWindow::instance(false);
                return shown && shown->isVisible() && !CoreController::instance()->systemCounts()->isBusy();
            },
            [] { print(QStringLiteral("system items counted")); });
    }
    if (loggingAsked() || startAsked() || closeAsked() || quitAsked()) {
        // In this order: a run's lines reach the file, a close comes last.
        whenStartupDone([] {
            MainWindow* window = MainWindow::instance(false);
            if (loggingAsked()) {
                if (!window->checkBox_EnableLogging->isChecked())
                    window->checkBox_EnableLogging->click();
                print(window->checkBox_EnableLogging->isChecked() ? QStringLiteral("logging on")
                                                                  : QStringLiteral("logging off"));
            }
            if (startAsked())
                pressManualStart();
            if (closeAsked()) {
                print(QStringLiteral("closing window"));
                window->close();
            }
            if (quitAsked()) {
                MainWindow* still = MainWindow::instance(false);
                QAction* quit = nullptr;
                for (QAction* entry : still && still->trayMenu ? still->trayMenu->actions() : QList<QAction*>()) {
                    if (entry->text() == QLatin1String("&Quit"))
                        quit = entry;
                }
                if (!quit) {
                    print(QStringLiteral("quit entry missing"));
                    return;
                }
                print(QStringLiteral("quitting from tray"));
                quit->trigger();
            }
        });
    }
    if (!sessionEndAsked().isEmpty()) {
        whenReady(
            [] {
                const Controller* controller = Controller::instance();
                return controller && controller->isStartupDone() && TaskController::instance()->tasksLoaded() &&
                       (!runAsked() || (controller->isRunning() && g_workerStarted));
            },
            [] {
                const bool logOff = sessionEndAsked() == "logoff";
                print(QStringLiteral("announcing session end"));
                platform::announceSessionEnd(logOff ? platform::SessionEndKind::LogOff
                                                    : platform::SessionEndKind::ShutDown);
            });
    }
    if (!runAsked())
        return;
    // Once the start-up has returned (it lets events through, and a run
    // started inside it would show a category before the discovery it
    // waits on has finished), start task 0; again until the run is on.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        Controller* controller = Controller::instance();
        MainWindow* window = MainWindow::instance(false);
        if (!controller || !controller->isStartupDone() || !window || !TaskController::instance()->tasksLoaded())
            return;
        window->setToolBoxPage(0);
        controller->startClean(true);
        if (controller->isRunning())
            poll->deleteLater();
    });
    poll->start(50);
}

bool TestHooks::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        // Reported once the first paint of the main window (or of a widget in
        // it) is over: what a start prints while painting has come by then.
        static bool painted = false;
        const auto* widget = qobject_cast<QWidget*>(watched);
        const MainWindow* window = MainWindow::instance(false);
        if (!painted && widget && window && widget->window() == window) {
            painted = true;
            QTimer::singleShot(0, qApp, [] { print(QStringLiteral("window painted")); });
        }
        return false;
    }
    if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
        return false;
    const bool shown = event->type() == QEvent::Show;
    const MainWindow* window = MainWindow::instance(false);
    if (watched == window && window) {
        print(shown ? QStringLiteral("window shown page=%1").arg(window->toolBox->currentIndex())
                    : QStringLiteral("window hidden"));
    } else if (shown && answerStartQuestion && qobject_cast<QMessageBox*>(watched)) {
        auto* box = qobject_cast<QMessageBox*>(watched);
        answerStartQuestion = false;
        print(QStringLiteral("question %1").arg(box->text()));
        QTimer::singleShot(0, box, [box] {
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
        });
    } else if (watched->inherits("SplashDialog") || watched->inherits("TipsDialog")) {
        print(QStringLiteral("%1 %2").arg(QLatin1String(watched->metaObject()->className()),
                                          shown ? QStringLiteral("shown") : QStringLiteral("hidden")));
        auto* tips = shown ? qobject_cast<TipsDialog*>(watched) : nullptr;
        if (tips && hideTipsAsked()) {
            tips->checkBox->setChecked(true);
            QTimer::singleShot(0, tips, &QDialog::accept);
        } else if (tips && waitsForStartup()) {
            // Closed unanswered, as with Esc: nothing is stored, and the
            // hook waiting behind them goes on.
            QTimer::singleShot(0, tips, &QDialog::reject);
        }
    }
    return false;
}
