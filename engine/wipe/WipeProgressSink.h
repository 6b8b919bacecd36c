#pragma once

#include <QString>

// What the flat file wiper asks and tells while it works: the program's
// running worker, or the shell extension's progress dialog. Every wiper
// operation also takes no sink (never stop, show and tell nothing).
class WipeProgressSink
{
public:
    virtual ~WipeProgressSink();

    // Polled per write (chunks gathered up to 1 MiB), per pass, per tree
    // entry and per item.
    virtual bool isStopRequested() = 0;
    // Told each file before it is overwritten.
    virtual void setCurrentFile(const QString& path) = 0;
    // Something the user asked for did not happen, or not fully: `problem` is
    // one of the texts below, `path` the entry, `reason` what the system said
    // (may be empty). The receiver writes "<problem>: <path>" to its log.
    virtual void reportProblem(const QString& problem, const QString& path, const QString& reason) = 0;

    // The file's content (or one of its streams) was not overwritten.
    static const char* const NotOverwritten;  // "not overwritten"
    // The file or folder is still there (under the path reported).
    static const char* const NotRemoved;      // "not removed"
    // The file had other hard links: its content was kept for them and only
    // this name was removed.
    static const char* const HardLinked;      // "hard-linked, name removed"

    // The reason told with NotOverwritten for a file whose passes a stop cut
    // short: it stays in place, partly overwritten.
    static const char* const Stopped;  // "stopped"

    // The volume (`path`: its mount point) keeps copies of file contents in
    // its journal, out of any program's reach (D61): told once per run. The
    // files themselves were overwritten.
    static const char* const JournalKeepsCopies;  // "journal keeps copies"
};

// For code that takes a sink or none: no sink never asks to stop and is told
// nothing.
namespace wipesink {

bool stopRequested(WipeProgressSink* sink);
// sink->reportProblem with `problem` one of WipeProgressSink's texts.
void report(WipeProgressSink* sink, const char* problem, const QString& path, const QString& reason);
// "not overwritten: <path> (stopped)": a stop ended the file's passes before
// they were done.
void reportStopped(WipeProgressSink* sink, const QString& path);

}  // namespace wipesink
