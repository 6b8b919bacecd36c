// The scheduler's chain of ticks, its firing through the controller (a real
// run of the scheduled task), a firing held back by another run (D30), the
// Apply of the schedule dialog and the per-user Run value with its autostart
// entry, and the run at session end.

#include "TaskSchedulerFixture.h"

#include "platform/AutostartEntries.h"
#include "platform/Processes.h"
#include "platform/Registry.h"
#include "platform/RegistrySettings.h"

#include <QCoreApplication>
#include <QFileInfo>

using qortest::waitUntil;
using schedtest::SchedulerFixture;
using schedtest::SchedulerTask;

namespace {

const char* const kRunKey = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The dialog's Apply with a schedule of the given kind; periodically it is
// daily at 23:59, which a tick at noon does not reach.
void apply(SchedulerTask& task, bool on, int startType = 3, int eventType = 0)
{
    task.setSchedule(on, false, QTime(9, 0), QDate(2025, 3, 5), startType, eventType, 0x04, 1, QTime(1, 30),
                     QTime(23, 59), false, QTime(10, 0), false, 0x41, 1, QTime(10, 0), false);
}

// An interval schedule that is due at once (no last run).
void dueNow(SchedulerTask& task)
{
    task.setScheduled(true);
    task.setStartType(3);
    task.setPeriodicallyType(0);
    task.setPeriodTimeInterval(QTime(1, 30));
}

class SchedulerRun : public SchedulerFixture
{
protected:
    bool runEnded()
    {
        return waitUntil([&] { return !controller->isRunning(); });
    }
};

}  // namespace

TEST_F(SchedulerRun, TheStartUpTickOfAnAutorunStartFiresALogonSchedule)
{
    Controller::deleteInstance();
    tasks[1] = std::make_unique<SchedulerTask>(QStringLiteral("Scheduled task"), 1);
    scheduled().setScheduled(true);
    scheduled().setStartType(1);
    scheduled().setEventType(0);
    ui.window.switchesTask = true;
    controller = Controller::createInstance(nullptr, &ui);
    ASSERT_TRUE(controller->start(true));

    ASSERT_EQ(shots.shots.size(), 1);
    EXPECT_EQ(shots.shots.constFirst().target, &scheduled());
    EXPECT_TRUE(tickAt(now, nullptr, 1200));
    ASSERT_TRUE(runEnded());
    EXPECT_EQ(scheduled().runs, 1);
    EXPECT_EQ(tasks[0]->runs, 0);
}

TEST_F(SchedulerRun, ApplyingArmsOneChainAndOffEndsItAtItsNextTurn)
{
    apply(scheduled(), true);
    EXPECT_TRUE(controller->backgroundMode());
    ASSERT_EQ(shots.shots.size(), 1);
    EXPECT_EQ(shots.shots.constFirst().ms, 24000);

    // Applying again, or a tick from elsewhere (the start-up's), while that
    // tick is pending starts no second chain.
    apply(scheduled(), true);
    scheduled().slotScheduler();
    ASSERT_EQ(shots.shots.size(), 1);
    EXPECT_EQ(shots.shots.constFirst().ms, 24000);

    // The 24 s tick goes on every 4 s.
    const qortest::SingleShots::Shot first = shots.shots.takeFirst();
    QMetaObject::invokeMethod(first.target, first.member.mid(1).chopped(2).constData());
    ASSERT_EQ(shots.shots.size(), 1);
    EXPECT_EQ(shots.shots.constFirst().ms, 4000);
    EXPECT_FALSE(tickAt(now));

    apply(scheduled(), false);
    EXPECT_FALSE(controller->backgroundMode());
    EXPECT_EQ(shots.shots.size(), 1);  // nothing more armed
    EXPECT_FALSE(tickAt(now));
    EXPECT_TRUE(shots.shots.isEmpty()) << "the chain ended";

    // An unscheduled task's tick arms nothing; scheduling again starts anew.
    scheduled().slotScheduler();
    EXPECT_TRUE(shots.shots.isEmpty());
    apply(scheduled(), true);
    ASSERT_EQ(shots.shots.size(), 1);
    EXPECT_EQ(shots.shots.constFirst().ms, 24000);
}

