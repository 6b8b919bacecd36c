#include "engine/BrowserKindRow.h"
#include "engine/BrowserTraces.h"
#include "engine/CookieExclusions.h"
#include "engine/FirefoxProfiles.h"
#include "engine/WipeInternet.h"
#include "engine/wipe/WipeProgressSink.h"

#include "platform/FileSystem.h"
#include "platform/KnownFolders.h"

#include <iterator>

// Every kind works on every profile it finds, whichever profile's object
// was asked to clean.

namespace {

const QString kBrowser = QStringLiteral("Mozilla Firefox");

// The places the bookmarks point at; a value that is no place id protects
// and updates nothing. A failing bookmark table fails the whole edit, so
// that nothing changes without the bookmarks known (D21).
#define QOR_BOOKMARKED "(SELECT fk FROM moz_bookmarks WHERE fk IS NOT NULL)"
#define QOR_TYPED_GONE "(SELECT id FROM moz_places WHERE typed = 1 AND id NOT IN " QOR_BOOKMARKED ")"
#define QOR_VISITED_GONE "(SELECT id FROM moz_places WHERE NOT typed = 1 AND id NOT IN " QOR_BOOKMARKED ")"
#define QOR_RESET "(SELECT id FROM moz_places WHERE hidden = 0 AND id IN " QOR_BOOKMARKED ")"

// Typed places go with their visits and input history; bookmarked ones stay
// and are no longer typed (D21, D37).
const SqlEdit kEnteredAddresses[] = {
    {"DELETE FROM moz_historyvisits WHERE place_id IN " QOR_TYPED_GONE, "moz_historyvisits"},
    {"DELETE FROM moz_inputhistory WHERE place_id IN " QOR_TYPED_GONE, "moz_inputhistory"},
    {"DELETE FROM moz_places WHERE typed = 1 AND id NOT IN " QOR_BOOKMARKED, nullptr},
    {"UPDATE moz_places SET typed = 0 WHERE typed = 1 AND id IN " QOR_BOOKMARKED, nullptr},
};

// Places neither typed nor bookmarked go; bookmarked ones that are not
// hidden lose their count, frecency and last visit. The visits and input
// history of both go, and those of places that no longer exist (D37).
const SqlEdit kHistory[] = {
    {"DELETE FROM moz_historyvisits WHERE place_id IN " QOR_VISITED_GONE " OR place_id IN " QOR_RESET
     " OR place_id NOT IN (SELECT id FROM moz_places)",
     "moz_historyvisits"},
    {"DELETE FROM moz_inputhistory WHERE place_id IN " QOR_VISITED_GONE " OR place_id IN " QOR_RESET
     " OR place_id NOT IN (SELECT id FROM moz_places)",
     "moz_inputhistory"},
    {"DELETE FROM moz_places WHERE NOT typed = 1 AND id NOT IN " QOR_BOOKMARKED, nullptr},
    {"UPDATE moz_places SET visit_count = 0, frecency = -1, last_visit_date = NULL "
     "WHERE hidden = 0 AND id IN " QOR_BOOKMARKED,
     nullptr},
};

#undef QOR_RESET
#undef QOR_VISITED_GONE
#undef QOR_TYPED_GONE
#undef QOR_BOOKMARKED

const CookieTable kCookies = {"SELECT rowid, host, name FROM moz_cookies", "DELETE FROM moz_cookies WHERE rowid = ?1"};

// The cache lies in the local profile folders, everything else in the
// roaming ones.
const BrowserKindRow kRows[] = {
    {0, "cookies.sqlite", BrowserAction::Cookies, nullptr, 0, &kCookies},
    {1, "downloads.sqlite", BrowserAction::WipeFile},
    {2, "places.sqlite", BrowserAction::Edits, kEnteredAddresses, std::size(kEnteredAddresses)},
    {3, "formhistory.sqlite", BrowserAction::WipeFile},
    {4, "places.sqlite", BrowserAction::Edits, kHistory, std::size(kHistory)},
    {5, "Cache", BrowserAction::WipeTree},
};

}  // namespace

void cleanFirefoxKind(int bit, const BrowserRun& run)
{
    CookieExclusions exclusions;
    const BrowserKindRow* row =
        startKindRow(kRows, std::size(kRows), bit, kBrowser, QStringLiteral("ff"), run, &exclusions);
    if (!row)
        return;

    const bool cache = row->action == BrowserAction::WipeTree;
    const FirefoxProfileList list =
        listFirefoxProfiles(cache ? platform::KnownFolder::LocalAppData : platform::KnownFolder::RoamingAppData);
    // A profiles folder that is a link, or lies below one, is never entered
    // (D52), and the person is told why nothing was cleaned.
    if (run.sink) {
        for (const auto& [path, reason] : list.unlisted)
            run.sink->reportProblem(QString::fromLatin1(WipeProgressSink::NotRemoved), path, reason);
        for (const QString& path : list.linked)
            run.sink->reportProblem(QString::fromLatin1(WipeProgressSink::NotRemoved), path,
                                    QStringLiteral("a symbolic link: ") + path);
    }
    for (const FirefoxProfile& profile : list.profiles) {
        const QString relative = cache ? firefoxCacheFolder(profile) : profile.below(QLatin1String(row->name));
        // A profile is reached by its name as text: one that does not turn
        // back into the same bytes would name another folder (D51).
        if (!profile.nameIsText) {
            // A database is never overwritten, only edited.
            const bool file = row->action == BrowserAction::WipeFile || cache;
            if (run.sink) {
                run.sink->reportProblem(
                    QString::fromLatin1(file ? WipeProgressSink::NotOverwritten : WipeProgressSink::NotRemoved),
                    platform::joinBelowRoot(profile.root, relative), QStringLiteral("the name is not valid UTF-8"));
            }
            continue;
        }
        runBrowserKindRow(*row, profile.root, relative, run, &exclusions);
    }
}
