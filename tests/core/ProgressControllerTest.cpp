/*
 * Tests the ProgressController singleton, which writes each log line to an attached LogView. While
 * that view reports logging enabled, it also appends the line to QOR/Fendrel.log under the roaming
 * app data folder. A fake view records the select and append calls. The fixture makes a scoped
 * test environment, takes the instance and attaches the view; on teardown it deletes the instance
 * and resets known-folder overrides before the environment goes. The cases cover indentation,
 * literal text, UTF-8 bytes, owner-only modes, clearing, an unknown or unusable folder, and links
 * in the log's path.
 */
#include "core/LogView.h"
#include "core/ProgressController.h"
#include "platform/KnownFolders.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <memory>

#include <sys/stat.h>

namespace {

// The mode bits of what is at path itself (0 when nothing is there).
unsigned fileMode(const QString& path)
{
    struct stat st
    {
    };
    // lstat reports a link's own mode rather than its target's. The mask keeps the permission bits
    // plus setuid, setgid and sticky, so a 0644 file reads 0644.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

// Records what the log does to its view, in order.
class FakeLogView : public LogView
{
public:
    void selectLogTab() override { events << QStringLiteral("select"); }
    void appendLogLine(const QString& line) override
    {
        events << QStringLiteral("append:") + line;
        lines << line;
    }
    // The controller reads this as each line is written, so a test can switch file logging line by
    // line.
    bool isLoggingEnabled() const override { return logging; }

    // Holds both kinds of call in the order they arrived, so a test can check that select comes
    // before append.
    QStringList events;
    QStringList lines;
    bool logging = true;
};

class ProgressControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The environment is made first so the instance is created inside it; TearDown undoes
        // these steps in reverse.
        env = std::make_unique<qortest::ScopedTestEnvironment>();
        log = ProgressController::instance();
        log->attachMainWindow(&view);
    }
    void TearDown() override
    {
        // The instance is deleted while the environment still exists, and resetKnownFolders drops
        // any folder a test marked unknown.
        ProgressController::deleteInstance();
        platform::resetKnownFolders();
        env.reset();
    }
    QString expectedPath() const
    {
        return platform::knownFolderPath(platform::KnownFolder::RoamingAppData) + QStringLiteral("/QOR/Fendrel.log");
    }
    QByteArray fileBytes() const { return qortest::readFile(expectedPath()); }
    // A new log, as at the next start, that finds the folders as they are now.
    void restart()
    {
        // Deleting and recreating the instance makes the new one look up its folders afresh, for
        // example after links were put in place.
        ProgressController::deleteInstance();
        log = ProgressController::instance();
        log->attachMainWindow(&view);
    }

    std::unique_ptr<qortest::ScopedTestEnvironment> env;
    FakeLogView view;
    ProgressController* log = nullptr;
};

TEST_F(ProgressControllerTest, LogFileLivesInRoamingAppDataQor)
{
    EXPECT_EQ(log->logFilePath(), expectedPath());
    // The file itself only appears with the first line.
    EXPECT_FALSE(QFileInfo::exists(expectedPath()));
    // Set-up alone has already made the QOR folder.
    EXPECT_TRUE(QFileInfo(expectedPath()).dir().exists());
}

TEST_F(ProgressControllerTest, IndentsTwoBlanksPerPositiveLevel)
{
    struct Row { int level; const char* expected; };
    // Levels 0 and below add no indent, and each positive level adds two blanks, so level 3 gives
    // six.
    const Row rows[] = {
        {0, "x"}, {-1, "x"}, {-7, "x"}, {1, "  x"}, {2, "    x"}, {3, "      x"},
    };
    QByteArray expectedFile;
    for (const Row& row : rows) {
        log->writeToLogSimple(QStringLiteral("x"), row.level);
        EXPECT_EQ(view.lines.last(), QString::fromLatin1(row.expected)) << "level " << row.level;
        // Each line reaches the file as the view's text plus one line feed.
        expectedFile += QByteArray(row.expected) + '\n';
    }
    EXPECT_EQ(fileBytes(), expectedFile);
}

