#include "platform/TreeRemoval.h"

namespace platform {

namespace {

void tell(const TreeRemoval& how, const QString& path, const FsStatus& status)
{
    if (!status.ok() && !status.notFound() && how.failed)
        how.failed(path, status);
}

FsStatus onOtherFileSystem()
{
    return FsStatus::refused(win::ERROR_NOT_SAME_DEVICE, QStringLiteral("on another file system"));
}

// One entry, as a listing or lstat described it; *result is how the entry
// itself fared (also told when it failed). False when a stop ended the walk
// below it.
bool removeDescribed(FileSystem& fs, const Directory& dir, const QByteArray& name, const EntryInfo& info,
                     const TreeRemoval& how, FsStatus* result)
{
    const QString path = dir.childPath(name);
    if (info.type != EntryType::Directory) {
        // Clearing the attribute of a file with other names would change it
        // under those too; deleteFile removes such a name as it is.
        if (info.readOnly && info.type != EntryType::Symlink && info.links <= 1)
            fs.setReadOnly(dir, name, false);
        *result = fs.deleteFile(dir, name);
        tell(how, path, *result);
        return true;
    }
    Directory sub;
    *result = info.device == dir.device() ? fs.openSubDirectory(dir, name, &sub) : onOtherFileSystem();
    if (result->ok() && sub.device() != dir.device())
        *result = onOtherFileSystem();
    if (!result->ok()) {
        tell(how, path, *result);
        return true;
    }
    if (!removeFolderContents(fs, sub, how))
        return false;
    sub = Directory();
    *result = fs.removeDirectory(dir, name);
    tell(how, path, *result);
    return true;
}

bool stopRequested(const TreeRemoval& how) { return how.stopRequested && how.stopRequested(); }

}  // namespace

bool removeFolderContents(FileSystem& fs, const Directory& dir, const TreeRemoval& how)
{
    QList<DirEntry> entries;
    tell(how, dir.path(), fs.listDirectory(dir, &entries));
    for (const DirEntry& entry : entries) {
        FsStatus result;
        if (!removeDescribed(fs, dir, entry.name, entry.info, how, &result) || stopRequested(how))
            return false;
    }
    return true;
}

bool removeTree(FileSystem& fs, const Directory& dir, const QByteArray& name, const TreeRemoval& how)
{
    EntryInfo info;
    FsStatus result = fs.entryInfo(dir, name, &info);
    if (!result.ok()) {
        tell(how, dir.childPath(name), result);
        return true;
    }
    return removeDescribed(fs, dir, name, info, how, &result);
}

FsStatus removeEntryTree(FileSystem& fs, const Directory& dir, const QByteArray& name)
{
    EntryInfo info;
    FsStatus own = fs.entryInfo(dir, name, &info);
    if (!own.ok())
        return own;
    FsStatus first;
    TreeRemoval how;
    how.failed = [&first](const QString&, const FsStatus& status) {
        if (first.ok())
            first = status;
    };
    removeDescribed(fs, dir, name, info, how, &own);
    return first.ok() ? own : first;
}

}  // namespace platform
