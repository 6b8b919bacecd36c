#include "engine/CookieListSources.h"

#include "engine/BrowserDatabase.h"
#include "engine/FirefoxProfiles.h"
#include "engine/HelperAgent.h"
#include "engine/SqlRow.h"
#include "engine/SqlRowCallbacks.h"
#include "engine/UrlCacheWalk.h"

#include "platform/BrowserFolders.h"
#include "platform/FileSystem.h"
#include "platform/KnownFolders.h"
#include "platform/SystemFacts.h"
#include "platform/UrlCache.h"

#include <QFile>
#include <QStringDecoder>

const char* const kInternetExplorerName = "Internet Explorer";
const char* const kFirefoxName = "Mozilla Firefox";
const char* const kChromeName = "Google Chrome";

namespace {

const QString kChromeCookies = QStringLiteral("Google/Chrome/User Data/Default/Cookies");
const QString kCookiePrefix = QStringLiteral("cookie:");

void addUnreadable(CookieListing* listing, const QString& path)
{
    if (!listing->unreadable.contains(path))
        listing->unreadable << path;
}

// The text as UTF-8, false when it is not valid UTF-8.
bool decodeUtf8(const char* bytes, QString* text)
{
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *text = decode(QByteArrayView(bytes));
    return !decode.hasError();
}

// The cookie lines of one database; one that exists but cannot be opened or
// queried adds nothing and is told, a missing one adds nothing.
void addDatabaseLines(const QString& root, const QString& relative, const char* sql, SqlRowCallback callback,
                      CookieListing* listing)
{
    BrowserDatabase db(root, relative, nullptr, BrowserDatabase::Access::ReadOnly);
    SqlRow rows;
    if (!db.select(sql, callback, &rows)) {
        if (db.failed())
            addUnreadable(listing, db.path());
        return;
    }
    for (const SqlRow* row = &rows; row; row = row->next) {
        QString host;
        QString name;
        if (!row->key || !row->name || !decodeUtf8(row->key, &host) || !decodeUtf8(row->name, &name))
            continue;
        listing->lines << host + QStringLiteral("  (") + name + QLatin1Char(')');
    }
}

// The URL cache's cookie names.
QStringList urlCacheCookieNames()
{
    QStringList names;
    forEachUrlCacheEntry(kCookiePrefix, [&names](const win::UrlCacheEntryInfo& entry) {
        const QString source = entry.sourceUrlName ? QString::fromUtf16(entry.sourceUrlName) : QString();
        if (source.size() > kCookiePrefix.size())
            names << source.mid(kCookiePrefix.size());
        return true;
    });
    return names;
}

}  // namespace

QString cookieExclusionPrefix(const QString& browserName)
{
    if (browserName == QLatin1String(kInternetExplorerName))
        return QStringLiteral("ie");
    if (browserName == QLatin1String(kFirefoxName))
        return QStringLiteral("ff");
    if (browserName == QLatin1String(kChromeName))
        return QStringLiteral("gc");
    return QString();
}

CookieListing listCookieLines(const QString& browserName)
{
    if (browserName == QLatin1String(kInternetExplorerName))
        return listInternetExplorerCookies();
    if (browserName == QLatin1String(kFirefoxName))
        return listFirefoxCookies();
    if (browserName == QLatin1String(kChromeName))
        return listChromeCookies();
    return {};
}

CookieListing listInternetExplorerCookies()
{
    CookieListing listing;
    if (platform::isVistaOr7()) {
        QStringList names;
        platform::ChildOutcome outcome = platform::ChildOutcome::NotStarted;
        exchangeWithHelperAgent(QStringLiteral("/Duoc"), {}, nullptr, &names, &outcome);
        // An agent that had to be ended gave no list; the GUI thread has no
        // stop request, so only the time-out ends one (D14).
        if (outcome == platform::ChildOutcome::TimedOut || outcome == platform::ChildOutcome::Stopped)
            addUnreadable(&listing, helperAgentProgram());
        listing.lines << names;
    }
    if (platform::urlCacheIndexState() == platform::UrlCacheIndexState::Unreadable)
        addUnreadable(&listing, platform::urlCacheIndexPath());
    listing.lines << urlCacheCookieNames();
    return listing;
}

CookieListing listFirefoxCookies()
{
    CookieListing listing;
    // The profiles the cleaner cleans, in the same order.
    const FirefoxProfileList list = listFirefoxProfiles(platform::KnownFolder::RoamingAppData);
    for (const auto& unlisted : list.unlisted)
        addUnreadable(&listing, unlisted.first);
    for (const FirefoxProfile& profile : list.profiles) {
        const QString relative = profile.below(QStringLiteral("cookies.sqlite"));
        // Reached by its name as text, one that does not turn back into the
        // same bytes would name another folder (D51).
        if (!profile.nameIsText) {
            addUnreadable(&listing, platform::joinBelowRoot(profile.root, relative));
            continue;
        }
        addDatabaseLines(profile.root, relative, "SELECT * FROM moz_cookies;", SqlRowCallbacks::addFirefoxCookieRow,
                         &listing);
    }
    return listing;
}

CookieListing listChromeCookies()
{
    CookieListing listing;
    for (const platform::BrowserFolder& folder :
         platform::browserFolders(platform::KnownFolder::LocalAppData, kChromeCookies)) {
        addDatabaseLines(folder.root, folder.relative, "SELECT * FROM cookies;", SqlRowCallbacks::addChromeCookieRow,
                         &listing);
    }
    return listing;
}
