/*
 * Starts the real program, ends it with a POSIX signal at chosen moments (during a worker run,
 * while the System items are counted, after a scheduled run, in the middle of a wipe), and checks
 * that it shut down in order and exited with code 0. Each test gets its own world from
 * ScopedTestEnvironment and seeds settings through writeProgramSettings where it needs them. It
 * then waits on printed events or polls the log and settings files before it sends kill to
 * ProgramRun::pid. The order checks rely on events() keeping print order, so indexOf positions can
 * be compared as moments in time.
 */
#include "ProgramRun.h"

#include "platform/KnownFolders.h"
#include "platform/ProfileIni.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>

using qortest::ProgramRun;

// The fixture takes the signal number as its parameter, so one test body covers each signal in the
// instantiation below.
class QuitDuringRun : public ::testing::TestWithParam<int>
{
protected:
    // Built before each case and destroyed after it, so each signal case runs in a world of its
    // own.
    qortest::ScopedTestEnvironment env;
};

// The program ends only after its worker has seen the stop and finished.
TEST_P(QuitDuringRun, StopsTheWorkerAndWaitsForItBeforeTheProgramEnds)
{
    ProgramRun run;
    // Set so the autorun start reaches a worker run, which the "worker started" wait below depends
    // on.
    run.environment().insert(QStringLiteral("QOR_TEST_RUN"), QStringLiteral("1"));
    ASSERT_TRUE(run.start({QStringLiteral("-autorun")}));
    ASSERT_TRUE(run.waitForEvent(QStringLiteral("worker started")));
    // The signal goes only after "worker started", so it lands during the run rather than during
    // start-up; kill returns 0 once the signal is sent.
    ASSERT_EQ(::kill(pid_t(run.pid()), GetParam()), 0);
    EXPECT_EQ(run.waitForExit(10000), 0);
    const QStringList events = run.events();
    // indexOf gives -1 for an event never printed, so the comparisons below fail when an event is
    // missing: an aborted of -1 is never greater than a stopped of 3.
    const qsizetype stopped = events.indexOf(QStringLiteral("worker stopped"));
    const qsizetype aborted = events.indexOf(QStringLiteral("run aborted"));
    const qsizetype deleted = events.indexOf(QStringLiteral("controller deleted"));
    // The quit notice must come directly before "worker stopped": with "quit requested 15"
    // (SIGTERM on Linux) at index 4, "worker stopped" must be at 5.
    EXPECT_EQ(events.indexOf(QStringLiteral("quit requested %1").arg(GetParam())), stopped - 1);
    EXPECT_GE(stopped, 0);
    EXPECT_GT(aborted, stopped);
    // Only this last check prints the whole event list, joined with '|', when it fails.
    EXPECT_GT(deleted, aborted) << events.join('|').toStdString();
}

// The name generator gives each case a readable suffix, such as
// Signals/QuitDuringRun.StopsTheWorkerAndWaitsForItBeforeTheProgramEnds/Term.
INSTANTIATE_TEST_SUITE_P(Signals, QuitDuringRun, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Every value other than SIGTERM or SIGINT is named Hup, which fits
                             // because SIGHUP is the only other value listed.
                             return info.param == SIGTERM ? "Term" : info.param == SIGINT ? "Int" : "Hup";
                         });

// The System category counts on a thread of its own after the window
// shows; a signal then ends the program cleanly, the count stopped on the
// way out.
TEST(QuitWhileCounting, ASignalEndsTheProgramWhileTheSystemItemsAreCounted)
{
    qortest::ScopedTestEnvironment env;
    // The temp folder is filled so that the System count still has work left when the signal
    // arrives.
    const QString temp = platform::ensureKnownFolder(platform::KnownFolder::Temp);
    ASSERT_FALSE(temp.isEmpty());
    // 40 folders of 500 empty files each make 20000 files to count.
    for (int folder = 0; folder < 40; ++folder) {
        const QString path = temp + QStringLiteral("/bulk%1").arg(folder);
        ASSERT_TRUE(QDir().mkpath(path));
        for (int i = 0; i < 500; ++i)
            ASSERT_TRUE(qortest::writeFile(path + QStringLiteral("/f%1").arg(i), ""));
    }
    ProgramRun run;
    ASSERT_TRUE(run.start());
    // The signal follows straight after this event, while the count is meant to still be under
    // way.
    ASSERT_TRUE(run.waitForEvent(QStringLiteral("window shown page=0")));
    ASSERT_EQ(::kill(pid_t(run.pid()), SIGTERM), 0);
    EXPECT_EQ(run.waitForExit(10000), 0);
    // With no grace, sawEvent only looks through what was collected up to the exit.
    EXPECT_TRUE(run.sawEvent(QStringLiteral("controller deleted"))) << run.events().join('|').toStdString();
}

