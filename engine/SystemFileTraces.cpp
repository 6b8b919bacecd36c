#include "engine/SystemTraces.h"

#include "engine/SystemInfo.h"
#include "engine/wipe/FileRemoval.h"
#include "engine/wipe/WipeProgressSink.h"

#include "platform/AnchoredRoot.h"
#include "platform/FileSystem.h"
#include "platform/KnownFolders.h"
#include "platform/RecycleBin.h"
#include "platform/RegistrySettings.h"
#include "platform/TreeLister.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QVariant>

#include <memory>
#include <vector>

namespace {

using wipesink::report;
using wipesink::stopRequested;

// Where a row's folder starts: the root below which everything it builds is
// opened without passing a link (D45); the root itself is reached from its
// drive's root the same way (D52).
enum class Base {
    None,
    SystemFolder,         // GetSystemDirectoryW
    WindowsFolder,        // GetWindowsDirectoryW
    LocalAppData,         // CSIDL_LOCAL_APPDATA
    Recent,               // CSIDL_RECENT
    UserTemp,             // GetTempPathW
    WindirVariable,       // %WINDIR%
    PublicVariable,       // %PUBLIC%
    UserProfileVariable,  // %USERPROFILE%
    RegistryValue,        // a folder a registry text value names, taken only inside the row's `within` (D15)
};

// How a row finds its traces in its folder.
enum class Find {
    OneFile,     // the entry of that exact name, when there is one
    Plain,       // the folder's own entries that match the pattern
    Recursive,   // every entry of the tree below the folder that matches the pattern
    RecycleBin,  // the Recycle Bin's items
};

// What the clean does with them.
enum class Action {
    WipeFiles,             // each found entry to wipeAndDeleteFile
    WipeTree,              // the folder's whole content to wipeFolderTree (force off); the folder stays
    WipeFilesThenFolders,  // the entries that are no folders to wipeAndDeleteFile, then the emptied folders (D35)
    WipeRecycleBin,        // the whole bin to wipeRecycleBin, which always overwrites
};

// The odd cases a row may name.
enum class Special {
    None,
    DeadLinksOnly,   // keeps only the listed links whose target is missing
    RefuseWideTemp,  // a temporary folder that is or holds the profile, the Windows folder or a drive root is
                     // left alone (D15)
};

struct Place
{
    Base base;
    const char* below;    // "/"-separated folder below the base; "" for the base itself
    const char* pattern;  // the file name (OneFile) or a name pattern; "" for every name
};

// For Base::RegistryValue: the text value that names the folder, and the
// folder it must lie in; `strictlyBelow` when that folder itself is not the
// item's own (the .NET logs are a folder of Windows, not all of Windows).
struct RegistrySource
{
    const char* key;
    const char* value;
    Base within;
    bool strictlyBelow;
};

struct FileTraceRow
{
    SystemItem item;
    Find find;
    QDir::Filters filters;  // of the listing
    Action action;
    Place places[2];  // the second one's base is None when the row has one folder
    Special special = Special::None;
    const RegistrySource* registry = nullptr;
};

constexpr QDir::Filters kDefault = QDir::Files | QDir::Dirs;
constexpr Place kNoPlace = {Base::None, "", ""};

const RegistrySource kGdiPlusCache = {"HKEY_CURRENT_USER\\Software\\Microsoft\\GDIPlus", "FontCachePath",
                                      Base::LocalAppData, false};
const RegistrySource kNetInstallRoot = {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\.NETFramework", "InstallRoot",
                                        Base::WindowsFolder, true};

using Id = SystemItem;

// "Font Cache" works without WOW64 file-system redirection, which this
// platform does not have.
// clang-format off
const FileTraceRow kRows[] = {
    {Id::FontCache, Find::OneFile, kDefault, Action::WipeFiles,
     {{Base::SystemFolder, "", "FntCache.dat"}, kNoPlace}},
    {Id::GdiPlusFontCache, Find::OneFile, kDefault, Action::WipeFiles,
     {{Base::RegistryValue, "", "GDIPFONTCACHEV1.DAT"}, kNoPlace}, Special::None, &kGdiPlusCache},
    {Id::IconCache, Find::OneFile, kDefault, Action::WipeFiles,
     {{Base::LocalAppData, "", "IconCache.db"}, kNoPlace}},
    {Id::WpfFontCache, Find::Plain, kDefault, Action::WipeFiles,
     {{Base::WindirVariable, "ServiceProfiles/LocalService/AppData/Local", "*FontCache*.dat"}, kNoPlace}},
    // QDir::System alone: the shortcuts whose target is missing, and of them
    // only the links.
    {Id::InvalidDesktopShortcuts, Find::Plain, QDir::System, Action::WipeFiles,
     {{Base::PublicVariable, "Desktop", "*.lnk"}, {Base::UserProfileVariable, "Desktop", "*.lnk"}},
     Special::DeadLinksOnly},
    {Id::TaskbarStartMenuLists, Find::Plain, kDefault, Action::WipeFiles,
     {{Base::Recent, "CustomDestinations", "*.customDestinations-ms"},
      {Base::Recent, "AutomaticDestinations", "*.automaticDestinations-ms"}}},
    {Id::DotNetFrameworkLogs, Find::Recursive, kDefault, Action::WipeFiles,
     {{Base::RegistryValue, "", "*.log"}, kNoPlace}, Special::None, &kNetInstallRoot},
    // Dead shortcuts too (D34); a link is removed itself, never its target.
    {Id::RecentDocuments, Find::Plain, kDefault | QDir::System, Action::WipeFiles,
     {{Base::Recent, "", "*.lnk"}, kNoPlace}},
    {Id::RecycleBin, Find::RecycleBin, kDefault, Action::WipeRecycleBin,
     {kNoPlace, kNoPlace}},
    {Id::UsersTemporaryFiles, Find::Recursive, kDefault, Action::WipeTree,
     {{Base::UserTemp, "", ""}, kNoPlace}, Special::RefuseWideTemp},
    {Id::SystemTemporaryFiles, Find::Recursive, kDefault, Action::WipeFilesThenFolders,
     {{Base::WindowsFolder, "Temp", ""}, kNoPlace}},
    {Id::ThumbnailCache, Find::Plain, kDefault, Action::WipeFiles,
     {{Base::LocalAppData, "Microsoft/Windows/Explorer", "thumbcache_*.db"}, kNoPlace}},
};
// clang-format on

const FileTraceRow* findRow(const QString& itemName)
{
    const int item = SystemInfo::itemIndex(itemName);
    for (const FileTraceRow& row : kRows) {
        if (item == int(row.item))
            return &row;
    }
    return nullptr;
}

// A folder a row works in: the root it is opened below and the path below
// that root (text, may be empty).
struct Folder
{
    QString root;
    QString relative;
    QString path() const { return platform::joinBelowRoot(root, relative); }
};

// A folder a row listed, held open from its listing to the end of its
// clean: what was found there is reached again through it, never looked up
// again by path (D59). A row has at most two.
using HeldFolder = std::shared_ptr<const platform::Directory>;

// One trace found.
struct Found
{
    QString root;
    QString relative;        // below the root, as text
    QByteArray rawRelative;  // the same as the listing gave it
    QString name;            // what the scan shows
    bool folder = false;     // a real folder (never a link)
    bool shown = true;       // listed by the scan (a dead link as the one file of an item is not)
    HeldFolder listed;       // the row's folder it was found in
    QByteArray below;        // raw, below `listed`
    platform::FolderIdentity holder;  // the folder holding it, as listed
    // The text of the path turns back into the listed bytes: only then may
    // it be handed on by text (D51).
    bool exact() const { return QFile::encodeName(relative) == rawRelative; }
    QString path() const { return platform::joinBelowRoot(root, relative); }
};

QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

QString baseFolder(Base base)
{
    switch (base) {
        case Base::SystemFolder:
            return platform::knownFolderPath(platform::KnownFolder::System);
        case Base::WindowsFolder:
            return platform::knownFolderPath(platform::KnownFolder::Windows);
        case Base::LocalAppData:
            return platform::knownFolderPath(platform::KnownFolder::LocalAppData);
        case Base::Recent:
            return platform::knownFolderPath(platform::KnownFolder::Recent);
        case Base::UserTemp:
            return platform::knownFolderPath(platform::KnownFolder::Temp);
        case Base::WindirVariable:
            return platform::environmentVariable(QStringLiteral("WINDIR"));
        case Base::PublicVariable:
            return platform::environmentVariable(QStringLiteral("PUBLIC"));
        case Base::UserProfileVariable:
            return platform::environmentVariable(QStringLiteral("USERPROFILE"));
        case Base::None:
        case Base::RegistryValue:
            break;
    }
    return QString();
}

// The folder a registry text value names, as a path below the folder it must
// lie in (D15); false when the value is missing, empty, no text, or names a
// folder elsewhere. Being opened below that folder, the path cannot be led
// out of it by a link either (D45).
bool registryFolder(const FileTraceRow& row, Folder* out)
{
    if (!row.registry)
        return false;
    const QVariant value = platform::RegistrySettings(QString::fromLatin1(row.registry->key))
                               .value(QString::fromLatin1(row.registry->value));
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
        return false;
    const QString folder = withoutTrailingSlash(platform::toHostPath(value.toString()));
    const QString within = withoutTrailingSlash(platform::cleanHostPath(baseFolder(row.registry->within)));
    if (folder.isEmpty() || within.isEmpty() || !platform::isInsideFolder(folder, within))
        return false;
    if (row.registry->strictlyBelow && folder.size() <= within.size())
        return false;
    out->root = within;
    out->relative = folder.size() > within.size() ? folder.mid(within == "/" ? 1 : within.size() + 1) : QString();
    return true;
}

// Whether `inner` is `outer` or lies in it, by the paths as given and by the
// folders they really are (a link in either path resolved).
bool holds(const QString& outer, const QString& inner)
{
    if (platform::isInsideFolder(inner, outer))
        return true;
    const QString realOuter = QFileInfo(outer).canonicalFilePath();
    const QString realInner = QFileInfo(inner).canonicalFilePath();
    return !realOuter.isEmpty() && !realInner.isEmpty() && platform::isInsideFolder(realInner, realOuter);
}

// Why a temporary folder must not be emptied, or an empty text: emptying one
// that is or holds the profile, the Windows folder or a drive would destroy
// far more than temporary files (D15).
QString wideTempReason(const QString& temp)
{
    const QString profile = platform::knownFolderPath(platform::KnownFolder::Profile);
    if (!profile.isEmpty() && holds(temp, profile))
        return QStringLiteral("the temporary folder holds the user's profile");
    const QString windows = platform::knownFolderPath(platform::KnownFolder::Windows);
    if (!windows.isEmpty() && holds(temp, windows))
        return QStringLiteral("the temporary folder holds the Windows folder");
    for (const platform::Drive& drive : platform::fixedDrives()) {
        if (holds(temp, drive.root))
            return QStringLiteral("the temporary folder holds the root of drive %1:").arg(drive.letter);
    }
    return QString();
}

// The folders of a row that can be determined, in the row's order. A refused
// one is told to the sink (the clean's; the scan has none).
QList<Folder> foldersOf(const FileTraceRow& row, const Place& place, WipeProgressSink* sink)
{
    Folder folder;
    if (place.base == Base::RegistryValue) {
        if (!registryFolder(row, &folder))
            return {};
    } else {
        folder.root = baseFolder(place.base);
        if (folder.root.isEmpty())
            return {};
    }
    const QString below = QString::fromLatin1(place.below);
    if (!below.isEmpty())
        folder.relative = folder.relative.isEmpty() ? below : folder.relative + '/' + below;
    if (row.special == Special::RefuseWideTemp) {
        const QString reason = wideTempReason(folder.path());
        if (!reason.isEmpty()) {
            report(sink, WipeProgressSink::NotRemoved, folder.path(), reason);
            return {};
        }
    }
    return {folder};
}

QList<Folder> foldersOf(const FileTraceRow& row, WipeProgressSink* sink)
{
    QList<Folder> folders;
    for (const Place& place : row.places) {
        if (place.base != Base::None)
            folders += foldersOf(row, place, sink);
    }
    return folders;
}

Found foundAt(const Folder& folder, const HeldFolder& listed, const QByteArray& below, const QByteArray& name,
              const platform::FolderIdentity& holder)
{
    Found found;
    found.root = folder.root;
    const QByteArray start = QFile::encodeName(folder.relative);
    found.rawRelative = start.isEmpty() ? below : start + '/' + below;
    found.relative = QFile::decodeName(found.rawRelative);
    found.name = QFile::decodeName(name);
    found.listed = listed;
    found.below = below;
    found.holder = holder;
    return found;
}

// The scan's view of a listing: what it finds is only counted into `names`
// by name, as fast as the folders can be listed, until `stopped` says so.
struct Tally
{
    QStringList* names;
    const std::function<bool()>& stopped;
};

// The traces of one place of a row, in the lister's order. With a sink,
// what kept a folder from being looked at is told to it (a missing folder is
// nothing to tell). With a tally, what a listing finds goes into it instead.
QList<Found> findIn(const FileTraceRow& row, const Place& place, const Folder& folder, WipeProgressSink* sink,
                    const Tally* tally = nullptr)
{
    QStringList* names = tally ? tally->names : nullptr;
    QList<Found> found;
    const auto held = std::make_shared<platform::Directory>();
    platform::Directory& dir = *held;
    const platform::FsStatus opened =
        platform::openFolderBelowRoot(platform::fileSystem(), folder.root, folder.relative, &dir);
    if (!opened.ok()) {
        if (!opened.notFound())
            report(sink, WipeProgressSink::NotRemoved, folder.path(), opened.reason());
        return found;
    }
    if (row.find == Find::OneFile) {
        const QByteArray name = QFile::encodeName(QString::fromLatin1(place.pattern));
        platform::EntryInfo info;
        if (!platform::fileSystem().entryInfo(dir, name, &info).ok())
            return found;
        // A file mounted or bound over the name is another mount's (D53).
        if (!platform::onSameMount(dir, info) && info.type != platform::EntryType::Directory) {
            report(sink, WipeProgressSink::NotRemoved, dir.childPath(name), platform::mountPointStatus().reason());
            return found;
        }
        found.append(foundAt(folder, held, name, name, dir.identity()));
        found.last().folder = info.type == platform::EntryType::Directory;
        // The file exists when a link there resolves; the clean takes the
        // name either way.
        platform::EntryInfo target;
        found.last().shown =
            info.type != platform::EntryType::Symlink || platform::fileSystem().linkTargetInfo(dir, name, &target).ok();
        return found;
    }
    platform::TreeLister lister(row.filters);
    lister.setRecursive(row.find == Find::Recursive);
    lister.setCounting(names != nullptr);
    lister.setPattern(QString::fromLatin1(place.pattern));
    lister.setFailureHandler([sink](const QString& path, const platform::FsStatus& status) {
        report(sink, WipeProgressSink::NotRemoved, path, status.reason());
    });
    const platform::FsStatus listed = lister.walk(dir, [&](const platform::ListedEntry& entry) {
        if (row.special == Special::DeadLinksOnly && !entry.isDeadLink())
            return true;
        if (names) {
            names->append(QFile::decodeName(entry.name));
            // Asked between entries, not per folder: one folder may hold most
            // of what a count lists.
            return !tally->stopped || !tally->stopped();
        }
        found.append(foundAt(folder, held, entry.relativePath, entry.name, entry.holder));
        found.last().folder = entry.isFolder();
        return true;
    });
    if (!listed.ok() && !listed.notFound())
        report(sink, WipeProgressSink::NotRemoved, folder.path(), listed.reason());
    return found;
}

// The traces of a row in all its places (with a tally, as findIn counts).
QList<Found> findTraces(const FileTraceRow& row, WipeProgressSink* sink, const Tally* tally = nullptr)
{
    QList<Found> found;
    for (const Place& place : row.places) {
        if (place.base == Base::None)
            continue;
        for (const Folder& folder : foldersOf(row, place, sink)) {
            if (tally && tally->stopped && tally->stopped())
                return found;
            found += findIn(row, place, folder, sink, tally);
        }
    }
    return found;
}

// Reaches the folder that holds a found entry again, through the row's
// folder that listed it, and gives the entry's raw name there. Nothing in a
// folder told as changed is reached; a folder on the way that is no longer
// what was listed (relinked, moved, mounted over) is told once and added to
// *changed (D59). False when the entry is not to be touched: gone, in a
// changed folder, or not reached, *failure then holding why for the caller
// to tell (ok for the first two).
bool reachFound(const Found& found, WipeProgressSink* sink, QStringList* changed, platform::Directory* dir,
                QByteArray* name, platform::FsStatus* failure)
{
    *failure = platform::FsStatus::success();
    const QString path = found.path();
    for (const QString& folder : *changed) {
        if (platform::isInsideFolder(path, folder))
            return false;
    }
    QList<QByteArray> components;
    *failure = platform::splitRelativePath(found.below, &components);
    if (!failure->ok() || components.isEmpty())
        return false;
    *name = components.takeLast();
    QString changedFolder;
    const platform::FsStatus status = platform::reopenListedFolder(
        platform::fileSystem(), *found.listed, components.join('/'), found.holder, dir, &changedFolder);
    if (!changedFolder.isEmpty()) {
        report(sink, WipeProgressSink::NotRemoved, changedFolder, status.reason());
        changed->append(changedFolder);
        return false;
    }
    if (!status.notFound())
        *failure = status;
    return status.ok();
}

// Hands one found entry that is no folder to the flat wiper, in the folder
// that holds it as listed; a name the text cannot give back is told, and
// nothing is looked up by it (D51).
void wipeFound(const Found& found, const SystemTraceRun& run, QStringList* changed)
{
    if (!found.exact()) {
        report(run.sink, WipeProgressSink::NotOverwritten, found.path(), QStringLiteral("the name is not valid UTF-8"));
        return;
    }
    platform::Directory dir;
    QByteArray name;
    platform::FsStatus failure;
    if (reachFound(found, run.sink, changed, &dir, &name, &failure)) {
        wipeAndDeleteFile(dir, name, run.sink, run.options);
    } else if (!failure.ok()) {
        // Whatever is there was not reached at all.
        if (wipeBeforeDelete.load())
            report(run.sink, WipeProgressSink::NotOverwritten, found.path(), failure.reason());
        report(run.sink, WipeProgressSink::NotRemoved, found.path(), failure.reason());
    }
}

// Removes a folder the walk emptied, as it stands (a plain removal, no
// renames), reached as wipeFound reaches a file. One that still holds
// something stays: what keeps it was either told already or never listed (a
// hidden entry).
void removeFolderIfEmpty(const Found& found, WipeProgressSink* sink, const QSet<QString>& told, QStringList* changed)
{
    platform::FileSystem& fs = platform::fileSystem();
    platform::Directory parent;
    QByteArray name;
    platform::FsStatus status;
    if (reachFound(found, sink, changed, &parent, &name, &status))
        status = fs.removeDirectory(parent, name);
    else if (status.ok())
        return;  // gone, or told with its folder
    if (status.ok()) {
        fs.syncDirectory(parent);
        return;
    }
    if (!status.notFound() && status.error != win::ERROR_DIR_NOT_EMPTY && !told.contains(found.path()))
        report(sink, WipeProgressSink::NotRemoved, found.path(), status.reason());
}

// Telling the sink, and noting what was told.
class NotingSink : public WipeProgressSink
{
public:
    explicit NotingSink(WipeProgressSink* inner) : m_inner(inner) {}
    bool isStopRequested() override { return m_inner && m_inner->isStopRequested(); }
    void setCurrentFile(const QString& path) override
    {
        if (m_inner)
            m_inner->setCurrentFile(path);
    }
    void reportProblem(const QString& problem, const QString& path, const QString& reason) override
    {
        told.insert(path);
        if (m_inner)
            m_inner->reportProblem(problem, path, reason);
    }
    QSet<QString> told;

private:
    WipeProgressSink* m_inner;
};

// The files first, in the walk's order, then the folders deepest first, so
// that each is empty when its turn comes; a folder is never handed to the
// file wiper (D35). The listed folder itself stays.
void wipeFilesThenFolders(const FileTraceRow& row, const SystemTraceRun& run)
{
    NotingSink sink(run.sink);
    SystemTraceRun noting = run;
    noting.sink = &sink;
    const QList<Found> found = findTraces(row, &sink);
    QStringList changed;
    for (const Found& entry : found) {
        if (stopRequested(run.sink))
            return;
        if (!entry.folder)
            wipeFound(entry, noting, &changed);
    }
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        if (stopRequested(run.sink))
            return;
        if (it->folder)
            removeFolderIfEmpty(*it, &sink, sink.told, &changed);
    }
}

}  // namespace

