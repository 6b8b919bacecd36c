#include "engine/BrowserKindRow.h"
#include "engine/BrowserTraces.h"
#include "engine/CookieExclusions.h"
#include "engine/WipeInternet.h"

#include "platform/BrowserFolders.h"

#include <iterator>

// Only the default profile is cleaned; other profiles are left as they are.

namespace {

const QString kBrowser = QStringLiteral("Google Chrome");
const QString kProfile = QStringLiteral("Google/Chrome/User Data/Default");

// Each table that hangs on another goes with it, where it exists (D37).
const SqlEdit kDownloads[] = {
    {"DELETE FROM downloads_url_chains", "downloads_url_chains"},
    {"DELETE FROM downloads_slices", "downloads_slices"},
    {"DELETE FROM downloads", nullptr},
};

const SqlEdit kEnteredAddresses[] = {
    {"DELETE FROM keyword_search_terms", "keyword_search_terms"},
    {"UPDATE urls SET typed_count = 0", nullptr},
};

const SqlEdit kFormData[] = {
    {"DELETE FROM autofill_dates", "autofill_dates"},
    {"DELETE FROM autofill", nullptr},
};

// Every address goes, and with it every visit and each row that hangs on
// an address or a visit (D37): the links seen visited, the pages'
// annotations, the clusters of visits. Chrome declares no foreign keys, so
// each table is named, where it exists.
const SqlEdit kHistory[] = {
    {"DELETE FROM visit_source", "visit_source"},
    {"DELETE FROM visits", "visits"},
    {"DELETE FROM keyword_search_terms", "keyword_search_terms"},
    {"DELETE FROM segment_usage", "segment_usage"},
    {"DELETE FROM segments", "segments"},
    {"DELETE FROM visited_links", "visited_links"},
    {"DELETE FROM content_annotations", "content_annotations"},
    {"DELETE FROM context_annotations", "context_annotations"},
    {"DELETE FROM clusters_and_visits", "clusters_and_visits"},
    {"DELETE FROM cluster_visit_duplicates", "cluster_visit_duplicates"},
    {"DELETE FROM cluster_keywords", "cluster_keywords"},
    {"DELETE FROM clusters", "clusters"},
    {"DELETE FROM urls", nullptr},
};

// The most visited pages, kept in a database of their own beside History.
const SqlEdit kTopSites[] = {
    {"DELETE FROM top_sites", "top_sites"},
    {"DELETE FROM thumbnails", "thumbnails"},
};

const CookieTable kCookies = {"SELECT rowid, host_key, name FROM cookies", "DELETE FROM cookies WHERE rowid = ?1"};

const BrowserKindRow kRows[] = {
    {0, "Cookies", BrowserAction::Cookies, nullptr, 0, &kCookies},
    {1, "History", BrowserAction::Edits, kDownloads, std::size(kDownloads)},
    {2, "History", BrowserAction::Edits, kEnteredAddresses, std::size(kEnteredAddresses)},
    {3, "Web Data", BrowserAction::Edits, kFormData, std::size(kFormData)},
    {4, "History", BrowserAction::Edits, kHistory, std::size(kHistory)},
    {4, "Top Sites", BrowserAction::Edits, kTopSites, std::size(kTopSites)},
    {5, "Cache", BrowserAction::WipeTree},
};

}  // namespace

void cleanChromeKind(int bit, const BrowserRun& run)
{
    CookieExclusions exclusions;
    const QList<const BrowserKindRow*> rows =
        startKindRows(kRows, std::size(kRows), bit, kBrowser, QStringLiteral("gc"), run, &exclusions);
    for (const BrowserKindRow* row : rows) {
        // The stand-in's profile, else the desktop's (its cache apart from it).
        const QString path = kProfile + QLatin1Char('/') + QLatin1String(row->name);
        for (const platform::BrowserFolder& folder :
             platform::browserFolders(platform::KnownFolder::LocalAppData, path))
            runBrowserKindRow(*row, folder.root, folder.relative, run, &exclusions);
    }
}
