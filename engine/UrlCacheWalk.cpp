/*
 * Each entry is read into one buffer of 8-byte words that is kept for the next entry: it is zeroed
 * before each read and only grows when an entry reports a larger size. The walk ends at the first
 * other failure, or when visit returns false.
 */
#include "engine/UrlCacheWalk.h"

#include "platform/LastError.h"

#include <algorithm>
#include <vector>

void forEachUrlCacheEntry(const QString& pattern, const std::function<bool(const win::UrlCacheEntryInfo&)>& visit)
{
    const win::WCHAR* search = pattern.isEmpty() ? nullptr : reinterpret_cast<const win::WCHAR*>(pattern.utf16());
    win::DWORD size = 0;
    win::HANDLE enumeration = win::FindFirstUrlCacheEntryW(search, nullptr, &size);
    if (enumeration) {
        // Nothing can have been handed out into no buffer.
        win::FindCloseUrlCache(enumeration);
        return;
    }
    if (win::GetLastError() != win::ERROR_INSUFFICIENT_BUFFER)
        return;
    std::vector<quint64> buffer;  // aligned for the record at its start
    auto entry = [&buffer] { return reinterpret_cast<win::UrlCacheEntryInfo*>(buffer.data()); };
    // Rounds the byte count up to whole words: 13 bytes give 2 words (16 bytes).
    auto resize = [&buffer](win::DWORD bytes) { buffer.assign((size_t(bytes) + 7) / 8, 0); };
    resize(size);
    enumeration = win::FindFirstUrlCacheEntryW(search, entry(), &size);
    if (!enumeration)
        return;
    while (visit(*entry())) {
        std::fill(buffer.begin(), buffer.end(), 0);
        // The whole buffer is offered again, since the last call left size at the previous entry's
        // length.
        size = win::DWORD(buffer.size() * sizeof(quint64));
        if (win::FindNextUrlCacheEntryW(enumeration, entry(), &size))
            continue;
        if (win::GetLastError() != win::ERROR_INSUFFICIENT_BUFFER)
            break;
        resize(size);
        // The same entry is asked for again, now into the enlarged buffer.
        if (!win::FindNextUrlCacheEntryW(enumeration, entry(), &size))
            break;
    }
    win::FindCloseUrlCache(enumeration);
}