TEST_F(SchedulerRun, AFiringShowsPageOneAndStartsOneRunOfTheScheduledTask)
{
    ui.window.switchesTask = true;
    dueNow(scheduled());
    EXPECT_TRUE(tickAt(now));
    EXPECT_TRUE(scheduled().isRunning());
    EXPECT_TRUE(controller->isRunning());
    // The last run is the firing's moment at once, so the same day's
    // triggers do not fire again.
    EXPECT_EQ(scheduled().lastCleanDate(), now.date());
    EXPECT_EQ(scheduled().lastCleanTime(), now.time());
    EXPECT_EQ(ui.window.events.count(QStringLiteral("show task page 1")), 1);
    ASSERT_TRUE(runEnded());
    EXPECT_EQ(scheduled().runs, 1);
    EXPECT_EQ(tasks[0]->runs, 0);
    // The run's end takes the mark away.
    EXPECT_FALSE(scheduled().isRunning());
}

// The user turns to another page while a scheduled run goes on: its end is
// still the scheduled task's (its mark cleared), and the next trigger fires.
TEST_F(SchedulerRun, ARunEndingOnAnotherPageLetsTheNextTriggerFire)
{
    ui.window.switchesTask = true;
    dueNow(scheduled());
    for (const int page : {0, 2}) {
        SCOPED_TRACE(page);
        const int runsBefore = scheduled().runs;
        const QDateTime fired = now;
        ASSERT_TRUE(tickAt(fired));
        TaskController::instance()->slotTaskSwitched(page);
        ASSERT_TRUE(runEnded());
        EXPECT_FALSE(scheduled().isRunning());
        EXPECT_EQ(scheduled().runs, runsBefore + 1);
        EXPECT_EQ(tasks[0]->runs, 0);
        EXPECT_FALSE(tickAt(fired.addSecs(4)));
        EXPECT_TRUE(tickAt(fired.addSecs(5400 + 2)));
        ASSERT_TRUE(runEnded());
        EXPECT_EQ(scheduled().runs, runsBefore + 2);
        now = now.addSecs(5400 * 2);  // the next row's first tick is due
    }
}

TEST_F(SchedulerRun, WhileRunningATickOnlyReArms)
{
    dueNow(scheduled());
    CoreController::instance()->addBrowserForTest(QStringLiteral("Mozilla Firefox"));
    setRunning({QStringLiteral("firefox")});
    scheduled().setRunning(true);
    EXPECT_FALSE(tickAt(now));
    EXPECT_FALSE(tickAt(now.addSecs(4)));
    EXPECT_EQ(listings, 0);
    EXPECT_FALSE(CoreController::instance()->browser(0)->wasRunning());
    EXPECT_TRUE(scheduled().isRunning());
    // Once the run has finished the triggers are tested again.
    scheduled().setRunning(false);
    EXPECT_TRUE(tickAt(now.addSecs(8)));
}

TEST_F(SchedulerRun, AFiringDuringAnotherRunDoesNothingAndTheNextTickFires)
{
    struct Row
    {
        const char* why;
        std::function<void(SchedulerTask&)> schedule;
    };
    const Row rows[] = {
        {"interval", dueNow},
        {"logon after -autorun",
         [](SchedulerTask& t) {
             t.setScheduled(true);
             t.setStartType(1);
             t.setEventType(0);
             t.setAutorunPending(true);
         }},
    };
    ui.window.switchesTask = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        shots.shots.clear();
        SchedulerTask task(QStringLiteral("Other"), 1);
        row.schedule(task);
        ui.window.events.clear();
        controller->setBusy(true);
        EXPECT_FALSE(tickAt(now, &task));
        EXPECT_FALSE(task.isRunning());
        EXPECT_TRUE(ui.window.events.isEmpty());
        EXPECT_FALSE(controller->isRunning());

        controller->setBusy(false);
        EXPECT_TRUE(tickAt(now.addSecs(4), &task));
        EXPECT_TRUE(task.isRunning());
        ASSERT_TRUE(runEnded());
    }
    // Both runs were of the scheduled task's page.
    EXPECT_EQ(scheduled().runs, 2);
}

TEST_F(SchedulerRun, ApplyingSystemStartupRecordsTheLastRunAsNow)
{
    struct Row
    {
        bool on;
        int startType;
        int eventType;
        bool records;
    };
    for (const Row& row :
         {Row{true, 1, 1, true}, Row{true, 1, 0, false}, Row{false, 1, 1, false}, Row{true, 3, 1, false}}) {
        SchedulerTask task(QStringLiteral("Scheduled task"), 1);
        apply(task, row.on, row.startType, row.eventType);
        EXPECT_EQ(task.lastCleanDate().isValid(), row.records) << row.on << row.startType << row.eventType;
        if (row.records) {
            EXPECT_EQ(task.lastCleanDate(), now.date());
            EXPECT_EQ(task.lastCleanTime(), now.time());
        }
    }
}

