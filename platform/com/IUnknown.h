#pragma once

// The root of every COM interface. The classes in platform/com are pure
// abstract classes whose virtual functions are in COM method order and which
// have no virtual destructor, so an object's vtable is the interface's
// binary layout: a host and an extension built apart agree on it. Objects
// are destroyed by their own Release, never through an interface pointer.

#include "platform/com/ComTypes.h"

namespace com {

// {00000000-0000-0000-C000-000000000046}
inline const IID IID_IUnknown = IID::fromString(QStringLiteral("{00000000-0000-0000-C000-000000000046}"));

class IUnknown
{
public:
    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

}  // namespace com