namespace {

// The folder for the settings and log files, under the test world's roaming application data.
QString settingsFolder()
{
    return platform::knownFolderPath(platform::KnownFolder::RoamingAppData) + QStringLiteral("/QOR");
}

// Reads Task2<suffix> from [Tasks] straight from the ini file, so the test sees what reached the
// disk; the poll below treats an empty value as not yet saved.
QString savedTaskText(const char* suffix)
{
    return platform::profileString(settingsFolder() + QStringLiteral("/Fendrel.ini"), QStringLiteral("Tasks"),
                                   QStringLiteral("Task2") + QLatin1String(suffix));
}

}  // namespace

// The run's record is saved when the run ends and the settings when a signal
// ends the program: the Scheduled task, daily at 00:00:00, run by an
// "-autorun" start that SIGTERM then ends, is not run again by the next one.
TEST(QuitAfterARun, TheRunIsKnownAtTheNextStart)
{
    qortest::ScopedTestEnvironment env;
    // Task2 is given a daily time of 00:00:00, which is already past on the day the test runs, so
    // the first -autorun start is expected to run it once; logging is switched on so that runs
    // reach the log counted below.
    ASSERT_TRUE(qortest::writeProgramSettings({{"Settings/ShowTips1", "1"},
                                               {"Settings/EnableLogging", "2"},
                                               {"Tasks/TaskCount", "2"},
                                               {"Tasks/Task1KeyName", "Task0"},
                                               {"Tasks/Task2KeyName", "Task1"},
                                               {"Tasks/Task2IsScheduled", "1"},
                                               {"Tasks/Task2StartType", "3"},         // periodically
                                               {"Tasks/Task2PeriodicallyType", "1"},  // daily
                                               {"Tasks/Task2PeriodDayTime", "00:00:00"}}));
    const QString log = settingsFolder() + QStringLiteral("/Fendrel.log");
    // Rereads the whole log on each call and counts the start lines of the Scheduled task.
    const auto runsLogged = [&log] { return qortest::readFile(log).count("Task \"Scheduled task\" started"); };

    ProgramRun first;
    ASSERT_TRUE(first.start({QStringLiteral("-autorun")}));
    QElapsedTimer clock;
    clock.start();
    // Polls every 100 ms, for up to 20 s, until the run record shows up, and stops early if the
    // program exits; sawEvent with an empty name serves only to wait and collect output.
    while (savedTaskText("LastCleanDate").isEmpty() && clock.elapsed() < 20000 && first.isRunning())
        first.sawEvent(QString(), 100);
    const QString date = savedTaskText("LastCleanDate");
    const QString time = savedTaskText("LastCleanTime");
    ASSERT_FALSE(date.isEmpty()) << "the run's end saved no record: " << first.events().join('|').toStdString();
    EXPECT_EQ(runsLogged(), 1);
    // The signal comes only after the record is on disk, which keeps the record saved at the run's
    // end apart from the settings saved on the way out.
    ASSERT_EQ(::kill(pid_t(first.pid()), SIGTERM), 0);
    EXPECT_EQ(first.waitForExit(10000), 0);
    EXPECT_TRUE(first.events().contains(QStringLiteral("settings saved"))) << first.events().join('|').toStdString();

    ProgramRun second;
    ASSERT_TRUE(second.start({QStringLiteral("-autorun")}));
    ASSERT_TRUE(second.waitForEvent(QStringLiteral("ready autorun=1 window=hidden page=1")))
        << second.events().join('|').toStdString();
    // The first tick comes 1.2 s after the start, the next ones every 4 s.
    second.sawEvent(QString(), 3000);
    // The 3 s wait covers the first tick at 1.2 s and ends before the next one at 5.2 s, so the
    // due task is checked exactly once.
    ASSERT_EQ(::kill(pid_t(second.pid()), SIGTERM), 0);
    EXPECT_EQ(second.waitForExit(10000), 0);
    // One logged start and an unchanged record together show that the second start read the saved
    // record and did not run the task again.
    EXPECT_EQ(runsLogged(), 1) << qortest::readFile(log).constData();
    EXPECT_EQ(savedTaskText("LastCleanDate"), date);
    EXPECT_EQ(savedTaskText("LastCleanTime"), time);
}

