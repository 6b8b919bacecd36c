#pragma once

// The file and volume services on Linux. See FileSystem.h for the rules every
// call keeps; here is how:
// - entries are reached with the *at() calls relative to an open folder and
//   O_NOFOLLOW / AT_SYMLINK_NOFOLLOW;
// - a mode is changed through an O_PATH | O_NOFOLLOW descriptor of the
//   entry, checked with fstat on that descriptor (LinuxEntries.h);
// - a file to overwrite is checked with lstat, given the owner's read and
//   write bits (as a mode change above), opened with
//   O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC (+ O_DIRECT where the file
//   system allows it) and checked again with fstat against what was looked at;
// - streams are "user.*" extended attributes;
// - renames use renameat2(RENAME_NOREPLACE); where a file system lacks it, a
//   file is renamed by link and unlink and a folder rename fails;
// - a folder below a root is opened with openat2 (RESOLVE_NO_SYMLINKS |
//   RESOLVE_BENEATH, and RESOLVE_NO_XDEV unless it is the way down to a
//   known folder), else, where the kernel lacks it or a seccomp filter
//   refuses it, one component at a time with O_NOFOLLOW, each one's mount
//   compared with the root's. A failure is told by the component walk in
//   both cases, so both say the same.

#include "platform/FileSystem.h"

#include <atomic>

namespace platform {

class LinuxFileSystem : public FileSystem
{
public:
    // Opens folders below a root one component at a time even where openat2
    // works: the way taken without it, for tests.
    void setComponentWalk(bool on) { m_componentWalk = on; }
    // Finds mount IDs through /proc/self/fdinfo, as on a kernel whose statx
    // does not give them (all back ends at once). For tests.
    static void setMountIdsFromProc(bool on);

    FsStatus openRootDirectory(const QString& path, Directory* out) override;
    FsStatus openDirectoryBelow(const Directory& root, const QByteArray& relative, Directory* out) override;
    FsStatus openKnownFolderBelow(const Directory& anchor, const QByteArray& relative, Directory* out) override;
    FsStatus openDirectory(const QString& path, Directory* out) override;
    FsStatus openContainingDirectory(const QString& path, Directory* out) override;
    FsStatus openSubDirectory(const Directory& parent, const QByteArray& name, Directory* out) override;
    FsStatus openParentDirectory(const Directory& dir, Directory* out) override;
    FsStatus listDirectory(const Directory& dir, QList<DirEntry>* out) override;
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

private:
    std::atomic<bool> m_componentWalk{false};
};

}  // namespace platform