bool scanFileTraces(const QString& item, QStringList* entries, const std::function<bool()>& stopped)
{
    const FileTraceRow* row = findRow(item);
    if (!row)
        return false;
    if (row->find == Find::RecycleBin) {
        std::vector<platform::RecycleBinFolder> folders;
        platform::listRecycleBin(&folders);
        for (const platform::RecycleBinFolder& folder : folders) {
            for (const platform::RecycleBinItem& binItem : folder.items)
                entries->append(binItem.displayName);
        }
        return true;
    }
    // What the listings find is counted straight into the entries, the
    // single files (each with whether it shows) come back.
    const Tally tally{entries, stopped};
    for (const Found& found : findTraces(*row, nullptr, &tally)) {
        if (found.shown)
            entries->append(found.name);
    }
    return true;
}

bool cleanFileTraces(const QString& item, const SystemTraceRun& run)
{
    const FileTraceRow* row = findRow(item);
    if (!row)
        return false;
    switch (row->action) {
        case Action::WipeRecycleBin:
            wipeRecycleBin(run.sink, run.options);
            break;
        case Action::WipeTree:
            for (const Folder& folder : foldersOf(*row, run.sink)) {
                if (stopRequested(run.sink))
                    break;
                wipeFolderTree(folder.root, folder.relative, run.sink, false, run.options);
            }
            break;
        case Action::WipeFilesThenFolders:
            wipeFilesThenFolders(*row, run);
            break;
        case Action::WipeFiles: {
            QStringList changed;
            for (const Found& found : findTraces(*row, run.sink)) {
                if (stopRequested(run.sink))
                    break;
                wipeFound(found, run, &changed);
            }
            break;
        }
    }
    return true;
}
