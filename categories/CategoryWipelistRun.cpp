#include "categories/CategoryWipelist.h"

#include "categories/CategoryRunReport.h"
#include "categories/WipeListMasks.h"
#include "core/RunSnapshot.h"
#include "core/WipingThread.h"
#include "engine/CoreController.h"
#include "engine/DirectLogSink.h"
#include "engine/FileShredder.h"
#include "engine/ShredList.h"
#include "platform/FsStatus.h"
#include "platform/PickedPath.h"
#include "platform/TreeLister.h"

namespace {

const char* const kSubject = "Wipe List cleaning";

}  // namespace

QStringList CategoryWipelist::collectFolderFiles() const
{
    QStringList paths;
    for (const ShredItem& item : collectFolderItems(folderEntries()))
        paths.append(item.path);
    return paths;
}

QList<ShredItem> CategoryWipelist::collectFolderItems(const QList<WipeListEntry>& entries, QList<Refusal>* refused)
{
    QList<ShredItem> items;
    const auto refuse = [refused](const char* problem, const QString& path, const QString& reason) {
        if (refused)
            refused->append({problem, path, reason});
    };
    for (const WipeListEntry& entry : entries) {
        if (entry.wipeMasks.isEmpty())
            continue;
        // A host path or a Windows-form one; a relative folder (or a drive
        // letter the machine lacks) names nothing to scan (D40).
        QString why;
        const QString folder = platform::pickedHostPath(entry.folder, &why);
        if (folder.isEmpty()) {
            refuse(WipeProgressSink::NotRemoved, entry.folder, why);
            continue;
        }
        if (!chosenPathIsExact(folder)) {
            refuse(WipeProgressSink::NotOverwritten, folder, QStringLiteral("the name is not valid UTF-8"));
            continue;
        }
        const WipeListMasks wipe(entry.wipeMasks);
        const WipeListMasks keep(entry.keepMasks);
        // One walk serves both scans: an entry is kept exactly when the keep
        // scan would list the same path. Flag1 and Flag2 change nothing here.
        const auto wanted = [&wipe, &keep](const platform::ListedEntry& listed) {
            return wipe.matches(listed.name) && !keep.matches(listed.name);
        };
        platform::FsStatus listed;
        items += listForShredding(folder, QDir::Files | QDir::Dirs | QDir::Hidden, entry.flag3, wanted, &listed);
        if (!listed.ok())
            refuse(WipeProgressSink::NotRemoved, folder, listed.reason());
    }
    return items;
}

bool CategoryWipelist::run(WipingThread* thread, const RunSnapshot& snapshot)
{
    // The list was loaded and copied into the snapshot on the GUI thread
    // (D18): the worker touches neither the models nor the buttons.
    // A stored file is a host path or a Windows-form one, as a folder is; a
    // relative one would name whatever lies in the working folder, so it
    // names nothing.
    // A file or folder whose text may stand for a name that is not valid
    // UTF-8 could be another one's name: it is told, never wiped (D51).
    QStringList files;
    QList<Refusal> refused;
    for (const QString& stored : snapshot.wipeListFiles) {
        const QString path = platform::pickedHostPath(stored);
        if (path.isEmpty())
            continue;
        if (chosenPathIsExact(path))
            files.append(path);
        else
            refused.append({WipeProgressSink::NotOverwritten, path, QStringLiteral("the name is not valid UTF-8")});
    }
    const QList<ShredItem> found = collectFolderItems(snapshot.wipeListEntries, &refused);
    if (files.isEmpty() && found.isEmpty() && refused.isEmpty())
        return true;

    const QString subject = QString::fromLatin1(kSubject);
    const CategoryRunReport report(thread);
    report.writeToLogNL();
    report.writeToLog(subject, QStringLiteral("started"), 1);
    report.showProgressBar(true);
    report.initProgressBar(0, int(files.size() + found.size()), QStringLiteral("Process: Wipe List"));

    // The plain files are paths the user picked; the folder entries' matches
    // are reached below their folders by their raw names (D45, D51), and
    // their progress values count on after the files'.
    DirectLogSink directSink(0);
    WipeProgressSink* sink = thread ? static_cast<WipeProgressSink*>(thread) : &directSink;
    for (const Refusal& refusal : refused)
        sink->reportProblem(QString::fromLatin1(refusal.problem), refusal.path, refusal.reason);
    FileShredder* shredder = CoreController::instance()->fileShredder();
    // A file that could not be overwritten leaves the rest to be wiped all
    // the same; the list then did not finish successfully.
    const bool filesWiped = shredder->wipePaths(thread, files);
    const bool r = shredder->wipeItems(thread, found, int(files.size())) && filesWiped;

    // A stopped list says so, never that it finished (D33, D41).
    if (report.isStopRequested())
        report.writeToLog(subject, QStringLiteral("stopped"), 1);
    else
        report.writeToLog(
            subject,
            QStringLiteral("finished %1").arg(r ? QStringLiteral("successfully") : QStringLiteral("not successfully")),
            1);
    return r;
}
