#pragma once

// The process list, read from /proc.

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace platform {

struct ProcessEntry
{
    qint64 pid = 0;
    QString exeName;  // program file name ("Fendrel")
    QString exePath;  // full program path, links resolved
    quint32 uid = 0;  // owner (real user id)
};

// Every process whose entry could be read. Processes of other users whose
// program path cannot be read keep an empty exePath. *ok (when given) tells
// whether the listing itself worked: false, with an empty list, when /proc
// could not be read (a system always has at least this process).
QList<ProcessEntry> processList(bool* ok = nullptr);

// The listing of /proc itself, whatever source is set; nullopt when /proc
// could not be read. A test's source may build on it.
std::optional<QList<ProcessEntry>> procProcessList();

// Tests put in their own listing: the source gives the list, or nullopt for
// a listing that fails. A null source restores /proc;
// resetSystemFactOverrides() does too.
using ProcessListSource = std::function<std::optional<QList<ProcessEntry>>()>;
void setProcessListSource(ProcessListSource source);

qint64 currentProcessId();
// The full path of the running program, links resolved.
QString currentProgramPath();
// The folder of the running program (currentProgramPath's), where the
// program's own helper programs lie. Tests set another folder; an empty text
// restores the real one.
QString programFolder();
void setProgramFolderOverride(const QString& folder);
// The running program's own file where this system can open it now, for an
// entry that is to start it again later (the autostart entry):
// currentProgramPath when a regular file lies there, else empty: the file
// was moved or removed, or the program runs in a root of its own (a chroot)
// while the kernel names its file by the path outside. Tests set another
// path (the same check applies to it); an empty text restores the real one.
// The override that was in force is given back.
QString programFile();
QString setProgramFileOverride(const QString& path);
// The full program path of another process, links resolved and without the
// " (deleted)" that marks a replaced program file; empty when the process is
// gone or its program cannot be read (another user's, without the rights).
QString programPathOf(qint64 pid);

}  // namespace platform
