/*
 * Stands in for the URL history object: ClearHistory drops every cache entry flagged
 * URLHISTORY_CACHE_ENTRY through the shared index, and createUrlHistory hands out a new object
 * unless the process-wide failure switch is set.
 */
#include "platform/UrlHistory.h"

#include "platform/UrlCache.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<bool> g_creationFails{false};
// The class is not registered.
constexpr win::HRESULT REGDB_E_CLASSNOTREG = static_cast<win::HRESULT>(0x80040154u);

}  // namespace

UrlHistoryStg::~UrlHistoryStg() = default;

win::HRESULT UrlHistoryStg::ClearHistory()
{
    return removeUrlCacheEntries(win::URLHISTORY_CACHE_ENTRY) ? win::S_OK : win::E_FAIL;
}

win::HRESULT createUrlHistory(std::unique_ptr<UrlHistoryStg>* out)
{
    // Cleared first, so a failed creation never leaves an older object in *out.
    out->reset();
    if (g_creationFails.load())
        return REGDB_E_CLASSNOTREG;
    *out = std::make_unique<UrlHistoryStg>();
    return win::S_OK;
}

void setUrlHistoryCreationFails(bool fails)
{
    g_creationFails.store(fails);
}

}  // namespace platform
