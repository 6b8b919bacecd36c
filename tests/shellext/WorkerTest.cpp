// The worker of a menu command: the program's options, its log, and the
// wipe, seen through a host that counts and fails file operations.

#include "ShellExtTestSupport.h"

#include "support/TestEnvironment.h"

#include "platform/KnownFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <future>
#include <thread>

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
        return makeRandomFiles(selection, count, size, QString(), 7, &contents);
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
    QString shownFirst;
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

// One menu command is one run: a volume whose journal keeps file contents
// (D61) is told once in the log however many of its files the command
// wipes, and again by the next command.
TEST_F(Worker, TellsAJournalledVolumeOncePerCommand)
{
    writeProgramSettings(1, 1, 1, 2);
    platform::DataPlacement journalled;
    journalled.journal = QStringLiteral("/volume");
    host.files().setPlacement(platform::FaultInjectingFileSystem::any(), journalled);
    for (int command = 1; command <= 2; ++command) {
        const QStringList files = makeFiles(3, 100);
        runMenu(library, files);
        for (const QString& file : files)
            EXPECT_FALSE(QFileInfo::exists(file));
        const QStringList lines = QString::fromUtf8(qortest::readFile(logPath())).split('\n');
        EXPECT_EQ(lines.filter(QRegularExpression("^journal keeps copies: /volume \\(")).size(), command)
            << lines.join('\n').toStdString();
        // The box tells the journal too, as no item of the selection.
        ASSERT_EQ(host.messages().size(), command);
        const QStringList shown = host.messages().last().split('\n');
        ASSERT_EQ(shown.size(), 3) << host.messages().last().toStdString();
        EXPECT_EQ(shown.at(0), QStringLiteral("Norquill: Everything was overwritten in place, but copies stay where "
                                              "no program can reach them:"));
        EXPECT_TRUE(shown.at(2).startsWith(QStringLiteral("journal keeps copies: /volume (")))
            << shown.at(2).toStdString();
    }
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
    // Only paths that name nothing: the list is passed over, and the worker's
    // end, which comes before the dialog's window, still ends the command.
    makeQorFolder();
    host.holdDialogUntilWorkerEnds();
    auto missing =
        std::async(std::launch::async, [&] { return runMenu(library, {selection + QStringLiteral("/gone")}); });
    ASSERT_EQ(missing.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(missing.get().invoke, com::S_OK);
    EXPECT_TRUE(host.workerEndedBeforeDialog());
    EXPECT_EQ(host.windowsCreated(), 0);
}

struct WithoutSettingsCase
{
    const char* name;
    enum Folder { Missing, Link, TooLong } folder;
};

class WithoutSettings : public Worker, public ::testing::WithParamInterface<WithoutSettingsCase>
{
};

// A confirmed "Yes" always wipes. When the program's folder cannot be used,
// the settings are those of a missing INI file (one pass of zeros, no cluster
// tips, no streams) and nothing is logged, wherever a link would lead. The
// worker is made to end before the dialog shows, which it reports by ending
// the dialog before its window exists.
TEST_P(WithoutSettings, AConfirmedWipeStillWipesWithTheMissingIniValuesAndNoLog)
{
    const WithoutSettingsCase& row = GetParam();
    // Settings that would show: Gutmann, cluster tips, streams and logging.
    if (row.folder == WithoutSettingsCase::TooLong)
        env.setVar("QOR_ROOT", env.path() + QLatin1Char('/') + QString(230, QLatin1Char('r')));
    const QString qor = platform::knownFolderPath(platform::KnownFolder::RoamingAppData) + QStringLiteral("/QOR");
    QString logBehind;  // where a log would go through the folder
    if (row.folder == WithoutSettingsCase::Link) {
        writeProgramSettings(5, 2, 2, 2);
        const QString real = env.path() + QStringLiteral("/elsewhere");
        ASSERT_TRUE(QDir().rename(qor, real));
        ASSERT_TRUE(QFile::link(real, qor));
        logBehind = real + QStringLiteral("/Fendrel.log");
    } else if (row.folder == WithoutSettingsCase::TooLong) {
        writeProgramSettings(5, 2, 2, 2);
        ASSERT_GE(qor.size(), 260);
        logBehind = qor + QStringLiteral("/Fendrel.log");
    }
    const bool qorExisted = QFileInfo::exists(qor) || QFileInfo(qor).isSymLink();
    host.files().setUnits(512, 4096);
    keepFiles();
    host.holdDialogUntilWorkerEnds();
    const QStringList files = makeFiles(2, 1000);

    auto command = std::async(std::launch::async, [&] { return runMenu(library, files); });
    ASSERT_EQ(command.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(command.get().invoke, com::S_OK);
    EXPECT_TRUE(host.workerEndedBeforeDialog());
    EXPECT_EQ(host.windowsCreated(), 0);

    EXPECT_EQ(host.files().calls(Operation::Sync), 2);
    EXPECT_EQ(host.files().calls(Operation::ListStreams), 0);
    for (const QString& file : files)
        EXPECT_EQ(qortest::readFile(file), QByteArray(1024, '\0')) << file.toStdString();
    if (!logBehind.isEmpty()) {
        EXPECT_FALSE(QFileInfo::exists(logBehind));
    }
    EXPECT_EQ(QFileInfo::exists(qor) || QFileInfo(qor).isSymLink(), qorExisted);
}

INSTANTIATE_TEST_SUITE_P(
    Worker, WithoutSettings,
    ::testing::Values(WithoutSettingsCase{"NoProgramFolder", WithoutSettingsCase::Missing},
                      WithoutSettingsCase{"ProgramFolderIsALink", WithoutSettingsCase::Link},
                      WithoutSettingsCase{"ProgramFolderPathOf260Characters", WithoutSettingsCase::TooLong}),
    [](const ::testing::TestParamInfo<WithoutSettingsCase>& info) { return std::string(info.param.name); });

TEST_F(Worker, TheDialogShowsTheFileTheWorkerIsOnWhenItAppears)
{
    writeProgramSettings(5, 1, 1, 1);  // Gutmann: the file takes a while
    host.scriptAnswers({true, true});  // the wipe, then Stop
    const QStringList files = makeFiles(1, 4 << 20);
    // The window appears only once the worker writes the file, and shows it.
    host.onEvent([&](com::HWND window, com::WindowEvent event, int) {
        if (event == com::WindowEvent::Creating) {
            for (int i = 0; i < 2000 && host.files().calls(Operation::Write) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (event == com::WindowEvent::Created) {
            shownFirst = window->itemText(106);
            window->clickButton(105);
        }
    });
    runMenu(library, files);
    EXPECT_EQ(host.windowsCreated(), 1);
    EXPECT_EQ(shownFirst, files.first());
}

TEST_F(Worker, WipesASelectionUnderALinkedFolder)
{
    // "~/Desktop/x.txt" where Desktop is a link: the person chose the file as
    // they saw it, so the link above it is followed; the link itself stays.
    makeQorFolder();
    const QString realDesktop = env.path() + QStringLiteral("/real-desktop");
    qortest::writeFile(realDesktop + QStringLiteral("/x.txt"), "secret");
    qortest::writeFile(realDesktop + QStringLiteral("/folder/inner.txt"), "inner");
    const QString desktop = selection + QStringLiteral("/Desktop");
    ASSERT_TRUE(QFile::link(realDesktop, desktop));

    const MenuResult result =
        runMenu(library, {desktop + QStringLiteral("/x.txt"), desktop + QStringLiteral("/folder")});
    EXPECT_EQ(result.invoke, com::S_OK);
    EXPECT_TRUE(QDir(realDesktop).isEmpty())
        << QDir(realDesktop).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
    EXPECT_TRUE(QFileInfo(desktop).isSymLink());
    EXPECT_TRUE(host.shownFiles().contains(desktop + QStringLiteral("/x.txt")));
}

TEST_F(Worker, TellsTheLogOfASelectionItCouldNotLookAtButNotOfAMissingOne)
{
    writeProgramSettings(1, 1, 1, 2);
    const QString nameTooLong = selection + QLatin1Char('/') + QString(300, QLatin1Char('n'));
    const QString pathTooLong = selection + (QStringLiteral("/") + QString(200, QLatin1Char('p'))).repeated(30);
    const QString refused = makeFiles(1, 10).first();
    host.files().fail(Operation::EntryInfo, platform::FaultInjectingFileSystem::exactly(refused),
                      platform::FsStatus::refused(win::ERROR_ACCESS_DENIED, QStringLiteral("held by a test")));
    const QString missing = selection + QStringLiteral("/gone.txt");

    runMenu(library, {nameTooLong, missing, pathTooLong, refused});
    EXPECT_EQ(qortest::readFile(refused), contents[refused]);
    const QStringList lines = QString::fromUtf8(qortest::readFile(logPath())).split('\n');
    SCOPED_TRACE(lines.join('|').left(2000).toStdString());
    // The header's three lines, two per problem, the empty text after the last LF.
    ASSERT_EQ(lines.size(), 10);
    const QString problems[] = {nameTooLong, pathTooLong, refused};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(lines.at(3 + 2 * i).startsWith(QStringLiteral("not overwritten: ") + problems[i] + " (")) << i;
        EXPECT_TRUE(lines.at(4 + 2 * i).startsWith(QStringLiteral("not removed: ") + problems[i] + " (")) << i;
    }
    EXPECT_EQ(lines.at(8), QStringLiteral("not removed: ") + refused + QStringLiteral(" (held by a test)"));
}

// A selected name that cannot become bytes again must not find the file
// whose name holds the bytes of U+FFFD instead.
TEST_F(Worker, ASelectionThatIsNotValidTextFindsNoLookalike)
{
    writeProgramSettings(1, 1, 1, 2);
    const QString lookalike = selection + QStringLiteral("/bad") + QChar(0xFFFD) + QStringLiteral(".txt");
    contents[lookalike] = randomBytes(100, 3);
    ASSERT_TRUE(qortest::writeFile(lookalike, contents[lookalike]));
    const QString lone = selection + QStringLiteral("/bad") + QChar(0xD800) + QStringLiteral(".txt");

    runMenu(library, {lone});
    EXPECT_EQ(qortest::readFile(lookalike), contents[lookalike]);
    const QByteArray log = qortest::readFile(logPath());
    EXPECT_TRUE(log.contains("(the name is not valid UTF-8)")) << log.constData();
}

TEST_F(Worker, NeverWritesTheLogThroughALinkAndMakesItPrivate)
{
    writeProgramSettings(1, 1, 1, 2);
    const QString outside = env.path() + QStringLiteral("/outside.txt");
    qortest::writeFile(outside, "keep me");
    ASSERT_TRUE(QFile::link(outside, logPath()));
    runMenu(library, makeFiles(1, 10));
    EXPECT_EQ(qortest::readFile(outside), QByteArray("keep me"));
    EXPECT_TRUE(QFileInfo(logPath()).isSymLink());

    // An older log that others could read is made owner-only as it grows.
    ASSERT_TRUE(QFile::remove(logPath()));
    qortest::writeFile(logPath(), "Started at earlier\n");
    ASSERT_TRUE(QFile::setPermissions(
        logPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther));
    runMenu(library, makeFiles(1, 10));
    EXPECT_EQ(QFile::permissions(logPath()) & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_TRUE(qortest::readFile(logPath()).startsWith("Started at earlier\n\n***"));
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

TEST_F(Worker, AFolderThatCannotBeRemovedKeepsItsNameAndIsLoggedByIt)
{
    writeProgramSettings(1, 1, 1, 2);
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
    const QStringList lines = QString::fromUtf8(qortest::readFile(logPath())).split('\n');
    SCOPED_TRACE(lines.join('|').toStdString());
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.at(3), QStringLiteral("not removed: ") + folder + QStringLiteral(" (in use)"));
}

struct TellCase
{
    const char* name;
    int logging;  // as stored: 2 on, 1 off
    enum Log { Writable, Unwritable } log;
    int notOverwritten;  // selected files whose open for overwriting fails
    bool recycleBin;     // the files are the Recycle Bin's items instead
    bool notRemoved = false;  // their delete fails too: one item each all the same
};

class TellsWhatWasLeft : public Worker, public ::testing::WithParamInterface<TellCase>
{
};

// Whatever the logging switch, and whether or not the log can be written,
// the person is told at the end how many items were not overwritten or not
// removed, and the first ten of them by name; the log, when it takes the
// lines, holds them all. A wipe that did everything tells nothing.
TEST_P(TellsWhatWasLeft, InABoxAtTheEnd)
{
    const TellCase& row = GetParam();
    writeProgramSettings(1, 1, 1, row.logging);
    if (row.log == TellCase::Unwritable) {
        ASSERT_TRUE(QDir().mkpath(logPath()));  // a folder in the log's place
    }
    QString folder = selection;
    QString classKey;
    if (row.recycleBin) {
        folder = env.path() + QStringLiteral("/data/Trash/files");
        setRegistryDefault(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\") + kRecycleBinClass,
                           QStringLiteral("Recycle Bin"));
        classKey = kRecycleBinClass;
    }
    const QStringList files = makeRandomFiles(folder, qMax(row.notOverwritten, 1), 100, QString(), 5, &contents);
    for (const QString& file : row.recycleBin ? files : QStringList())
        qortest::writeFile(env.path() + QStringLiteral("/data/Trash/info/") + QFileInfo(file).fileName() +
                               QStringLiteral(".trashinfo"),
                           "[Trash Info]\nPath=/home/u/x\nDeletionDate=2024-01-01T10:00:00\n");
    if (row.notRemoved)
        keepFiles();
    if (row.notOverwritten > 0)
        host.files().fail(Operation::OpenForOverwrite, platform::FaultInjectingFileSystem::inFolder(folder),
                          platform::FsStatus::refused(win::ERROR_ACCESS_DENIED, QStringLiteral("held by a test")));

    const MenuResult result = runMenu(library, row.recycleBin ? QStringList() : files, classKey);
    EXPECT_EQ(result.invoke, com::S_OK);
    // Gone all the same, though not wiped (D54), unless kept.
    for (const QString& file : files)
        EXPECT_EQ(QFileInfo::exists(file), row.notRemoved) << file.toStdString();

    if (row.notOverwritten == 0) {
        EXPECT_EQ(host.messages(), QStringList());
        return;
    }
    const bool seeLog = row.logging == 2 && row.log == TellCase::Writable;
    QStringList expected{QStringLiteral("Norquill: %1 item(s) could not be wiped completely%2:")
                             .arg(row.notOverwritten)
                             .arg(seeLog ? QStringLiteral(" (see the log)") : QString()),
                         QString()};
    for (int i = 0; i < qMin(row.notOverwritten, 10); ++i)
        expected << QStringLiteral("not overwritten: ") + files.at(i) + QStringLiteral(" (held by a test)") +
                        (row.notRemoved ? QStringLiteral("; not removed (held by a test)") : QString());
    if (row.notOverwritten > 10)
        expected << QStringLiteral("(and %1 more)").arg(row.notOverwritten - 10);
    ASSERT_EQ(host.messages().size(), 1) << host.messages().join('|').toStdString();
    QStringList shown = host.messages().first().split('\n');
    if (row.recycleBin) {
        // Its items come in the order the Trash lists them.
        std::sort(shown.begin() + 2, shown.end());
        std::sort(expected.begin() + 2, expected.end());
    }
    EXPECT_EQ(shown, expected);
    if (seeLog) {
        const QByteArray log = qortest::readFile(logPath());
        for (const QString& file : files) {
            EXPECT_TRUE(log.contains(("not overwritten: " + file + " (held by a test)\n").toUtf8())) << log.constData();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Worker, TellsWhatWasLeft,
                         ::testing::Values(TellCase{"LoggingOff", 1, TellCase::Writable, 1, false},
                                           TellCase{"LogCannotBeWritten", 2, TellCase::Unwritable, 1, false},
                                           TellCase{"LoggingOnPointsToTheLog", 2, TellCase::Writable, 1, false},
                                           TellCase{"MoreThanTenNamesTheFirstTen", 1, TellCase::Writable, 12, false},
                                           TellCase{"RecycleBinItems", 1, TellCase::Writable, 2, true},
                                           TellCase{"NothingLeftTellsNothing", 1, TellCase::Writable, 0, false},
                                           TellCase{"NeitherOverwrittenNorRemovedIsOneItem", 1, TellCase::Writable, 2,
                                                    false, true}),
                         [](const ::testing::TestParamInfo<TellCase>& info) { return std::string(info.param.name); });
