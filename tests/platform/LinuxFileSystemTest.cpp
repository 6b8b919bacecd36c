/*
 * Tests LinuxFileSystem, whose operations take an open Directory plus a name inside it, against a
 * fresh tree built in SetUp. The tree holds a regular file, a read-only file, a folder, symlinks
 * to a file and to a folder, a fifo, and a file with two hard links. The tests cover which entries
 * may be opened for overwriting or changed, refusal of bind-mounted files, whole-sector writes,
 * and the delete and rename rules. They also check that a mode change lands on the entry that was
 * checked, that folder links are not followed, and that non-UTF-8 names work, plus volume queries
 * and splitPath.
 */
#include "platform/LinuxEntries.h"
#include "platform/LinuxFileSystem.h"

#include "support/HostileTrees.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <functional>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::Directory;
using platform::FsStatus;

// Gives the byte form of a path that the POSIX calls take.
QByteArray native(const QString& path) { return QFile::encodeName(path); }

class LinuxFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base = env.path() + "/files";
        ASSERT_TRUE(qortest::writeFile(base + "/plain.txt", "plain"));
        ASSERT_TRUE(qortest::writeFile(base + "/outside.txt", "outside"));
        ASSERT_TRUE(qortest::writeFile(base + "/ro.txt", "ro"));
        ASSERT_TRUE(QFile::setPermissions(base + "/ro.txt", QFile::ReadOwner));
        ASSERT_TRUE(QDir().mkpath(base + "/dir"));
        // The relative target resolves inside base, so a write through the link would change
        // outside.txt.
        ASSERT_EQ(::symlink("outside.txt", native(base + "/link").constData()), 0);
        ASSERT_EQ(::symlink("dir", native(base + "/dirlink").constData()), 0);
        ASSERT_EQ(::mkfifo(native(base + "/fifo").constData(), 0600), 0);
        ASSERT_TRUE(qortest::writeFile(base + "/twice.txt", "twice"));
        // twice.txt and twice2.txt are one inode with a link count of 2.
        ASSERT_EQ(::link(native(base + "/twice.txt").constData(), native(base + "/twice2.txt").constData()), 0);
        // Every operation below works relative to this handle, so SetUp must open it after
        // building the tree.
        ASSERT_TRUE(fs.openDirectory(base, &dir).ok());
    }

    qortest::ScopedTestEnvironment env;
    platform::LinuxFileSystem fs;
    QString base;
    Directory dir;
};

