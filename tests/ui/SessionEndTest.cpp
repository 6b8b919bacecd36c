// The end of the session over the program's real tasks and window: what is
// saved, whether the scheduled task runs and under which block, the requests
// that end the session, and the way out.

#include "MainWindowFixture.h"
#include "RunningWindowFixture.h"
#include "core/ControllerFakes.h"

#include "categories/Categories.h"
#include "categories/Task.h"
#include "core/IniFilePath.h"
#include "core/SettingsStore.h"
#include "core/Util.h"
#include "engine/CoreController.h"
#include "engine/FileShredder.h"
#include "platform/SessionEndBlock.h"
#include "platform/SessionEndEvents.h"
#include "platform/SessionEndFake.h"
#include "platform/SystemFacts.h"
#include "ui/SessionEndHandler.h"
#include "ui/TaskFactories.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDropEvent>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <functional>
#include <optional>

namespace {

using platform::SessionEndKind;

const QString kReason = QStringLiteral(
    "Norquill: A wipe and clean task scheduled at a system shutdown or an user logoff is currently running");
const QDateTime kRunStart(QDate(2026, 12, 14), QTime(10, 30, 15));
// What the loop ends with when nothing quit the program.
constexpr int kNoQuit = 7;

// The real task, with what its run saw around it.
class ProbeTask : public Task
{
public:
    using Task::Task;

    bool run(WipingThread* thread) override
    {
        if (thread && untilStopped) {
            workerStarted = true;
            while (!thread->isStopRequested())
                QThread::msleep(2);
            workerStopped = true;
            return false;
        }
        ++runs;
        lockHeld = platform::isShutdownLockHeld();
        iniAtRun = qortest::readFile(iniFilePathToRead());
        const Controller* controller = Controller::instance();
        busyAtRun = controller && controller->isBusy();
        return Task::run(thread);
    }

