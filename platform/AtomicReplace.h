#pragma once

// The one way a file the program keeps is rewritten (hives, INI files,
// application files): readers see the old file or the new one, never half
// of one, and a crash leaves either on disk.
//
// The new contents go to a temporary file in the target's folder, created
// owner-only and named "<atomicReplacePrefix()><target name>.<6 letters or
// digits>" (a name no user file has), written and synced; it is then renamed
// over the target and the folder is synced, so the rename survives a crash
// too. The new file takes the mode (and, where the process may, the owner)
// of the file it replaces; a new file gets newFileMode. A target that is a
// symbolic link or not a regular file is refused (ELOOP, EISDIR or EINVAL)
// and left as it is.
//
// The caller holds its lock for the target (one writer at a time): each
// replace first removes the temporary files a killed writer of the same
// target left behind, which only a writer holding that lock may do.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <sys/types.h>

namespace platform {

// The start of every temporary file name of a replace.
QString atomicReplacePrefix();

// Returns 0 or the errno value of the step that failed (nothing is changed
// then, and no temporary file stays). With keptFd non-null, *keptFd is an
// open descriptor of the new file on success (the caller closes it): while
// it is held, the file's inode number cannot be reused by another file.
int replaceFileAtomically(const QString& path, const QByteArray& data, mode_t newFileMode = 0600,
                          int* keptFd = nullptr);
// The same for the entry `name` (raw bytes, D51) of a folder the caller has
// open, e.g. one reached below a root without passing through a link (D45).
// A name that is empty, "." or "..", or holds a "/", is refused (EINVAL).
int replaceFileAtomicallyAt(int dirFd, const QByteArray& name, const QByteArray& data, mode_t newFileMode = 0600,
                            int* keptFd = nullptr);

// A scratch copy of `data` for a writer that rewrites a file only by its
// name (QSettings) before its result goes in through a replace: an
// owner-only file beside `path` under a temporary name of the replace, so
// that the next replace of `path` (or removeReplaceLeftovers) takes it away
// when a kill leaves it, with the lock and temporary file that writer makes
// beside it under its name. Returns 0 and its path in *scratchPath, or the
// errno value of the step that failed (nothing stays then). The caller holds
// the target's lock and removes the scratch when done.
int writeReplaceScratch(const QString& path, const QByteArray& data, QString* scratchPath);

// Removes what killed replaces of `path` left beside it (see above); the
// caller holds the target's lock. Nothing else is touched.
void removeReplaceLeftovers(const QString& path);

// Tests: from now on every replace fails with EIO once `bytes` bytes of its
// temporary file are written, as a full disk would stop it half-way; a
// negative count turns the fault off. Process-wide.
void setAtomicReplaceFailAfterBytesForTest(qint64 bytes);

}  // namespace platform
