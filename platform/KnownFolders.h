#pragma once

// The Windows view of the disk. QOR_ROOT plays the system drive C:\ and the
// Windows folders are laid out inside it; paths handed out here are host
// paths with "/". Everything is computed from the environment on each call,
// so a test that changes QOR_ROOT or HOME sees the change at once.

#include <QList>
#include <QMap>
#include <QString>

namespace platform {

enum class KnownFolder {
    Profile,          // USERPROFILE: $QOR_ROOT/Users/<login>
    Public,           // PUBLIC: $QOR_ROOT/Users/Public
    RoamingAppData,   // CSIDL_APPDATA: <profile>/AppData/Roaming
    LocalAppData,     // CSIDL_LOCAL_APPDATA: <profile>/AppData/Local
    LocalAppDataLow,  // FOLDERID_LocalAppDataLow: <profile>/AppData/LocalLow
    Recent,           // CSIDL_RECENT: <roaming>/Microsoft/Windows/Recent
    Desktop,          // <profile>/Desktop
    Temp,             // GetTempPathW, TMP, TEMP: <local>/Temp
    Windows,          // WINDIR: $QOR_ROOT/Windows
    System,           // $QOR_ROOT/Windows/System32
    ProgramFiles,     // $QOR_ROOT/Program Files ("Program Files (x86)" under WOW64)
    ProgramW6432,     // $QOR_ROOT/Program Files
    ProgramData,      // ALLUSERSPROFILE: $QOR_ROOT/ProgramData
};

// The folder that plays C:\ (QOR_ROOT, default $XDG_DATA_HOME/QOR/C). It is
// created owner-only (0700) when missing.
QString systemRoot();

// The user's login name (the name of the profile folder).
QString loginName();

// The host path of a known folder, or an empty text when the folder is
// "unknown" (see setKnownFolderUnknown). The folder is not created. A path
// handed out here is text: a folder used as a root to work below is opened
// with openAnchoredRoot (AnchoredRoot.h), which refuses a link in any of its
// components below the drive's root (D52).
QString knownFolderPath(KnownFolder folder);
// The same, created (with its parents, owner-only) when missing. Empty when
// unknown or when it cannot be created.
QString ensureKnownFolder(KnownFolder folder);

// Tests make a folder unknown to reach the branches where Windows cannot
// find it. Cleared by resetKnownFolders().
void setKnownFolderUnknown(KnownFolder folder, bool unknown = true);
void resetKnownFolders();

// The layer's environment block: USERPROFILE, APPDATA, LOCALAPPDATA, TEMP,
// TMP, WINDIR, SystemRoot, SystemDrive, ProgramFiles, ProgramW6432,
// ProgramData, ALLUSERSPROFILE, PUBLIC, USERNAME, HOMEDRIVE, HOMEPATH,
// COMPUTERNAME. Unknown folders are left out.
enum class PathForm {
    Host,     // /.../C/Users/u
    Windows,  // C:\Users\u
};
QMap<QString, QString> environment(PathForm form = PathForm::Host);
// One variable, looked up ignoring case as Windows does; empty when absent.
QString environmentVariable(const QString& name, PathForm form = PathForm::Host);
// ExpandEnvironmentStringsW: every %NAME% that names a variable is replaced
// (ignoring case); unknown names and a lone % stay as they stand.
QString expandEnvironmentStrings(const QString& text, PathForm form = PathForm::Host);

struct Drive
{
    QChar letter;  // upper case
    QString root;  // host folder that plays "<letter>:\"
};

// The fixed drives: QOR_DRIVES ("C=/path;D=/path"), in letter order. C: is
// always there and always QOR_ROOT.
QList<Drive> fixedDrives();
// The host root of a drive letter, or an empty text for an unknown letter.
QString driveRoot(QChar letter);

// Turns a Windows-form path from data ("C:\Users\u\x.doc", "d:/x") into a
// host path: the drive by the table, "\" turned into "/", "." and ".."
// resolved (".." stays at the drive's root, as on Windows). An absolute host
// path comes back cleaned the same way (".." stays at "/"; "\" is a name's
// own character there). Anything else (a relative path, an unknown drive, a
// UNC path) gives an empty text. The result never holds "." or ".." parts,
// so a prefix of it names a folder it really lies in.
QString toHostPath(const QString& windowsPath);
// The reverse, for texts the program shows or stores in Windows form: a host
// path that, cleaned, lies inside a drive root becomes "<letter>:\..." (from
// the cleaned path). Other paths are returned unchanged.
QString toWindowsPath(const QString& hostPath);

// An absolute host path with "." and empty parts dropped and each ".."
// taking the part before it away (at "/" it stays there); a trailing "/" is
// kept. Purely textual: no link is looked at, as the paths this is for are
// opened below their root without passing any link. A relative path comes
// back unchanged.
QString cleanHostPath(const QString& hostPath);
// Whether the host path is the folder or lies inside it, both compared
// cleaned ("<root>/Windows/../../etc" is not inside "<root>/Windows"). False
// when either is not absolute.
bool isInsideFolder(const QString& path, const QString& folder);

}  // namespace platform
