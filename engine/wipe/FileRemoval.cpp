#include "engine/wipe/FileRemoval.h"

#include "engine/wipe/EntryRemoval.h"
#include "engine/wipe/FileOverwrite.h"
#include "engine/wipe/RandomSource.h"
#include "engine/wipe/SyncBatch.h"

#include "platform/FileSystem.h"
#include "platform/FolderWalk.h"
#include "platform/SystemFacts.h"
#include "platform/TreeRemoval.h"

#include <QFile>

#include <chrono>
#include <thread>

std::atomic<bool> wipeBeforeDelete{false};

using wipesink::report;
using wipesink::stopRequested;

namespace {

constexpr char kNameTable[] = "{_~-^}=#@zx==";
constexpr int kRenameRounds = 26;
constexpr int kFolderRestoreTries = 10;
constexpr auto kFolderRestoreDelay = std::chrono::milliseconds(100);

// Whether an entry of an open folder is a mount point: a folder or a file
// mounted or bound there (a bind mount of the same disk too), whose content
// is another mount's (D53). Such an entry is told and left alone.
bool leftAsMountPoint(const platform::Directory& dir, const QByteArray& name, const platform::EntryInfo& info,
                      WipeProgressSink* sink)
{
    if (platform::onSameMount(dir, info))
        return false;
    report(sink, WipeProgressSink::NotRemoved, dir.childPath(name), platform::mountPointStatus().reason());
    return true;
}

// The same for an entry not listed yet.
bool leftAsMountPoint(const platform::Directory& dir, const QByteArray& name, WipeProgressSink* sink)
{
    platform::EntryInfo info;
    return platform::fileSystem().entryInfo(dir, name, &info).ok() && leftAsMountPoint(dir, name, info, sink);
}

// The rounds of renameRandomly on an entry of an open folder; *current
// follows every rename.
void renameRandomlyIn(const platform::Directory& dir, QByteArray* current)
{
    platform::FileSystem& fs = platform::fileSystem();
    // The folder path with its trailing separator, as the name room counts it.
    const int folderLength = dir.path() == "/" ? 1 : dir.path().size() + 1;
    for (int round = 0; round < kRenameRounds; ++round) {
        QByteArray candidate = QFile::encodeName(makeRandomName(round, nameRoom(folderLength, 252)));
        platform::FsStatus status = fs.rename(dir, *current, candidate);
        if (status.ok()) {
            *current = candidate;
            continue;
        }
        if (status.error == win::ERROR_FILE_NOT_FOUND)
            return;
        candidate = QFile::encodeName(makeRandomName(round, nameRoom(folderLength, 63)));
        status = fs.rename(dir, *current, candidate);
        if (status.ok())
            *current = candidate;
        else if (status.error == win::ERROR_FILE_NOT_FOUND)
            return;
    }
}

// What comes after an entry's overwrite.
enum class AfterOverwrite
{
    Remove,  // rename and delete it
    Gone,    // it went meanwhile
    Keep,    // it stays (stopped, a folder, a mount point), told where that needs telling
};

// The overwrite half of wipeAndRemoveEntry, its outcome in *outcome. With
// `syncLastPass` false the last pass waits for the caller's sync of the
// volume, which must come before the entry's removal.
AfterOverwrite overwriteEntry(const platform::Directory& dir, const QByteArray& name, WipeProgressSink* sink,
                              const WipeOptions& options, bool syncLastPass, WipeOutcome* outcome)
{
    if (leftAsMountPoint(dir, name, sink))
        return AfterOverwrite::Keep;
    QString reason;
    *outcome = wipeEntryContent(dir, name, sink, options.algorithm, options.clusterTips, options.dataStreams, &reason,
                                syncLastPass);
    switch (*outcome) {
    case WipeOutcome::Missing:
        return AfterOverwrite::Gone;
    case WipeOutcome::Stopped:
        // A stopped file is never deleted unwiped, nor called wiped.
        wipesink::reportStopped(sink, dir.childPath(name));
        return AfterOverwrite::Keep;
    case WipeOutcome::Folder:
        report(sink, WipeProgressSink::NotRemoved, dir.childPath(name), reason);
        return AfterOverwrite::Keep;
    case WipeOutcome::Failed:
        report(sink, WipeProgressSink::NotOverwritten, dir.childPath(name), reason);
        break;
    case WipeOutcome::Overwritten:
    case WipeOutcome::NotRegular:
    case WipeOutcome::HardLinked:
        break;
    }
    return AfterOverwrite::Remove;
}

// The removal half: renames and deletes an entry whose overwrite came to
// `outcome` and reached the disk. True when it is gone. The folder is synced
// afterwards unless `syncFolder` is false (a walk that syncs it once for all
// its entries).
bool removeOverwrittenEntry(const platform::Directory& dir, const QByteArray& name, WipeProgressSink* sink,
                            WipeOutcome outcome, bool syncFolder)
{
    platform::FileSystem& fs = platform::fileSystem();
    const QString path = dir.childPath(name);
    QByteArray current = name;
    renameRandomlyIn(dir, &current);
    platform::EntryInfo info;
    // A file with other names keeps its mode: only this name goes (D3);
    // setReadOnly checks that again on the descriptor it changes (D60).
    if (fs.entryInfo(dir, current, &info).ok() && info.readOnly && info.type != platform::EntryType::Symlink &&
        info.links <= 1)
        fs.setReadOnly(dir, current, false);
    const platform::FsStatus status = fs.deleteFile(dir, current);
    bool gone = status.ok() || status.notFound();
    if (!gone) {
        QString left = path;
        if (current != name && !fs.rename(dir, current, name).ok())
            left = dir.childPath(current);
        report(sink, WipeProgressSink::NotRemoved, left, status.reason());
    }
    if (syncFolder)
        fs.syncDirectory(dir);
    if (gone && outcome == WipeOutcome::HardLinked)
        report(sink, WipeProgressSink::HardLinked, path, QString());
    return gone;
}

int isFolderEmpty(const platform::Directory& dir)
{
    QList<platform::DirEntry> entries;
    if (!platform::fileSystem().listDirectory(dir, &entries).ok())
        return 1;
    return entries.isEmpty() ? 1 : 0;
}

// A delete or removal that failed is told; an entry gone meanwhile is not a
// failure.
void reportUnlessGone(WipeProgressSink* sink, const QString& path, const platform::FsStatus& status)
{
    if (!status.ok() && !status.notFound())
        report(sink, WipeProgressSink::NotRemoved, path, status.reason());
}

// The layer's plain delete walk, telling the sink what it could not remove
// and stopping when the sink asks.
platform::TreeRemoval plainRemoval(WipeProgressSink* sink)
{
    platform::TreeRemoval how;
    how.failed = [sink](const QString& path, const platform::FsStatus& status) {
        report(sink, WipeProgressSink::NotRemoved, path, status.reason());
    };
    how.stopRequested = [sink] { return stopRequested(sink); };
    return how;
}

// The walk of wipeFolderTree below an open folder, or (with `only`) of one
// folder of it, a Recycle Bin item: each file wiped, renamed and removed,
// each folder walked, then renamed and removed when that emptied it. How
// `only` fared; for the whole folder Left unless a stop ended the walk.
FolderWipe wipeBelow(const platform::Directory& root, const platform::DirEntry* only, WipeProgressSink* sink,
                     const WipeOptions& options)
{
    platform::FileSystem& fs = platform::fileSystem();
    platform::FolderWalk walk(fs);
    // Per level: each file's overwrite reaches the disk before its renames;
    // the renames and deletes of all the folder's files then reach it with
    // one sync of the folder, not one each.
    std::vector<bool> filesRemoved;
    // Small files of the folder being walked, overwritten, whose last pass
    // waits for the batch's sync of the volume: their renames come after it.
    std::vector<QByteArray> waiting;
    const auto settle = [&](const platform::Directory& dir) {
        if (waiting.empty())
            return;
        const platform::FsStatus synced = fs.syncVolume(dir);
        for (const QByteArray& name : waiting) {
            WipeOutcome outcome = WipeOutcome::Overwritten;
            if (!synced.ok()) {
                // Perhaps never on the disk: not wiped (D54), though it goes.
                report(sink, WipeProgressSink::NotOverwritten, dir.childPath(name), synced.reason());
                outcome = WipeOutcome::Failed;
            }
            removeOverwrittenEntry(dir, name, sink, outcome, false);
        }
        waiting.clear();
    };
    bool emptied = false;  // the folder the walk just finished holds nothing
    FolderWipe result = FolderWipe::Left;
    walk.failed = [sink](const QString& path, const platform::FsStatus& status) {
        report(sink, WipeProgressSink::NotRemoved, path, status.reason());
    };
    walk.list = [&](const platform::Directory& dir, QList<platform::DirEntry>* entries) {
        filesRemoved.resize(size_t(walk.depth()) + 1);
        filesRemoved[size_t(walk.depth())] = false;
        if (only && walk.depth() == 0) {
            entries->append(*only);
            return;
        }
        // One listing up front: entries renamed during the walk must not
        // come round again.
        const platform::FsStatus listed = fs.listDirectory(dir, entries);
        if (!listed.ok()) {
            report(sink, WipeProgressSink::NotRemoved, dir.path(), listed.reason());
            walk.hold();
        }
    };
    walk.visit = [&](const platform::Directory& dir, const platform::DirEntry& entry) {
        if (entry.info.type == platform::EntryType::Directory) {
            // The walk may close this folder below.
            settle(dir);
            return platform::FolderWalk::Step::Enter;
        }
        if (leftAsMountPoint(dir, entry.name, entry.info, sink)) {
            walk.hold();
        } else {
            const bool batched = entry.info.type == platform::EntryType::File && entry.info.size <= kSyncBatchFileSize;
            WipeOutcome outcome = WipeOutcome::Missing;
            if (overwriteEntry(dir, entry.name, sink, options, !batched, &outcome) == AfterOverwrite::Remove) {
                if (batched && outcome == WipeOutcome::Overwritten)
                    waiting.push_back(entry.name);
                else
                    removeOverwrittenEntry(dir, entry.name, sink, outcome, false);
            }
            if (waiting.size() >= size_t(kSyncBatchFiles))
                settle(dir);
            filesRemoved[size_t(walk.depth())] = true;
        }
        return stopRequested(sink) ? platform::FolderWalk::Step::Stop : platform::FolderWalk::Step::Next;
    };
    walk.finished = [&](const platform::Directory& dir) {
        // Also after a stop: what waits was overwritten whole.
        settle(dir);
        if (filesRemoved[size_t(walk.depth())])
            fs.syncDirectory(dir);
        emptied = walk.depth() > 0 && isFolderEmpty(dir) == 1;
    };
    walk.left = [&](const platform::Directory& dir, const platform::DirEntry& entry, bool held) {
        bool removed = false;
        if (emptied)
            removed = removeEmptiedFolder(dir, entry.name, sink);
        else if (!held)  // what the walk left below it was told already
            report(sink, WipeProgressSink::NotRemoved, dir.childPath(entry.name), QStringLiteral("not empty"));
        if (walk.depth() == 0)
            result = removed ? FolderWipe::Removed : FolderWipe::Left;
        return !stopRequested(sink);
    };
    return walk.run(root) ? result : FolderWipe::Stopped;
}

// wipeFolderTree without wiping: the folder's files deleted, its folders
// removed by the layer's plain delete walk.
void deleteEntriesOf(const platform::Directory& dir, WipeProgressSink* sink)
{
    platform::FileSystem& fs = platform::fileSystem();
    QList<platform::DirEntry> entries;
    const platform::FsStatus listed = fs.listDirectory(dir, &entries);
    if (!listed.ok())
        report(sink, WipeProgressSink::NotRemoved, dir.path(), listed.reason());
    for (const platform::DirEntry& entry : entries) {
        if (entry.info.type == platform::EntryType::Directory) {
            if (!platform::removeTree(fs, dir, entry.name, plainRemoval(sink)))
                return;
        } else if (!leftAsMountPoint(dir, entry.name, entry.info, sink)) {
            reportUnlessGone(sink, dir.childPath(entry.name), fs.deleteFile(dir, entry.name));
        }
        if (stopRequested(sink))
            return;
    }
}

// Everything below an open folder, wiped or only deleted.
void wipeFolderContents(const platform::Directory& dir, WipeProgressSink* sink, bool wiping, const WipeOptions& options)
{
    if (wiping)
        wipeBelow(dir, nullptr, sink, options);
    else
        deleteEntriesOf(dir, sink);
}

// Opens a folder a caller named; a missing one is nothing to do, anything
// else that keeps it closed (a link in its place, no rights) is told.
bool openNamedFolder(const QString& folder, platform::Directory* dir, WipeProgressSink* sink)
{
    if (folder.isEmpty())
        return false;
    const platform::FsStatus status = platform::fileSystem().openDirectory(folder, dir);
    if (status.ok())
        return true;
    if (!status.notFound())
        report(sink, WipeProgressSink::NotRemoved, folder, status.reason());
    return false;
}

// The same for a folder the program names below a root (D45).
bool openFolderBelow(const QString& root, const QString& relative, platform::Directory* dir, WipeProgressSink* sink)
{
    const platform::FsStatus status = platform::openFolderBelowRoot(platform::fileSystem(), root, relative, dir);
    if (status.ok())
        return true;
    if (!status.notFound())
        report(sink, WipeProgressSink::NotRemoved, platform::joinBelowRoot(root, relative), status.reason());
    return false;
}

// One file of an open folder, by wipeBeforeDelete: wiped and removed, or
// only deleted.
void removeFileEntry(const platform::Directory& dir, const QByteArray& name, WipeProgressSink* sink,
                     const WipeOptions& options)
{
    if (!wipeBeforeDelete.load()) {
        if (!leftAsMountPoint(dir, name, sink))
            reportUnlessGone(sink, dir.childPath(name), platform::fileSystem().deleteFile(dir, name));
        return;
    }
    wipeAndRemoveEntry(dir, name, sink, options);
}

}  // namespace

