#include "engine/wipe/FileRemoval.h"

#include "platform/RecycleBin.h"

#include "support/TestEnvironment.h"
#include "WipeTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <functional>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Runs a hook once, the first time the wiper shows a file whose path
// contains `marker`: the moment another program acts between two items.
class HookSink : public wipetest::RecordingSink
{
public:
    void setCurrentFile(const QString& path) override
    {
        RecordingSink::setCurrentFile(path);
        if (hook && path.contains(marker)) {
            auto once = std::move(hook);
            hook = nullptr;
            once();
        }
    }
    QString marker = QStringLiteral("/");
    std::function<void()> hook;
};

// A file by its raw path bytes (the Qt file classes would decode a name that
// is not UTF-8 into a lookalike).
bool makeRawFile(const QByteArray& path, const QByteArray& data)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, data.constData(), size_t(data.size())) == data.size();
    return ::close(fd) == 0 && written;
}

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
    void add(const QString& name, const QString& in = QString()) { addInfo(QFile::encodeName(name), in); }
    void addInfo(const QByteArray& name, const QString& in = QString())
    {
        const QString info = (in.isEmpty() ? trash : in) + "/info";
        ASSERT_TRUE(QDir().mkpath(info));
        ASSERT_TRUE(makeRawFile(QFile::encodeName(info) + '/' + name + ".trashinfo",
                                "[Trash Info]\nPath=/home/u/" + name.toPercentEncoding("/")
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

// An item's .trashinfo tells where it came from and when it went: it is
// overwritten before it goes, with the item, whatever the item is (a file,
// a folder, a link), and so is the info of an item whose own wipe could not
// remove it and which the emptying then removed.
TEST_F(RecycleBinWipe, EachItemsInfoAndTheSizesCacheAreOverwrittenBeforeTheyGo)
{
    // The first item's delete is refused once: the emptying removes it.
    wipetest::ScopedFaultyFileSystem faulty;
    faulty.fs.fail(platform::FaultInjectingFileSystem::Operation::DeleteFile,
                   platform::FaultInjectingFileSystem::inFolder(trash + "/files"),
                   platform::FsStatus::refused(win::ERROR_ACCESS_DENIED, QStringLiteral("held by a test")), 1);
    QList<int> infos;
    for (const QString& name : wipetest::namesIn(trash + "/info")) {
        infos << ::open(QFile::encodeName(trash + "/info/" + name).constData(), O_RDONLY);
        ASSERT_GE(infos.last(), 0);
    }
    ASSERT_EQ(infos.size(), 3);
    // The sizes cache names the trashed folder as its info file does.
    infos << ::open(QFile::encodeName(trash + "/directorysizes").constData(), O_RDONLY);
    ASSERT_GE(infos.last(), 0);

    wipetest::RecordingSink sink;
    EXPECT_EQ(wipeRecycleBin(&sink, WipeOptions{}), win::S_OK);
    EXPECT_EQ(sink.problems.filter("not removed: ").size(), 1) << sink.problems.join('\n').toStdString();
    EXPECT_TRUE(wipetest::namesIn(trash + "/files").isEmpty());
    EXPECT_TRUE(wipetest::namesIn(trash + "/info").isEmpty());
    for (const int fd : infos) {
        const QByteArray left = wipetest::readAll(fd);
        ::close(fd);
        EXPECT_FALSE(left.contains("Path=") || left.contains("folder")) << left.toStdString();
        EXPECT_EQ(left.count('\0'), left.size());
    }
}

TEST_F(RecycleBinWipe, ARawNamedItemIsOverwrittenBeforeItGoes)
{
    // A name that is not UTF-8 has a lookalike text form ("x\uFFFD") that
    // names no file here: the item must be found by its bytes.
    const QByteArray raw("x\xff");
    ASSERT_TRUE(makeRawFile(QFile::encodeName(trash) + "/files/" + raw, wipetest::sampleData(500)));
    addInfo(raw);
    const int rawFd = ::open((QFile::encodeName(trash) + "/files/" + raw).constData(), O_RDONLY);
    ASSERT_GE(rawFd, 0);

    wipetest::RecordingSink sink;
    EXPECT_EQ(wipeRecycleBin(&sink, WipeOptions{}), win::S_OK);
    const QByteArray after = wipetest::readAll(rawFd);
    ::close(rawFd);

    EXPECT_EQ(after.left(500), QByteArray(500, '\0'));
    EXPECT_TRUE(wipetest::namesIn(trash + "/files").isEmpty());
    EXPECT_TRUE(wipetest::namesIn(trash + "/info").isEmpty());
    EXPECT_TRUE(sink.problems.isEmpty()) << sink.problems.join('\n').toStdString();
}

TEST_F(RecycleBinWipe, AnItemTrashedDuringTheRunStaysForTheNext)
{
    HookSink sink;
    sink.hook = [this] {
        ASSERT_TRUE(wipetest::makeFile(trash + "/files/late.txt", "late"));
        add("late.txt");
    };
    EXPECT_EQ(wipeRecycleBin(&sink, WipeOptions{}), win::S_OK);

    EXPECT_EQ(wipetest::namesIn(trash + "/files"), QStringList{"late.txt"});
    EXPECT_EQ(wipetest::namesIn(trash + "/info"), QStringList{"late.txt.trashinfo"});
    EXPECT_EQ(wipetest::contentOf(trash + "/files/late.txt"), QByteArray("late"));
    EXPECT_EQ(wipetest::readAll(fd).left(100), QByteArray(100, '\0'));
}

TEST_F(RecycleBinWipe, AnItemPutBackUnderAListedNameDuringTheRunStays)
{
    // Two plain items; whichever is wiped first, the other is restored and
    // a new file trashed under its name before its turn comes.
    ASSERT_TRUE(QDir(trash + "/files/folder").removeRecursively());
    ASSERT_TRUE(QFile::remove(trash + "/files/link"));
    ASSERT_TRUE(wipetest::makeFile(trash + "/files/b.txt", wipetest::sampleData(100)));
    add("b.txt");
    QString other;
    HookSink sink;
    sink.hook = [&] {
        other = sink.files.last().endsWith("a.txt") ? QStringLiteral("b.txt") : QStringLiteral("a.txt");
        ASSERT_TRUE(QFile::remove(trash + "/files/" + other));
        ASSERT_TRUE(wipetest::makeFile(trash + "/files/" + other, "again"));
    };
    wipeRecycleBin(&sink, WipeOptions{});

    ASSERT_FALSE(other.isEmpty());
    EXPECT_EQ(wipetest::namesIn(trash + "/files"), QStringList{other});
    EXPECT_EQ(wipetest::contentOf(trash + "/files/" + other), QByteArray("again"));
    EXPECT_TRUE(wipetest::namesIn(trash + "/info").contains(other + ".trashinfo"));
}

TEST_F(RecycleBinWipe, ATrashSwappedForALinkDuringTheRunLeadsNowhere)
{
    // A drive's Trash, and a folder of ours laid out like one: swapped in for
    // the Trash by a link between two items, it must not be touched.
    const QString drive = env.path() + "/driveD";
    env.setVar("QOR_DRIVES", "D=" + drive);
    const QString driveTrash = drive + "/.Trash-" + QString::number(::getuid());
    const QString mine = env.path() + "/mine";
    for (const QString& name : {QStringLiteral("a.txt"), QStringLiteral("b.txt")}) {
        ASSERT_TRUE(wipetest::makeFile(driveTrash + "/files/" + name, wipetest::sampleData(100)));
        add(name, driveTrash);
        ASSERT_TRUE(wipetest::makeFile(mine + "/files/" + name, outsideData));
        add(name, mine);
    }

    HookSink sink;
    sink.marker = driveTrash;
    sink.hook = [&] {
        ASSERT_EQ(::rename(QFile::encodeName(driveTrash).constData(),
                           QFile::encodeName(driveTrash + ".moved").constData()), 0);
        ASSERT_EQ(::symlink(QFile::encodeName(mine).constData(), QFile::encodeName(driveTrash).constData()), 0);
    };
    EXPECT_EQ(wipeRecycleBin(&sink, WipeOptions{}), win::S_OK);

    ASSERT_FALSE(sink.hook);
    EXPECT_EQ(wipetest::contentOf(mine + "/files/a.txt"), outsideData);
    EXPECT_EQ(wipetest::contentOf(mine + "/files/b.txt"), outsideData);
    EXPECT_EQ(wipetest::namesIn(mine + "/info"), (QStringList{"a.txt.trashinfo", "b.txt.trashinfo"}));
    // The items were wiped where they really were.
    EXPECT_TRUE(wipetest::namesIn(driveTrash + ".moved/files").isEmpty());
    EXPECT_TRUE(wipetest::namesIn(driveTrash + ".moved/info").isEmpty());
}

TEST_F(RecycleBinWipe, AnItemThatCannotBeOverwrittenIsStillRemovedAndTold)
{
    // Hard-linked: its other name keeps the content. A failed write: told as
    // not overwritten. Either way the item goes with its info.
    const QString other = env.path() + "/other-name.txt";
    ASSERT_EQ(::link(QFile::encodeName(trash + "/files/a.txt").constData(), QFile::encodeName(other).constData()), 0);
    ASSERT_TRUE(wipetest::makeFile(trash + "/files/bad.txt", wipetest::sampleData(100)));
    add("bad.txt");
    wipetest::ScopedFaultyFileSystem faulty;
    faulty.fs.fail(platform::FaultInjectingFileSystem::Operation::Write,
                   platform::FaultInjectingFileSystem::exactly(trash + "/files/bad.txt"),
                   platform::FsStatus::fromErrno(EIO));

    wipetest::RecordingSink sink;
    EXPECT_EQ(wipeRecycleBin(&sink, WipeOptions{}), win::S_OK);

    EXPECT_TRUE(wipetest::namesIn(trash + "/files").isEmpty());
    EXPECT_TRUE(wipetest::namesIn(trash + "/info").isEmpty());
    EXPECT_EQ(wipetest::contentOf(other), wipetest::sampleData(100));
    EXPECT_TRUE(sink.problems.contains(QStringLiteral("hard-linked, name removed: ") + trash + "/files/a.txt"))
        << sink.problems.join('\n').toStdString();
    EXPECT_TRUE(sink.problems.contains(QStringLiteral("not overwritten: ") + trash + "/files/bad.txt"))
        << sink.problems.join('\n').toStdString();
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

TEST_F(RecycleBinWipe, ATrashFolderThatCannotBeOpenedCountsOnlyWhenItIsOurs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a Trash folder to another user";
    // One that cannot even be opened: when someone else owns it, it was never
    // ours to use; when we do, what it holds could not be wiped and is told.
    const QString drive = env.path() + "/driveD";
    env.setVar("QOR_DRIVES", "D=" + drive);
    const QString driveTrash = drive + "/.Trash-" + QString::number(::getuid());
    ASSERT_TRUE(wipetest::makeFile(driveTrash + "/files/d.txt", "d"));
    for (const bool ours : {false, true}) {
        SCOPED_TRACE(ours ? "ours" : "another user's");
        const uid_t owner = ours ? ::getuid() : 65534;
        ASSERT_EQ(::chown(QFile::encodeName(driveTrash).constData(), owner, owner), 0);
        wipetest::ScopedFaultyFileSystem faulty;
        faulty.fs.fail(platform::FaultInjectingFileSystem::Operation::OpenDirectory,
                       platform::FaultInjectingFileSystem::exactly(driveTrash), platform::FsStatus::fromErrno(EACCES));
        wipetest::RecordingSink sink;
        EXPECT_EQ(wipeRecycleBin(&sink, WipeOptions{}), ours ? win::E_FAIL : win::S_OK);
        EXPECT_EQ(sink.problems.size(), ours ? 1 : 0) << sink.problems.join('\n').toStdString();
        EXPECT_EQ(wipetest::contentOf(driveTrash + "/files/d.txt"), QByteArray("d"));
    }
}

}  // namespace