TEST_F(ProgressControllerTest, PlaceholderInsideSubjectOrDetailStaysLiteral)
{
    struct Row { const char* subject; const char* detail; const char* expected; };
    // Subject and detail are joined as "subject: detail" after the level-2 indent of four blanks,
    // and any %1 or %2 inside them prints as typed.
    const Row rows[] = {
        {"/a/%1b", "wiped", "    /a/%1b: wiped"},
        {"Wiping", "/tmp/%2/%1", "    Wiping: /tmp/%2/%1"},
        {"%2", "%1", "    %2: %1"},
    };
    QByteArray expectedFile;
    for (const Row& row : rows) {
        log->writeToLog(QString::fromUtf8(row.subject), QString::fromUtf8(row.detail), 2);
        EXPECT_EQ(view.lines.last(), QString::fromUtf8(row.expected));
        expectedFile += QByteArray(row.expected) + '\n';
    }
    EXPECT_EQ(fileBytes(), expectedFile);
}

TEST_F(ProgressControllerTest, FileIsUtf8WithLineFeedsAndOwnerOnly)
{
    log->writeToLog(QStringLiteral("Wiping"), QStringLiteral("/home/Zoë/файл.txt"), 2);
    log->writeToLogNL();
    // writeToLogNL adds an empty line, which gives the second line feed. Non-ASCII text is stored
    // as UTF-8, and each line ends in a bare LF.
    EXPECT_EQ(fileBytes(), QByteArray("    Wiping: /home/Zo\xc3\xab/\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb.txt\n\n"));

    const QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions ownerOnlyFolder = ownerOnlyFile | QFileDevice::ExeOwner;
    // The mask leaves out Qt's flags for the current user, which depend on who runs the test, so
    // only the owner, group and other bits are compared.
    const QFileDevice::Permissions all = ownerOnlyFolder | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                         | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
                                         | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(expectedPath()) & all, ownerOnlyFile);
    EXPECT_EQ(QFile::permissions(QFileInfo(expectedPath()).path()) & all, ownerOnlyFolder);
}

TEST_F(ProgressControllerTest, WriteLineSelectsLogTabBeforeAppendingButNewLineDoesNot)
{
    log->writeToLogSimple(QStringLiteral("a"), 0);
    log->writeToLogNL();
    log->writeToLog(QStringLiteral("s"), QStringLiteral("d"), 1);
    // The empty line from writeToLogNL is appended without selecting the tab first.
    const QStringList expected = {QStringLiteral("select"), QStringLiteral("append:a"), QStringLiteral("append:"),
                                  QStringLiteral("select"), QStringLiteral("append:  s: d")};
    EXPECT_EQ(view.events, expected);
}

TEST_F(ProgressControllerTest, LoggingOffTouchesNoFileNotEvenForTheHeader)
{
    view.logging = false;
    log->writeSessionHeader();
    log->writeToLogSimple(QStringLiteral("view only"), 0);
    log->writeToLog(QStringLiteral("a"), QStringLiteral("b"), 2);
    log->writeToLogNL();
    // While logging is off, not even the session header creates the file.
    EXPECT_FALSE(QFileInfo::exists(expectedPath()));
    EXPECT_EQ(view.lines, (QStringList{QStringLiteral("view only"), QStringLiteral("    a: b"), QString()}));
}

TEST_F(ProgressControllerTest, SwitchingLoggingOnSendsTheVeryNextLineToTheFile)
{
    view.logging = false;
    log->writeToLogSimple(QStringLiteral("before"), 0);
    view.logging = true;
    log->writeToLogSimple(QStringLiteral("after"), 0);
    view.logging = false;
    log->writeToLogSimple(QStringLiteral("off again"), 0);
    // Only the line written while logging was on reaches the file, because the setting is read for
    // each line.
    EXPECT_EQ(fileBytes(), QByteArray("after\n"));
}

TEST_F(ProgressControllerTest, SessionHeaderGoesToTheFileOnly)
{
    log->writeToLogSimple(QStringLiteral("first"), 0);
    log->writeSessionHeader();
    // The header goes to the file only, never to the view.
    EXPECT_EQ(view.lines, QStringList{QStringLiteral("first")});
    const QList<QByteArray> fileLines = fileBytes().split('\n');
    ASSERT_EQ(fileLines.size(), 5);  // "first", "", hyphens, "Started at ...", "" after the last line end
    EXPECT_EQ(fileLines[0], QByteArray("first"));
    EXPECT_EQ(fileLines[1], QByteArray());
    // After a blank line, the header is 43 hyphens followed by a line that starts with "Started at
    // " and has more text after it.
    EXPECT_EQ(fileLines[2], QByteArray(43, '-'));
    EXPECT_TRUE(fileLines[3].startsWith("Started at ")) << fileLines[3].constData();
    EXPECT_GT(fileLines[3].size(), QByteArray("Started at ").size());
    EXPECT_EQ(fileLines[4], QByteArray());
}

