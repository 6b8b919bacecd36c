#pragma once

// The URL cache's entries, read with the Win32 size protocol: asked first
// without a buffer, then with one of the size it reports, and again with a
// larger one for an entry that does not fit.

#include "platform/UrlCache.h"

#include <QString>

#include <functional>

// Calls `visit` for each entry whose source URL name starts with `pattern`
// (every entry for an empty one), in the cache's order, until it returns
// false. The entry lives for the call only; `visit` may delete it.
void forEachUrlCacheEntry(const QString& pattern, const std::function<bool(const win::UrlCacheEntryInfo&)>& visit);
