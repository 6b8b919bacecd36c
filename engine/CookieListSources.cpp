#include "engine/CookieListSources.h"

#include "engine/BrowserDatabase.h"
#include "engine/HelperAgent.h"
#include "engine/SqlRow.h"
#include "engine/SqlRowCallbacks.h"

#include "platform/FileSystem.h"
#include "platform/KnownFolders.h"
#include "platform/LastError.h"
#include "platform/SystemFacts.h"
#include "platform/UrlCache.h"

#include <QFile>
#include <QStringDecoder>

#include <vector>

const char* const kInternetExplorerName = "Internet Explorer";
const char* const kFirefoxName = "Mozilla Firefox";
const char* const kChromeName = "Google Chrome";

namespace {

const QString kFirefoxProfiles = QStringLiteral("Mozilla/Firefox/Profiles");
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

// The URL cache's cookie names, with the Win32 size protocol: asked first
// without a buffer, then with one of the size it reports.
QStringList urlCacheCookieNames()
{
    QStringList names;
    const std::u16string pattern = kCookiePrefix.toStdU16String();
    std::vector<quint64> buffer;  // aligned for the record at its start
    auto entry = [&buffer] { return reinterpret_cast<win::UrlCacheEntryInfo*>(buffer.data()); };
    auto resize = [&buffer](win::DWORD bytes) { buffer.assign((size_t(bytes) + 7) / 8, 0); };
    win::DWORD size = 0;
    win::HANDLE enumeration = win::FindFirstUrlCacheEntryW(pattern.c_str(), nullptr, &size);
    if (enumeration) {
        // Nothing can have been handed out into no buffer.
        win::FindCloseUrlCache(enumeration);
        return names;
    }
    if (win::GetLastError() != win::ERROR_INSUFFICIENT_BUFFER)
        return names;
    resize(size);
    enumeration = win::FindFirstUrlCacheEntryW(pattern.c_str(), entry(), &size);
    if (!enumeration)
        return names;
    for (;;) {
        const QString source = entry()->sourceUrlName ? QString::fromUtf16(entry()->sourceUrlName) : QString();
        if (source.size() > kCookiePrefix.size())
            names << source.mid(kCookiePrefix.size());
        std::fill(buffer.begin(), buffer.end(), 0);
        size = win::DWORD(buffer.size() * sizeof(quint64));
        if (win::FindNextUrlCacheEntryW(enumeration, entry(), &size))
            continue;
        if (win::GetLastError() != win::ERROR_INSUFFICIENT_BUFFER)
            break;
        resize(size);
        if (!win::FindNextUrlCacheEntryW(enumeration, entry(), &size))
            break;
    }
    win::FindCloseUrlCache(enumeration);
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
    const QString root = platform::knownFolderPath(platform::KnownFolder::RoamingAppData);
    if (root.isEmpty())
        return listing;
    platform::FileSystem& fs = platform::fileSystem();
    platform::Directory profiles;
    platform::FsStatus status = platform::openFolderBelowRoot(fs, root, kFirefoxProfiles, &profiles);
    if (!status.ok()) {
        if (!status.notFound())
            addUnreadable(&listing, platform::joinBelowRoot(root, kFirefoxProfiles));
        return listing;
    }
    // Unsorted: the order the file system lists them in.
    QList<platform::DirEntry> entries;
    status = fs.listDirectory(profiles, &entries);
    if (!status.ok())
        addUnreadable(&listing, platform::joinBelowRoot(root, kFirefoxProfiles));
    for (const platform::DirEntry& entry : entries) {
        // A link is no profile folder, whatever it points at (D45).
        if (entry.info.type != platform::EntryType::Directory)
            continue;
        const QString name = QFile::decodeName(entry.name);
        const QString relative = kFirefoxProfiles + QLatin1Char('/') + name + QStringLiteral("/cookies.sqlite");
        // Reached by its name as text, one that does not turn back into the
        // same bytes would name another folder (D51).
        if (QFile::encodeName(name) != entry.name) {
            addUnreadable(&listing, platform::joinBelowRoot(root, relative));
            continue;
        }
        addDatabaseLines(root, relative, "SELECT * FROM moz_cookies;", SqlRowCallbacks::addFirefoxCookieRow, &listing);
    }
    return listing;
}

CookieListing listChromeCookies()
{
    CookieListing listing;
    const QString root = platform::knownFolderPath(platform::KnownFolder::LocalAppData);
    if (root.isEmpty())
        return listing;
    addDatabaseLines(root, kChromeCookies, "SELECT * FROM cookies;", SqlRowCallbacks::addChromeCookieRow, &listing);
    return listing;
}
