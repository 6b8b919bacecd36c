#pragma once

// Owner-only folders and files for what the program keeps about its user
// (settings, log, exchange files): folders 0700, files 0600. Only what is
// created here gets these modes; anything that exists keeps its own.

#include <QByteArray>
#include <QString>

namespace platform {

// mkdir -p; every folder created on the way is 0700. True when the folder
// exists afterwards.
bool makePrivateFolder(const QString& path);

// Creates an empty 0600 file when nothing exists at path (not even a dangling
// link). True when a file exists afterwards; an existing file is left alone,
// mode and contents. Lets a writer that creates files with the umask's mode
// (QSettings) find an owner-only file in place.
bool createPrivateFileIfMissing(const QString& path);

// Appends bytes to an owner-only file, for a log that two programs share and
// open for each write. Neither the file nor the folder that holds it is
// followed when it is a symbolic link (links further up the path are); a
// missing file is created 0600 and an existing one made 0600 (D11). Only a
// regular file is written. False when nothing or not everything was
// written.
bool appendToPrivateFile(const QString& path, const QByteArray& bytes);

}  // namespace platform
