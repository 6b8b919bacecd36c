#include "platform/TreeRemoval.h"

#include "platform/FolderWalk.h"

namespace platform {

namespace {

void tell(const TreeRemoval& how, const QString& path, const FsStatus& status)
{
    if (!status.ok() && !status.notFound() && how.failed)
        how.failed(path, status);
}

bool stopRequested(const TreeRemoval& how) { return how.stopRequested && how.stopRequested(); }

// The walk below `dir`: everything in it, or only `only` and what it holds.
// *result (when given) is how `only` itself fared. False when a stop ended
// the walk.
bool removeBelow(FileSystem& fs, const Directory& dir, const DirEntry* only, const TreeRemoval& how,
                 FsStatus* result = nullptr)
{
    FolderWalk walk(fs);
    walk.failed = [&how](const QString& path, const FsStatus& status) { tell(how, path, status); };
    walk.list = [&](const Directory& folder, QList<DirEntry>* entries) {
        if (only && walk.depth() == 0) {
            entries->append(*only);
            return;
        }
        const FsStatus listed = fs.listDirectory(folder, entries);
        tell(how, folder.path(), listed);
        if (!listed.ok() && !listed.notFound())
            walk.hold();
    };
    const auto own = [&](const FsStatus& status) {
        if (result && walk.depth() == 0)
            *result = status;
    };
    walk.visit = [&](const Directory& folder, const DirEntry& entry) {
        if (entry.info.type == EntryType::Directory) {
            own(onSameMount(folder, entry.info) ? FsStatus::success() : mountPointStatus());
            return FolderWalk::Step::Enter;
        }
        FsStatus removed = mountPointStatus();
        if (!onSameMount(folder, entry.info)) {
            walk.hold();  // a file bound there from another mount stays (D53)
        } else {
            // Clearing the attribute of a file with other names would change
            // it under those too; deleteFile removes such a name as it is.
            // The listing only says whether to ask: setReadOnly checks the
            // entry again on the descriptor it changes (D60).
            if (entry.info.readOnly && entry.info.type != EntryType::Symlink && entry.info.links <= 1)
                fs.setReadOnly(folder, entry.name, false);
            removed = fs.deleteFile(folder, entry.name);
        }
        tell(how, folder.childPath(entry.name), removed);
        own(removed);
        return stopRequested(how) ? FolderWalk::Step::Stop : FolderWalk::Step::Next;
    };
    walk.left = [&](const Directory& folder, const DirEntry& entry, bool held) {
        const FsStatus removed = fs.removeDirectory(folder, entry.name);
        // A folder that keeps what the walk left below it (and told) needs no
        // line of its own.
        if (!held || removed.error != win::ERROR_DIR_NOT_EMPTY)
            tell(how, folder.childPath(entry.name), removed);
        own(removed);
        return !stopRequested(how);
    };
    return walk.run(dir);
}

}  // namespace

bool removeFolderContents(FileSystem& fs, const Directory& dir, const TreeRemoval& how)
{
    return removeBelow(fs, dir, nullptr, how);
}

bool removeTree(FileSystem& fs, const Directory& dir, const QByteArray& name, const TreeRemoval& how)
{
    DirEntry entry{name, {}};
    const FsStatus result = fs.entryInfo(dir, name, &entry.info);
    if (!result.ok()) {
        tell(how, dir.childPath(name), result);
        return true;
    }
    return removeBelow(fs, dir, &entry, how);
}

FsStatus removeEntryTree(FileSystem& fs, const Directory& dir, const QByteArray& name)
{
    DirEntry entry{name, {}};
    FsStatus own = fs.entryInfo(dir, name, &entry.info);
    if (!own.ok())
        return own;
    FsStatus first;
    TreeRemoval how;
    how.failed = [&first](const QString&, const FsStatus& status) {
        if (first.ok())
            first = status;
    };
    removeBelow(fs, dir, &entry, how, &own);
    return first.ok() ? own : first;
}

}  // namespace platform