// SIGTERM while a wipe list's large file is being overwritten (Gutmann's 35
// passes over 128 MiB take seconds): the file stays, partly overwritten; its
// "wiped" line, written before the file is touched, is followed by one that
// says it was not, and neither the list nor the task says it finished.
TEST(QuitDuringAWipe, TheFileItCutShortIsToldNotOverwritten)
{
    qortest::ScopedTestEnvironment env;
    // 128 MiB of 'x' gives the wipe enough work that it is still going on when the signal comes.
    const QString big = env.path() + QStringLiteral("/big.bin");
    constexpr int kMebibytes = 128;
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray mebibyte(1 << 20, 'x');
        for (int i = 0; i < kMebibytes; ++i)
            ASSERT_EQ(file.write(mebibyte), mebibyte.size());
    }
    // Task0's wipe list holds only the large file, so the only wiping the run can do is of that
    // file.
    ASSERT_TRUE(qortest::writeProgramSettings({{"Settings/WipingFilesAlgorithm", "5"},  // Gutmann
                                               {"Settings/EnableLogging", "2"},
                                               {"Tasks/TaskCount", "2"},
                                               {"Tasks/Task1KeyName", "Task0"},
                                               {"Tasks/Task2KeyName", "Task1"},
                                               {"Tasks/Task1SliderPos", "1"},  // ticked by hand: none
                                               {"Tasks/Task0StateWL", "1"},
                                               {"Tasks/Task0FilesCount", "1"},
                                               {"Tasks/Task0File0", big}}));
    const QString log = settingsFolder() + QStringLiteral("/Fendrel.log");

    ProgramRun run;
    // The test never acts on the window, so the run that writes the log lines checked below has to
    // come from these two settings.
    run.environment().insert(QStringLiteral("QOR_TEST_TIPS"), QStringLiteral("hide"));
    run.environment().insert(QStringLiteral("QOR_TEST_START"), QStringLiteral("1"));
    ASSERT_TRUE(run.start());
    const QByteArray wipedLine = ("wiped: " + big).toUtf8();
    QElapsedTimer clock;
    clock.start();
    // Polls every 20 ms, finer than the poll above, so the signal follows the "wiped:" line
    // closely, while the overwrite is still in progress; the log is reread on every pass.
    while (!qortest::readFile(log).contains(wipedLine) && clock.elapsed() < 30000 && run.isRunning())
        run.sawEvent(QString(), 20);
    ASSERT_TRUE(qortest::readFile(log).contains(wipedLine))
        << run.events().join('|').toStdString() << qortest::readFile(log).constData();
    ASSERT_EQ(::kill(pid_t(run.pid()), SIGTERM), 0);
    // The wait here is 20 s, against 10 s elsewhere; standard error is printed if the exit is not
    // clean.
    EXPECT_EQ(run.waitForExit(20000), 0) << run.standardError().toStdString();

    const QByteArray text = qortest::readFile(log);
    const qsizetype wiped = text.indexOf(wipedLine);
    // Gives -1 when the line is missing, which fails the check below, because wiped is at least 0
    // after the assert above.
    const qsizetype told = text.indexOf(("not overwritten: " + big + " (stopped)").toUtf8());
    EXPECT_GT(told, wiped) << text.constData();
    EXPECT_TRUE(text.contains("Wipe List cleaning: stopped")) << text.constData();
    EXPECT_TRUE(text.contains("Task \"Manual task\" aborted")) << text.constData();
    EXPECT_FALSE(text.contains("successfully")) << text.constData();
    // The cast comes before the shift: 128 << 20 is 134217728 bytes, the size written above. A
    // deleted file would report size 0 and fail this check.
    EXPECT_GE(QFileInfo(big).size(), qint64(kMebibytes) << 20);
}
