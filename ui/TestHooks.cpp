#include "ui/TestHooks.h"

#include "core/AbstractTask.h"
#include "core/Controller.h"
#include "core/TaskController.h"
#include "core/WipingThread.h"
#include "ui/MainWindow.h"
#include "ui/TipsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

// Runs until it is stopped, polling as the wipers do.
class RunUntilStoppedTask : public QObject, public AbstractTask
{
public:
    explicit RunUntilStoppedTask(const QString& name) : m_name(name) {}

    QString name() const override { return m_name; }
    bool run(WipingThread* thread) override
    {
        TestHooks::print(QStringLiteral("worker started"));
        while (thread && !thread->isStopRequested())
            QThread::msleep(10);
        TestHooks::print(QStringLiteral("worker stopped"));
        return false;
    }
    void logEnd(WipingThread*) override { TestHooks::print(QStringLiteral("run aborted")); }
    bool isScheduled() const override { return false; }
    bool isRunning() const override { return m_running; }
    void setRunning(bool running) override { m_running = running; }
    bool isModified() const override { return false; }
    void setModified(bool) override {}
    void setAutorunPending(bool) override {}
    QObject* schedulerObject() override { return this; }
    int currentCategory() const override { return -1; }
    void setSliderMode(bool) override {}

private:
    QString m_name;
    bool m_running = false;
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

// Set a while after the tips closed: by then the start-up has taken their
// answer (it does so without running events once the dialog's loop ends).
bool tipsAnswered = false;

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
    if (!enabled())
        return;
    auto* hooks = new TestHooks();
    hooks->setParent(app);  // goes with the application
    app->installEventFilter(hooks);
    if (runAsked()) {
        TaskController::setTaskFactory([](int index, const QString& name) -> AbstractTask* {
            return index == 0 ? new RunUntilStoppedTask(name) : nullptr;
        });
    }
}

void TestHooks::afterStart(bool autorun)
{
    if (!enabled())
        return;
    const MainWindow* window = MainWindow::instance(false);
    print(QStringLiteral("ready autorun=%1 window=%2 page=%3")
              .arg(autorun ? 1 : 0)
              .arg(!window              ? QStringLiteral("none")
                   : window->isHidden() ? QStringLiteral("hidden")
                                        : QStringLiteral("shown"))
              .arg(window ? window->toolBox->currentIndex() : -1));
    if (closeAsked()) {
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [poll] {
            Controller* controller = Controller::instance();
            MainWindow* window = MainWindow::instance(false);
            // The splash's steps let timers run during the start-up: wait
            // for the window on show and no dialog over it.
            if (!controller || !controller->isStarted() || !window || !window->isVisible()
                || QApplication::activeModalWidget() || (hideTipsAsked() && !tipsAnswered))
                return;
            poll->deleteLater();
            print(QStringLiteral("closing window"));
            window->close();
        });
        poll->start(50);
    }
    if (!runAsked())
        return;
    // Once the tasks exist, start task 0; again until the run is on.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        Controller* controller = Controller::instance();
        MainWindow* window = MainWindow::instance(false);
        if (!controller || !window || !TaskController::instance()->tasksLoaded())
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
    if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
        return false;
    const bool shown = event->type() == QEvent::Show;
    const MainWindow* window = MainWindow::instance(false);
    if (watched == window && window) {
        print(shown ? QStringLiteral("window shown page=%1").arg(window->toolBox->currentIndex())
                    : QStringLiteral("window hidden"));
    } else if (watched->inherits("SplashDialog") || watched->inherits("TipsDialog")) {
        print(QStringLiteral("%1 %2").arg(QLatin1String(watched->metaObject()->className()),
                                          shown ? QStringLiteral("shown") : QStringLiteral("hidden")));
        if (!shown && hideTipsAsked() && qobject_cast<TipsDialog*>(watched))
            QTimer::singleShot(100, [] { tipsAnswered = true; });
        if (shown && hideTipsAsked()) {
            if (auto* tips = qobject_cast<TipsDialog*>(watched)) {
                tips->checkBox->setChecked(true);
                QTimer::singleShot(0, tips, &QDialog::accept);
            }
        }
    }
    return false;
}
