#include "engine/ShredList.h"

#include "platform/Directory.h"
#include "platform/FileSystem.h"
#include "platform/TreeLister.h"

#include <QFile>

namespace {

// Whether the root of a listed item, opened again by its text, is no longer
// the folder listed: a link above it now points elsewhere, or the folder was
// replaced by another, by a link or by a file, or mounted over (D59).
bool rootChanged(const ShredItem& item, const platform::FsStatus& opened, const platform::Directory& root)
{
    if (!item.rootIdentity.isSet())
        return false;
    if (opened.ok())
        return !item.rootIdentity.matches(root);
    return opened.error == win::ERROR_CANT_RESOLVE_FILENAME || opened.error == win::ERROR_DIRECTORY;
}

}  // namespace

platform::FsStatus openShredItemFolder(const ShredItem& item, platform::Directory* dir, QByteArray* name,
                                       QString* changed)
{
    platform::FileSystem& fs = platform::fileSystem();
    name->clear();
    if (changed)
        changed->clear();
    if (item.isLeft())
        return platform::FsStatus::refused(win::ERROR_CANT_ACCESS_FILE, item.left);
    if (item.isPicked()) {
        QString folder;
        platform::splitPath(item.path, &folder, name);
        if (name->isEmpty())
            return platform::FsStatus::refused(win::ERROR_INVALID_PARAMETER, QStringLiteral("no name"));
        return fs.openContainingDirectory(folder, dir);
    }
    QList<QByteArray> components;
    platform::FsStatus status = platform::splitRelativePath(item.relative, &components);
    if (!status.ok())
        return status;
    platform::Directory root;
    status = fs.openDirectory(item.root, &root);
    if (rootChanged(item, status, root)) {
        if (changed)
            *changed = item.root;
        return platform::changedSinceListed();
    }
    if (!status.ok() || components.isEmpty()) {
        if (status.ok())
            *dir = std::move(root);
        return status;
    }
    *name = components.takeLast();
    if (components.isEmpty()) {
        *dir = std::move(root);
        return status;
    }
    return platform::reopenListedFolder(fs, root, components.join('/'), item.holder, dir, changed);
}

QList<ShredItem> listForShredding(const QString& folder, QDir::Filters filters, bool recursive,
                                  const std::function<bool(const platform::ListedEntry&)>& wanted,
                                  platform::FsStatus* status)
{
    QList<ShredItem> items;
    platform::Directory dir;
    platform::FsStatus opened = platform::fileSystem().openDirectory(folder, &dir);
    if (!opened.ok()) {
        if (status)
            *status = opened;
        return items;
    }
    platform::TreeLister lister(filters);
    lister.setRecursive(recursive);
    // Folders whose contents are still coming: each is handed out once the
    // walk has left it.
    struct Pending
    {
        QByteArray prefix;  // relative path + "/"
        QByteArray relative;
        platform::FolderIdentity holder;
        bool take;
    };
    QList<Pending> pending;
    const platform::FolderIdentity rootIdentity = dir.identity();
    const auto leaveFoldersNotHolding = [&](const QByteArray& relative) {
        while (!pending.isEmpty() && !relative.startsWith(pending.last().prefix)) {
            const Pending done = pending.takeLast();
            if (done.take)
                items.append(ShredItem::listed(folder, rootIdentity, done.relative, done.holder));
        }
    };
    // What the walk leaves is told by the wipe, in its place in the list;
    // the folders that hold it cannot be emptied, and are not listed (the
    // line for what is left says why they stay).
    lister.setFailureHandler([&](const QString& path, const platform::FsStatus& failure, const QByteArray& holder) {
        leaveFoldersNotHolding(holder + '/');
        for (Pending& holding : pending)
            holding.take = false;
        items.append(ShredItem::leftBy(path, failure.reason()));
    });
    const platform::FsStatus listed = lister.walk(dir, [&](const platform::ListedEntry& entry) {
        leaveFoldersNotHolding(entry.relativePath);
        const bool take = !wanted || wanted(entry);
        if (entry.isFolder())
            pending.append({entry.relativePath + '/', entry.relativePath, entry.holder, take});
        else if (take)
            items.append(ShredItem::listed(folder, rootIdentity, entry.relativePath, entry.holder));
        return true;
    });
    leaveFoldersNotHolding(QByteArray("/"));  // no relative path starts with "/": every folder is left
    if (status)
        *status = listed;
    return items;
}

QList<ShredItem> shredListOfFolder(const QString& folder)
{
    // The folder is opened without following a last component that is a
    // link, so a link in its place lists nothing and goes alone.
    QList<ShredItem> items = listForShredding(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System, true);
    items.append(ShredItem::picked(folder));
    return items;
}

bool chosenPathIsExact(const QString& path)
{
    // Half of a UTF-16 pair has no bytes of its own: the file system would
    // be asked for those of U+FFFD.
    if (!path.isValidUtf16())
        return false;
    const QChar replacement(QChar::ReplacementCharacter);
    if (!path.contains(replacement))
        return true;
    const QStringList parts = path.split(QLatin1Char('/'));
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (!part.contains(replacement))
            continue;
        platform::Directory folder;
        // The folder holding this component, links above it followed as the
        // person's own choice of path.
        QString upTo = parts.mid(0, i).join(QLatin1Char('/'));
        if (upTo.isEmpty())
            upTo = QStringLiteral("/");
        if (!platform::fileSystem().openContainingDirectory(upTo, &folder).ok())
            return false;
        const QByteArray exact = QFile::encodeName(part);
        bool standIn = false;
        const platform::TreeLister lister(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System);
        const platform::FsStatus listed = lister.walk(folder, [&](const platform::ListedEntry& entry) {
            standIn = entry.name != exact && QFile::decodeName(entry.name) == part;
            return !standIn;
        });
        if (standIn || !listed.ok())
            return false;
    }
    return true;
}