bool wipeAndRemoveEntry(const platform::Directory& dir, const QByteArray& name, WipeProgressSink* sink,
                        const WipeOptions& options)
{
    WipeOutcome outcome = WipeOutcome::Missing;
    switch (overwriteEntry(dir, name, sink, options, true, &outcome)) {
    case AfterOverwrite::Gone:
        return true;
    case AfterOverwrite::Keep:
        return false;
    case AfterOverwrite::Remove:
        break;
    }
    return removeOverwrittenEntry(dir, name, sink, outcome, true);
}

bool removeEmptiedFolder(const platform::Directory& dir, const QByteArray& name, WipeProgressSink* sink)
{
    platform::FileSystem& fs = platform::fileSystem();
    QByteArray current = name;
    renameRandomlyIn(dir, &current);
    const platform::FsStatus status = fs.removeDirectory(dir, current);
    if (status.ok() || status.notFound()) {
        fs.syncDirectory(dir);
        return true;
    }
    bool restored = current == name;
    for (int attempt = 0; !restored && attempt < kFolderRestoreTries; ++attempt) {
        restored = fs.rename(dir, current, name).ok();
        if (!restored)
            std::this_thread::sleep_for(kFolderRestoreDelay);
    }
    report(sink, WipeProgressSink::NotRemoved, dir.childPath(restored ? name : current), status.reason());
    fs.syncDirectory(dir);
    return false;
}

