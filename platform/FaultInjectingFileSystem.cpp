/*
 * Wraps another FileSystem so tests can make chosen calls fail or change the world at chosen
 * points. Each call first goes through check, which runs the due hook actions, counts and
 * optionally records the call, and returns the status of the first matching fault rule; only on
 * success is the call passed to the inner file system. Files that are opened are wrapped in File,
 * so their writes and syncs meet the same checks, and their sector, cluster and placement answers
 * can be replaced. One mutex guards every rule list, counter and setting, and it is released while
 * hook actions run.
 */
#include "platform/FaultInjectingFileSystem.h"

#include <QFile>

namespace platform {

// Passes writes and syncs through, with the faults of its file system.
class FaultInjectingFileSystem::File : public OverwriteFile
{
public:
    // Holds a reference to its file system, which must outlive it; a sector or cluster of 0 means
    // the inner file's own size is reported.
    File(FaultInjectingFileSystem& fs, std::unique_ptr<OverwriteFile> inner, quint32 sector, quint32 cluster)
        : m_fs(fs), m_inner(std::move(inner)), m_sector(sector), m_cluster(cluster)
    {
    }
    QString path() const override { return m_inner->path(); }
    quint64 size() const override { return m_inner->size(); }
    quint32 sectorSize() const override { return m_sector ? m_sector : m_inner->sectorSize(); }
    quint32 clusterSize() const override { return m_cluster ? m_cluster : m_inner->clusterSize(); }
    quint64 writeAt(quint64 offset, const char* data, quint64 n, FsStatus* status) override
    {
        *status = m_fs.check(Operation::Write, path());
        // An injected fault stops the write before the inner file sees it: 0 bytes are reported,
        // and status holds the fault.
        if (!status->ok())
            return 0;
        return m_inner->writeAt(offset, data, n, status);
    }
    FsStatus sync() override
    {
        const FsStatus status = m_fs.check(Operation::Sync, path());
        return status.ok() ? m_inner->sync() : status;
    }
    QList<DataExtent> dataExtents(quint64 length) const override { return m_inner->dataExtents(length); }
    DataPlacement placement() override
    {
        // A matching placement rule replaces the inner answer entirely, and the inner file is not
        // asked at all.
        return m_fs.placementOf(path(), [this] { return m_inner->placement(); });
    }
    bool keptPlacement(const DataPlacement& before) override
    {
        return m_fs.keptPlacementOf(path(), [this, &before] { return m_inner->keptPlacement(before); });
    }

private:
    FaultInjectingFileSystem& m_fs;
    std::unique_ptr<OverwriteFile> m_inner;
    quint32 m_sector;
    quint32 m_cluster;
};

FaultInjectingFileSystem::FaultInjectingFileSystem(FileSystem& inner) : m_inner(inner) {}

void FaultInjectingFileSystem::fail(Operation operation, PathMatcher matcher, const FsStatus& status, int times)
{
    QMutexLocker lock(&m_mutex);
    // Prepending puts the newest rule first, so check meets it before older ones for the same path
    // and operation.
    m_rules.prepend({operation, std::move(matcher), status, times});
}

FaultInjectingFileSystem::PathMatcher FaultInjectingFileSystem::inFolder(const QString& folder)
{
    // Matches only direct children: with folder "/a", "/a/b" matches because the text left of its
    // last slash is "/a", but "/a/b/c" does not, and a path without any slash never matches.
    return [folder](const QString& path) {
        const int slash = path.lastIndexOf('/');
        return slash >= 0 && path.left(slash) == folder;
    };
}

FaultInjectingFileSystem::PathMatcher FaultInjectingFileSystem::exactly(const QString& path)
{
    return [path](const QString& p) { return p == path; };
}

FaultInjectingFileSystem::PathMatcher FaultInjectingFileSystem::any()
{
    return [](const QString&) { return true; };
}

void FaultInjectingFileSystem::setVolume(const VolumeInfo& volume)
{
    QMutexLocker lock(&m_mutex);
    m_hasVolume = true;
    m_volume = volume;
}

void FaultInjectingFileSystem::setUnits(quint32 sector, quint32 cluster)
{
    QMutexLocker lock(&m_mutex);
    m_sector = sector;
    m_cluster = cluster;
}

void FaultInjectingFileSystem::setPlacement(PathMatcher matcher, const DataPlacement& placement, bool keeps)
{
    QMutexLocker lock(&m_mutex);
    m_placements.prepend({std::move(matcher), placement, keeps});
}

bool FaultInjectingFileSystem::placementRule(const QString& path, PlacementRule* out) const
{
    QMutexLocker lock(&m_mutex);
    // The first match wins, which is the newest rule because setPlacement prepends; the rule is
    // copied out so it can be used after the lock is released.
    for (const PlacementRule& rule : m_placements) {
        if (rule.matcher(path)) {
            *out = rule;
            return true;
        }
    }
    return false;
}

DataPlacement FaultInjectingFileSystem::placementOf(const QString& path,
                                                    const std::function<DataPlacement()>& inner) const
{
    PlacementRule rule;
    return placementRule(path, &rule) ? rule.placement : inner();
}

bool FaultInjectingFileSystem::keptPlacementOf(const QString& path, const std::function<bool()>& inner) const
{
    PlacementRule rule;
    if (!placementRule(path, &rule))
        return inner();
    // Watch answers with the rule's keeps flag; otherwise the data stays only for InPlace, so an
    // Elsewhere rule always reports the data as moved.
    if (rule.placement.landing == DataPlacement::Landing::Watch)
        return rule.keeps;
    return rule.placement.landing == DataPlacement::Landing::InPlace;
}

int FaultInjectingFileSystem::calls(Operation operation) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_calls.find(operation);
    // An operation that was never checked counts as 0 calls.
    return it == m_calls.end() ? 0 : it->second;
}

