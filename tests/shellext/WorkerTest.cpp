// The worker of a menu command: the program's options, its log, and the
// wipe, seen through a host that counts and fails file operations.

#include "ShellExtTestSupport.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <future>

#include <gtest/gtest.h>

using namespace shellexttest;
using Operation = platform::FaultInjectingFileSystem::Operation;

namespace {

class Worker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        selection = env.path() + QStringLiteral("/selection");
        QDir().mkpath(selection);
        host.scriptAnswers({}, true);
    }

    QStringList makeFiles(int count, int size)
    {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            const QString path = selection + QStringLiteral("/file%1").arg(i + 1);
            contents[path] = randomBytes(size, quint32(i + 7));
            qortest::writeFile(path, contents[path]);
            paths << path;
        }
        return paths;
    }

    // Keeps every wiped file in place (its delete refused), so its content
    // shows what was written.
    void keepFiles()
    {
        host.files().fail(Operation::DeleteFile, platform::FaultInjectingFileSystem::any(),
                          platform::FsStatus::refused(win::ERROR_ACCESS_DENIED, QStringLiteral("held by a test")));
    }

    QString logPath() const { return makeQorFolder() + QStringLiteral("/Fendrel.log"); }

    qortest::ScopedTestEnvironment env;
    TestHost host;
    ShellExtLibrary library;
    QString selection;
    QMap<QString, QByteArray> contents;
};

}  // namespace

TEST_F(Worker, GutmannFromTheProgramsSettingsRuns35PassesPerFileAndLogsTheHeader)
{
    writeProgramSettings(5, 1, 1, 2);  // "Peter Gutmann (35 passes)", logging on
    qortest::writeFile(logPath(), "Started at earlier\n");
    const QStringList files = makeFiles(2, 3000);

    const MenuResult result = runMenu(library, files);
    EXPECT_EQ(result.invoke, com::S_OK);
    EXPECT_EQ(host.files().calls(Operation::Sync), 2 * 35);
    for (const QString& file : files)
        EXPECT_FALSE(QFileInfo::exists(file));

    const QStringList lines = QString::fromUtf8(qortest::readFile(logPath())).split('\n');
    ASSERT_EQ(lines.size(), 5);  // the old line, three new ones, and the empty text after the last LF
    EXPECT_EQ(lines.at(0), QStringLiteral("Started at earlier"));
    EXPECT_EQ(lines.at(1), QString());
    EXPECT_EQ(lines.at(2), QString(39, '*'));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\S.*\\S   \\d.*\\d.*   Wiping Files/Folders from the Shortcut Menu$"))
            .match(lines.at(3))
            .hasMatch())
        << lines.at(3).toStdString();
    EXPECT_EQ(lines.at(4), QString());
}

TEST_F(Worker, LogsNothingWithLoggingOffAndCreatesAPrivateLogWithItOn)
{
    writeProgramSettings(1, 1, 1, 1);
    runMenu(library, makeFiles(1, 10));
    EXPECT_FALSE(QFileInfo::exists(logPath()));

    writeProgramSettings(1, 1, 1, 2);
    runMenu(library, makeFiles(1, 10));
    ASSERT_TRUE(QFileInfo::exists(logPath()));
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(logPath()) & others, QFile::Permissions());
}

TEST_F(Worker, TellsTheLogOfAFileThatCouldNotBeRemoved)
{
    writeProgramSettings(1, 1, 1, 2);
    keepFiles();
    const QStringList files = makeFiles(1, 10);
    runMenu(library, files);
    EXPECT_EQ(qortest::readFile(files.first()).left(10), QByteArray(10, '\0'));  // wiped, renamed back
    const QStringList lines = QString::fromUtf8(qortest::readFile(logPath())).split('\n');
    SCOPED_TRACE(lines.join('|').toStdString());
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines.at(2).endsWith(QStringLiteral("Wiping Files/Folders from the Shortcut Menu")));
    EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral("not removed: ") + files.first()));
}

struct StoredOptionsCase
{
    const char* name;
    int algorithm;  // as stored: combo index + 1, 0 never stored
    int cluster;    // 2 ticked, 1 not, 0 never stored
    int passes;
    enum Fill { Zeros, Random } fill;
    int size;  // the kept file's size: to its sector, or with cluster tips to its cluster
};

class StoredOptions : public Worker, public ::testing::WithParamInterface<StoredOptionsCase>
{
};