FolderWipe wipeSubFolder(const platform::Directory& dir, const platform::DirEntry& entry, WipeProgressSink* sink,
                         const WipeOptions& options)
{
    return wipeBelow(dir, &entry, sink, options);
}

bool refuseInexactName(const QString& path, WipeProgressSink* sink)
{
    if (path.isValidUtf16())
        return false;
    report(sink, WipeProgressSink::NotOverwritten, path, QStringLiteral("the name is not valid UTF-8"));
    return true;
}

int nameRoom(int length, int cap)
{
    if (length >= 256)
        return 0;
    return qMin(255 - length, cap);
}

int isFolderEmpty(const QString& path)
{
    if (path.isEmpty())
        return -1;
    platform::Directory dir;
    const platform::FsStatus status = platform::fileSystem().openDirectory(path, &dir);
    if (status.notFound() || status.error == win::ERROR_CANT_RESOLVE_FILENAME || status.error == win::ERROR_DIRECTORY)
        return -1;
    if (!status.ok())
        return 1;
    return isFolderEmpty(dir);
}

void deleteTree(const QString& folder, WipeProgressSink* sink)
{
    platform::Directory dir;
    if (openNamedFolder(folder, &dir, sink))
        platform::removeFolderContents(platform::fileSystem(), dir, plainRemoval(sink));
}

