/*
 * Provides helpers for the wipe tests: small file utilities, running system programs, building a
 * file-backed image and mounting it through a loop device, and searching that image for bytes a
 * wipe should have removed. LandingFixture ties these together for each entry of kLandingCases.
 * SetUp mounts a fresh image, writes a file full of a unique marker plus a marker-filled
 * attribute, and checks that the marker reached the image. A test then wipes the file and calls
 * markerLeft or streamMarkerLeft, which unmount before scanning. Mounting needs root; for ext4,
 * debugfs supplies the block size and journal blocks so attribute copies found only in the journal
 * are not counted.
 */
#include "WipeTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace wipetest {

// Creates any missing parent folders and truncates an existing file; returns true only when every
// byte was written.
bool makeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// Gives an empty array when the file cannot be opened, the same as for an empty file.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads from offset 0 with pread, so the descriptor's own position neither matters nor moves. A
// read error ends the loop and returns what was read so far.
QByteArray readAll(int fd)
{
    QByteArray out;
    char buf[65536];
    off_t offset = 0;
    for (;;) {
        const ssize_t r = ::pread(fd, buf, sizeof buf, offset);
        if (r <= 0)
            break;
        out.append(buf, int(r));
        offset += r;
    }
    return out;
}

QStringList namesIn(const QString& folder)
{
    // Includes hidden and system entries but not . and .., sorted so comparisons do not depend on
    // directory order.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Byte i is seed + (i × 7) mod 23, a pattern that repeats every 23 bytes; with seed 0 it starts 0,
// 7, 14, 21, 5.
QByteArray sampleData(int size, char seed)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char(seed + (i * 7) % 23);
    return data;
}

bool makeSparseFile(const QString& path, quint64 size, const QList<quint64>& offsets, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Extends the file to the full size without writing, then puts data at each offset; once one
    // write fails, the later ones are skipped.
    bool ok = ::ftruncate(fd, off_t(size)) == 0;
    for (const quint64 offset : offsets)
        ok = ok && ::pwrite(fd, data.constData(), size_t(data.size()), off_t(offset)) == data.size();
    // Sync and close still run after a failed write, because ok is tested last.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    // Succeeds only when fewer bytes are allocated than the size, so a file system that filled the
    // holes counts as a failure.
    return ok && allocatedBytes(path) < size;
}

quint64 allocatedBytes(const QString& path)
{
    struct stat st;
    // st_blocks counts 512-byte units; a failed stat gives 0.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_blocks) * 512 : 0;
}

bool allZeros(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        const QByteArray block = file.read(1 << 20);
        // An empty read before the end means an error, so such a file is not reported as all
        // zeros; an empty file is.
        if (block.isEmpty() || block.count('\0') != block.size())
            return false;
    }
    return true;
}

