#pragma once

// The one way the program's own settings go into the settings file: QSettings
// applies the changes (its format, its escaping, every key it does not
// change kept) to a scratch copy beside the file, and the result replaces
// the file in one atomic replace (platform/AtomicReplace.h), which keeps its
// mode and owner. The file is replaced once per save, whatever the save
// holds; a file that cannot be read whole is never rewritten; and no copy of
// it stays beside it: the scratch goes with the save, and what a killed save
// left goes at the next save or the next start (removeSettingsFileLeftovers).
// Writes hold the lock of the file's folder (platform/FolderLock.h), as the
// cookie exclusions' writer does, so that two writers never cross.

#include <QByteArray>
#include <QString>

#include <functional>

class QSettings;

// Why a save did not write: the cause decides what the person is told to do.
enum class SettingsFault {
    None,
    NoFolder,           // no application-data folder
    Refused,            // the file cannot be read whole (or at all), or is a link: kept as it is
    ReadOnly,           // the file's owner may not write it (the person's choice)
    DiskFull,           // the disk (or the quota) has no room for the new file
    FolderNotWritable,  // no file can be made in its folder
    Busy,               // another program holds the file's lock
    WriteFailed,        // any other failure of the write
};

struct SettingsWriteError
{
    SettingsFault fault = SettingsFault::None;
    QString reason;  // for the log and the message: what failed, with the path
};

// Applies `edit` to the settings file at `path` (a missing file is created
// owner-only) and replaces it. False with *error filled when nothing was
// written: the file is then as it was.
bool rewriteSettingsFile(const QString& path, const std::function<void(QSettings&)>& edit,
                         SettingsWriteError* error = nullptr);

// The bytes of the settings file at `path` for a writer that rewrites it
// other than through QSettings (the cookie exclusions): false, with the
// cause, for a file the settings' own save leaves as it is (a link, not a
// file, read-only for its owner, unreadable, or one QSettings cannot read
// whole, which is checked in memory). A missing file is no bytes. The caller
// holds the lock of the file's folder (platform/FolderLock.h), as the save
// does.
bool readSettingsFileToRewrite(const QString& path, QByteArray* data, SettingsWriteError* error = nullptr);

// Removes what killed writers of the file at `path` left beside it: the
// scratch copies and temporary files of its replaces, and of earlier
// versions the check copies (".check-XXXXXX.ini") and a lock file whose
// holder is gone (with the ".rmlock" files of those who were removing it).
// Only those names are touched, no lock file a living holder keeps, and
// nothing while another writer holds the folder's lock. Called at the start.
void removeSettingsFileLeftovers(const QString& path);
