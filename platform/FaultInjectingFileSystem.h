#pragma once

// A file system for tests: it passes every call to another one (normally the
// Linux back end) and makes chosen calls fail, counts calls (and records
// their order when asked), and can stand in for a volume with other
// properties. Faults that a real file system cannot produce on demand (a
// delete that fails after the renames worked, a file that stays locked) are
// set up here.

#include "platform/FileSystem.h"

#include <QMutex>

#include <functional>
#include <map>

namespace platform {

class FaultInjectingFileSystem : public FileSystem
{
public:
    enum class Operation
    {
        OpenDirectory,  // also a root, a folder below one and a known folder (matched against the whole path)
        OpenSubDirectory,
        ListDirectory,
        EntryInfo,
        OpenForOverwrite,
        ListStreams,
        OpenStream,
        SetReadOnly,
        DeleteFile,
        RemoveDirectory,
        Rename,        // matched against the source path
        SyncDirectory,
        SyncVolume,    // matched against the folder's path
        VolumeInfo,
        Write,         // a write of an opened file
        Sync,          // a sync of an opened file
        CreateDirectory,
        CreateFile,
        OpenForRewrite,
        SyncFile,      // a sync of a file from openForRewrite (matched against its objectName())
        LinkTargetInfo,
        OpenParentDirectory,  // matched against the path of the folder below it
    };

    // Matches the whole path of the entry an operation acts on.
    using PathMatcher = std::function<bool(const QString& path)>;

    explicit FaultInjectingFileSystem(FileSystem& inner);

    // The next `times` calls of the operation whose path matches fail with
    // the status (times < 0: every call). Later rules are tried first.
    void fail(Operation operation, PathMatcher matcher, const FsStatus& status, int times = -1);
    // Runs `action` with the call's path before each of the next `times`
    // calls of the operation whose path matches (times < 0: every call),
    // before the call is passed on: how a test changes the world between a
    // caller's look and what it does next (a folder relinked between a
    // listing and a wipe, an entry swapped between a check and a change), at
    // a known point, never by timing. Later actions run first.
    using Action = std::function<void(const QString& path)>;
    void before(Operation operation, PathMatcher matcher, Action action, int times = 1);
    // Every entry directly inside a folder.
    static PathMatcher inFolder(const QString& folder);
    static PathMatcher exactly(const QString& path);
    static PathMatcher any();

    // Replaces what volumeInfo reports (the inner call still decides whether
    // the path exists).
    void setVolume(const VolumeInfo& volume);
    // Replaces the sector and cluster sizes of files opened for overwriting.
    void setUnits(quint32 sector, quint32 cluster);
    // Stands in for a file system that places the data of the files whose
    // path matches (a stream's is "<file>:<stream>") as `placement` says;
    // with `keeps` false a watched file's data is found moved after its
    // pass. Later rules are tried first.
    void setPlacement(PathMatcher matcher, const DataPlacement& placement, bool keeps = true);

    int calls(Operation operation) const;
    // One call as it was made: what and on which path, in call order.
    struct Call
    {
        Operation operation;
        QString path;
    };
    // Every call from now on is kept, in order, until clear().
    void recordCalls();
    QList<Call> recordedCalls() const;
    void clear();

    FsStatus openDirectory(const QString& path, Directory* out) override;
    FsStatus openContainingDirectory(const QString& path, Directory* out) override;
    FsStatus openRootDirectory(const QString& path, Directory* out) override;
    FsStatus openDirectoryBelow(const Directory& root, const QByteArray& relative, Directory* out) override;
    FsStatus openKnownFolderBelow(const Directory& anchor, const QByteArray& relative, Directory* out) override;
    FsStatus openSubDirectory(const Directory& parent, const QByteArray& name, Directory* out) override;
    FsStatus openParentDirectory(const Directory& dir, Directory* out) override;
    FsStatus listDirectory(const Directory& dir, QList<DirEntry>* out) override;
    // Counted and failed as ListDirectory.
    FsStatus listDirectoryTypes(const Directory& dir, QList<DirEntry>* out) override;
    FsStatus entryInfo(const Directory& dir, const QByteArray& name, EntryInfo* out) override;
    FsStatus linkTargetInfo(const Directory& dir, const QByteArray& name, EntryInfo* out) override;
    FsStatus openForOverwrite(const Directory& dir, const QByteArray& name,
                              std::unique_ptr<OverwriteFile>* out) override;
    FsStatus listStreams(const Directory& dir, const QByteArray& name, QList<StreamInfo>* out) override;
    FsStatus openStreamForOverwrite(const Directory& dir, const QByteArray& name, const QString& stream,
                                    std::unique_ptr<OverwriteFile>* out) override;
    FsStatus setReadOnly(const Directory& dir, const QByteArray& name, bool readOnly) override;
    FsStatus deleteFile(const Directory& dir, const QByteArray& name) override;
    FsStatus removeDirectory(const Directory& dir, const QByteArray& name) override;
    FsStatus rename(const Directory& dir, const QByteArray& from, const QByteArray& to) override;
    FsStatus syncDirectory(const Directory& dir) override;
    FsStatus syncVolume(const Directory& dir) override;
    FsStatus volumeInfo(const QString& path, VolumeInfo* out) override;
    FsStatus createDirectory(const Directory& dir, const QByteArray& name) override;
    FsStatus createFile(const Directory& dir, const QByteArray& name, std::unique_ptr<OverwriteFile>* out) override;
    FsStatus openForRewrite(const Directory& dir, const QByteArray& name, std::unique_ptr<QFile>* out) override;
    FsStatus syncFile(QFile& file) override;
    QList<DataExtent> dataExtents(QFile& file, quint64 length) override;
    DataPlacement placement(QFile& file) override;
    bool keptPlacement(QFile& file, const DataPlacement& before) override;

    // Counts the call and returns the fault it meets, or success.
    FsStatus check(Operation operation, const QString& path);

private:
    struct Rule
    {
        Operation operation;
        PathMatcher matcher;
        FsStatus status;
        int remaining;
    };
    struct Hook
    {
        Operation operation;
        PathMatcher matcher;
        Action action;
        int remaining;
    };
    struct PlacementRule
    {
        PathMatcher matcher;
        DataPlacement placement;
        bool keeps;
    };
    class File;

    // The stand-in placement of a path, if a rule gives one.
    bool placementRule(const QString& path, PlacementRule* out) const;
    DataPlacement placementOf(const QString& path, const std::function<DataPlacement()>& inner) const;
    bool keptPlacementOf(const QString& path, const std::function<bool()>& inner) const;

    FileSystem& m_inner;
    mutable QMutex m_mutex;
    QList<Rule> m_rules;
    QList<Hook> m_hooks;
    std::map<Operation, int> m_calls;
    bool m_recording = false;
    QList<Call> m_recorded;
    bool m_hasVolume = false;
    VolumeInfo m_volume;
    quint32 m_sector = 0;
    quint32 m_cluster = 0;
    QList<PlacementRule> m_placements;
};

}  // namespace platform