void deleteTree(const QString& root, const QString& relative, WipeProgressSink* sink)
{
    platform::Directory dir;
    if (openFolderBelow(root, relative, &dir, sink))
        platform::removeFolderContents(platform::fileSystem(), dir, plainRemoval(sink));
}

QString makeRandomName(int round, int wanted)
{
    const quint32 t = platform::tickCount();
    const quint32 c = nextRandom() & 0xFFFF;
    const quint32 f = t + c;
    const quint32 d = nextRandom();
    const quint32 s = nextRandom() & 8;
    const quint32 e = nextRandom();
    const quint32 g = nextRandom();
    const quint32 h = nextRandom() & 0xFFFF;
    const char first = kNameTable[((f + e) >> s) & 9];
    const char second = kNameTable[((d + g) >> s) & 9];
    QString name = QString::asprintf("%c%c%.8X%.4x%u.%X", first, second, d, f >> s, static_cast<unsigned>(round), h);
    if (name.size() > 260)
        name.truncate(260);
    if (name.size() < wanted)
        name.insert(4, QString(wanted - name.size(), (f & 1) ? QChar('~') : QChar('$')));
    return name;
}

bool renameRandomly(const QString& path, QString& current)
{
    current = path;
    QString folder;
    QByteArray name;
    platform::splitPath(path, &folder, &name);
    platform::Directory dir;
    if (name.isEmpty() || !platform::fileSystem().openContainingDirectory(folder, &dir).ok())
        return true;
    QByteArray currentName = name;
    renameRandomlyIn(dir, &currentName);
    if (currentName != name)
        current = dir.childPath(currentName);
    return true;
}

