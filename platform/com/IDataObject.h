#pragma once

// Data transfer: how a shell extension is handed the selection. Only what a
// file selection needs is described; the remaining types appear in method
// signatures only.

#include "platform/com/GlobalMemory.h"
#include "platform/com/IUnknown.h"

namespace com {

using CLIPFORMAT = WORD;

struct DVTARGETDEVICE;
struct IEnumFORMATETC;
struct IAdviseSink;
struct IEnumSTATDATA;

// The dropped-files format (a DROPFILES block in global memory).
constexpr CLIPFORMAT CF_HDROP = 15;

constexpr DWORD DVASPECT_CONTENT = 1;

constexpr DWORD TYMED_NULL = 0;
constexpr DWORD TYMED_HGLOBAL = 1;

struct FORMATETC
{
    CLIPFORMAT cfFormat = 0;
    DVTARGETDEVICE* ptd = nullptr;
    DWORD dwAspect = DVASPECT_CONTENT;
    LONG lindex = -1;
    DWORD tymed = TYMED_NULL;
};

// A storage medium. Only global memory is used here; the other members of
// the Windows union share its place and are never set.
struct STGMEDIUM
{
    DWORD tymed = TYMED_NULL;
    HGLOBAL hGlobal = nullptr;
    // When set, ReleaseStgMedium releases this object instead of freeing the
    // memory: the giver keeps ownership of hGlobal.
    IUnknown* pUnkForRelease = nullptr;
};

// Frees what a medium holds as its tymed and pUnkForRelease say, and clears it.
void ReleaseStgMedium(STGMEDIUM* medium);

// {0000010E-0000-0000-C000-000000000046}
inline const IID IID_IDataObject = IID::fromString(QStringLiteral("{0000010E-0000-0000-C000-000000000046}"));

class IDataObject : public IUnknown
{
public:
    virtual HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) = 0;
    virtual HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) = 0;
    virtual HRESULT QueryGetData(FORMATETC* format) = 0;
    virtual HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) = 0;
    virtual HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
    virtual HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) = 0;
    virtual HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) = 0;
    virtual HRESULT DUnadvise(DWORD connection) = 0;
    virtual HRESULT EnumDAdvise(IEnumSTATDATA** advises) = 0;

protected:
    ~IDataObject() = default;
};

}  // namespace com
