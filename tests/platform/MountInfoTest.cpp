/*
 * Tests how platform::mountOf names the file system type and the source of a path's mount. The
 * test can point the mount table it reads at a file the test writes. When that table has a line
 * whose first field is the path's mount id from statx, the type and source come from that line;
 * otherwise the type is what statfs tells. LinuxFileSystem::volumeInfo must still name a file
 * system in every case, and decodeLabelName's undoing of \xHH escapes is tested on its own.
 */
#include "platform/LinuxFileSystem.h"
#include "platform/MountInfo.h"
#include "platform/VolumeFacts.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Puts a mount table of the test's own in place for the lifetime of the object.
class ScopedMountTable
{
public:
    // The constructor sets the path and the destructor clears it with a null path, so the override
    // is undone even when an ASSERT leaves the scope early.
    explicit ScopedMountTable(const QString& path) { platform::setMountTablePath(path); }
    ~ScopedMountTable() { platform::setMountTablePath(QString()); }
};

// Gives the mount id the kernel reports for a path, or 0 when statx fails or does not set
// STATX_MNT_ID in stx_mask, so a caller can assert that an id was found.
quint64 mountIdOf(const QString& path)
{
    struct statx sx;
    std::memset(&sx, 0, sizeof sx);
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_MNT_ID, &sx) != 0 ||
        !(sx.stx_mask & STATX_MNT_ID))
        return 0;
    return sx.stx_mnt_id;
}

// What statfs alone can tell of a type the mount table gives.
QString asStatfsTellsIt(const QString& type)
{
    // statfs cannot tell ext2 or ext3 from ext4, so when the table does not name the mount those
    // are expected as ext4, and ntfs as ntfs3.
    if (type == "ext2" || type == "ext3")
        return QStringLiteral("ext4");
    if (type == "ntfs")
        return QStringLiteral("ntfs3");
    return type;
}

// A chroot whose root is a plain folder does not list that root among its
// mounts: the file system is still named, from statfs.
TEST(MountInfo, AMountTheTableDoesNotListIsToldByStatfs)
{
    qortest::ScopedTestEnvironment env;
    const QString folder = env.path();
    QString realType, realSource;
    // The real table is read first, before any override, to learn what the mount actually is.
    ASSERT_TRUE(platform::mountOf(folder, &realType, &realSource));
    const quint64 id = mountIdOf(folder);
    ASSERT_NE(id, 0u);
    static const QStringList told = {"ext2", "ext3", "ext4",  "tmpfs", "ramfs",   "xfs",  "btrfs",
                                     "f2fs", "vfat", "exfat", "ntfs",  "ntfs3",   "udf",  "iso9660",
                                     "nfs",  "cifs", "smb3",  "9p",    "overlay", "fuse", "fuseblk"};
    // The fallback rows only have a fixed expectation for types statfs can name, so any other type
    // skips the test.
    if (!told.contains(realType))
        GTEST_SKIP() << "statfs does not tell " << realType.toStdString() << " here";

    struct Row
    {
        const char* what;
        QByteArray table;  // nothing written when empty and `missing`
        bool missing;
        QString type;
        QString source;
    };
    // \040 is the table's octal escape for a space, so this line's source reads back as "/dev/fake
    // disk".
    const QByteArray listed = QByteArray::number(id) + " 1 8:1 / / rw,relatime shared:1 - vfat /dev/fake\\040disk rw\n";
    // id + 1000 never equals id, so this line never matches; in the "listed" row it comes first,
    // and the reader must look past it.
    const QByteArray other = QByteArray::number(id + 1000) + " 1 8:1 / / rw,relatime - xfs /dev/other rw\n";
    const Row rows[] = {
        {"listed", other + listed, false, QStringLiteral("vfat"), QStringLiteral("/dev/fake disk")},
        {"not listed", other, false, asStatfsTellsIt(realType), realSource},
        {"empty table", QByteArray(), false, asStatfsTellsIt(realType), realSource},
        {"no table", QByteArray(), true, asStatfsTellsIt(realType), realSource},
    };
    for (const Row& row : rows) {
        const QString tablePath = env.path() + "/mountinfo";
        // Removing the previous row's table means the "no table" row finds no file at all.
        QFile::remove(tablePath);
        if (!row.missing) {
            ASSERT_TRUE(qortest::writeFile(tablePath, row.table));
        }
        ScopedMountTable scoped(tablePath);
        QString type, source;
        ASSERT_TRUE(platform::mountOf(folder, &type, &source)) << row.what;
        EXPECT_EQ(type, row.type) << row.what;
        // The same device, as far as the table named one.
        if (row.source.startsWith("/dev/") && QFileInfo::exists(row.source)) {
            EXPECT_EQ(QFileInfo(source).canonicalFilePath(), QFileInfo(row.source).canonicalFilePath()) << row.what;
        } else if (row.type == "vfat") {
            EXPECT_EQ(source, row.source);
        }
        platform::VolumeInfo volume;
        platform::LinuxFileSystem fs;
        ASSERT_TRUE(fs.volumeInfo(folder, &volume).ok());
        EXPECT_FALSE(volume.fileSystem.isEmpty()) << row.what;
    }
}

TEST(MountInfo, AMissingPathHasNoMount)
{
    QString type, source;
    qortest::ScopedTestEnvironment env;
    EXPECT_FALSE(platform::mountOf(env.path() + "/missing", &type, &source));
    EXPECT_FALSE(platform::mountOf(QString(), &type, &source));
}

}  // namespace

// Each complete \xHH is turned back into its byte and the bytes are read as UTF-8, so \xc3\xa9
// becomes U+00E9; "\x2" has one hex digit and stays as written.
TEST(VolumeFacts, LabelNamesTurnTheirHexEscapesBack)
{
    const QPair<QString, QString> rows[] = {
        {QStringLiteral("My\\x20Disk"), QStringLiteral("My Disk")},
        {QStringLiteral("A\\x201"), QStringLiteral("A 1")},
        {QStringLiteral("Plain"), QStringLiteral("Plain")},
        {QStringLiteral("Trail\\x2"), QStringLiteral("Trail\\x2")},
        {QStringLiteral("caf\\xc3\\xa9"), QStringLiteral("caf") + QChar(0xE9)},
    };
    for (const auto& row : rows)
        EXPECT_EQ(platform::decodeLabelName(row.first), row.second) << row.first.toStdString();
}
