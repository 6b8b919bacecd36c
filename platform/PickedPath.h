#pragma once

// Paths a person picked (a shortcut-menu selection, a typed argument, a
// chooser's choice or a drop, a wipe list's file or folder) name what the
// file system says they name. "a/link/../x" is "x" beside the link's
// target, as `cat` opens it, never "a/x" as text would have it; the last
// component itself stays as given, so a link there is the link itself.

#include <QString>

namespace platform {

// The path made absolute against the working folder, trailing "/" dropped.
// A path with "." or ".." components has its folder replaced by that
// folder's real path (links and ".." resolved by the system) and its last
// component kept as given; one whose last component is "." or ".." names a
// folder by itself and is resolved whole. Any other path already names what
// the system opens and comes back as the person gave it (a linked Desktop
// stays the Desktop in messages). When the folder cannot be resolved
// (missing, no rights), or its real path is no text that gives its bytes
// back, the path comes back absolute and otherwise as given: opening it
// later resolves it the same way. Empty for an empty path.
QString resolvePickedPath(const QString& path);

// A picked path given as a host path or in Windows form ("C:\data\x",
// "d:/x"), as a host path resolved by resolvePickedPath. Empty, with the
// reason in *why when given, for a relative path ("x", "C:x") or a drive
// letter the machine lacks.
QString pickedHostPath(const QString& path, QString* why = nullptr);

}  // namespace platform
