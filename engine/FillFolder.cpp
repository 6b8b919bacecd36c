#include "engine/FillFolder.h"

#include "platform/FileSystem.h"
#include "platform/VolumeReserve.h"

FillFolder::FillFolder(const QString& root) : m_root(root) {}

FillFolder::~FillFolder()
{
    removeAll();
}

QByteArray FillFolder::folderName()
{
    return QByteArrayLiteral("Qor{}roQ");
}

QByteArray FillFolder::spaceFileName(int number)
{
    return "tmp_" + QByteArray::number(number) + ".dmp";
}

QByteArray FillFolder::mftFileName(int number)
{
    return "tmp_" + QByteArray::number(number) + ".mdp";
}

QString FillFolder::path() const
{
    QString root = m_root;
    while (root.size() > 1 && root.endsWith('/'))
        root.chop(1);
    return (root == "/" ? root : root + '/') + QString::fromLatin1(folderName());
}

QString FillFolder::filePath(const QByteArray& name) const
{
    return path() + '/' + QString::fromLatin1(name);
}

bool FillFolder::create(QString* reason)
{
    reason->clear();
    if (m_dir.isOpen())
        return true;
    platform::FileSystem& fs = platform::fileSystem();
    // The drive's root is the configured one, links in its path included.
    platform::FsStatus status = fs.openContainingDirectory(m_root, &m_rootDir);
    if (!status.ok()) {
        *reason = status.reason();
        return false;
    }
    status = fs.createDirectory(m_rootDir, folderName());
    if (!status.ok()) {
        *reason = status.error == win::ERROR_ALREADY_EXISTS ? QStringLiteral("already exists") : status.reason();
        return false;
    }
    // Opened without following a link: should the new folder be swapped for
    // one between the two calls, the open fails.
    status = fs.openSubDirectory(m_rootDir, folderName(), &m_dir);
    // A mount placed over it meanwhile would take the fill, and the removal
    // after it, to another file system or folder (D53).
    if (status.ok() && !platform::onSameMount(m_rootDir, m_dir))
        status = platform::mountPointStatus();
    platform::EntryInfo info;
    if (status.ok())
        status = fs.entryInfo(m_rootDir, folderName(), &info);
    if (!status.ok()) {
        *reason = status.reason();
        m_dir = platform::Directory();
        // The folder was made but cannot be used: it must not stay behind.
        // Only an empty folder goes, never a link put in its place.
        fs.removeDirectory(m_rootDir, folderName());
        fs.syncDirectory(m_rootDir);
        m_rootDir = platform::Directory();
        return false;
    }
    m_inode = info.inode;
    fs.syncDirectory(m_rootDir);
    return true;
}

FillFolder::FillResult FillFolder::writeFile(const QByteArray& name, quint64 size, quint64* written, bool* created,
                                             QString* reason)
{
    *written = 0;
    *created = false;
    reason->clear();
    m_last.reset();
    if (!m_dir.isOpen()) {
        *reason = QStringLiteral("no fill folder");
        return FillResult::Failed;
    }
    platform::FileSystem& fs = platform::fileSystem();
    std::unique_ptr<platform::OverwriteFile> file;
    platform::FsStatus status = fs.createFile(m_dir, name, &file);
    if (!status.ok()) {
        *reason = status.reason();
        return status.error == win::ERROR_DISK_FULL ? FillResult::DiskFull : FillResult::Failed;
    }
    *created = true;
    m_files.append(name);
    const FillResult result = writeZeros(*file, size, written, false, reason);
    if (result == FillResult::DiskFull) {
        m_last = std::move(file);
        m_lastWritten = *written;
        m_lastSize = size;
    }
    return result;
}

FillFolder::FillResult FillFolder::fillRest(quint64* written, QString* reason)
{
    *written = 0;
    reason->clear();
    if (!m_last)
        return FillResult::DiskFull;
    syncVolume();
    quint64 at = m_lastWritten;
    const FillResult result = writeZeros(*m_last, m_lastSize, &at, true, reason);
    *written = at - m_lastWritten;
    m_last.reset();
    return result;
}

FillFolder::FillResult FillFolder::writeZeros(platform::OverwriteFile& file, quint64 size, quint64* at, bool toTheEnd,
                                              QString* reason)
{
    if (m_zeros.empty())
        m_zeros.assign(size_t(kBlockSize), 0);
    FillResult result = FillResult::Written;
    platform::FsStatus status;
    // To the end: a write that does not fit whole may fail whole (the file
    // system reserves room for all of it first), so smaller ones follow, down
    // to one block; and the file system holds back space for writes not yet
    // on the disk, which a sync gives back. The disk is full once a round
    // down to one block after a sync gains nothing.
    const quint64 smallest = qMax<quint64>(512, qMax<quint64>(file.clusterSize(), file.sectorSize()));
    quint64 unit = kBlockSize;
    bool gained = false;
    while (*at < size) {
        const quint64 n = qMin(unit, size - *at);
        const quint64 w = file.writeAt(*at, m_zeros.data(), n, &status);
        *at += w;
        gained = gained || w > 0;
        if (w == n)
            continue;
        if (status.error != win::ERROR_DISK_FULL) {
            result = FillResult::Failed;
            *reason = status.reason();
            break;
        }
        if (toTheEnd && unit > smallest) {
            unit = qMax(smallest, unit / 2);
            continue;
        }
        if (!toTheEnd || !gained) {
            result = FillResult::DiskFull;
            break;
        }
        file.sync();
        syncVolume();
        gained = false;
        unit = kBlockSize;
    }
    // What was written must be on the disk, or it fills nothing.
    status = file.sync();
    if (!status.ok() && result != FillResult::Failed) {
        result = status.error == win::ERROR_DISK_FULL ? FillResult::DiskFull : FillResult::Failed;
        if (result == FillResult::Failed)
            *reason = status.reason();
    }
    return result;
}

void FillFolder::syncVolume()
{
    platform::syncVolume(m_dir);
}

QStringList FillFolder::removeAll(QStringList* reasons)
{
    QStringList left;
    if (!m_dir.isOpen())
        return left;
    platform::FileSystem& fs = platform::fileSystem();
    for (const QByteArray& name : std::as_const(m_files)) {
        const platform::FsStatus status = fs.deleteFile(m_dir, name);
        if (!status.ok() && !status.notFound()) {
            left << filePath(name);
            if (reasons)
                *reasons << status.reason();
        }
    }
    m_files.clear();
    m_last.reset();
    fs.syncDirectory(m_dir);
    m_dir = platform::Directory();

    // Only the folder it made: a folder put in its place meanwhile stays.
    platform::EntryInfo info;
    platform::FsStatus status = fs.entryInfo(m_rootDir, folderName(), &info);
    if (status.ok() && (info.type != platform::EntryType::Directory || info.inode != m_inode))
        status = platform::FsStatus::refused(win::ERROR_ALREADY_EXISTS, QStringLiteral("replaced meanwhile"));
    else if (status.ok())
        status = fs.removeDirectory(m_rootDir, folderName());
    if (!status.ok() && !status.notFound()) {
        left << path();
        if (reasons)
            *reasons << (status.error == win::ERROR_DIR_NOT_EMPTY ? QStringLiteral("not empty") : status.reason());
    }
    fs.syncDirectory(m_rootDir);
    m_rootDir = platform::Directory();
    return left;
}