    // A worker's run lasts until it is asked to stop.
    bool untilStopped = false;
    std::atomic<bool> workerStarted{false};
    std::atomic<bool> workerStopped{false};
    int runs = 0;  // on the GUI thread
    bool lockHeld = false;
    bool busyAtRun = false;
    QByteArray iniAtRun;
};

// Stands in for the Cindral shredder: calls `during` for each file it is
// given, and wipes nothing.
class CallingShredder : public FileShredder
{
public:
    CallingShredder() : FileShredder(nullptr) {}
    bool wipePath(WipingThread*, const QString&) override
    {
        if (during)
            during();
        return true;
    }
    std::function<void()> during;
};

// The program after an "-autorun" start (window hidden, scheduled task's page)
// with the real tasks and panels, the session's back end a fake, the timers
// recorded and the clock fixed.
class SessionEnd : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        CoreController::destroyForTest();
        fake.emplace();
        // After the environment, which clears the layer's overrides.
        timers.emplace();
        platform::setClock([] { return kRunStart; });
    }
    void TearDown() override
    {
        handler.reset();
        Controller::deleteInstance();
        // A quit deleted the controllers; what a test looked up since goes too.
        TaskController::deleteInstance();
        TaskController::setTaskFactory(nullptr);
        TaskController::setPanelFactory(nullptr);
        delete g_settingsStore;
        g_settingsStore = nullptr;
        CoreController::destroyForTest();
        // The lock plan outlives a program; the next test starts without it.
        platform::setShutdownLockPlanned(false, QString());
        fake.reset();
        timers.reset();
        platform::setClock(nullptr);
        MainWindowFixture::TearDown();
    }

    // Starts the program; the scheduled task gets the schedule and nothing
    // ticked, so its run is short. The settings file is written as it stands.
    void start(bool scheduled, int startType, int eventType)
    {
        installTaskFactories();
        TaskController::setTaskFactory(
            [](int i, const QString& name) -> AbstractTask* { return new ProbeTask(name, i); });
        ui.window = window.get();
        controller = Controller::createInstance(nullptr, &ui);
        ASSERT_TRUE(controller->start(true));
        ASSERT_NE(task(), nullptr);
        task()->setScheduled(scheduled);
        task()->setStartType(startType);
        task()->setEventType(eventType);
        task()->categories()->clearAllTicks();
        handler = std::make_unique<SessionEndHandler>();
        timers->shots.clear();
        ASSERT_TRUE(g_settingsStore->save());
        before = iniNow();
        // An option changed since: the first save carries it.
        window->checkBox_WipeCluster->setChecked(!window->checkBox_WipeCluster->isChecked());
    }

    ProbeTask* task() { return dynamic_cast<ProbeTask*>(TaskController::instance()->task(1)); }
    static QByteArray iniNow() { return qortest::readFile(iniFilePathToRead()); }
    static QString savedTaskText(TaskField field)
    {
        SettingsStore saved;
        saved.load();
        return saved.taskText(QStringLiteral("Task1"), field);
    }
    QStringList calls() { return fake->record().calls; }
    QString log() const { return window->textEdit_Log->toPlainText(); }

    // Runs `action` inside the application's event loop and lets what it
    // queued run: 0 when the program quit, kNoQuit when it did not.
    static int runInLoop(const std::function<void()>& action)
    {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        guard.start(20000);
        QTimer::singleShot(0, qApp, [&action] {
            const bool hadController = Controller::instance() != nullptr;
            action();
            for (int i = 0; i < 10 && Controller::instance(); ++i)
                QCoreApplication::processEvents();
            // The quit deletes the controller and has ended the loop with 0.
            if (!hadController || Controller::instance())
                QCoreApplication::exit(kNoQuit);
        });
        return QApplication::exec();
    }
    static void announce(SessionEndKind kind) { platform::announceSessionEnd(kind); }

    // The recorded 200 ms shot to the task controller, fired; false when
    // there was no such shot.
    bool fireRunShot(const QByteArray& slot)
    {
        for (const qortest::SingleShots::Shot& shot : timers->shots) {
            if (shot.ms == 200 && shot.target == TaskController::instance() && shot.member == slot) {
                QMetaObject::invokeMethod(shot.target, slot.mid(1).chopped(2).constData());
                return true;
            }
        }
        return false;
    }

    // What a run that went through leaves: the log's start and end lines, the
    // settings saved first and again after it, the flags cleared.
    void expectRanAndSaved(ProbeTask* ran)
    {
        EXPECT_EQ(ran->runs, 1);
        EXPECT_TRUE(ran->busyAtRun);
        EXPECT_NE(ran->iniAtRun, before) << "the settings were not saved before the run";
        EXPECT_FALSE(ran->TaskScheduler::isRunning());
        const QString started = QStringLiteral("Task \"Scheduled task\" started");
        const QString finished = QStringLiteral("Task \"Scheduled task\" finished successfully");
        EXPECT_TRUE(log().contains(started)) << qPrintable(log());
        EXPECT_TRUE(log().contains(finished)) << qPrintable(log());
        EXPECT_LT(log().indexOf(started), log().indexOf(finished));
        // The run's start is its last run, in the file too (D43).
        EXPECT_EQ(savedTaskText(TaskField::LastClean), QLocale::system().toString(kRunStart, QLocale::LongFormat));
        EXPECT_EQ(savedTaskText(TaskField::LastCleanDate), kRunStart.date().toString(Qt::TextDate));
    }

    std::optional<platform::ScopedFakeSessionBackEnd> fake;
    FixtureUserInterface ui;
    std::optional<qortest::SingleShots> timers;
    Controller* controller = nullptr;
    std::unique_ptr<SessionEndHandler> handler;
    QByteArray before;
};

struct Row
{
    const char* name;
    bool scheduled;
    int startType;
    int eventType;
    bool alreadyRunning;
    SessionEndKind kind;
    bool runs;
};

class SessionEndOn7 : public SessionEnd, public ::testing::WithParamInterface<Row>
{
};

}  // namespace

