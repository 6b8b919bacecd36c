#pragma once

// Automation. The shell extension's own interface is a dual interface with no
// methods; the types below exist for the method signatures only and are
// never looked into here.

#include "platform/com/IUnknown.h"

namespace com {

struct ITypeInfo;
struct DISPPARAMS;
struct VARIANT;
struct EXCEPINFO;

constexpr DISPID DISPID_UNKNOWN = -1;

// {00020400-0000-0000-C000-000000000046}
inline const IID IID_IDispatch = IID::fromString(QStringLiteral("{00020400-0000-0000-C000-000000000046}"));
// IID_NULL, which IDispatch::GetIDsOfNames and Invoke expect as their riid.
inline const IID IID_NULL = IID();

class IDispatch : public IUnknown
{
public:
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, WCHAR** names, UINT count, LCID locale, DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID member, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* exception, UINT* argError) = 0;

protected:
    ~IDispatch() = default;
};

}  // namespace com
