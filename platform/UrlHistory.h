#pragma once

// The browser's URL history object, created as the in-process server of
// CLSID_CUrlHistory is on Windows: its ClearHistory removes the history
// entries of the URL cache (UrlCache.h). Tests make the creation fail to
// reach the branch where the object is not available.

#include "platform/WinError.h"

#include <memory>

namespace platform {

class UrlHistoryStg
{
public:
    virtual ~UrlHistoryStg();
    // S_OK, or E_FAIL when the cache index cannot be written.
    virtual win::HRESULT ClearHistory();
};

// S_OK and the object, or a failure HRESULT and none.
win::HRESULT createUrlHistory(std::unique_ptr<UrlHistoryStg>* out);
// Makes createUrlHistory fail (REGDB_E_CLASSNOTREG) until cleared.
void setUrlHistoryCreationFails(bool fails);

}  // namespace platform
