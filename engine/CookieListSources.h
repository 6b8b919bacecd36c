#pragma once

// What the cookie exclusion dialog lists for one browser, without widgets:
// every cookie line the browser's sources give, in their order, and the
// sources that exist but could not be read (D22). A line is the text an
// exclusion is saved as and the cleaners compare: for Internet Explorer the
// cookie's cache name after "cookie:" or a name the helper agent gives; for
// Firefox and Chrome the host, "  (", the name and ")", both decoded as
// UTF-8 (D42).
//
// - Internet Explorer: on Vista and 7 the helper agent's "/Duoc" list, then
//   the URL cache's "cookie:" entries; the same name may come twice.
// - Firefox: every profile the cleaner cleans (FirefoxProfiles.h: the
//   stand-in's roaming "Mozilla/Firefox/Profiles", else the desktop's own
//   trees), in the order the file system lists them, its "cookies.sqlite"
//   read-only.
// - Chrome: the local "Google/Chrome/User Data/Default/Cookies", else the
//   desktop's "google-chrome/Default/Cookies" (platform/BrowserFolders.h),
//   read-only.
//
// Paths are whole (D5) and reached below their known folder without a link
// (D45): a profile folder that is a link is no profile. A missing browser,
// profile, database or agent is no error; a profile folder whose name is
// not valid UTF-8 cannot be reached by text and is told as unreadable
// (D51); a row whose host or name is not valid UTF-8 is not listed, since
// its text would stand for other cookies as well.

#include <QString>
#include <QStringList>

struct CookieListing
{
    QStringList lines;
    // Paths (the agent's program path for an agent that timed out), each
    // once, in the order they were met.
    QStringList unreadable;
};

// The browser names the dialog knows: "Internet Explorer", "Mozilla
// Firefox", "Google Chrome".
extern const char* const kInternetExplorerName;
extern const char* const kFirefoxName;
extern const char* const kChromeName;

// "ie", "ff" or "gc" for a known browser name (exact), else empty.
QString cookieExclusionPrefix(const QString& browserName);

// The lines of a known browser; nothing for any other name.
CookieListing listCookieLines(const QString& browserName);
CookieListing listInternetExplorerCookies();
CookieListing listFirefoxCookies();
CookieListing listChromeCookies();
