#include "engine/FileShredder.h"

#include "EngineTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

namespace {

using enginetest::FakeWindow;
using enginetest::LogCapture;
using enginetest::WorkerRecorder;

class FileShredderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"one.txt", "two.txt", "three.txt"}) {
            const QString path = env.path() + "/pick/" + name;
            ASSERT_TRUE(enginetest::writeFile(path, QByteArray(1500, 'x')));
            paths << path;
        }
    }
    bool anyLeft() const
    {
        for (const QString& path : paths)
            if (QFileInfo::exists(path))
                return true;
        return false;
    }

    qortest::ScopedTestEnvironment env;
    QStringList paths;
    FakeWindow window;
};

// Without a worker (the Cindral panel): the method is the window's, the
// progress bar is the window's, and the lines go straight to the log at
// level 0, each written before its file is touched.
TEST_F(FileShredderTest, WithoutWorkerUsesTheWindowAndLogsAtLevelZero)
{
    LogCapture log;
    window.values["comboBox_WipingFilesAlgorithm"] = WIPE_DOD_3;
    FileShredder shredder(&window);
    EXPECT_TRUE(shredder.wipePaths(nullptr, paths));
    EXPECT_EQ(window.progress, QList<int>({1, 2, 3}));
    EXPECT_EQ(log.lines, QStringList({"wiped: " + paths[0], "wiped: " + paths[1], "wiped: " + paths[2]}));
    EXPECT_FALSE(anyLeft());
}

// With a worker (a wipe-list run): the method is the run's snapshot, never
// the window, and lines and progress go through the worker, the lines at
// level 2.
TEST_F(FileShredderTest, WithWorkerUsesTheSnapshotAndLogsAtLevelTwo)
{
    LogCapture log;
    RunSnapshot snapshot;
    snapshot.wipeOptions.algorithm = WIPE_GUTMANN;
    WorkerRecorder worker(snapshot);
    window.values["comboBox_WipingFilesAlgorithm"] = 9;  // no method: it would leave the files
    FileShredder shredder(&window);
    EXPECT_TRUE(shredder.wipePaths(worker.thread(), paths));
    EXPECT_EQ(worker.progress, QList<int>({1, 2, 3}));
    EXPECT_EQ(worker.lines, QStringList({"2|wiped: " + paths[0], "2|wiped: " + paths[1], "2|wiped: " + paths[2]}));
    EXPECT_FALSE(anyLeft());
    EXPECT_TRUE(window.progress.isEmpty());
    EXPECT_EQ(window.reads, 0);
    EXPECT_TRUE(log.lines.isEmpty());
}

// What could not be done gets its own line after the "wiped" line, at the
// same level.
TEST_F(FileShredderTest, FailuresFollowTheWipedLineAtItsLevel)
{
    ASSERT_TRUE(QDir().mkpath(env.path() + "/pick/folder/sub"));
    const QString folder = env.path() + "/pick/folder";
    {
        LogCapture log;
        window.values["comboBox_WipingFilesAlgorithm"] = 9;
        FileShredder shredder(&window);
        shredder.wipePath(nullptr, paths[0]);
        EXPECT_EQ(log.lines,
                  QStringList({"wiped: " + paths[0], "not overwritten: " + paths[0] + " (no wiping method 9)",
                               "not removed: " + paths[0] + " (no wiping method 9)"}));
        EXPECT_TRUE(QFileInfo::exists(paths[0]));
    }
    WorkerRecorder worker;
    FileShredder shredder(&window);
    shredder.wipePath(worker.thread(), folder);
    EXPECT_EQ(worker.lines, QStringList({"2|wiped: " + folder, "2|not removed: " + folder + " (not empty)"}));
}

// The log shows every "\" as "/"; the file wiped is the one named.
TEST_F(FileShredderTest, LogShowsBackslashesAsSlashes)
{
    const QString odd = env.path() + "/pick/a\\b.txt";
    ASSERT_TRUE(enginetest::writeFile(odd, "data"));
    WorkerRecorder worker;
    FileShredder shredder(nullptr);
    EXPECT_TRUE(shredder.wipePath(worker.thread(), odd));
    EXPECT_EQ(worker.lines, QStringList{"2|wiped: " + env.path() + "/pick/a/b.txt"});
    EXPECT_FALSE(QFileInfo::exists(odd));
}

TEST_F(FileShredderTest, EmptyListIsTrueAndDoesNothing)
{
    WorkerRecorder worker;
    FileShredder shredder(&window);
    EXPECT_TRUE(shredder.wipePaths(worker.thread(), {}));
    EXPECT_TRUE(worker.progress.isEmpty());
    EXPECT_TRUE(worker.lines.isEmpty());
}

// A stop request ends a list shredded from a task run before the next path.
TEST_F(FileShredderTest, StopEndsTheListBetweenFiles)
{
    WorkerRecorder worker;
    worker.onProgress = [&worker](int) { worker.thread()->setStopRequested(true); };
    FileShredder shredder(&window);
    EXPECT_TRUE(shredder.wipePaths(worker.thread(), paths));
    EXPECT_EQ(worker.progress, QList<int>{1});
    EXPECT_FALSE(QFileInfo::exists(paths[0]));
    EXPECT_TRUE(QFileInfo::exists(paths[1]));
    EXPECT_TRUE(QFileInfo::exists(paths[2]));
}

// Pending GUI events are processed before each path when the wipe runs on
// the GUI thread without a worker, never on behalf of a worker.
TEST_F(FileShredderTest, ProcessesGuiEventsOnlyWithoutWorker)
{
    FileShredder shredder(nullptr);
    bool ran = false;
    QMetaObject::invokeMethod(
        qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
    WorkerRecorder worker;
    shredder.wipePath(worker.thread(), paths[0]);
    EXPECT_FALSE(ran);
    LogCapture log;
    shredder.wipePath(nullptr, paths[1]);
    EXPECT_TRUE(ran);
}

}  // namespace
