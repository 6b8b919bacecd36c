/*
 * Helpers for engine tests. They record a wiping thread's signals, mount and unmount tmpfs, ext4
 * images and other file systems as root, and write, read and list files. They also put folders
 * behind symbolic links, find the free blocks of an ext4 image and which blocks of a file hold a
 * pattern, and build file trees from short text entries.
 */
#include "EngineTestSupport.h"

#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

namespace enginetest {

WorkerRecorder::WorkerRecorder(const RunSnapshot& snapshot)
    : m_thread(std::make_unique<WipingThread>(nullptr, snapshot))
{
    WipingThread* t = m_thread.get();
    // Direct connections run each lambda in the emitting thread as the signal fires, so recording
    // needs no event loop; the thread object serves as the context.
    QObject::connect(
        t, &WipingThread::signalSetProgressBarValue, t,
        [this](int value) {
            progress << value;
            if (onProgress)
                onProgress(value);
        },
        Qt::DirectConnection);
    QObject::connect(
        t, &WipingThread::signalInitProgressBar, t,
        [this](int minimum, int maximum, const QString& caption) {
            inits << QStringLiteral("%1 %2 %3").arg(minimum).arg(maximum).arg(caption);
        },
        Qt::DirectConnection);
    QObject::connect(
        t, &WipingThread::signalWriteToLog, t,
        [this](const QString& subject, const QString& detail, int level) {
            // Lines read "level|subject: detail", so a test can match on the level as well as the
            // text.
            lines << QStringLiteral("%1|%2: %3").arg(QString::number(level), subject, detail);
        },
        Qt::DirectConnection);
}

WorkerRecorder::~WorkerRecorder() = default;

// A mount left in place when the scope ends is taken down here.
ScopedMount::~ScopedMount()
{
    unmount();
}

bool ScopedMount::mountTmpfs(const QString& mountPoint, quint64 bytes)
{
    if (::geteuid() != 0) {
        error = QStringLiteral("needs root to mount");
        return false;
    }
    const QString mount = systemProgram("mount");
    if (mount.isEmpty() || !QDir().mkpath(mountPoint)) {
        error = QStringLiteral("mount not found");
        return false;
    }
    if (!run(mount, {"-t", "tmpfs", "-o", QStringLiteral("size=%1,mode=0700").arg(bytes), "qortest", mountPoint},
             &error))
        return false;
    // The mount point is kept only on success, so unmount does nothing after a failed mount.
    m_mountPoint = mountPoint;
    return true;
}

bool ScopedMount::mountExt4Image(const QString& image, const QString& mountPoint, quint64 bytes)
{
    if (!wipetest::mountImage(QStringLiteral("ext4"), image, mountPoint, bytes, QString(), &error))
        return false;
    m_mountPoint = mountPoint;
    return true;
}

bool ScopedMount::mountWith(const QStringList& args, const QString& mountPoint)
{
    const QString mount = systemProgram("mount");
    if (::geteuid() != 0 || mount.isEmpty() || !QDir().mkpath(mountPoint)) {
        error = QStringLiteral("needs root and mount");
        return false;
    }
    if (!run(mount, args, &error))
        return false;
    m_mountPoint = mountPoint;
    return true;
}

bool ScopedMount::unmount()
{
    if (m_mountPoint.isEmpty())
        return true;
    const QString umount = systemProgram("umount");
    QString output;
    // When the plain unmount fails, a lazy one is tried and its output becomes the error. The
    // mount point is cleared either way, so the destructor does not try again.
    if (!run(umount, {m_mountPoint}, &output)) {
        run(umount, {"-l", m_mountPoint}, &output);
        error = output;
        m_mountPoint.clear();
        return false;
    }
    m_mountPoint.clear();
    return true;
}

bool writeFile(const QString& path, const QByteArray& data)
{
    // Parent folders are made first. A failure there shows up as a failed open.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // True only when the file opens, every byte is written and the flush succeeds.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size() && f.flush();
}

bool moveBehindLink(const QString& folder, const QString& to)
{
    // The folder is renamed to the new place, and a link with its old name then points there. No
    // link is made if the rename fails.
    return QDir().rename(folder, to) &&
           ::symlink(QFile::encodeName(to).constData(), QFile::encodeName(folder).constData()) == 0;
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    // An unreadable file and an empty file both give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList namesIn(const QString& folder)
{
    // Hidden and system entries count too; the names are sorted so that lists compare equal
    // regardless of directory order.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

quint64 availableBytes(const QString& path)
{
    platform::VolumeInfo volume;
    platform::LinuxFileSystem().volumeInfo(path, &volume);
    return volume.freeBytesToCaller;
}

bool freeBlocksOfExt4Image(const QString& image, QList<quint64>* blocks, quint32* blockSize, QString* error)
{
    blocks->clear();
    *blockSize = 0;
    const QString e2fsck = systemProgram("e2fsck");
    const QString debugfs = systemProgram("debugfs");
    if (e2fsck.isEmpty() || debugfs.isEmpty()) {
        *error = QStringLiteral("e2fsck or debugfs not found (e2fsprogs)");
        return false;
    }
    // The bitmaps in their places lag behind the journal while mounted.
    const QString copy = image + ".copy";
    QFile::remove(copy);
    if (!QFile::copy(image, copy)) {
        *error = QStringLiteral("cannot copy the image");
        return false;
    }
    QString output;
    // The exit status is ignored: 1 only means the journal was replayed into the copy's bitmaps.
    run(e2fsck, {"-E", "journal_only", "-y", copy}, &output);  // 1: the journal was replayed
    if (!run(debugfs, {"-R", "stats", copy}, &output)) {
        *error = output;
        QFile::remove(copy);
        return false;
    }
    quint64 first = 0, count = 0;
    // The stats output is read as "Name: value" lines, keeping the block count, the first block
    // and the block size.
    for (const QString& line : output.split('\n')) {
        const QString value = line.section(':', 1).trimmed();
        if (line.startsWith("Block count:"))
            count = value.toULongLong();
        else if (line.startsWith("First block:"))
            first = value.toULongLong();
        else if (line.startsWith("Block size:"))
            *blockSize = value.toUInt();
    }
    // testb covers the blocks from the first block to the end: first 1 with count 8192 tests 8191
    // blocks from block 1.
    const bool tested =
        count > first && *blockSize != 0 &&
        run(debugfs, {"-R", QStringLiteral("testb %1 %2").arg(first).arg(count - first), copy}, &output);
    // The copy is removed on success and on failure alike.
    QFile::remove(copy);
    if (!tested) {
        *error = QStringLiteral("debugfs: ") + output.left(200);
        return false;
    }
    // "Block 9000 not in use" / "Block 9001 marked in use"
    for (const QString& line : output.split('\n')) {
        if (line.startsWith("Block ") && line.endsWith(" not in use"))
            blocks->append(line.section(' ', 1, 1).toULongLong());
    }
    return true;
}

QList<quint64> blocksHolding(const QString& path, quint32 blockSize, const QByteArray& pattern)
{
    QList<quint64> found;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || blockSize == 0)
        return found;
    // Block numbers count from the start of the file; a pattern split across two blocks is not
    // found, and the last block may be short.
    for (quint64 block = 0;; ++block) {
        const QByteArray data = file.read(blockSize);
        if (data.isEmpty())
            break;
        if (data.contains(pattern))
            found.append(block);
    }
    return found;
}

// An entry "a -> b" makes a symbolic link a pointing at b, one ending in '/' makes a folder, and
// any other entry makes a file whose content is the entry text itself. Each path goes through
// expand first. A failed assertion leaves only this function, so the rest of the entries are not
// made.
void buildTree(const std::vector<const char*>& entries, const std::function<QString(QString)>& expand)
{
    for (const char* entry : entries) {
        const QString text = QString::fromUtf8(entry);
        const int arrow = text.indexOf(" -> ");
        if (arrow >= 0) {
            const QString link = expand(text.left(arrow));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
            ASSERT_EQ(::symlink(QFile::encodeName(expand(text.mid(arrow + 4))).constData(),
                                QFile::encodeName(link).constData()),
                      0)
                << entry;
        } else if (text.endsWith('/')) {
            ASSERT_TRUE(QDir().mkpath(expand(text)));
        } else {
            ASSERT_TRUE(writeFile(expand(text), entry)) << entry;
        }
    }
}

}  // namespace enginetest
