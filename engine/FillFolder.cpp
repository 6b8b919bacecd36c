#include "engine/FillFolder.h"

#include "platform/FileSystem.h"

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
    if (m_zeros.empty())
        m_zeros.assign(size_t(kBlockSize), 0);

    FillResult result = FillResult::Written;
    while (*written < size) {
        const quint64 n = qMin(kBlockSize, size - *written);
        const quint64 w = file->writeAt(*written, m_zeros.data(), n, &status);
        *written += w;
        if (w < n) {
            result = status.error == win::ERROR_DISK_FULL ? FillResult::DiskFull : FillResult::Failed;
            if (result == FillResult::Failed)
                *reason = status.reason();
            break;
        }
    }
    // What was written must be on the disk, or it fills nothing.
    status = file->sync();
    if (!status.ok() && result != FillResult::Failed) {
        result = status.error == win::ERROR_DISK_FULL ? FillResult::DiskFull : FillResult::Failed;
        if (result == FillResult::Failed)
            *reason = status.reason();
    }
    return result;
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