TEST_P(StoredOptions, DecideMethodAndClusterTips)
{
    const StoredOptionsCase& row = GetParam();
    writeProgramSettings(row.algorithm, row.cluster, 1, 1);
    host.files().setUnits(512, 4096);
    keepFiles();
    const QStringList files = makeFiles(1, 1000);

    runMenu(library, files);
    EXPECT_EQ(host.files().calls(Operation::Sync), row.passes);
    const QByteArray after = qortest::readFile(files.first());
    EXPECT_EQ(after.size(), row.size);
    if (row.fill == StoredOptionsCase::Zeros) {
        EXPECT_EQ(after, QByteArray(row.size, '\0'));
    } else {
        EXPECT_NE(after.left(1000), contents[files.first()]);
        EXPECT_NE(after, QByteArray(row.size, '\0'));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Worker, StoredOptions,
    ::testing::Values(StoredOptionsCase{"NeverStoredIsZerosWithoutTips", 0, 0, 1, StoredOptionsCase::Zeros, 1024},
                      StoredOptionsCase{"ZerosUnticked", 1, 1, 1, StoredOptionsCase::Zeros, 1024},
                      StoredOptionsCase{"PseudoRandomTicked", 2, 2, 1, StoredOptionsCase::Random, 4096},
                      StoredOptionsCase{"DoDThreePasses", 3, 1, 3, StoredOptionsCase::Random, 1024},
                      StoredOptionsCase{"DoDSevenPasses", 4, 1, 7, StoredOptionsCase::Random, 1024},
                      // Outside what the program writes: the option form's defaults.
                      StoredOptionsCase{"UnknownMethodIsPseudoRandom", 9, 1, 1, StoredOptionsCase::Random, 1024},
                      StoredOptionsCase{"UnknownClusterValueIsOn", 1, 7, 1, StoredOptionsCase::Zeros, 4096}),
    [](const ::testing::TestParamInfo<StoredOptionsCase>& info) { return std::string(info.param.name); });

TEST_F(Worker, EndsTheDialogWhenItHasNothingToDo)
{
    // No QOR folder: the worker ends before any window could show, and the
    // command still returns.
    const QStringList files = makeFiles(2, 100);
    auto command = std::async(std::launch::async, [&] { return runMenu(library, files); });
    ASSERT_EQ(command.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(command.get().invoke, com::S_OK);
    for (const QString& file : files)
        EXPECT_EQ(qortest::readFile(file), contents[file]);

    // Only paths that name nothing: the list is passed over, the dialog ends.
    makeQorFolder();
    auto missing =
        std::async(std::launch::async, [&] { return runMenu(library, {selection + QStringLiteral("/gone")}); });
    ASSERT_EQ(missing.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(missing.get().invoke, com::S_OK);
}

TEST_F(Worker, WipesAFileAndAFolderAndLeavesALinkedTargetAlone)
{
    makeQorFolder();
    const QStringList files = makeFiles(1, 100);
    const QString folder = selection + QStringLiteral("/folder");
    qortest::writeFile(folder + QStringLiteral("/a/inner.txt"), "inner");
    const QString outside = env.path() + QStringLiteral("/outside.txt");
    qortest::writeFile(outside, "keep me");
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/link")));

    const MenuResult result = runMenu(library, {files.first(), folder});
    EXPECT_EQ(result.items, QStringList{QStringLiteral("Wipe with Norquill")});
    EXPECT_EQ(result.invoke, com::S_OK);
    EXPECT_TRUE(QDir(selection).isEmpty());
    EXPECT_EQ(qortest::readFile(outside), QByteArray("keep me"));
    EXPECT_TRUE(host.shownFiles().contains(folder + QStringLiteral("/a/inner.txt")));
}

TEST_F(Worker, AFolderThatCannotBeRemovedKeepsItsName)
{
    makeQorFolder();
    const QString folder = selection + QStringLiteral("/held");
    qortest::writeFile(folder + QStringLiteral("/x"), "x");
    host.files().fail(Operation::RemoveDirectory, platform::FaultInjectingFileSystem::inFolder(selection),
                      platform::FsStatus::refused(win::ERROR_SHARING_VIOLATION, QStringLiteral("in use")));
    const QStringList files = makeFiles(1, 10);
    runMenu(library, {folder, files.first()});
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(files.first()));
    EXPECT_EQ(QDir(selection).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("held")});
}