// On 7 a matching ending runs the scheduled task at once under the block,
// with the exact reason, and quits; any other only saves.
TEST_P(SessionEndOn7, RunsOnlyTheMatchingScheduleAndAlwaysSaves)
{
    const Row row = GetParam();
    env->setVar("QOR_WINVER", QStringLiteral("7"));
    start(row.scheduled, row.startType, row.eventType);
    ProbeTask* scheduled = task();
    scheduled->setRunning(row.alreadyRunning);

    const int code = runInLoop([&] { announce(row.kind); });

    EXPECT_TRUE(handler->isHandled());
    EXPECT_TRUE(window->isHidden());
    if (!row.runs) {
        EXPECT_EQ(code, kNoQuit);
        EXPECT_EQ(scheduled->runs, 0);
        EXPECT_TRUE(calls().isEmpty()) << qPrintable(calls().join('|'));
        EXPECT_NE(iniNow(), before);
        EXPECT_EQ(Controller::instance(), controller);
        EXPECT_FALSE(controller->isBusy());
        EXPECT_EQ(scheduled->TaskScheduler::isRunning(), row.alreadyRunning);
        return;
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Controller::instance(), nullptr);
    EXPECT_TRUE(scheduled->lockHeld);
    EXPECT_EQ(calls(), QStringList({QStringLiteral("lock ") + kReason, QStringLiteral("unlock")}));
    EXPECT_EQ(window->toolBox->currentIndex(), 1);
    expectRanAndSaved(scheduled);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SessionEndOn7,
    ::testing::Values(Row{"LogoffTaskAtLogoff", true, 1, 2, false, SessionEndKind::LogOff, true},
                      Row{"LogoffTaskAtShutdown", true, 1, 2, false, SessionEndKind::ShutDown, false},
                      Row{"ShutdownTaskAtShutdown", true, 1, 3, false, SessionEndKind::ShutDown, true},
                      Row{"ShutdownTaskAtLogoff", true, 1, 3, false, SessionEndKind::LogOff, false},
                      Row{"DateTaskAtLogoff", true, 0, 2, false, SessionEndKind::LogOff, false},
                      Row{"PeriodicTaskAtShutdown", true, 3, 3, false, SessionEndKind::ShutDown, false},
                      Row{"RunningTaskAtLogoff", true, 1, 2, true, SessionEndKind::LogOff, false},
                      Row{"UnscheduledTaskAtShutdown", false, 1, 3, false, SessionEndKind::ShutDown, false}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// A cancelled ending announced again is ignored, also when the first ran
// nothing; an ending after a run finds the program gone and does nothing.
TEST_F(SessionEnd, SecondAnnouncementIsIgnored)
{
    start(true, 1, 3);
    ProbeTask* scheduled = task();
    EXPECT_EQ(runInLoop([] { announce(SessionEndKind::LogOff); }), kNoQuit);
    const QByteArray afterFirst = iniNow();
    window->checkBox_WipeCluster->setChecked(!window->checkBox_WipeCluster->isChecked());
    EXPECT_EQ(runInLoop([] { announce(SessionEndKind::ShutDown); }), kNoQuit);
    EXPECT_EQ(scheduled->runs, 0);
    EXPECT_EQ(iniNow(), afterFirst);  // not even saved
    EXPECT_TRUE(calls().isEmpty());

    handler = std::make_unique<SessionEndHandler>();  // a fresh process's
    EXPECT_EQ(runInLoop([] { announce(SessionEndKind::ShutDown); }), 0);
    EXPECT_EQ(scheduled->runs, 1);
    EXPECT_EQ(runInLoop([] { announce(SessionEndKind::ShutDown); }), kNoQuit);
    EXPECT_EQ(scheduled->runs, 1);
}

// Without a lock the run still happens (D27).
TEST_F(SessionEnd, RefusedBlockStillRuns)
{
    fake->record().refuseLock = true;
    start(true, 1, 3);
    ProbeTask* scheduled = task();
    EXPECT_EQ(runInLoop([] { announce(SessionEndKind::ShutDown); }), 0);
    EXPECT_FALSE(scheduled->lockHeld);
    EXPECT_EQ(calls(), QStringList{QStringLiteral("lock ") + kReason});
    expectRanAndSaved(scheduled);
}

// While the scheduled task is set to run at shut-down the lock is held from
// the moment the schedule is set or loaded, and the run keeps it; any other
// schedule lets it go.
TEST_F(SessionEnd, ShutdownScheduleHoldsTheLockAhead)
{
    start(false, 0, 0);
    ProbeTask* scheduled = task();
    const auto apply = [scheduled](bool on, int startType, int eventType) {
        scheduled->setSchedule(on, false, QTime(), QDate(), startType, eventType, 0, 0, QTime(), QTime(), false,
                               QTime(), false, 0, 1, QTime(), false);
    };
    EXPECT_FALSE(platform::isShutdownLockHeld());
    apply(true, 1, 3);
    EXPECT_TRUE(platform::isShutdownLockHeld());
    EXPECT_EQ(calls(), QStringList{QStringLiteral("lock ") + kReason});
    apply(true, 1, 2);
    EXPECT_FALSE(platform::isShutdownLockHeld());
    apply(true, 1, 3);
    apply(false, 1, 3);
    EXPECT_FALSE(platform::isShutdownLockHeld());
    apply(true, 1, 3);

    // Loaded at the next start: held again.
    scheduled->save(1);
    platform::setShutdownLockPlanned(false, QString());
    EXPECT_FALSE(platform::isShutdownLockHeld());
    scheduled->loadSchedule(1);
    EXPECT_TRUE(platform::isShutdownLockHeld());
    fake->record().calls.clear();

    EXPECT_EQ(runInLoop([] { announce(SessionEndKind::ShutDown); }), 0);
    EXPECT_TRUE(scheduled->lockHeld);
    // The lock taken ahead is the one the run keeps: no other is asked for.
    EXPECT_TRUE(calls().isEmpty()) << qPrintable(calls().join('|'));
    expectRanAndSaved(scheduled);
}

// On the other systems the window shows, the run follows the 200 ms shot,
// then the program asks for the log-off or shut-down itself and quits. An
// access password not given in this process keeps the window hidden; the
// run happens all the same (D29).
struct XpRow
{
    const char* name;
    SessionEndKind kind;
    bool password;
    const char* slot;
    const char* request;
};

class SessionEndOnXp : public SessionEnd, public ::testing::WithParamInterface<XpRow>
{
};

TEST_P(SessionEndOnXp, ShowsRunsAfterTheShotThenEndsTheSessionAndQuits)
{
    const XpRow row = GetParam();
    env->setVar("QOR_WINVER", QStringLiteral("xp"));
    if (row.password) {
        SettingsStore stored;
        stored.setPasswordRequired(true);
        stored.setPassword(Util::hashPassword(QStringLiteral("secret")));
        ASSERT_TRUE(stored.save());
    }
    start(true, 1, row.kind == SessionEndKind::LogOff ? 2 : 3);
    ASSERT_TRUE(window->isHidden());
    ProbeTask* scheduled = task();
    bool shotFired = false;
    const int code = runInLoop([&] {
        announce(row.kind);
        EXPECT_EQ(scheduled->runs, 0);
        EXPECT_EQ(window->isVisible(), !row.password);
        EXPECT_TRUE(controller->isBusy());
        EXPECT_TRUE(scheduled->TaskScheduler::isRunning());
        shotFired = fireRunShot(row.slot);
    });
    ASSERT_TRUE(shotFired);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Controller::instance(), nullptr);
    EXPECT_EQ(window->isVisible(), !row.password);
    // No block on these systems: the request follows the run.
    EXPECT_EQ(calls(), QStringList{QString::fromLatin1(row.request)});
    expectRanAndSaved(scheduled);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SessionEndOnXp,
    ::testing::Values(XpRow{"LogOff", SessionEndKind::LogOff, false, "1slotLogoffTask()", "logoff"},
                      XpRow{"ShutDown", SessionEndKind::ShutDown, false, "1slotShutdownTask()", "shutdown"},
                      XpRow{"ShutDownGuarded", SessionEndKind::ShutDown, true, "1slotShutdownTask()", "shutdown"}),
    [](const ::testing::TestParamInfo<XpRow>& info) { return std::string(info.param.name); });

// The desktop's session manager has ended the session already and ends the
// program when the announcement returns: on every system the run happens at
// once under the lock, nothing asks for an ending, and the quit is left to
// the manager.
class SessionEndByManager : public SessionEnd, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(SessionEndByManager, RunsAtOnceAndLeavesTheEndToTheManager)
{
    env->setVar("QOR_WINVER", QString::fromLatin1(GetParam()));
    start(true, 1, 2);
    ProbeTask* scheduled = task();
    const int code =
        runInLoop([] { platform::announceSessionEnd(SessionEndKind::LogOff, platform::SessionEndExit::ByManager); });
    EXPECT_EQ(code, kNoQuit);
    EXPECT_EQ(Controller::instance(), controller);
    EXPECT_FALSE(controller->isBusy());
    EXPECT_TRUE(scheduled->lockHeld);
    EXPECT_EQ(calls(), QStringList({QStringLiteral("lock ") + kReason, QStringLiteral("unlock")}));
    EXPECT_FALSE(fireRunShot("1slotLogoffTask()"));
    expectRanAndSaved(scheduled);
}

INSTANTIATE_TEST_SUITE_P(Systems, SessionEndByManager, ::testing::Values("7", "xp"));

// An ending announced during a Cindral wipe saves at once; the run and the
// quit wait for the wipe's end (D25).
TEST_F(SessionEnd, DuringACindralWipeTheRunWaitsForItsEnd)
{
    start(true, 1, 3);
    window->show();
    auto shredder = std::make_unique<CallingShredder>();
    CallingShredder* calling = shredder.get();
    CoreController::instance()->setFileShredderForTest(std::move(shredder));
    const QString file = env->path() + QStringLiteral("/burn.txt");
    ASSERT_TRUE(qortest::writeFile(file, "data"));

    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Yes)->click();
    });
    boxes.start(10);
    bool savedDuring = false;
    int runsDuring = -1;
    ProbeTask* scheduled = task();
    calling->during = [&] {
        announce(SessionEndKind::ShutDown);
        savedDuring = iniNow() != before;
        runsDuring = scheduled->runs;
        EXPECT_TRUE(window->isCindralRunning());
    };
    const int code = runInLoop([&] {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &drop);
        EXPECT_EQ(scheduled->runs, 0);  // queued behind the wipe's end
    });
    EXPECT_TRUE(savedDuring);
    EXPECT_EQ(runsDuring, 0);
    EXPECT_EQ(code, 0);
    expectRanAndSaved(scheduled);
}

