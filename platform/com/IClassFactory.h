#pragma once

#include "platform/com/IUnknown.h"

namespace com {

// {00000001-0000-0000-C000-000000000046}
inline const IID IID_IClassFactory = IID::fromString(QStringLiteral("{00000001-0000-0000-C000-000000000046}"));

class IClassFactory : public IUnknown
{
public:
    // outer: the controlling IUnknown when the new object is aggregated (riid
    // must then be IID_IUnknown), else null.
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
    // Keeps the server loaded while lock is true (counted), whether or not an
    // object lives.
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

}  // namespace com