TEST_F(ProgressControllerTest, ClearingRemovesTheFileAndTheNextLineStartsIt)
{
    log->writeToLogSimple(QStringLiteral("old"), 0);
    ASSERT_TRUE(QFileInfo::exists(expectedPath()));
    log->slotClearLogFile();
    EXPECT_FALSE(QFileInfo::exists(expectedPath()));
    // Clearing touches the file only; the view keeps its lines.
    EXPECT_EQ(view.lines, QStringList{QStringLiteral("old")});
    log->writeToLogSimple(QStringLiteral("new"), 0);
    EXPECT_EQ(fileBytes(), QByteArray("new\n"));
    // A missing file is no error.
    log->slotClearLogFile();
    log->slotClearLogFile();
    EXPECT_FALSE(QFileInfo::exists(expectedPath()));
}

TEST_F(ProgressControllerTest, UnknownAppDataFolderLogsToTheViewOnly)
{
    ProgressController::deleteInstance();
    platform::setKnownFolderUnknown(platform::KnownFolder::RoamingAppData);
    log = ProgressController::instance();
    log->attachMainWindow(&view);
    // Without the folder there is no log path, and every call, clearing included, reaches only the
    // view.
    EXPECT_TRUE(log->logFilePath().isEmpty());
    log->writeSessionHeader();
    log->writeToLogSimple(QStringLiteral("view"), 1);
    log->writeToLogNL();
    log->slotClearLogFile();
    log->writeToLogSimple(QStringLiteral("still view"), 0);
    EXPECT_EQ(view.lines, (QStringList{QStringLiteral("  view"), QString(), QStringLiteral("still view")}));
    platform::resetKnownFolders();
    // Checked after the override is reset, so expectedPath is the real path.
    EXPECT_FALSE(QFileInfo::exists(expectedPath()));
}

TEST_F(ProgressControllerTest, ClearingWhileTheFolderIsUnknownKeepsFileLoggingOff)
{
    platform::setKnownFolderUnknown(platform::KnownFolder::RoamingAppData);
    // Clearing while the folder is unknown leaves file logging off for this instance, even after
    // the folder comes back.
    log->slotClearLogFile();
    platform::resetKnownFolders();
    log->writeToLogSimple(QStringLiteral("line"), 0);
    EXPECT_FALSE(QFileInfo::exists(expectedPath()));
    EXPECT_EQ(view.lines, QStringList{QStringLiteral("line")});
}

TEST_F(ProgressControllerTest, FileThatCannotBeOpenedLosesOnlyThatLine)
{
    // A folder in the file's place cannot be opened for appending.
    ASSERT_TRUE(QDir().mkpath(expectedPath()));
    // The line is lost from the file but still shown. The failure does not persist: once the
    // folder is removed, the next line opens the file again.
    log->writeToLogSimple(QStringLiteral("lost"), 0);
    ASSERT_TRUE(QDir().rmdir(expectedPath()));
    log->writeToLogSimple(QStringLiteral("kept"), 0);
    EXPECT_EQ(fileBytes(), QByteArray("kept\n"));
    EXPECT_EQ(view.lines, (QStringList{QStringLiteral("lost"), QStringLiteral("kept")}));
}

