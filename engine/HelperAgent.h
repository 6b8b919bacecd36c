#pragma once

// The helper agent "QorAgent.exe": a program of ours beside the program's
// own, started with one switch and waited for, which exchanges lists with
// the program through files in the folder "QOR" under the low-integrity
// application-data folder (Vista and 7):
//
//   "/LoaiKuc"  cookies: reads "819ui752" (the kept cookies), writes "936ui736"
//   "/LoaiFIT"  temporary internet files: writes "874ui123"
//   "/Duoc"     the cookie names for the exclusion dialog: writes "456ui123"
//   "/LoaiSih"  history: no exchange at all
//
// Every exchange file is UTF-16 little-endian, no byte-order mark, no
// terminating NUL, entries ended by CR LF. The agent is run by absolute path
// only, waited for at most a time-out (60 s), and ended on a stop request or
// at the time-out (D14). The folder and the files the program writes are
// owner-only; a "QOR" that is a link is not used (D11).

#include "platform/ChildProcess.h"
#include "platform/KnownFolders.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class WipeProgressSink;

// Starts the agent with the switch and waits until it ends, it times out or
// the sink asks to stop (then it is ended). Nothing is started without a
// switch, without a user name, after a stop request, when "QorAgent.exe <switch>" is longer than
// 200 characters, or when the program is not in the program's folder.
// Always 0.
int launchHelperAgent(const QString& switchText, WipeProgressSink* sink = nullptr);
// The same, telling how the run went.
platform::ChildOutcome runHelperAgent(const QString& switchText, WipeProgressSink* sink = nullptr);

// SHGetKnownFolderPath as the program reaches it: 0 (S_OK) and the folder's
// path, or 1 when the function is missing (before Vista), or E_FAIL for a
// folder that cannot be determined; *path is empty then. Flags and token
// are accepted for their shape and not used.
long getKnownFolderPath(platform::KnownFolder folder, quint32 flags, void* token, QString* path);

// Where the exchange folder is ("<LocalLow>/QOR"), or an empty text when the
// low-integrity folder is unknown, empty, or the system has none.
QString helperAgentFolder();
// "QorAgent.exe" in the program's own folder, by its absolute path, when it
// is a file there; else an empty text.
QString helperAgentProgram();

// An agent's list by the reading rule: size / 2 code units (an odd last byte
// is left out) ended by a NUL; each entry runs to the next CR or the first
// NUL; after a CR every CR and LF is skipped. Empty entries name nothing
// and are left out.
QStringList parseAgentList(const QByteArray& bytes);
// The exclusion file's content: each entry in UTF-16 LE followed by CR LF.
QByteArray agentExclusionBytes(const QStringList& exclusions);

// One exchange: makes the folder (private, no link), writes "819ui752" for
// "/LoaiKuc" (empty without exclusions), clears a stale result file, runs
// the agent, reads its result file when it ended by itself, and removes
// the files and the folder (the folder only when empty). False, with no
// entries, when the exchange could not take place (no folder, or the
// exclusions could not be written); `switchText` is "/LoaiKuc", "/LoaiFIT"
// or "/Duoc". With `outcome`, how the agent's run went (NotStarted when it
// was not run at all), so that a caller can tell an agent that timed out
// from one that is missing.
bool exchangeWithHelperAgent(const QString& switchText, const QStringList& exclusions, WipeProgressSink* sink,
                             QStringList* entries, platform::ChildOutcome* outcome = nullptr);

// Tests shorten the wait; 0 restores 60 s.
void setHelperAgentTimeout(int milliseconds);