void FaultInjectingFileSystem::recordCalls()
{
    QMutexLocker lock(&m_mutex);
    m_recording = true;
}

QList<FaultInjectingFileSystem::Call> FaultInjectingFileSystem::recordedCalls() const
{
    QMutexLocker lock(&m_mutex);
    return m_recorded;
}

void FaultInjectingFileSystem::clear()
{
    QMutexLocker lock(&m_mutex);
    m_rules.clear();
    m_hooks.clear();
    m_calls.clear();
    m_recording = false;
    m_recorded.clear();
    m_hasVolume = false;
    m_sector = m_cluster = 0;
    m_placements.clear();
}

void FaultInjectingFileSystem::before(Operation operation, PathMatcher matcher, Action action, int times)
{
    QMutexLocker lock(&m_mutex);
    m_hooks.prepend({operation, std::move(matcher), std::move(action), times});
}

FsStatus FaultInjectingFileSystem::check(Operation operation, const QString& path)
{
    // Actions due for this call are collected under the lock and run only after it is released.
    QList<Action> due;
    {
        QMutexLocker lock(&m_mutex);
        for (Hook& hook : m_hooks) {
            if (hook.operation != operation || hook.remaining == 0 || !hook.matcher(path))
                continue;
            // A negative count is never decremented and so fires on every call; with times 2 the
            // hook fires twice, then sits at 0 and is skipped.
            if (hook.remaining > 0)
                --hook.remaining;
            // Every matching hook runs, newest first, unlike fault rules, of which only one
            // applies.
            due.append(hook.action);
        }
    }
    // Outside the lock: an action may call the file system itself.
    for (const Action& action : due)
        action(path);
    QMutexLocker lock(&m_mutex);
    // The call is counted and recorded even when it is about to fail, and only after the hooks
    // ran, so calls made by a hook through this file system are recorded before it.
    ++m_calls[operation];
    if (m_recording)
        m_recorded.append({operation, path});
    // Only the first matching rule applies and uses up one of its remaining calls; older matching
    // rules stay untouched.
    for (Rule& rule : m_rules) {
        if (rule.operation != operation || rule.remaining == 0 || !rule.matcher(path))
            continue;
        if (rule.remaining > 0)
            --rule.remaining;
        return rule.status;
    }
    return FsStatus::success();
}

FsStatus FaultInjectingFileSystem::openDirectory(const QString& path, Directory* out)
{
    const FsStatus status = check(Operation::OpenDirectory, path);
    return status.ok() ? m_inner.openDirectory(path, out) : status;
}

FsStatus FaultInjectingFileSystem::openContainingDirectory(const QString& path, Directory* out)
{
    // Opening the folder that contains a path is counted and failed as OpenDirectory, matched
    // against the path as given.
    const FsStatus status = check(Operation::OpenDirectory, path);
    return status.ok() ? m_inner.openContainingDirectory(path, out) : status;
}

