#include "engine/wipe/FileRemoval.h"

#include "platform/RecycleBin.h"

#include "support/TestEnvironment.h"
#include "WipeTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

class RecycleBinWipe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        trash = env.path() + "/data/Trash";
        outside = env.path() + "/outside.txt";
        ASSERT_TRUE(wipetest::makeFile(outside, outsideData));
        add("a.txt");
        add("folder");
        ASSERT_TRUE(wipetest::makeFile(trash + "/files/folder/sub/y.txt", wipetest::sampleData(300)));
        ASSERT_TRUE(wipetest::makeFile(trash + "/files/folder/x.txt", wipetest::sampleData(200)));
        ASSERT_TRUE(wipetest::makeFile(trash + "/files/a.txt", wipetest::sampleData(100)));
        ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(),
                            QFile::encodeName(trash + "/files/link").constData()), 0);
        add("link");
        ASSERT_TRUE(wipetest::makeFile(trash + "/directorysizes", "300 1 folder\n"));
        fd = ::open(QFile::encodeName(trash + "/files/a.txt").constData(), O_RDONLY);
        ASSERT_GE(fd, 0);
    }
    void TearDown() override { ::close(fd); }

    // The .trashinfo of an item.
    void add(const QString& name)
    {
        ASSERT_TRUE(wipetest::makeFile(trash + "/info/" + name + ".trashinfo",
                                       "[Trash Info]\nPath=/home/u/" + name.toUtf8()
                                           + "\nDeletionDate=2024-01-01T00:00:00\n"));
    }

    qortest::ScopedTestEnvironment env;
    QString trash, outside;
    const QByteArray outsideData = wipetest::sampleData(4000, 'z');
    int fd = -1;
};

TEST_F(RecycleBinWipe, ItemsAreWipedAndTheTrashEmptied)
{
    std::vector<platform::RecycleBinFolder> folders;
    ASSERT_TRUE(platform::listRecycleBin(&folders));
    ASSERT_EQ(folders.size(), 1u);
    ASSERT_EQ(folders[0].items.size(), 3);

    wipetest::RecordingSink sink;
    EXPECT_EQ(wipeRecycleBin(&sink, WipeOptions{}), win::S_OK);

    EXPECT_TRUE(wipetest::namesIn(trash + "/files").isEmpty());
    EXPECT_TRUE(wipetest::namesIn(trash + "/info").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(trash + "/directorysizes"));
    EXPECT_EQ(wipetest::contentOf(outside), outsideData);
    EXPECT_EQ(wipetest::readAll(fd).left(100), QByteArray(100, '\0'));
    EXPECT_TRUE(sink.problems.isEmpty()) << sink.problems.join('\n').toStdString();
}

TEST_F(RecycleBinWipe, StopLeavesTheRestAndDoesNotEmpty)
{
    wipetest::RecordingSink sink(0);
    EXPECT_EQ(wipeRecycleBin(&sink, WipeOptions{}), win::E_ABORT);
    EXPECT_EQ(wipetest::namesIn(trash + "/files").size(), 3);
    EXPECT_EQ(wipetest::namesIn(trash + "/info").size(), 3);
    EXPECT_TRUE(QFileInfo::exists(trash + "/directorysizes"));

    // Stopped after the first item: that one is gone with its info, the rest stay.
    wipetest::RecordingSink later;
    later.stopWhen = [this] { return wipetest::namesIn(trash + "/files").size() < 3; };
    EXPECT_EQ(wipeRecycleBin(&later, WipeOptions{}), win::E_ABORT);
    EXPECT_EQ(wipetest::namesIn(trash + "/files").size(), 2);
    EXPECT_EQ(wipetest::namesIn(trash + "/info").size(), 2);
    EXPECT_EQ(wipetest::contentOf(outside), outsideData);
}

TEST_F(RecycleBinWipe, ATrashThatCannotBeListedIsNotEmptied)
{
    wipetest::ScopedFaultyFileSystem faulty;
    faulty.fs.fail(platform::FaultInjectingFileSystem::Operation::ListDirectory,
                   platform::FaultInjectingFileSystem::exactly(trash + "/files"),
                   platform::FsStatus::fromErrno(EACCES));
    wipetest::RecordingSink sink;
    EXPECT_EQ(wipeRecycleBin(&sink, WipeOptions{}), win::E_FAIL);
    // Nothing unwiped was deleted: every item and its info is still there.
    EXPECT_EQ(wipetest::namesIn(trash + "/files").size(), 3);
    EXPECT_EQ(wipetest::namesIn(trash + "/info").size(), 3);
    EXPECT_EQ(wipetest::readAll(fd).left(100), wipetest::sampleData(100));
    EXPECT_FALSE(sink.problems.isEmpty());
}

}  // namespace
