#pragma once

// Owner-only folders and files for what the program keeps about its user
// (settings, log, exchange files): folders 0700, files 0600. Only what is
// created here gets these modes; anything that exists keeps its own.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// mkdir -p; every folder created on the way is 0700. True when the folder
// exists afterwards.
bool makePrivateFolder(const QString& path);

// Creates an empty 0600 file when nothing exists at path (not even a dangling
// link). True when a file exists afterwards; an existing file is left alone,
// mode and contents. Lets a writer that creates files with the umask's mode
// (QSettings) find an owner-only file in place.
bool createPrivateFileIfMissing(const QString& path);

// makePrivateFolder, but true only when path itself is then a real folder: a
// symbolic link in its place is refused, even one to a folder of the user's.
// Links above it are followed (a home folder may be one). For the program's
// own "QOR" folders, whose files must not land wherever a link points.
bool makePrivateFolderNoLink(const QString& path);

// Appends bytes to the file called name in folder, the file owner-only
// (0600): created so, and an existing one set so before anything is written
// to it. Neither folder's last component nor the file may be a symbolic link
// and only a regular file is written (a FIFO or device is not). False when
// nothing could be written or not all of it; name is one plain name, never a
// path.
bool appendToPrivateFile(const QString& folder, const QString& name, const QByteArray& bytes);

// Removes the file called name from folder without passing a link in
// folder's last component (a link in the file's place is removed, never
// followed). True when nothing of that name is there afterwards.
bool removePrivateFile(const QString& folder, const QString& name);

// A descriptor of the folder anchor/components[0]/components[1]/...: the
// anchor is taken as given (a home folder may be a link), every component
// below it is opened without following a link, itself included. With create,
// a missing component is made 0700. -1 with errno set on failure (ELOOP or
// ENOTDIR where a component is a link, ENOENT where one is missing); the
// caller closes the descriptor.
int openFolderBelowNoLink(const QString& anchor, const QStringList& components, bool create);

}  // namespace platform
