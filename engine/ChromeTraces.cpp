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

// The rows of the addresses that go, before the addresses themselves.
const SqlEdit kHistory[] = {
    {"DELETE FROM visit_source WHERE id IN (SELECT id FROM visits WHERE url IN (SELECT id FROM urls))",
     "visit_source visits"},
    {"DELETE FROM visits WHERE url IN (SELECT id FROM urls)", "visits"},
    {"DELETE FROM keyword_search_terms WHERE url_id IN (SELECT id FROM urls)", "keyword_search_terms"},
    {"DELETE FROM segment_usage WHERE segment_id IN (SELECT id FROM segments WHERE url_id IN (SELECT id FROM urls))",
     "segment_usage segments"},
    {"DELETE FROM segments WHERE url_id IN (SELECT id FROM urls)", "segments"},
    {"DELETE FROM urls", nullptr},
};

const CookieTable kCookies = {"SELECT rowid, host_key, name FROM cookies", "DELETE FROM cookies WHERE rowid = ?1"};

const BrowserKindRow kRows[] = {
    {0, "Cookies", BrowserAction::Cookies, nullptr, 0, &kCookies},
    {1, "History", BrowserAction::Edits, kDownloads, std::size(kDownloads)},
    {2, "History", BrowserAction::Edits, kEnteredAddresses, std::size(kEnteredAddresses)},
    {3, "Web Data", BrowserAction::Edits, kFormData, std::size(kFormData)},
    {4, "History", BrowserAction::Edits, kHistory, std::size(kHistory)},
    {5, "Cache", BrowserAction::WipeTree},
};

}  // namespace

void cleanChromeKind(int bit, const BrowserRun& run)
{
    CookieExclusions exclusions;
    const BrowserKindRow* row =
        startKindRow(kRows, std::size(kRows), bit, kBrowser, QStringLiteral("gc"), run, &exclusions);
    if (!row)
        return;

    // The stand-in's profile, else the desktop's (its cache apart from it).
    const QString path = kProfile + QLatin1Char('/') + QLatin1String(row->name);
    for (const platform::BrowserFolder& folder : platform::browserFolders(platform::KnownFolder::LocalAppData, path))
        runBrowserKindRow(*row, folder.root, folder.relative, run, &exclusions);
}
