#include "engine/BrowserTraces.h"
#include "engine/CookieExclusions.h"
#include "engine/HelperAgent.h"
#include "engine/UrlCacheWalk.h"
#include "engine/WipeInternet.h"
#include "engine/wipe/FileRemoval.h"
#include "engine/wipe/WipeProgressSink.h"

#include "platform/KnownFolders.h"
#include "platform/Registry.h"
#include "platform/RegistrySettings.h"
#include "platform/UrlCache.h"
#include "platform/UrlHistory.h"

#include <QString>

#include <memory>

namespace {

const QString kBrowser = QStringLiteral("Internet Explorer");

// The known folder a place starts at; everything below it is reached
// without passing a link (D45).
enum class Base { None, Roaming, Local };

struct Place
{
    Base base;
    const char* below;  // "/"-separated, below the base
};

enum class Action {
    None,
    WipeFile,         // the place's file to wipeAndDeleteFile
    EmptyKey,         // every value and subkey of `text`; the key stays
    RemoveValue,      // the value `value` of key `text`
    ClearUrlHistory,  // the URL history object's ClearHistory
    AgentRun,         // the agent with switch `text`, no exchange
    AgentExchange,    // the agent with switch `text`; the listed files inside the place's folder wiped (D14)
    UrlCacheWalk,     // the cache entries whose name starts with `text`, their files inside the place's folder
                      // wiped (D15)
};

// The odd cases a step may name.
enum class Special {
    None,
    KeepExcludedCookies,  // the cookie exclusions go to the agent and keep their cache entries
};

struct Step
{
    Action action;
    Place place;
    const char* text;
    const char* value;
    win::DWORD skipTypes;  // UrlCacheWalk: entries with any of these type flags stay
    Special special;
};

struct KindRow
{
    int bit;
    Step steps[3];  // Action::None ends the list
};

constexpr Place kNowhere = {Base::None, ""};
constexpr Place kCookieFolder = {Base::Roaming, "Microsoft/Windows/Cookies"};
constexpr Place kCacheFolder = {Base::Local, "Microsoft/Windows/Temporary Internet Files"};
constexpr Step kEnd = {Action::None, kNowhere, "", "", 0, Special::None};

// clang-format off
const KindRow kRows[] = {
    {0, {{Action::AgentExchange, kCookieFolder, "/LoaiKuc", "", 0, Special::KeepExcludedCookies},
         {Action::UrlCacheWalk, kCookieFolder, "cookie:", "", 0, Special::KeepExcludedCookies},
         kEnd}},
    {1, {{Action::WipeFile, {Base::Roaming, "Microsoft/Windows/IEDownloadHistory/index.dat"}, "", "", 0,
          Special::None},
         kEnd, kEnd}},
    {2, {{Action::EmptyKey, kNowhere, "HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\TypedURLs", "", 0,
          Special::None},
         kEnd, kEnd}},
    {3, {{Action::EmptyKey, kNowhere, "HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\IntelliForms", "",
          0, Special::None},
         kEnd, kEnd}},
    {4, {{Action::ClearUrlHistory, kNowhere, "", "", 0, Special::None},
         {Action::RemoveValue, kNowhere, "Software\\Microsoft\\Internet Explorer\\TabbedBrowsing\\NewTabPage", "MFV",
          0, Special::None},
         {Action::AgentRun, kNowhere, "/LoaiSih", "", 0, Special::None}}},
    {5, {{Action::AgentExchange, kCacheFolder, "/LoaiFIT", "", 0, Special::None},
         {Action::UrlCacheWalk, kCacheFolder, "", "", win::COOKIE_CACHE_ENTRY | win::URLHISTORY_CACHE_ENTRY,
          Special::None},
         kEnd}},
};
// clang-format on

// A folder of a step: the known folder it starts at and the path below.
struct Folder
{
    QString root;
    QString below;
    QString path() const { return root + '/' + below; }
};

bool folderOf(const Place& place, Folder* out)
{
    QString root;
    if (place.base == Base::Roaming)
        root = platform::knownFolderPath(platform::KnownFolder::RoamingAppData);
    else if (place.base == Base::Local)
        root = platform::knownFolderPath(platform::KnownFolder::LocalAppData);
    root = platform::cleanHostPath(root);
    while (root.size() > 1 && root.endsWith('/'))
        root.chop(1);
    if (root.isEmpty())
        return false;
    out->root = root;
    out->below = QString::fromLatin1(place.below);
    return true;
}

void report(const BrowserRun& run, const char* problem, const QString& path, const QString& reason)
{
    if (run.sink)
        run.sink->reportProblem(QString::fromLatin1(problem), path, reason);
}

// A file a list or the cache names (Windows or host form), wiped only when
// it lies below the step's folder (D14, D15), below the known folder
// without passing a link (D45); anything else is told and stays.
void wipeNamedFile(const QString& named, const Folder& folder, const char* folderName, const BrowserRun& run)
{
    const QString host = platform::toHostPath(named);
    const QString inside = platform::cleanHostPath(folder.path());
    if (host.isEmpty() || host == inside || !platform::isInsideFolder(host, inside)) {
        report(run, WipeProgressSink::NotRemoved, host.isEmpty() ? named : host,
               QStringLiteral("not inside the %1 folder").arg(QLatin1String(folderName)));
        return;
    }
    if (refuseInexactName(host, run.sink))
        return;
    wipeAndDeleteFile(folder.root, host.mid(folder.root.size() + 1), run.sink, run.options);
}

const char* folderNameOf(const Place& place)
{
    return place.base == Base::Roaming ? "cookie" : "cache";
}

// The cache entries whose name starts with the step's text; each one the
// step does not keep loses its file (inside the step's folder) and its entry.
// The entries go together after the walk, a stopped one included, in one
// replace of the index: one per entry rewrote the whole index each time.
void walkUrlCache(const Step& step, const Folder& folder, const CookieExclusions& exclusions, const BrowserRun& run)
{
    // What the index reader refused is neither handed out nor removed, and
    // may be a trace of this kind: told, never guessed at.
    for (const QString& problem : platform::urlCacheIndexProblems())
        report(run, WipeProgressSink::NotRemoved, platform::urlCacheIndexPath(), problem);
    const QString pattern = QString::fromLatin1(step.text);
    QStringList removed;
    forEachUrlCacheEntry(pattern, [&](const win::UrlCacheEntryInfo& entry) {
        // After a stop an entry would lose its entry but keep its file.
        if (run.isStopRequested())
            return false;
        const QString url = QString::fromUtf16(entry.sourceUrlName);
        const QString file = entry.localFileName ? QString::fromUtf16(entry.localFileName) : QString();
        const bool skipped = (entry.cacheEntryType & step.skipTypes) != 0;
        bool keep = skipped;
        if (!skipped && step.special == Special::KeepExcludedCookies) {
            // "cookie:" alone names no cookie: neither compared nor removed.
            keep = url.size() <= pattern.size() || exclusions.keeps(url.mid(pattern.size()));
        }
        if (!keep) {
            if (!file.isEmpty())
                wipeNamedFile(file, folder, folderNameOf(step.place), run);
            removed << url;
        }
        return true;
    });
    if (!platform::deleteUrlCacheEntries(removed))
        report(run, WipeProgressSink::NotRemoved, platform::urlCacheIndexPath(),
               QStringLiteral("the index could not be written"));
}

void removeValue(const Step& step)
{
    win::HKEY key = nullptr;
    if (win::RegOpenKeyExW(win::HKEY_CURRENT_USER, QString::fromLatin1(step.text), 0, win::KEY_SET_VALUE, &key) !=
        win::ERROR_SUCCESS)
        return;
    // Only the value: a subkey of the same name is no trace of the kind.
    win::RegDeleteValueW(key, QString::fromLatin1(step.value));
    win::RegCloseKey(key);
}

void runStep(const Step& step, const CookieExclusions& exclusions, const BrowserRun& run)
{
    Folder folder;
    switch (step.action) {
        case Action::None:
            break;
        case Action::WipeFile:
            if (folderOf(step.place, &folder))
                wipeAndDeleteFile(folder.root, folder.below, run.sink, run.options);
            break;
        case Action::EmptyKey:
            platform::RegistrySettings(QString::fromLatin1(step.text)).clearKey();
            break;
        case Action::RemoveValue:
            removeValue(step);
            break;
        case Action::ClearUrlHistory: {
            std::unique_ptr<platform::UrlHistoryStg> history;
            if (platform::createUrlHistory(&history) == win::S_OK)
                history->ClearHistory();
            break;
        }
        case Action::AgentRun:
            launchHelperAgent(QString::fromLatin1(step.text), run.sink);
            break;
        case Action::AgentExchange: {
            if (!folderOf(step.place, &folder))
                break;
            QStringList paths;
            exchangeWithHelperAgent(QString::fromLatin1(step.text), exclusions.entries(), run.sink, &paths);
            for (const QString& path : paths) {
                if (run.isStopRequested())
                    break;
                wipeNamedFile(path, folder, folderNameOf(step.place), run);
            }
            break;
        }
        case Action::UrlCacheWalk:
            if (folderOf(step.place, &folder))
                walkUrlCache(step, folder, exclusions, run);
            break;
    }
}

}  // namespace

void cleanInternetExplorerKind(int bit, const BrowserRun& run)
{
    const KindRow* row = nullptr;
    for (const KindRow& candidate : kRows) {
        if (candidate.bit == bit)
            row = &candidate;
    }
    // Cleaning by a list that could not be read would take the cookies the
    // user chose to keep (D37).
    CookieExclusions exclusions;
    if (!startBrowserKind(run, kBrowser, bit, bit == 0 ? QStringLiteral("ie") : QString(), &exclusions))
        return;
    if (!row)
        return;
    for (const Step& step : row->steps) {
        if (step.action == Action::None)
            break;
        // A kind that needs its folder ends after its line without it.
        Folder folder;
        if (step.place.base != Base::None && !folderOf(step.place, &folder))
            break;
        runStep(step, exclusions, run);
    }
}
