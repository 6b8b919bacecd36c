#include "platform/RecycleBin.h"

#include "platform/KnownFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

const QByteArray kInfoSuffix = ".trashinfo";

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

// A real folder, not a link to one.
bool isRealFolder(const QString& path, bool needSticky = false)
{
    struct stat st;
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return !needSticky || (st.st_mode & S_ISVTX);
}

QString readOriginalPath(const QString& infoPath, const QString& topDir)
{
    if (!QFileInfo(infoPath).isFile() || QFileInfo(infoPath).isSymLink())
        return QString();
    QFile file(infoPath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    bool inGroup = false;
    const QList<QByteArray> lines = file.read(64 * 1024).split('\n');
    for (QByteArray line : lines) {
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

// The folder a Trash folder's relative paths start from: the drive root for
// a drive's Trash, "/" for the home Trash.
QString topDirOf(const QString& trash)
{
    if (trash.endsWith(QStringLiteral("/.Trash-%1").arg(::getuid())))
        return QFileInfo(trash).path();
    if (trash.endsWith(QStringLiteral("/.Trash/%1").arg(::getuid())))
        return QFileInfo(QFileInfo(trash).path()).path();
    return QStringLiteral("/");
}

}  // namespace

QStringList recycleBinFolders()
{
    QStringList folders;
    auto add = [&folders](const QString& path) {
        if (path.isEmpty() || !isRealFolder(path))
            return;
        const QString canonical = QFileInfo(path).canonicalFilePath();
        for (const QString& known : folders) {
            if (QFileInfo(known).canonicalFilePath() == canonical)
                return;
        }
        folders.append(path);
    };
    add(homeTrash());
    const QString uid = QString::number(::getuid());
    for (const Drive& drive : fixedDrives()) {
        const QString shared = drive.root + "/.Trash";
        if (isRealFolder(shared, true))
            add(shared + '/' + uid);
        add(drive.root + "/.Trash-" + uid);
    }
    return folders;
}

bool listRecycleBin(QList<RecycleBinItem>* items)
{
    items->clear();
    FileSystem& fs = fileSystem();
    bool failedAny = false;
    for (const QString& trash : recycleBinFolders()) {
        Directory files;
        FsStatus status = fs.openDirectory(trash + "/files", &files);
        if (!status.ok()) {
            if (!status.notFound())
                failedAny = true;
            continue;
        }
        QList<DirEntry> entries;
        if (!fs.listDirectory(files, &entries).ok()) {
            failedAny = true;
            continue;
        }
        const QString topDir = topDirOf(trash);
        for (const DirEntry& entry : entries) {
            RecycleBinItem item;
            item.path = files.childPath(entry.name);
            const QString infoPath = trash + "/info/" + QFile::decodeName(entry.name + kInfoSuffix);
            if (QFileInfo::exists(infoPath) || QFileInfo(infoPath).isSymLink())
                item.infoPath = infoPath;
            item.originalPath = readOriginalPath(infoPath, topDir);
            item.displayName = item.originalPath.isEmpty() ? QFile::decodeName(entry.name)
                                                           : QFileInfo(item.originalPath).fileName();
            item.isFolder = entry.info.type == EntryType::Directory;
            items->append(item);
        }
    }
    return !failedAny;
}

FsStatus removeRecycleBinInfo(const RecycleBinItem& item)
{
    if (item.infoPath.isEmpty())
        return FsStatus::success();
    QString folder;
    QByteArray name;
    splitPath(item.infoPath, &folder, &name);
    FileSystem& fs = fileSystem();
    Directory dir;
    FsStatus status = fs.openDirectory(folder, &dir);
    if (!status.ok())
        return status;
    status = removeEntryTree(fs, dir, name);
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
    for (const QString& trash : recycleBinFolders()) {
        Directory top;
        FsStatus status = fs.openDirectory(trash, &top);
        if (!status.ok()) {
            note(status);
            continue;
        }
        for (const QByteArray& part : {QByteArray("files"), QByteArray("info")}) {
            Directory dir;
            status = fs.openSubDirectory(top, part, &dir);
            if (!status.ok()) {
                note(status);
                continue;
            }
            QList<DirEntry> entries;
            note(fs.listDirectory(dir, &entries));
            for (const DirEntry& entry : entries)
                note(removeEntryTree(fs, dir, entry.name));
        }
        EntryInfo info;
        if (fs.entryInfo(top, "directorysizes", &info).ok())
            note(removeEntryTree(fs, top, "directorysizes"));
    }
    return first.ok() ? win::S_OK : win::hresultFromWin32(first.error);
}

}  // namespace platform