FsStatus FaultInjectingFileSystem::openRootDirectory(const QString& path, Directory* out)
{
    const FsStatus status = check(Operation::OpenDirectory, path);
    return status.ok() ? m_inner.openRootDirectory(path, out) : status;
}

FsStatus FaultInjectingFileSystem::openDirectoryBelow(const Directory& root, const QByteArray& relative, Directory* out)
{
    // With an empty relative part the folder is the root itself, so matchers see the root's own
    // path.
    const QString path = relative.isEmpty() ? root.path() : root.childPath(relative);
    const FsStatus status = check(Operation::OpenDirectory, path);
    return status.ok() ? m_inner.openDirectoryBelow(root, relative, out) : status;
}

FsStatus FaultInjectingFileSystem::openKnownFolderBelow(const Directory& anchor, const QByteArray& relative,
                                                        Directory* out)
{
    const QString path = relative.isEmpty() ? anchor.path() : anchor.childPath(relative);
    const FsStatus status = check(Operation::OpenDirectory, path);
    return status.ok() ? m_inner.openKnownFolderBelow(anchor, relative, out) : status;
}

FsStatus FaultInjectingFileSystem::openSubDirectory(const Directory& parent, const QByteArray& name, Directory* out)
{
    // Matched against the child's whole path, not against the parent's.
    const FsStatus status = check(Operation::OpenSubDirectory, parent.childPath(name));
    return status.ok() ? m_inner.openSubDirectory(parent, name, out) : status;
}

FsStatus FaultInjectingFileSystem::openParentDirectory(const Directory& dir, Directory* out)
{
    const FsStatus status = check(Operation::OpenParentDirectory, dir.path());
    return status.ok() ? m_inner.openParentDirectory(dir, out) : status;
}

FsStatus FaultInjectingFileSystem::listDirectory(const Directory& dir, QList<DirEntry>* out)
{
    const FsStatus status = check(Operation::ListDirectory, dir.path());
    return status.ok() ? m_inner.listDirectory(dir, out) : status;
}

FsStatus FaultInjectingFileSystem::listDirectoryTypes(const Directory& dir, QList<DirEntry>* out)
{
    const FsStatus status = check(Operation::ListDirectory, dir.path());
    return status.ok() ? m_inner.listDirectoryTypes(dir, out) : status;
}

FsStatus FaultInjectingFileSystem::entryInfo(const Directory& dir, const QByteArray& name, EntryInfo* out)
{
    const FsStatus status = check(Operation::EntryInfo, dir.childPath(name));
    return status.ok() ? m_inner.entryInfo(dir, name, out) : status;
}

FsStatus FaultInjectingFileSystem::linkTargetInfo(const Directory& dir, const QByteArray& name, EntryInfo* out)
{
    const FsStatus status = check(Operation::LinkTargetInfo, dir.childPath(name));
    return status.ok() ? m_inner.linkTargetInfo(dir, name, out) : status;
}

FsStatus FaultInjectingFileSystem::openForOverwrite(const Directory& dir, const QByteArray& name,
                                                    std::unique_ptr<OverwriteFile>* out)
{
    FsStatus status = check(Operation::OpenForOverwrite, dir.childPath(name));
    if (!status.ok())
        return status;
    std::unique_ptr<OverwriteFile> inner;
    status = m_inner.openForOverwrite(dir, name, &inner);
    if (status.ok()) {
        QMutexLocker lock(&m_mutex);
        *out = std::make_unique<File>(*this, std::move(inner), m_sector, m_cluster);
    }
    return status;
}

FsStatus FaultInjectingFileSystem::listStreams(const Directory& dir, const QByteArray& name, QList<StreamInfo>* out)
{
    const FsStatus status = check(Operation::ListStreams, dir.childPath(name));
    return status.ok() ? m_inner.listStreams(dir, name, out) : status;
}

FsStatus FaultInjectingFileSystem::openStreamForOverwrite(const Directory& dir, const QByteArray& name,
                                                          const QString& stream, std::unique_ptr<OverwriteFile>* out)
{
    FsStatus status = check(Operation::OpenStream, dir.childPath(name));
    if (!status.ok())
        return status;
    std::unique_ptr<OverwriteFile> inner;
    status = m_inner.openStreamForOverwrite(dir, name, stream, &inner);
    if (status.ok()) {
        QMutexLocker lock(&m_mutex);
        *out = std::make_unique<File>(*this, std::move(inner), m_sector, m_cluster);
    }
    return status;
}

