#pragma once

// Reading a whole file the program found itself (a known folder plus a name,
// a folder listing), without following a link on the way (D45).

#include "platform/Directory.h"
#include "platform/FsStatus.h"

#include <QByteArray>
#include <QString>

namespace platform {

// The most a read takes in: the files read this way are small settings
// files, and one that is larger (or grows past this while it is read) is
// refused rather than held in memory whole.
constexpr qint64 kReadFileLimit = qint64(64) * 1024 * 1024;

// The bytes of the regular file `name` (raw, D51) in an open folder. The
// entry itself is never followed: a link in its place gives
// ERROR_CANT_RESOLVE_FILENAME, a folder or a device ERROR_ACCESS_DENIED, a
// missing file ERROR_FILE_NOT_FOUND, more than kReadFileLimit bytes
// ERROR_CANT_ACCESS_FILE; *out is empty then.
FsStatus readFileAt(const Directory& dir, const QByteArray& name, QByteArray* out);

// The same for a path below a root folder (openContainingFolderBelowRoot on
// the file system in force): a link in any component below the root, the
// file's own name included, keeps the file from being read. With dirOut
// non-null the folder that holds the file is handed back, and with nameOut
// the file's raw name, so that a later rewrite reaches the same file.
FsStatus readFileBelowRoot(const QString& root, const QString& relative, QByteArray* out, Directory* dirOut = nullptr,
                           QByteArray* nameOut = nullptr);

}  // namespace platform