TEST_F(LinuxFiles, OnlyRegularSingleLinkFilesOpenForOverwriting)
{
    struct Row
    {
        const char* name;
        win::LONG error;
        const char* detail;
    };
    // Only plain.txt opens. A symlink is refused even though its target is a regular file, and a
    // name containing ".." is rejected as invalid instead of being resolved.
    const Row rows[] = {
        {"plain.txt", win::ERROR_SUCCESS, ""},
        {"link", win::ERROR_ACCESS_DENIED, "not a regular file"},
        {"fifo", win::ERROR_ACCESS_DENIED, "not a regular file"},
        {"dir", win::ERROR_ACCESS_DENIED, "not a regular file"},
        {"twice.txt", win::ERROR_ACCESS_DENIED, "hard-linked"},
        {"missing", win::ERROR_FILE_NOT_FOUND, ""},
        {"../files/plain.txt", win::ERROR_INVALID_PARAMETER, "invalid name"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<platform::OverwriteFile> file;
        const FsStatus status = fs.openForOverwrite(dir, row.name, &file);
        EXPECT_EQ(status.error, row.error);
        EXPECT_EQ(status.detail, QString(row.detail));
        EXPECT_EQ(bool(file), status.ok());
        if (file) {
            // 5 is the length of "plain".
            EXPECT_EQ(file->size(), 5u);
            EXPECT_GT(file->sectorSize(), 0u);
            EXPECT_EQ(file->clusterSize() % file->sectorSize(), 0u);
        }
    }
    // outside.txt is unchanged, showing that the link was not followed.
    EXPECT_EQ(qortest::readFile(base + "/outside.txt"), QByteArray("outside"));
}

// A file of the same disk bound over a name (a bind mount): every call that
// would write it, or give its owner the rights to, refuses it, and the
// outside file keeps its mode and content.
TEST_F(LinuxFiles, AFileBoundOverANameIsNeitherOpenedForWritingNorChanged)
{
    qortest::ScopedMounts mounts;
    // Bind mounts need privileges the run may lack, so the test is skipped when the mount cannot
    // be made.
    if (!mounts.bind(base + "/ro.txt", base + "/dir/bound.txt"))
        GTEST_SKIP() << mounts.error.toStdString();
    Directory sub;
    ASSERT_TRUE(fs.openSubDirectory(dir, "dir", &sub).ok());
    const QStringList before = qortest::treeState(base + "/ro.txt");
    const std::pair<const char*, std::function<FsStatus()>> calls[] = {
        {"openForOverwrite",
         [&] {
             std::unique_ptr<platform::OverwriteFile> file;
             return fs.openForOverwrite(sub, "bound.txt", &file);
         }},
        {"openStreamForOverwrite",
         [&] {
             std::unique_ptr<platform::OverwriteFile> file;
             return fs.openStreamForOverwrite(sub, "bound.txt", "s", &file);
         }},
        {"openForRewrite",
         [&] {
             std::unique_ptr<QFile> file;
             return fs.openForRewrite(sub, "bound.txt", &file);
         }},
        {"setReadOnly", [&] { return fs.setReadOnly(sub, "bound.txt", false); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        // Every call reports ERROR_NOT_SAME_DEVICE, and ro.txt's state is compared after each
        // call, so no call alters it on the way to refusing.
        EXPECT_EQ(call().error, win::ERROR_NOT_SAME_DEVICE);
        EXPECT_EQ(qortest::treeState(base + "/ro.txt"), before);
    }
}

TEST_F(LinuxFiles, WritesReachTheFileInWholeUnits)
{
    std::unique_ptr<platform::OverwriteFile> file;
    ASSERT_TRUE(fs.openForOverwrite(dir, "plain.txt", &file).ok());
    const quint64 unit = file->sectorSize();
    // The buffer is 4096-aligned and at least one sector long, so that a whole sector can be
    // written from it.
    void* buffer = std::aligned_alloc(4096, 4096 > unit ? 4096 : unit);
    std::memset(buffer, 'X', unit);
    FsStatus status;
    EXPECT_EQ(file->writeAt(0, static_cast<const char*>(buffer), unit, &status), unit);
    EXPECT_TRUE(status.ok());
    EXPECT_TRUE(file->sync().ok());
    std::free(buffer);
    file.reset();
    // One full sector replaces the five bytes, and the file ends up exactly one sector of 'X'.
    EXPECT_EQ(qortest::readFile(base + "/plain.txt"), QByteArray(int(unit), 'X'));
}

TEST_F(LinuxFiles, DeleteRefusesReadOnlyFilesAndFoldersAndRemovesLinksThemselves)
{
    // Read-only files and folders are refused with ERROR_ACCESS_DENIED.
    EXPECT_EQ(fs.deleteFile(dir, "ro.txt").error, win::ERROR_ACCESS_DENIED);
    EXPECT_TRUE(QFileInfo::exists(base + "/ro.txt"));
    EXPECT_EQ(fs.deleteFile(dir, "dir").error, win::ERROR_ACCESS_DENIED);
    EXPECT_EQ(fs.deleteFile(dir, "missing").error, win::ERROR_FILE_NOT_FOUND);
    // Deleting a link removes the link itself; outside.txt and dir survive.
    EXPECT_TRUE(fs.deleteFile(dir, "link").ok());
    EXPECT_TRUE(fs.deleteFile(dir, "dirlink").ok());
    EXPECT_EQ(qortest::readFile(base + "/outside.txt"), QByteArray("outside"));
    EXPECT_TRUE(QFileInfo(base + "/dir").isDir());

    EXPECT_TRUE(fs.setReadOnly(dir, "ro.txt", false).ok());
    EXPECT_TRUE(fs.deleteFile(dir, "ro.txt").ok());
    ASSERT_EQ(::symlink("outside.txt", native(base + "/link2").constData()), 0);
    // setReadOnly refuses a symlink, and the target keeps its write permission.
    EXPECT_FALSE(fs.setReadOnly(dir, "link2", true).ok());
    EXPECT_TRUE(QFileInfo(base + "/outside.txt").isWritable());
}

// A mode change acts on the very entry its checks were made on (D60): the
// entry swapped, after those checks and before the change, for a hard link
// of a read-only file elsewhere leaves that file's mode as it was, and the
// file that was checked gets the change; a file that has other names when
// it is checked keeps its mode (D3). Through fchmodat2 and through /proc.
TEST_F(LinuxFiles, AModeChangeActsOnTheEntryItChecked)
{
    // keep.txt is the read-only file that the hook links in place of the checked entry. Its mode
    // must never change.
    const QString keep = base + "/keep.txt";
    ASSERT_TRUE(qortest::writeFile(keep, "keep"));
    ASSERT_EQ(::chmod(native(keep).constData(), 0444), 0);
    const auto modeOf = [](const QString& path) {
        struct stat st;
        return ::lstat(native(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    };
    struct Row
    {
        const char* name;
        const char* entry;
        mode_t mode;     // of the entry before
        mode_t changed;  // of the entry checked, after
        bool opens;      // the call succeeds: what it opens by name afterwards is the swapped-in link
        std::function<FsStatus()> call;
    };
    // setReadOnly takes a 0444 file to 0644, and openForOverwrite takes a write-only 0200 file to
    // 0600. Whether the call then reports success is given by opens.
    const Row rows[] = {
        {"setReadOnly", "ro2.txt", 0444, 0644, true, [&] { return fs.setReadOnly(dir, "ro2.txt", false); }},
        {"openForOverwrite", "wo.txt", 0200, 0600, false,
         [&] {
             std::unique_ptr<platform::OverwriteFile> file;
             return fs.openForOverwrite(dir, "wo.txt", &file);
         }},
    };
    // Whatever fails below, the switches do not reach the next test.
    const auto reset = qScopeGuard([] {
        platform::setBeforeModeChange(nullptr);
        platform::setModeChangeThroughProc(false);
    });
    for (const bool throughProc : {false, true}) {
        platform::setModeChangeThroughProc(throughProc);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (throughProc ? ", /proc" : ", fchmodat2"));
            const QString entry = base + "/" + row.entry;
            // Clears a leftover from the previous round so the rename in the hook can succeed.
            QFile::remove(entry + ".aside");
            ASSERT_TRUE(qortest::writeFile(entry, "own"));
            ASSERT_EQ(::chmod(native(entry).constData(), row.mode), 0);
            // The hook runs after the checks and just before the mode change. It moves the checked
            // file aside and hard-links keep.txt under its name.
            platform::setBeforeModeChange([&](const QString& path) {
                EXPECT_EQ(path, entry);
                ASSERT_TRUE(QFile::rename(entry, entry + ".aside"));
                ASSERT_EQ(::link(native(keep).constData(), native(entry).constData()), 0);
            });
            const FsStatus status = row.call();
            platform::setBeforeModeChange(nullptr);
            EXPECT_EQ(status.ok(), row.opens) << status.reason().toStdString();
            // The change reached the inode that was checked, now under ".aside", and not the
            // linked-in keep.txt.
            EXPECT_EQ(modeOf(keep), mode_t(0444));
            EXPECT_EQ(modeOf(entry + ".aside"), row.changed);
            // Removes the linked name, so the next round's writeFile creates a fresh single-link
            // file.
            ASSERT_TRUE(QFile::remove(entry));
        }
    }
    platform::setModeChangeThroughProc(false);

    ASSERT_EQ(::chmod(native(base + "/twice.txt").constData(), 0444), 0);
    // twice.txt already has two names when it is checked, so it is refused as "hard-linked", and
    // its other name keeps mode 0444.
    const FsStatus status = fs.setReadOnly(dir, "twice.txt", false);
    EXPECT_EQ(status.error, win::ERROR_ACCESS_DENIED);
    EXPECT_EQ(status.detail, QStringLiteral("hard-linked"));
    EXPECT_EQ(modeOf(base + "/twice2.txt"), mode_t(0444));
}

TEST_F(LinuxFiles, RenameNeverReplaces)
{
    // rename never overwrites an existing name: both files keep their content.
    EXPECT_EQ(fs.rename(dir, "plain.txt", "outside.txt").error, win::ERROR_ALREADY_EXISTS);
    EXPECT_EQ(qortest::readFile(base + "/outside.txt"), QByteArray("outside"));
    EXPECT_EQ(qortest::readFile(base + "/plain.txt"), QByteArray("plain"));
    EXPECT_EQ(fs.rename(dir, "missing", "other").error, win::ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(fs.rename(dir, "plain.txt", "moved.txt").ok());
    EXPECT_EQ(qortest::readFile(base + "/moved.txt"), QByteArray("plain"));
    // Folders can be renamed as well.
    EXPECT_TRUE(fs.rename(dir, "dir", "dir2").ok());
}

TEST_F(LinuxFiles, FoldersAreNotOpenedThroughALink)
{
    Directory other;
    // A link to a folder is refused whether it is opened by full path, with a trailing slash, or
    // as a subfolder, and the Directory stays closed.
    EXPECT_EQ(fs.openDirectory(base + "/dirlink", &other).error, win::ERROR_CANT_RESOLVE_FILENAME);
    EXPECT_EQ(fs.openDirectory(base + "/dirlink/", &other).error, win::ERROR_CANT_RESOLVE_FILENAME);
    EXPECT_EQ(fs.openSubDirectory(dir, "dirlink", &other).error, win::ERROR_CANT_RESOLVE_FILENAME);
    EXPECT_FALSE(other.isOpen());
    EXPECT_TRUE(fs.openSubDirectory(dir, "dir", &other).ok());
    EXPECT_EQ(other.path(), base + "/dir");
    // The subfolder handle reports its full path and the same device as its parent.
    EXPECT_EQ(other.device(), dir.device());
}

TEST_F(LinuxFiles, NamesThatAreNotUtf8CanBeListedAndRemoved)
{
    // 0xFF and 0xFE cannot occur in UTF-8, so the name only round-trips if it is kept as raw
    // bytes.
    const QByteArray odd("odd-\xff\xfe.bin");
    const int fd = ::openat(dir.fd(), odd.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    QList<platform::DirEntry> entries;
    ASSERT_TRUE(fs.listDirectory(dir, &entries).ok());
    bool found = false;
    for (const auto& e : entries)
        found = found || e.name == odd;
    ASSERT_TRUE(found);
    EXPECT_TRUE(fs.deleteFile(dir, odd).ok());
}

TEST_F(LinuxFiles, VolumeOfTheTestFolder)
{
    platform::VolumeInfo volume;
    ASSERT_TRUE(fs.volumeInfo(base, &volume).ok());
    EXPECT_FALSE(volume.fileSystem.isEmpty());
    EXPECT_GT(volume.totalBytes, 0u);
    EXPECT_GE(volume.freeBytes, volume.freeBytesToCaller);
    EXPECT_EQ(fs.volumeInfo(base + "/missing", &volume).error, win::ERROR_FILE_NOT_FOUND);
    // On failure the drive type is set to DRIVE_NO_ROOT_DIR, not left from the previous query.
    EXPECT_EQ(volume.driveType, win::DRIVE_NO_ROOT_DIR);
}

TEST(SplitPath, FolderAndName)
{
    struct Row
    {
        const char* path;
        const char* folder;
        const char* name;
    };
    // A trailing slash is dropped and a bare name gets folder ".". "/" gives folder "/" and an
    // empty name, and for "/a//b" the folder keeps one of the doubled slashes.
    for (const Row row : {Row{"/a/b", "/a", "b"}, Row{"/a/b/", "/a", "b"}, Row{"/b", "/", "b"}, Row{"b", ".", "b"},
                          Row{"/", "/", ""}, Row{"/a//b", "/a/", "b"}}) {
        QString folder;
        QByteArray name;
        platform::splitPath(row.path, &folder, &name);
        EXPECT_EQ(folder, QString(row.folder)) << row.path;
        EXPECT_EQ(name, QByteArray(row.name)) << row.path;
    }
}

}  // namespace
