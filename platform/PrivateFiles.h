#pragma once

// Owner-only folders and files for what the program keeps about its user
// (settings, log, exchange files): folders 0700, files 0600. Only what is
// created here gets these modes; anything that exists keeps its own.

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

}  // namespace platform
