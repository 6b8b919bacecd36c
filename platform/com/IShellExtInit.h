#pragma once

#include "platform/Registry.h"
#include "platform/com/IDataObject.h"
#include "platform/com/ItemIdList.h"

namespace com {

// {000214E8-0000-0000-C000-000000000046}
inline const IID IID_IShellExtInit = IID::fromString(QStringLiteral("{000214E8-0000-0000-C000-000000000046}"));

class IShellExtInit : public IUnknown
{
public:
    // folder: the folder of a background menu, or null; selection: the
    // selected items; classKey: the registry key of the clicked item's class,
    // or null. The extension copies what it keeps; the caller still owns all
    // three after the call.
    virtual HRESULT Initialize(PCIDLIST_ABSOLUTE folder, IDataObject* selection, win::HKEY classKey) = 0;

protected:
    ~IShellExtInit() = default;
};

}  // namespace com
