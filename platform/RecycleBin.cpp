#include "platform/RecycleBin.h"

#include "platform/KnownFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

const QByteArray kInfoSuffix = ".trashinfo";
const QByteArray kSizesName = "directorysizes";
constexpr int kInfoReadLimit = 64 * 1024;

QString homeTrash()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    QString base = data ? QFile::decodeName(data) : QString();
    if (!base.startsWith('/')) {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/')
            return QString();
        base = QFile::decodeName(home) + "/.local/share";
    }
    return QDir::cleanPath(base + "/Trash");
}

// Whether an open folder failed to open only because there is no folder to
// use there: nothing, a link or something else than a folder.
bool nothingToUse(const FsStatus& status)
{
    return status.notFound() || status.error == win::ERROR_CANT_RESOLVE_FILENAME
           || status.error == win::ERROR_DIRECTORY;
}

// Whether an entry that could not be opened belongs to someone else: then it
// is not ours to use, and not ours to report as unlisted either.
bool ownedByOther(int dirFd, const QByteArray& name, uid_t uid)
{
    struct stat st;
    return ::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_uid != uid;
}

// The shared ".Trash" of a drive is only trusted with the sticky bit: without
// it, anyone could replace our "<uid>" folder in it.
bool isSticky(const Directory& dir)
{
    struct stat st;
    return ::fstat(dir.fd(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX);
}

// Reads the "Path=" of an info file through the info folder, without
// following a link; relative paths start at topDir.
QString readOriginalPath(const Directory& info, const QByteArray& infoName, const QString& topDir)
{
    const int fd = ::openat(info.fd(), infoName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QString();
    QByteArray text;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        text.resize(kInfoReadLimit);
        qsizetype filled = 0;
        while (filled < text.size()) {
            const ssize_t n = ::read(fd, text.data() + filled, size_t(text.size() - filled));
            if (n <= 0)
                break;
            filled += n;
        }
        text.truncate(filled);
    }
    ::close(fd);
    bool inGroup = false;
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            inGroup = line == "[Trash Info]";
            continue;
        }
        if (inGroup && line.startsWith("Path=")) {
            const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(5)));
            return path.startsWith('/') ? path : QDir::cleanPath(topDir + '/' + path);
        }
    }
    return QString();
}

