#include "shellext/WipeThreadProc.h"

#include "shellext/CQorProgressDlg.h"
#include "shellext/CQorShellExt.h"
#include "shellext/ShellLog.h"
#include "shellext/ShellWipeSettings.h"

#include "engine/wipe/FileRemoval.h"

#include "platform/FileSystem.h"
#include "platform/KnownFolders.h"

#include <QFileInfo>

#include <chrono>
#include <thread>

namespace qorshell {

namespace {

// The longest settings folder path the extension accepts (MAX_PATH).
constexpr int kMaxFolderPath = 260;
constexpr int kFolderRestoreTries = 10;
constexpr auto kFolderRestoreDelay = std::chrono::milliseconds(100);

enum class EntryKind { Missing, Folder, Other };

// GetFileAttributesW, without following a link: a link to a folder is not a
// folder here, so it is removed itself and never walked into.
EntryKind entryKind(const QString& path)
{
    QString folder;
    QByteArray name;
    platform::splitPath(path, &folder, &name);
    platform::Directory dir;
    platform::EntryInfo info;
    platform::FileSystem& fs = platform::fileSystem();
    if (name.isEmpty() || !fs.openDirectory(folder, &dir).ok() || !fs.entryInfo(dir, name, &info).ok())
        return EntryKind::Missing;
    return info.type == platform::EntryType::Directory ? EntryKind::Folder : EntryKind::Other;
}

// A selected folder whose content was wiped: renamed at random and removed
// when empty; one that cannot be removed gets its name back (retried, as
// someone may still hold it). A folder that keeps something keeps its name.
void removeSelectedFolder(const QString& path, CQorProgressDlg* dialog)
{
    if (isFolderEmpty(path) != 1) {
        if (!dialog->isCancelled())
            dialog->reportProblem(QString::fromLatin1(WipeProgressSink::NotRemoved), path, QStringLiteral("not empty"));
        return;
    }
    QString current;
    renameRandomly(path, current);
    QString folder;
    QString originalFolder;
    QByteArray currentName;
    QByteArray originalName;
    platform::splitPath(current, &folder, &currentName);
    platform::splitPath(path, &originalFolder, &originalName);
    platform::FileSystem& fs = platform::fileSystem();
    platform::Directory dir;
    platform::FsStatus status = fs.openDirectory(folder, &dir);
    if (status.ok())
        status = fs.removeDirectory(dir, currentName);
    if (status.ok() || status.notFound()) {
        if (dir.isOpen())
            fs.syncDirectory(dir);
        return;
    }
    bool restored = currentName == originalName;
    for (int attempt = 0; !restored && dir.isOpen() && attempt < kFolderRestoreTries; ++attempt) {
        restored = fs.rename(dir, currentName, originalName).ok();
        if (!restored)
            std::this_thread::sleep_for(kFolderRestoreDelay);
    }
    dialog->reportProblem(QString::fromLatin1(WipeProgressSink::NotRemoved), restored ? path : current,
                          status.reason());
}

}  // namespace

void WipeThreadProc(CQorProgressDlg* dialog)
{
    // A host may put its own file layer under the extension (tests count and
    // fail operations through it); otherwise the system's.
    com::HostServices* host = com::hostServices();
    platform::setFileSystem(host ? host->fileSystem() : nullptr);

    QStringList paths;
    const QString appData = platform::knownFolderPath(platform::KnownFolder::RoamingAppData);
    const QString folder = appData.isEmpty() ? QString() : appData + QStringLiteral("/QOR");
    if (dialog->takeItems(&paths) == 0 || folder.isEmpty() || folder.size() >= kMaxFolderPath
        || !QFileInfo(folder).isDir()) {
        dialog->EndDialog(0);
        return;
    }

    const ShellWipeSettings settings = ShellWipeSettings::read(folder + QStringLiteral("/Fendrel.ini"));
    WipeOptions options;
    options.algorithm = static_cast<WipeAlgorithmId>(settings.algorithm);
    options.clusterTips = settings.clusterTips;
    options.dataStreams = settings.dataStreams;

    const bool recycleBin = paths.first() == kRecycleBinMarker;
    ShellLog log(folder + QStringLiteral("/Fendrel.log"));
    if (settings.logging) {
        log.writeHeader(recycleBin);
        dialog->setProblemHandler([&log](const QString& problem, const QString& path, const QString& reason) {
            QString line = problem + QStringLiteral(": ") + path;
            if (!reason.isEmpty())
                line += QStringLiteral(" (") + reason + QLatin1Char(')');
            log.writeLine(line);
        });
    }

    if (recycleBin) {
        wipeRecycleBin(dialog, options);
    } else {
        for (const QString& selected : paths) {
            // Paths come as the shell gives them; Windows-form ones are turned
            // into the host's. One that names nothing here is passed over.
            const QString path = platform::toHostPath(selected);
            switch (path.isEmpty() ? EntryKind::Missing : entryKind(path)) {
            case EntryKind::Missing:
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
    dialog->EndDialog(0);
}

}  // namespace qorshell
