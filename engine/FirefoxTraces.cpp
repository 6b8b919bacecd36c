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
// Places a download was made from (visits of the download transition), and
// those of them left with nothing once the downloads go: no other visit, not
// typed, not bookmarked.
#define QOR_DOWNLOADED "(SELECT place_id FROM moz_historyvisits WHERE visit_type = 7)"
#define QOR_DOWNLOADED_GONE                                                                            \
    "(SELECT id FROM moz_places WHERE id IN " QOR_DOWNLOADED " AND NOT typed = 1 AND id NOT IN " \
    QOR_BOOKMARKED " AND id NOT IN (SELECT place_id FROM moz_historyvisits "                         \
    "WHERE visit_type IS NOT 7 AND place_id IS NOT NULL))"
#define QOR_DOWNLOAD_ANNOS "(SELECT id FROM moz_anno_attributes WHERE substr(name, 1, 10) = 'downloads/')"

// The database's own foreign keys are on during the edits (BrowserDatabase),
// so deleting a place or a visit takes the rows its schema declares with
// it: moz_places_metadata (the place's or as the referrer),
// moz_places_extra, moz_historyvisits_extra, moz_newtab_shortcuts_interaction.
// Firefox reuses the ids of deleted places: a row left behind would attach
// to the next page (D37). What it declares no key for goes by these edits,
// after the places: their annotations, the search terms no page view uses
// any more and the origins no place has left.
#define QOR_ANNOS_GONE {"DELETE FROM moz_annos WHERE place_id NOT IN (SELECT id FROM moz_places)", "moz_annos"}
#define QOR_SEARCHES_GONE                                                                       \
    {"DELETE FROM moz_places_metadata_search_queries WHERE id NOT IN "                          \
     "(SELECT search_query_id FROM moz_places_metadata WHERE search_query_id IS NOT NULL)",     \
     "moz_places_metadata_search_queries moz_places_metadata"}
#define QOR_ORIGINS_GONE                                                                                        \
    {"DELETE FROM moz_origins WHERE id NOT IN (SELECT origin_id FROM moz_places WHERE origin_id IS NOT NULL)", \
     "moz_origins"}

// Typed places go with their visits and input history; bookmarked ones stay
// and are no longer typed (D21, D37).
const SqlEdit kEnteredAddresses[] = {
    {"DELETE FROM moz_historyvisits WHERE place_id IN " QOR_TYPED_GONE, "moz_historyvisits"},
    {"DELETE FROM moz_inputhistory WHERE place_id IN " QOR_TYPED_GONE, "moz_inputhistory"},
    {"DELETE FROM moz_places WHERE typed = 1 AND id NOT IN " QOR_BOOKMARKED, nullptr},
    {"UPDATE moz_places SET typed = 0 WHERE typed = 1 AND id IN " QOR_BOOKMARKED, nullptr},
    QOR_ANNOS_GONE,
    QOR_SEARCHES_GONE,
    QOR_ORIGINS_GONE,
};

// Places neither typed nor bookmarked go; bookmarked ones that are not
// hidden lose their count, frecency and last visit, and what was recorded of
// their visits (page views, new-tab clicks, download annotations). The
// visits and input history of both go, and those of places that no longer
// exist, as does every row left by an earlier clean without the database's
// foreign keys (D37).
const SqlEdit kHistory[] = {
    {"DELETE FROM moz_historyvisits WHERE place_id IN " QOR_VISITED_GONE " OR place_id IN " QOR_RESET
     " OR place_id NOT IN (SELECT id FROM moz_places)",
     "moz_historyvisits"},
    {"DELETE FROM moz_inputhistory WHERE place_id IN " QOR_VISITED_GONE " OR place_id IN " QOR_RESET
     " OR place_id NOT IN (SELECT id FROM moz_places)",
     "moz_inputhistory"},
    {"DELETE FROM moz_places_metadata WHERE place_id IN " QOR_RESET, "moz_places_metadata"},
    {"DELETE FROM moz_newtab_shortcuts_interaction WHERE place_id IN " QOR_RESET, "moz_newtab_shortcuts_interaction"},
    {"DELETE FROM moz_annos WHERE place_id IN " QOR_RESET " AND anno_attribute_id IN " QOR_DOWNLOAD_ANNOS,
     "moz_annos moz_anno_attributes"},
    {"DELETE FROM moz_places WHERE NOT typed = 1 AND id NOT IN " QOR_BOOKMARKED, nullptr},
    {"UPDATE moz_places SET visit_count = 0, frecency = -1, last_visit_date = NULL "
     "WHERE hidden = 0 AND id IN " QOR_BOOKMARKED,
     nullptr},
    {"DELETE FROM moz_places_metadata WHERE place_id NOT IN (SELECT id FROM moz_places) "
     "OR referrer_place_id NOT IN (SELECT id FROM moz_places)",
     "moz_places_metadata"},
    {"DELETE FROM moz_places_extra WHERE place_id NOT IN (SELECT id FROM moz_places)", "moz_places_extra"},
    {"DELETE FROM moz_historyvisits_extra WHERE visit_id NOT IN (SELECT id FROM moz_historyvisits)",
     "moz_historyvisits_extra"},
    {"DELETE FROM moz_newtab_shortcuts_interaction WHERE place_id NOT IN (SELECT id FROM moz_places)",
     "moz_newtab_shortcuts_interaction"},
    QOR_ANNOS_GONE,
    QOR_SEARCHES_GONE,
    QOR_ORIGINS_GONE,
};

