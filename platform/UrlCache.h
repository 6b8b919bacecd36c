#pragma once

// The browser's URL cache, Win32-shaped. The cache is an index file of our
// own, "<local app data>/Microsoft/Windows/UrlCache.json": a JSON array of
// entries, each with its source URL name ("url"), the local file that holds
// its data in Windows or host form ("file", absent for none) and its type
// flags ("type"). Cookies have the name "cookie:<user>@<site>/" and their
// files under the roaming "Microsoft\Windows\Cookies"; cached pages have
// their files under the local "Microsoft\Windows\Temporary Internet Files"
// (protected-mode ones in the "Low" sub-folders of both).
//
// The enumeration calls keep the Win32 size protocol: asked with too small a
// buffer (or none), they fail with ERROR_INSUFFICIENT_BUFFER and report the
// size they need in *size; the next call with a buffer that large succeeds.
// An enumeration works on the entries as they were when it started, so
// entries deleted meanwhile are still handed out (their deletion then finds
// nothing).

#include "platform/Registry.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace win {

using HANDLE = void*;

constexpr DWORD NORMAL_CACHE_ENTRY = 0x00000001;
constexpr DWORD COOKIE_CACHE_ENTRY = 0x00100000;
constexpr DWORD URLHISTORY_CACHE_ENTRY = 0x00200000;

// One entry as the calls hand it out: the record at the start of the
// caller's buffer, its texts (NUL-terminated UTF-16) after it in the same
// buffer.
struct UrlCacheEntryInfo
{
    DWORD structSize;
    WCHAR* sourceUrlName;
    WCHAR* localFileName;  // null when the entry has no local file
    DWORD cacheEntryType;
};

// The entries whose source URL name starts with the pattern ("cookie:"), or
// every entry for a null or empty pattern. Null, with the last error set
// (ERROR_INSUFFICIENT_BUFFER, ERROR_NO_MORE_ITEMS when nothing matches), when
// no entry is handed out.
HANDLE FindFirstUrlCacheEntryW(const WCHAR* searchPattern, UrlCacheEntryInfo* entry, DWORD* size);
// False with the last error set (ERROR_INSUFFICIENT_BUFFER,
// ERROR_NO_MORE_ITEMS, ERROR_INVALID_HANDLE) when no entry is handed out.
bool FindNextUrlCacheEntryW(HANDLE enumeration, UrlCacheEntryInfo* entry, DWORD* size);
bool FindCloseUrlCache(HANDLE enumeration);
// Removes the entry of that exact source URL name (its local file stays);
// false with ERROR_FILE_NOT_FOUND when there is none.
bool DeleteUrlCacheEntryW(const WCHAR* sourceUrlName);

}  // namespace win

namespace platform {

struct UrlCacheEntry
{
    QString sourceUrl;
    QString localFile;  // empty: none
    win::DWORD type = win::NORMAL_CACHE_ENTRY;
};

// Where the index lies; empty when the local app-data folder is unknown.
QString urlCacheIndexPath();
// The entries in index order (a missing or damaged index holds none). An
// entry the reader refuses is left out, never guessed at: one that is no
// object, has no source URL name, a name that is no text or holds NUL (the
// calls hand names out NUL-terminated, so it would reach callers as a
// shorter name, maybe another entry's or file's), or type flags that are no
// 32-bit number. A rewrite of the index keeps such entries as they stand.
QList<UrlCacheEntry> urlCacheEntries();

// Whether the index can be read: a missing one is an empty cache, while one
// that exists but cannot be opened or parsed, or holds an entry the reader
// refuses, hides what it holds.
enum class UrlCacheIndexState { Missing, Readable, Unreadable };
UrlCacheIndexState urlCacheIndexState();
// Why the index is Unreadable: one line for the file, or one for each entry
// refused ("entry 3 refused: a name holding NUL"); empty otherwise.
QStringList urlCacheIndexProblems();
// Adds an entry (tests seed the cache so); one of the same source URL name
// is replaced. False when the index cannot be written (one that exists but
// cannot be read is never written over).
bool addUrlCacheEntry(const UrlCacheEntry& entry);
// Removes every entry whose type has any of the flags; false when the index
// cannot be written.
bool removeUrlCacheEntries(win::DWORD typeFlags);
// Removes the entries of those exact source URL names (their local files
// stay) with one read and one replace of the index, where
// DeleteUrlCacheEntryW reads and replaces it for each: what a clean that
// removes many entries calls once. Names not in the index are passed over;
// what the reader refused stays as it stands. False, with the last error
// ERROR_ACCESS_DENIED, when the index cannot be written (nothing changes).
bool deleteUrlCacheEntries(const QStringList& sourceUrlNames);

}  // namespace platform