TEST_F(ProgressControllerTest, ExistingLogIsMadeOwnerOnlyBeforeItTakesALine)
{
    ASSERT_TRUE(qortest::writeFile(expectedPath(), "old\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(expectedPath()).constData(), 0644), 0);
    log->writeToLogSimple(QStringLiteral("new"), 0);
    EXPECT_EQ(fileBytes(), QByteArray("old\nnew\n"));
    // The existing file keeps its content and gets the new line appended, and its mode is narrowed
    // from 0644 to 0600.
    EXPECT_EQ(fileMode(expectedPath()), 0600u);
}

// A link in the place of the log or of its QOR folder would send the log,
// or the clearing of it, wherever the link points. Neither is followed; the
// view still shows every line.
TEST_F(ProgressControllerTest, LinkInPlaceOfTheLogOrItsFolderIsNotFollowed)
{
    const QString qor = QFileInfo(expectedPath()).path();
    const QString outside = env->path() + QStringLiteral("/outside");
    struct Row
    {
        const char* name;
        QString linkPath;    // what becomes the link
        QString linkTarget;  // where it points
        QString victim;      // the file the log would reach through it
    };
    // In the "log" row, the QOR folder is real and Fendrel.log is a link to outside/other.txt. In
    // the "QOR" row, the folder itself is a link to outside, so the log would land in
    // outside/Fendrel.log.
    const Row rows[] = {
        {"log", expectedPath(), outside + QStringLiteral("/other.txt"), outside + QStringLiteral("/other.txt")},
        {"QOR", qor, outside, outside + QStringLiteral("/Fendrel.log")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both places are emptied so that each row starts free of anything the previous row left.
        QDir(qor).removeRecursively();
        QDir(outside).removeRecursively();
        ASSERT_TRUE(qortest::writeFile(row.victim, "someone else's\n"));
        ASSERT_EQ(::chmod(QFile::encodeName(row.victim).constData(), 0644), 0);
        // The roaming folder must exist to hold a link; the real QOR folder is made only when the
        // log file itself is the link.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(qor).path()));
        if (row.linkPath == expectedPath()) {
            ASSERT_TRUE(QDir().mkpath(qor));
        }
        ASSERT_TRUE(QFile::link(row.linkTarget, row.linkPath));
        // A new instance finds the link as it would at the next start, and clearing the view drops
        // the previous row's lines.
        restart();
        view.lines.clear();

        log->writeSessionHeader();
        log->writeToLogSimple(QStringLiteral("line"), 0);
        EXPECT_EQ(view.lines, QStringList{QStringLiteral("line")});
        EXPECT_TRUE(QFileInfo(row.linkPath).isSymLink());
        EXPECT_EQ(qortest::readFile(row.victim), QByteArray("someone else's\n"));
        // The victim keeps both its content and its 0644 mode, so it was neither written nor
        // chmodded.
        EXPECT_EQ(fileMode(row.victim), 0644u);
        // Clearing may drop a link to the log, never what it points to.
        log->slotClearLogFile();
        EXPECT_EQ(qortest::readFile(row.victim), QByteArray("someone else's\n"));
    }
}

// Only the QOR folder itself must not be a link: a profile folder that is
// one (a home folder kept on another disk) takes the log as before.
TEST_F(ProgressControllerTest, LinkedProfileFolderStillTakesTheLog)
{
    const QString profile = platform::knownFolderPath(platform::KnownFolder::Profile);
    const QString elsewhere = env->path() + QStringLiteral("/elsewhere");
    ProgressController::deleteInstance();
    ASSERT_TRUE(QDir(profile).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The profile folder becomes a link to elsewhere. The log and its clearing still follow it,
    // since only the QOR folder itself is refused as a link.
    ASSERT_TRUE(QFile::link(elsewhere, profile));
    restart();
    log->writeToLogSimple(QStringLiteral("through the link"), 0);
    EXPECT_EQ(qortest::readFile(elsewhere + QStringLiteral("/AppData/Roaming/QOR/Fendrel.log")),
              QByteArray("through the link\n"));
    log->slotClearLogFile();
    EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/AppData/Roaming/QOR/Fendrel.log")));
}

TEST_F(ProgressControllerTest, InstanceIsOneObjectUntilDeleted)
{
    // instance() returns the same object until deleteInstance is called.
    EXPECT_EQ(ProgressController::instance(), log);
    ProgressController::deleteInstance();
    log = ProgressController::instance();
    EXPECT_NE(log, nullptr);
    // A fresh log has no view: lines go nowhere and nothing crashes.
    log->writeToLogSimple(QStringLiteral("nowhere"), 0);
    log->writeToLogNL();
    log->writeSessionHeader();
    // Without an attached view no file is written either, and the old view receives nothing.
    EXPECT_FALSE(QFileInfo::exists(expectedPath()));
    EXPECT_TRUE(view.lines.isEmpty());
}

}  // namespace