// Where downloads.sqlite is gone (every Firefox for many years), the
// download history lives in places.sqlite: the visits of the download
// transition and the "downloads/" annotations (the file's path, its state).
// Places left with nothing go; typed and bookmarked ones stay (D21) and
// keep the date of their last other visit.
const SqlEdit kDownloadVisits[] = {
    {"DELETE FROM moz_inputhistory WHERE place_id IN " QOR_DOWNLOADED_GONE, "moz_historyvisits moz_inputhistory"},
    {"DELETE FROM moz_places WHERE id IN " QOR_DOWNLOADED_GONE, "moz_historyvisits"},
    {"UPDATE moz_places SET last_visit_date = (SELECT max(visit_date) FROM moz_historyvisits AS v "
     "WHERE v.place_id = moz_places.id AND v.visit_type IS NOT 7) WHERE id IN " QOR_DOWNLOADED,
     "moz_historyvisits"},
    {"DELETE FROM moz_historyvisits WHERE visit_type = 7", "moz_historyvisits"},
    {"DELETE FROM moz_annos WHERE anno_attribute_id IN " QOR_DOWNLOAD_ANNOS, "moz_annos moz_anno_attributes"},
    QOR_ANNOS_GONE,
    QOR_SEARCHES_GONE,
    QOR_ORIGINS_GONE,
};

#undef QOR_ORIGINS_GONE
#undef QOR_SEARCHES_GONE
#undef QOR_ANNOS_GONE
#undef QOR_DOWNLOAD_ANNOS
#undef QOR_DOWNLOADED_GONE
#undef QOR_DOWNLOADED
#undef QOR_RESET
#undef QOR_VISITED_GONE
#undef QOR_TYPED_GONE
#undef QOR_BOOKMARKED

const CookieTable kCookies = {"SELECT rowid, host, name FROM moz_cookies", "DELETE FROM moz_cookies WHERE rowid = ?1"};

// The cache lies in the local profile folders, everything else in the
// roaming ones.
const BrowserKindRow kRows[] = {
    {0, "cookies.sqlite", BrowserAction::Cookies, nullptr, 0, &kCookies},
    {1, "downloads.sqlite", BrowserAction::WipeFileElseEdits, kDownloadVisits, std::size(kDownloadVisits), nullptr,
     "places.sqlite"},
    {2, "places.sqlite", BrowserAction::Edits, kEnteredAddresses, std::size(kEnteredAddresses)},
    {3, "formhistory.sqlite", BrowserAction::WipeFile},
    {4, "places.sqlite", BrowserAction::Edits, kHistory, std::size(kHistory)},
    {5, "Cache", BrowserAction::WipeTree},
};

}  // namespace

void cleanFirefoxKind(int bit, const BrowserRun& run)
{
    CookieExclusions exclusions;
    const QList<const BrowserKindRow*> rows =
        startKindRows(kRows, std::size(kRows), bit, kBrowser, QStringLiteral("ff"), run, &exclusions);
    if (rows.isEmpty())
        return;

    const bool cache = rows.first()->action == BrowserAction::WipeTree;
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
        for (const BrowserKindRow* row : rows) {
            const QString relative = cache ? firefoxCacheFolder(profile) : profile.below(QLatin1String(row->name));
            // A profile is reached by its name as text: one that does not
            // turn back into the same bytes would name another folder (D51).
            if (!profile.nameIsText) {
                // A database is never overwritten, only edited.
                const bool file = row->action == BrowserAction::WipeFile ||
                                  row->action == BrowserAction::WipeFileElseEdits || cache;
                if (run.sink) {
                    run.sink->reportProblem(
                        QString::fromLatin1(file ? WipeProgressSink::NotOverwritten : WipeProgressSink::NotRemoved),
                        platform::joinBelowRoot(profile.root, relative),
                        QStringLiteral("the name is not valid UTF-8"));
                }
                continue;
            }
            runBrowserKindRow(*row, profile.root, relative, run, &exclusions);
        }
    }
}