bool run(const QString& program, const QStringList& args, QString* output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    // Waits up to 60 seconds; on timeout, the output says the program did not run.
    if (!process.waitForFinished(60000)) {
        *output = program + ": did not run";
        return false;
    }
    *output = QString::fromLocal8Bit(process.readAll()).trimmed();
    // The output merges standard output and error; success needs a normal exit with code 0.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString systemProgram(const QString& name)
{
    // Looks only in these system folders, and gives an empty string when the program is not found.
    return QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
}

bool mountImage(const QString& type, const QString& image, const QString& mountPoint, quint64 bytes,
                const QString& options, QString* error)
{
    // Attaching a loop device needs root; without it, the caller gets a reason to report.
    if (::geteuid() != 0) {
        *error = QStringLiteral("needs root to mount a loop device");
        return false;
    }
    const QString mkfs = systemProgram("mkfs." + type);
    const QString mount = systemProgram("mount");
    if (mkfs.isEmpty() || mount.isEmpty()) {
        *error = QStringLiteral("mkfs.%1 or mount not found").arg(type);
        return false;
    }
    QFile file(image);
    if (!QDir().mkpath(mountPoint) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !file.resize(qint64(bytes))) {
        *error = QStringLiteral("cannot make the image");
        return false;
    }
    file.close();
    // Each mkfs quietly, over whatever the image held.
    QStringList quiet = type.startsWith(QLatin1String("ext")) ? QStringList{"-q", "-F"}
                        : type == QLatin1String("ntfs")       ? QStringList{"-q", "-F", "-f"}  // quick, on a file
                                                              : QStringList{"-q", "-f"};
    // Appends the image path as mkfs's last argument; on failure, error holds mkfs's output.
    if (!run(mkfs, quiet << image, error))
        return false;
    // Options "nodiscard" become "loop,nodiscard", and no options give just "loop".
    const QString all = options.isEmpty() ? QStringLiteral("loop") : QStringLiteral("loop,") + options;
    // Test processes that set up loop devices at the same time may take the
    // free one that mount found; it then fails, and finds another one.
    for (int attempt = 0;; ++attempt) {
        if (run(mount, {"-o", all, image, mountPoint}, error))
            return true;
        // Ten attempts in all, sleeping 100, 200 … 900 ms between them, so at most 4.5 seconds of
        // waiting.
        if (attempt == 9)
            return false;
        QThread::msleep(100 + 100 * attempt);
    }
}

bool unmountImage(const QString& mountPoint, QString* error)
{
    const QString umount = systemProgram("umount");
    if (run(umount, {mountPoint}, error))
        return true;
    QString lazy;
    // A lazy unmount detaches the mount point anyway, yet the call still reports failure and keeps
    // the first error.
    run(umount, {"-l", mountPoint}, &lazy);
    return false;
}

bool imageHolds(const QString& image, const QByteArray& pattern)
{
    constexpr off_t kPiece = 16 << 20;
    const int fd = ::open(QFile::encodeName(image).constData(), O_RDONLY | O_CLOEXEC);
    // An empty pattern counts as not found.
    if (fd < 0 || pattern.isEmpty()) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    // Only the image's data runs: its holes hold nothing the file system
    // ever wrote.
    bool found = false;
    QByteArray piece;
    // Each SEEK_DATA search starts from the end of the last data run; it returns -1 past the last
    // run, which ends the loop.
    for (off_t data = ::lseek(fd, 0, SEEK_DATA); data >= 0 && !found; data = ::lseek(fd, data, SEEK_DATA)) {
        const off_t hole = ::lseek(fd, data, SEEK_HOLE);
        if (hole <= data)
            break;
        // Pieces overlap by the pattern's length, so none falls between two.
        for (off_t at = data; at < hole && !found; at += kPiece) {
            // Reads 16 MiB plus the pattern's length, capped at the hole. A pattern that starts
            // near the end of one piece is therefore still read whole.
            const qsizetype size = qsizetype(qMin<off_t>(kPiece + pattern.size(), hole - at));
            piece.resize(size);
            const ssize_t got = ::pread(fd, piece.data(), size_t(size), at);
            found = got > 0 && QByteArrayView(piece.constData(), got).contains(pattern);
        }
        data = hole;
    }
    ::close(fd);
    return found;
}

LoopVolume::~LoopVolume()
{
    // Unmounts only while still mounted; any error is kept in error.
    if (!mountPoint.isEmpty())
        unmountImage(mountPoint, &error);
}

bool LoopVolume::mount(const QString& folder, const QString& type, const QString& options, quint64 megabytes)
{
    image = folder + "/disk.img";
    // Megabytes become bytes by shifting 20 bits: 32 gives 33,554,432.
    if (!mountImage(type, image, folder + "/mnt", megabytes << 20, options, &error))
        return false;
    // Set only after a successful mount, so a failed mount is never unmounted.
    mountPoint = folder + "/mnt";
    return true;
}

bool LoopVolume::unmount()
{
    const bool done = unmountImage(mountPoint, &error);
    // Cleared even when unmounting fails, so the destructor does not try again.
    mountPoint.clear();
    return done;
}

namespace {

// debugfs's answer to one request on the image; empty when it failed.
QString debugfs(const QString& image, const QString& request)
{
    const QString program = systemProgram("debugfs");
    QString output;
    // The -R option runs a single request against the image without mounting it.
    if (program.isEmpty() || !run(program, {"-R", request, image}, &output))
        return QString();
    return output;
}

}  // namespace

bool ext4Journal(const QString& image, Ext4AttributeBlock* out, QString* error)
{
    const QString stats = debugfs(image, "stats");
    if (stats.isEmpty()) {
        *error = QStringLiteral("debugfs (e2fsprogs) is needed to find the journal's blocks");
        return false;
    }
    const QRegularExpressionMatch size = QRegularExpression("Block size:\\s+(\\d+)").match(stats);
    out->block = 0;
    // The block size comes from the "Block size:" line, or 0 when that line is missing.
    out->blockSize = size.hasMatch() ? size.captured(1).toInt() : 0;
    out->journal.clear();
    // Inode 8 is the ext4 journal, and its block list is split on whitespace. If this request
    // fails, the set stays empty and the call still succeeds.
    for (const QString& number : debugfs(image, "blocks <8>").split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
        out->journal.insert(number.toULongLong());
    return true;
}

bool ext4AttributeBlock(const QString& image, const QString& pathInImage, Ext4AttributeBlock* out, QString* error)
{
    const QString stat = debugfs(image, "stat " + pathInImage);
    // Any failure, including a failed journal lookup, ends with this one message.
    if (stat.isEmpty() || !ext4Journal(image, out, error)) {
        *error = QStringLiteral("debugfs (e2fsprogs) is needed to find the attribute's block");
        return false;
    }
    const QRegularExpressionMatch acl = QRegularExpression("File ACL: (\\d+)").match(stat);
    // The "File ACL:" field is the block holding the file's attributes outside the inode, or 0
    // when the field is missing.
    out->block = acl.hasMatch() ? acl.captured(1).toULongLong() : 0;
    return true;
}

QList<quint64> copiesOutsideJournal(const QByteArray& raw, const QByteArray& pattern, const Ext4AttributeBlock& where)
{
    QList<quint64> blocks;
    // Finds every copy, overlapping ones too, since each search restarts one byte after the last
    // match.
    for (qsizetype at = raw.indexOf(pattern); at >= 0; at = raw.indexOf(pattern, at + 1)) {
        // The copy's starting offset picks its block: offset 9000 with 4096-byte blocks is block
        // 2. Several copies in one block list that block several times.
        const quint64 block = quint64(at / where.blockSize);
        if (!where.journal.contains(block))
            blocks << block;
    }
    return blocks;
}

// Each case gives the test name, file system type, mount options, image size in megabytes and the
// kind of file that makeLandingFile builds.
const LandingCase kLandingCases[7] = {
    {"Ext4", "ext4", "", 32, LandingCase::Plain, false, false},
    {"Btrfs", "btrfs", "nodiscard", 128, LandingCase::Plain, true, true},
    {"BtrfsInline", "btrfs", "nodiscard", 128, LandingCase::Small, true, true},
    {"BtrfsNoCow", "btrfs", "nodiscard", 128, LandingCase::NoCow, false, true},
    {"Xfs", "xfs", "", 300, LandingCase::Plain, false, true},
    {"XfsReflinked", "xfs", "", 300, LandingCase::Reflinked, true, true},
    // Through ntfs-3g, whose streams are named data attributes.
    {"Ntfs", "ntfs", "", 32, LandingCase::Plain, false, false},
};

QByteArray uniqueMarker(const char* prefix)
{
    // Builds the prefix, a dash, the UUID as 32 hex digits and a space, so each run looks for text
    // that no earlier run left behind.
    return QByteArray(prefix) + '-' + QUuid::createUuid().toByteArray(QUuid::Id128) + ' ';
}

QByteArray repeated(const QByteArray& marker, int size)
{
    QByteArray data;
    while (data.size() < size)
        data += marker;
    // The last copy of the marker is cut short to land exactly on size.
    data.truncate(size);
    return data;
}

bool makeLandingFile(const LandingCase& c, const QString& path, const QByteArray& marker,
                     const QByteArray& streamMarker, QString* error)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = QStringLiteral("cannot create ") + path;
        return false;
    }
    bool ok = true;
    // The no-copy-on-write flag is set before any data is written.
    if (c.file == LandingCase::NoCow) {
        int flags = 0;
        ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags |= FS_NOCOW_FL;
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    // Small cases get 1500 bytes of content; every other kind gets 200,000.
    const QByteArray content = repeated(marker, c.file == LandingCase::Small ? 1500 : 200000);
    ok = ok && ::write(fd, content.constData(), size_t(content.size())) == content.size();
    const QByteArray note = repeated(streamMarker, 900);
    // Every case also gets a 900-byte attribute built from the stream marker.
    ok = ok && ::fsetxattr(fd, "user.note", note.constData(), size_t(note.size()), 0) == 0;
    ok = ok && ::fsync(fd) == 0;
    if (ok && c.file == LandingCase::Reflinked) {
        // The clone shares the file's extents through FICLONE, so the data has a second owner.
        const int clone = ::open(QFile::encodeName(path + ".clone").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ok = clone >= 0 && ::ioctl(clone, FICLONE, fd) == 0 && ::fsync(clone) == 0;
        if (clone >= 0)
            ::close(clone);
    }
    ::close(fd);
    if (!ok)
        *error =
            QStringLiteral("cannot make %1 as the case asks: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
    return ok;
}

void LandingFixture::SetUp()
{
    const LandingCase& c = GetParam();
    if (!volume.mount(env.path(), c.type, QString::fromLatin1(c.options), c.megabytes))
        GTEST_SKIP() << c.type << " could not be mounted here: " << volume.error.toStdString();
    path = volume.mountPoint + "/secret.bin";
    marker = uniqueMarker("QOR-LANDING");
    streamMarker = uniqueMarker("QOR-NOTE");
    QString error;
    ASSERT_TRUE(makeLandingFile(c, path, marker, streamMarker, &error)) << error.toStdString();
    // The first 24 bytes cover the prefix and part of the UUID. Without a copy in the image,
    // finding none after the wipe would prove nothing.
    ASSERT_TRUE(imageHolds(volume.image, marker.left(24))) << "the marker never reached the image";
}

void LandingFixture::unmountVolume()
{
    if (!volume.mountPoint.isEmpty()) {
        // A failed unmount is recorded as a non-fatal test failure.
        EXPECT_TRUE(volume.unmount()) << volume.error.toStdString();
    }
}

bool LandingFixture::markerLeft()
{
    // Unmounting first leaves the image as the file system last wrote it.
    unmountVolume();
    return imageHolds(volume.image, marker.left(24));
}

bool LandingFixture::streamMarkerLeft()
{
    unmountVolume();
    const QByteArray pattern = streamMarker.left(24);
    // Only ext4 filters out journal blocks; other types count any copy in the image.
    if (QLatin1String(GetParam().type) != QLatin1String("ext4"))
        return imageHolds(volume.image, pattern);
    Ext4AttributeBlock where;
    QString error;
    if (!ext4Journal(volume.image, &where, &error) || where.blockSize <= 0) {
        ADD_FAILURE() << error.toStdString();
        // When the journal's blocks are unknown, the answer errs toward a copy being left.
        return true;
    }
    return !copiesOutsideJournal(qortest::readFile(volume.image), pattern, where).isEmpty();
}

std::string landingCaseName(const ::testing::TestParamInfo<LandingCase>& info)
{
    // Suffixes each test with the case's name, such as BtrfsInline.
    return info.param.name;
}

}  // namespace wipetest
