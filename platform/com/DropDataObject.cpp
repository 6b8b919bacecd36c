/*
 * Serves a fixed path list as CF_HDROP. GetData runs QueryGetData's checks first, then builds the
 * block with createDropFiles. Reference counting is atomic, and the object deletes itself when the
 * count reaches zero.
 */
#include "platform/com/DropDataObject.h"

namespace com {

DropDataObject* DropDataObject::create(const QStringList& paths, bool offerDropFiles)
{
    return new DropDataObject(paths, offerDropFiles);
}

DropDataObject::DropDataObject(const QStringList& paths, bool offerDropFiles)
    : m_paths(paths), m_offerDropFiles(offerDropFiles)
{
}

HRESULT DropDataObject::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    // Only IUnknown and IDataObject are answered; the pointer handed out carries a new reference
    // that the caller must release.
    if (riid == IID_IUnknown || riid == IID_IDataObject) {
        *object = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG DropDataObject::AddRef() { return ++m_refs; }

ULONG DropDataObject::Release()
{
    // The decremented count is read once into left, so the return never touches a member after
    // delete this.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT DropDataObject::QueryGetData(FORMATETC* format)
{
    if (!format)
        return E_INVALIDARG;
    // The format is checked before tymed, so a wrong format gets DV_E_FORMATETC even when tymed is
    // wrong too.
    if (!m_offerDropFiles || format->cfFormat != CF_HDROP)
        return DV_E_FORMATETC;
    if (!(format->tymed & TYMED_HGLOBAL))
        return DV_E_TYMED;
    return S_OK;
}

HRESULT DropDataObject::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    if (!medium)
        return E_INVALIDARG;
    const HRESULT can = QueryGetData(format);
    if (failed(can))
        return can;
    HDROP drop = createDropFiles(m_paths);
    if (!drop)
        return E_OUTOFMEMORY;
    medium->tymed = TYMED_HGLOBAL;
    // With pUnkForRelease null, ReleaseStgMedium frees hGlobal, so the receiver owns the block.
    medium->hGlobal = drop;
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

// Only QueryInterface, reference counting, GetData and QueryGetData do work; the other methods
// refuse.
HRESULT DropDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }
HRESULT DropDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) { return E_NOTIMPL; }
HRESULT DropDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }
HRESULT DropDataObject::EnumFormatEtc(DWORD, IEnumFORMATETC**) { return E_NOTIMPL; }
HRESULT DropDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT DropDataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT DropDataObject::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }

}  // namespace com