bool openPickedParent(const QString& path, platform::Directory* dir, QByteArray* name, WipeProgressSink* sink)
{
    QString folder;
    platform::splitPath(path, &folder, name);
    const platform::FsStatus opened = platform::fileSystem().openContainingDirectory(folder, dir);
    if (name->isEmpty() || opened.notFound())
        return false;
    if (!opened.ok()) {
        report(sink, WipeProgressSink::NotRemoved, path, opened.reason());
        return false;
    }
    return true;
}

void wipeAndDeleteFile(const QString& path, WipeProgressSink* sink, const WipeOptions& options)
{
    if (path.isEmpty() || refuseInexactName(path, sink))
        return;
    platform::Directory dir;
    QByteArray name;
    if (openPickedParent(path, &dir, &name, sink))
        removeFileEntry(dir, name, sink, options);
}

void wipeAndDeleteFile(const QString& root, const QString& relative, WipeProgressSink* sink,
                       const WipeOptions& options)
{
    platform::Directory dir;
    QByteArray name;
    const platform::FsStatus opened =
        platform::openContainingFolderBelowRoot(platform::fileSystem(), root, relative, &dir, &name);
    if (opened.notFound() || (opened.ok() && name.isEmpty()))
        return;
    if (!opened.ok()) {
        // Whatever is there was not reached at all.
        const QString path = platform::joinBelowRoot(root, relative);
        if (wipeBeforeDelete.load())
            report(sink, WipeProgressSink::NotOverwritten, path, opened.reason());
        report(sink, WipeProgressSink::NotRemoved, path, opened.reason());
        return;
    }
    removeFileEntry(dir, name, sink, options);
}

void wipeAndDeleteFile(const platform::Directory& dir, const QByteArray& name, WipeProgressSink* sink,
                       const WipeOptions& options)
{
    removeFileEntry(dir, name, sink, options);
}

void wipeFolderTree(const QString& folder, WipeProgressSink* sink, bool force, const WipeOptions& options)
{
    platform::Directory dir;
    if (!refuseInexactName(folder, sink) && openNamedFolder(folder, &dir, sink))
        wipeFolderContents(dir, sink, force || wipeBeforeDelete.load(), options);
}

void wipeFolderTree(const QString& root, const QString& relative, WipeProgressSink* sink, bool force,
                    const WipeOptions& options)
{
    platform::Directory dir;
    if (openFolderBelow(root, relative, &dir, sink))
        wipeFolderContents(dir, sink, force || wipeBeforeDelete.load(), options);
}