// The Trash folders in use, opened, home first. One that exists but could not
// be opened to be checked comes with its `top` closed and the failure.
std::vector<RecycleBinFolder> openTrashFolders()
{
    FileSystem& fs = fileSystem();
    const uid_t uid = ::getuid();
    const QByteArray uidName = QByteArray::number(uid);
    std::vector<RecycleBinFolder> folders;
    QSet<QPair<quint64, quint64>> seen;  // device and inode: one Trash reached twice is used once

    // `lookup` is the folder's name below `dirFd`, to see whose it is when it
    // could not be opened.
    auto add = [&](const QString& path, const QString& topDir, Directory dir, const FsStatus& opened, int dirFd,
                   const QByteArray& lookup) {
        RecycleBinFolder folder;
        folder.path = path;
        folder.topDir = topDir;
        if (opened.ok()) {
            struct stat st;
            if (::fstat(dir.fd(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid)
                return;
            const QPair<quint64, quint64> key(quint64(st.st_dev), quint64(st.st_ino));
            if (seen.contains(key))
                return;
            seen.insert(key);
            folder.top = std::move(dir);
        } else if (nothingToUse(opened) || ownedByOther(dirFd, lookup, uid)) {
            return;
        } else {
            folder.listing = opened;
        }
        folders.push_back(std::move(folder));
    };

    const QString home = homeTrash();
    if (!home.isEmpty()) {
        Directory dir;
        const FsStatus opened = fs.openDirectory(home, &dir);
        add(home, QStringLiteral("/"), std::move(dir), opened, AT_FDCWD, QFile::encodeName(home));
    }
    for (const Drive& drive : fixedDrives()) {
        Directory shared;
        if (fs.openDirectory(drive.root + "/.Trash", &shared).ok() && isSticky(shared)) {
            Directory dir;
            const FsStatus opened = fs.openSubDirectory(shared, uidName, &dir);
            add(shared.childPath(uidName), drive.root, std::move(dir), opened, shared.fd(), uidName);
        }
        const QString own = drive.root + "/.Trash-" + QString::fromLatin1(uidName);
        Directory dir;
        const FsStatus opened = fs.openDirectory(own, &dir);
        add(own, drive.root, std::move(dir), opened, AT_FDCWD, QFile::encodeName(own));
    }
    return folders;
}

// Opens "files" or "info" of a Trash folder; a Trash without one is fine.
// One mounted there (a bind mount of another folder too) is not the Trash's
// own: its items are never wiped (D53).
FsStatus openPart(const Directory& top, const QByteArray& name, Directory* out)
{
    FsStatus status = fileSystem().openSubDirectory(top, name, out);
    if (status.ok() && !onSameMount(top, *out)) {
        *out = Directory();
        status = mountPointStatus();
    }
    return status.notFound() ? FsStatus::success() : status;
}

// Lists one opened Trash folder into folder.items.
FsStatus listTrashFolder(RecycleBinFolder* folder)
{
    FileSystem& fs = fileSystem();
    FsStatus status = openPart(folder->top, "files", &folder->files);
    if (status.ok())
        status = openPart(folder->top, "info", &folder->info);
    if (!status.ok())
        return status;
    QList<DirEntry> entries;
    if (folder->files.isOpen() && !(status = fs.listDirectory(folder->files, &entries)).ok())
        return status;
    QSet<QByteArray> infoNames;
    if (folder->info.isOpen()) {
        QList<DirEntry> infoEntries;
        if (!(status = fs.listDirectory(folder->info, &infoEntries)).ok())
            return status;
        for (const DirEntry& entry : infoEntries)
            infoNames.insert(entry.name);
    }
    for (const DirEntry& entry : entries) {
        RecycleBinItem item;
        item.name = entry.name;
        item.info = entry.info;
        item.path = folder->files.childPath(entry.name);
        const QByteArray infoName = entry.name + kInfoSuffix;
        if (infoNames.contains(infoName)) {
            item.infoPath = folder->info.childPath(infoName);
            item.originalPath = readOriginalPath(folder->info, infoName, folder->topDir);
        }
        item.displayName = item.originalPath.isEmpty() ? QFile::decodeName(entry.name)
                                                       : QFileInfo(item.originalPath).fileName();
        folder->items.append(item);
    }
    return FsStatus::success();
}

}  // namespace

QStringList recycleBinFolders()
{
    QStringList paths;
    for (const RecycleBinFolder& folder : openTrashFolders())
        paths.append(folder.path);
    return paths;
}

bool listRecycleBin(std::vector<RecycleBinFolder>* folders)
{
    *folders = openTrashFolders();
    bool listedAll = true;
    for (RecycleBinFolder& folder : *folders) {
        if (folder.listed())
            folder.listing = listTrashFolder(&folder);
        if (!folder.listed()) {
            folder.items.clear();
            listedAll = false;
        }
    }
    return listedAll;
}

QByteArray recycleBinInfoName(const RecycleBinItem& item)
{
    return item.infoPath.isEmpty() ? QByteArray() : item.name + kInfoSuffix;
}

FsStatus removeRecycleBinItem(const RecycleBinFolder& folder, const RecycleBinItem& item)
{
    FileSystem& fs = fileSystem();
    if (!folder.files.isOpen())
        return FsStatus::success();
    EntryInfo now;
    FsStatus status = fs.entryInfo(folder.files, item.name, &now);
    if (status.ok() && now.device == item.info.device && now.inode == item.info.inode)
        status = removeEntryTree(fs, folder.files, item.name);
    else if (status.ok())
        return FsStatus::success();  // not the item listed: it came later and stays
    return status.notFound() ? FsStatus::success() : status;
}

QByteArray recycleBinSizesName()
{
    return kSizesName;
}

FsStatus dropRecycleBinSizes(const RecycleBinFolder& folder)
{
    FileSystem& fs = fileSystem();
    EntryInfo info;
    if (!folder.top.isOpen() || !fs.entryInfo(folder.top, kSizesName, &info).ok()
        || info.type == EntryType::Directory)
        return FsStatus::success();
    const FsStatus status = removeEntryTree(fs, folder.top, kSizesName);
    return status.notFound() ? FsStatus::success() : status;
}

win::HRESULT emptyRecycleBin()
{
    FileSystem& fs = fileSystem();
    FsStatus first;
    auto note = [&first](const FsStatus& status) {
        if (first.ok() && !status.ok() && !status.notFound())
            first = status;
    };
    std::vector<RecycleBinFolder> folders;
    listRecycleBin(&folders);
    for (const RecycleBinFolder& folder : folders) {
        note(folder.listing);
        if (!folder.listed())
            continue;
        for (const Directory* dir : {&folder.files, &folder.info}) {
            if (!dir->isOpen())
                continue;
            QList<DirEntry> entries;
            note(fs.listDirectory(*dir, &entries));
            for (const DirEntry& entry : entries)
                note(removeEntryTree(fs, *dir, entry.name));
        }
        note(dropRecycleBinSizes(folder));
    }
    return first.ok() ? win::S_OK : win::hresultFromWin32(first.error);
}

}  // namespace platform