// A worker runs the Manual task when the session ends: nothing more runs, no
// request is made, and the way out stops the worker and waits for it before
// the controller goes (D20), on either system.
class SessionEndDuringAWorkerRun : public SessionEnd, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(SessionEndDuringAWorkerRun, QuitsThroughTheControllerWhichStopsTheWorkerFirst)
{
    env->setVar("QOR_WINVER", QString::fromLatin1(GetParam()));
    start(true, 1, 2);
    auto* manual = dynamic_cast<ProbeTask*>(TaskController::instance()->task(0));
    ASSERT_NE(manual, nullptr);
    ProbeTask* scheduled = task();
    manual->untilStopped = true;
    window->toolBox->setCurrentIndex(0);
    ASSERT_TRUE(controller->startClean(true));
    QTRY_VERIFY(manual->workerStarted);

    const int code = runInLoop([&] {
        announce(SessionEndKind::LogOff);
        fireRunShot("1slotLogoffTask()");  // the older systems' run
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Controller::instance(), nullptr);
    EXPECT_TRUE(manual->workerStopped);
    EXPECT_EQ(scheduled->runs, 0);
    EXPECT_TRUE(calls().isEmpty()) << qPrintable(calls().join('|'));
}

INSTANTIATE_TEST_SUITE_P(Systems, SessionEndDuringAWorkerRun, ::testing::Values("7", "xp"));