FsStatus FaultInjectingFileSystem::setReadOnly(const Directory& dir, const QByteArray& name, bool readOnly)
{
    const FsStatus status = check(Operation::SetReadOnly, dir.childPath(name));
    return status.ok() ? m_inner.setReadOnly(dir, name, readOnly) : status;
}

FsStatus FaultInjectingFileSystem::deleteFile(const Directory& dir, const QByteArray& name)
{
    const FsStatus status = check(Operation::DeleteFile, dir.childPath(name));
    return status.ok() ? m_inner.deleteFile(dir, name) : status;
}

FsStatus FaultInjectingFileSystem::removeDirectory(const Directory& dir, const QByteArray& name)
{
    const FsStatus status = check(Operation::RemoveDirectory, dir.childPath(name));
    return status.ok() ? m_inner.removeDirectory(dir, name) : status;
}

FsStatus FaultInjectingFileSystem::rename(const Directory& dir, const QByteArray& from, const QByteArray& to)
{
    const FsStatus status = check(Operation::Rename, dir.childPath(from));
    return status.ok() ? m_inner.rename(dir, from, to) : status;
}

FsStatus FaultInjectingFileSystem::syncDirectory(const Directory& dir)
{
    const FsStatus status = check(Operation::SyncDirectory, dir.path());
    return status.ok() ? m_inner.syncDirectory(dir) : status;
}

FsStatus FaultInjectingFileSystem::syncVolume(const Directory& dir)
{
    const FsStatus status = check(Operation::SyncVolume, dir.path());
    return status.ok() ? m_inner.syncVolume(dir) : status;
}

FsStatus FaultInjectingFileSystem::volumeInfo(const QString& path, VolumeInfo* out)
{
    FsStatus status = check(Operation::VolumeInfo, path);
    if (!status.ok())
        return status;
    status = m_inner.volumeInfo(path, out);
    QMutexLocker lock(&m_mutex);
    if (status.ok() && m_hasVolume)
        *out = m_volume;
    return status;
}

FsStatus FaultInjectingFileSystem::createDirectory(const Directory& dir, const QByteArray& name)
{
    const FsStatus status = check(Operation::CreateDirectory, dir.childPath(name));
    return status.ok() ? m_inner.createDirectory(dir, name) : status;
}

FsStatus FaultInjectingFileSystem::createFile(const Directory& dir, const QByteArray& name,
                                              std::unique_ptr<OverwriteFile>* out)
{
    FsStatus status = check(Operation::CreateFile, dir.childPath(name));
    if (!status.ok())
        return status;
    std::unique_ptr<OverwriteFile> inner;
    status = m_inner.createFile(dir, name, &inner);
    if (status.ok()) {
        QMutexLocker lock(&m_mutex);
        *out = std::make_unique<File>(*this, std::move(inner), m_sector, m_cluster);
    }
    return status;
}

FsStatus FaultInjectingFileSystem::openForRewrite(const Directory& dir, const QByteArray& name,
                                                  std::unique_ptr<QFile>* out)
{
    const FsStatus status = check(Operation::OpenForRewrite, dir.childPath(name));
    return status.ok() ? m_inner.openForRewrite(dir, name, out) : status;
}

FsStatus FaultInjectingFileSystem::syncFile(QFile& file)
{
    // The file is identified only by its objectName(), so matchers see whatever name the QFile
    // carries.
    const FsStatus status = check(Operation::SyncFile, file.objectName());
    return status.ok() ? m_inner.syncFile(file) : status;
}

QList<DataExtent> FaultInjectingFileSystem::dataExtents(QFile& file, quint64 length)
{
    // Extents are neither checked nor counted: no fault can be injected here.
    return m_inner.dataExtents(file, length);
}

DataPlacement FaultInjectingFileSystem::placement(QFile& file)
{
    // Placement of a rewritten file is looked up by its objectName(), just as for its syncs.
    return placementOf(file.objectName(), [this, &file] { return m_inner.placement(file); });
}

bool FaultInjectingFileSystem::keptPlacement(QFile& file, const DataPlacement& before)
{
    return keptPlacementOf(file.objectName(), [this, &file, &before] { return m_inner.keptPlacement(file, before); });
}

}  // namespace platform
