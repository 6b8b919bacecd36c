#include "shellext/WipeThreadProc.h"

#include "shellext/CQorProgressDlg.h"
#include "shellext/CQorShellExt.h"
#include "shellext/ProblemSummary.h"
#include "shellext/ShellLog.h"
#include "shellext/ShellWipeSettings.h"

#include "engine/wipe/EntryRemoval.h"
#include "engine/wipe/FileRemoval.h"
#include "engine/wipe/WipeRun.h"

#include "platform/FileSystem.h"
#include "platform/KnownFolders.h"
#include "platform/PickedPath.h"

#include <QFileInfo>

namespace qorshell {

namespace {

// The longest settings folder path the extension accepts (MAX_PATH).
constexpr int kMaxFolderPath = 260;

enum class EntryKind { Missing, Folder, Other, Unreadable };

// GetFileAttributesW of a path a person selected, taken as they saw it:
// links above its last component are followed (D45), the last one never, so
// a link to a folder is not a folder here: it is removed itself and never
// walked into. Only an entry that does not exist is Missing; anything else
// that keeps it from being looked at (a path too long, no rights) is
// Unreadable, with the reason in *failure.
EntryKind entryKind(const QString& path, platform::FsStatus* failure)
{
    QString folder;
    QByteArray name;
    platform::splitPath(path, &folder, &name);
    if (name.isEmpty()) {
        *failure = platform::FsStatus::refused(win::ERROR_DIRECTORY, QStringLiteral("not a file or folder"));
        return EntryKind::Unreadable;
    }
    platform::FileSystem& fs = platform::fileSystem();
    platform::Directory dir;
    platform::EntryInfo info;
    platform::FsStatus status = fs.openContainingDirectory(folder, &dir);
    if (status.ok())
        status = fs.entryInfo(dir, name, &info);
    if (status.notFound())
        return EntryKind::Missing;
    if (!status.ok()) {
        *failure = status;
        return EntryKind::Unreadable;
    }
    return info.type == platform::EntryType::Directory ? EntryKind::Folder : EntryKind::Other;
}

// A selected folder whose content was wiped: renamed at random and removed
// when empty; one that cannot be removed gets its name back (retried, as
// someone may still hold it). A folder that keeps something keeps its name.
// Its parent is opened once as the selection's path names it, links
// included, and the renames and the removal go through that one folder.
void removeSelectedFolder(const QString& path, CQorProgressDlg* dialog)
{
    if (isFolderEmpty(path) != 1) {
        if (!dialog->isCancelled())
            dialog->reportProblem(QString::fromLatin1(WipeProgressSink::NotRemoved), path, QStringLiteral("not empty"));
        return;
    }
    platform::Directory dir;
    QByteArray name;
    if (openPickedParent(path, &dir, &name, dialog))
        removeEmptiedFolder(dir, name, dialog);
}

// The program's settings folder when the extension may use it: a real folder
// (a link in its place counts as missing), its path shorter than MAX_PATH.
// Empty otherwise.
QString settingsFolder()
{
    const QString appData = platform::knownFolderPath(platform::KnownFolder::RoamingAppData);
    if (appData.isEmpty())
        return QString();
    const QString folder = appData + QStringLiteral("/QOR");
    const QFileInfo info(folder);
    if (folder.size() >= kMaxFolderPath || info.isSymLink() || !info.isDir())
        return QString();
    return folder;
}

// Every report of the wiper goes into `problems`, which the person is shown
// at the end whether or not the program logs (a file removed without its
// data overwritten must not go untold), and, with a log, into the log as a
// line of its own; *logged stays true only while every line was written.
void collectProblems(CQorProgressDlg* dialog, ProblemSummary* problems, ShellLog* log, bool* logged)
{
    dialog->setProblemHandler(
        [problems, log, logged](const QString& problem, const QString& path, const QString& reason) {
            problems->note(problem, path, reason);
            if (log)
                *logged = log->writeLine(ProblemSummary::line(problem, path, reason)) && *logged;
        });
}

}  // namespace

void WipeThreadProc(CQorProgressDlg* dialog)
{
    // A host may put its own file layer under the extension (tests count and
    // fail operations through it); otherwise the system's.
    com::HostServices* host = com::hostServices();
    platform::setFileSystem(host ? host->fileSystem() : nullptr);

    QStringList paths;
    if (dialog->takeItems(&paths) == 0) {
        dialog->EndDialog(0);
        return;
    }

    // The person confirmed the wipe: without the program's settings (it never
    // ran, or its folder cannot be used) the wipe still happens, with what a
    // missing INI file gives (Zeros, no cluster tips, no streams) and no log
    // (D44).
    const QString folder = settingsFolder();
    const ShellWipeSettings settings = folder.isEmpty()
                                           ? ShellWipeSettings::decode(0, 0, 0, 0)
                                           : ShellWipeSettings::read(folder + QStringLiteral("/Fendrel.ini"));
    WipeOptions options;
    options.algorithm = static_cast<WipeAlgorithmId>(settings.algorithm);
    options.clusterTips = settings.clusterTips;
    options.dataStreams = settings.dataStreams;

    const bool recycleBin = paths.first() == kRecycleBinMarker;
    ShellLog log(folder + QStringLiteral("/Fendrel.log"));
    const bool logging = settings.logging && !folder.isEmpty();
    bool logged = logging && log.writeHeader(recycleBin);
    ProblemSummary problems;
    collectProblems(dialog, &problems, logging ? &log : nullptr, &logged);

    // One command is one run: what it tells once, it tells once.
    const WipeRun run;
    if (recycleBin) {
        wipeRecycleBin(dialog, options);
    } else {
        for (const QString& selected : paths) {
            // Paths come as the shell gives them; Windows-form ones are turned
            // into the host's, and ".." in either is what the system makes of
            // it, never cut away as text (D45). One that names nothing here is
            // passed over.
            if (refuseInexactName(selected, dialog))
                continue;
            const QString path = platform::pickedHostPath(selected);
            platform::FsStatus failure;
            switch (path.isEmpty() ? EntryKind::Missing : entryKind(path, &failure)) {
            case EntryKind::Missing:
                break;
            case EntryKind::Unreadable:
                dialog->reportProblem(QString::fromLatin1(WipeProgressSink::NotOverwritten), path, failure.reason());
                dialog->reportProblem(QString::fromLatin1(WipeProgressSink::NotRemoved), path, failure.reason());
                break;
            case EntryKind::Folder:
                wipeFolderTree(path, dialog, true, options);
                removeSelectedFolder(path, dialog);
                break;
            case EntryKind::Other:
                wipeAndDeleteFile(path, dialog, options);
                break;
            }
            if (dialog->isCancelled())
                break;
        }
    }
    dialog->setProblemHandler(nullptr);
    dialog->setEndMessage(problems.text(logged));
    dialog->EndDialog(0);
}

}  // namespace qorshell