TEST_F(SchedulerRun, SchedulingWritesTheRunValueAndItsAutostartEntryAndOffRemovesBoth)
{
    const QString program = platform::programFile();
    ASSERT_FALSE(program.isEmpty());
    const QString entry = env.path() + "/config/autostart/Hallowmere.desktop";
    platform::RegistrySettings run(QString::fromLatin1(kRunKey));

    apply(scheduled(), true);
    EXPECT_EQ(run.value(QStringLiteral("Hallowmere")).toString(), "\"" + program + "\" -autorun");
    EXPECT_TRUE(qortest::readFile(platform::hkcuHivePath()).contains("\"Hallowmere\"="));
    const QByteArray text = qortest::readFile(entry);
    EXPECT_TRUE(text.contains("\nExec=" + platform::desktopExecValue({program, "-autorun"}).toUtf8() + "\n"))
        << text.constData();

    apply(scheduled(), false);
    EXPECT_FALSE(run.contains(QStringLiteral("Hallowmere")));
    EXPECT_FALSE(qortest::readFile(platform::hkcuHivePath()).contains("Hallowmere"));
    EXPECT_FALSE(QFileInfo::exists(entry));
}

// A program whose own file cannot be named now (moved, replaced by nothing,
// or seen by the kernel under a path outside a chroot) gets no Run value
// that would start nothing, and the person learns why.
TEST_F(SchedulerRun, AProgramFileThatCannotBeFoundGetsNoRunValueAndThePersonIsTold)
{
    platform::setProgramFileOverride(env.path() + "/moved-away/Fendrel");
    const QString entry = env.path() + "/config/autostart/Hallowmere.desktop";
    platform::RegistrySettings run(QString::fromLatin1(kRunKey));

    apply(scheduled(), true);
    EXPECT_FALSE(run.contains(QStringLiteral("Hallowmere")));
    EXPECT_FALSE(QFileInfo::exists(entry));
    ASSERT_EQ(ui.warnings.size(), 1);
    EXPECT_TRUE(ui.warnings.first().contains("the program's own file cannot be found")) << qPrintable(ui.warnings.first());
    EXPECT_TRUE(scheduled().isScheduled());
}

// The quoted form cannot carry a quote inside the path: such a path gets
// no Run value rather than one that starts another program.
TEST(SchedulerAutorunCommand, QuotesThePathOrGivesNothing)
{
    EXPECT_EQ(TaskScheduler::autorunCommand("/opt/my apps/Fendrel"), "\"/opt/my apps/Fendrel\" -autorun");
    EXPECT_EQ(TaskScheduler::autorunCommand("/opt/a\"b/Fendrel"), QString());
    EXPECT_EQ(TaskScheduler::autorunCommand(QString()), QString());
}

TEST_F(SchedulerRun, OffWithoutARunValueCreatesNothing)
{
    scheduled().setAutorun(false);
    EXPECT_FALSE(QFileInfo::exists(platform::hkcuHivePath()));
    EXPECT_FALSE(QFileInfo::exists(env.path() + "/config/autostart"));
}

// A window or a mode asks for the session-end run, at once on this thread;
// without either it is a run on a worker.
TEST_F(SchedulerRun, SessionEndShowsPageOneAndUsesAWorkerOnlyWithoutWindowAndMode)
{
    struct Row
    {
        void* window;
        int mode;
        bool worker;
    };
    int windowHandle = 0;
    ui.window.switchesTask = true;
    int runs = scheduled().runs;
    for (const Row& row :
         {Row{nullptr, 1, false}, Row{nullptr, 2, false}, Row{&windowHandle, 0, false}, Row{nullptr, 0, true}}) {
        ui.window.events.clear();
        scheduled().runAtSessionEnd(row.window, row.mode);
        EXPECT_EQ(ui.window.events.value(0), QStringLiteral("show task page 1")) << row.mode;
        EXPECT_EQ(controller->isRunning(), row.worker) << row.mode;
        EXPECT_EQ(controller->wipingThread() != nullptr, row.worker) << row.mode;
        ASSERT_TRUE(runEnded());
        EXPECT_EQ(scheduled().runs, ++runs) << row.mode;
    }
}
