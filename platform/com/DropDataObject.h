#pragma once

// A selection of files and folders as a host hands it to a shell extension:
// a data object that gives CF_HDROP in global memory, a fresh block on every
// GetData (the receiver frees it with ReleaseStgMedium). Without paths it
// offers no format at all, as a virtual folder such as the Recycle Bin does.

#include "platform/com/DropFiles.h"
#include "platform/com/IDataObject.h"

#include <QStringList>

#include <atomic>

namespace com {

class DropDataObject final : public IDataObject
{
public:
    // Made with one reference, which the caller releases.
    static DropDataObject* create(const QStringList& paths, bool offerDropFiles = true);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT QueryGetData(FORMATETC* format) override;
    HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
    HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override;
    HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
    HRESULT DUnadvise(DWORD connection) override;
    HRESULT EnumDAdvise(IEnumSTATDATA** advises) override;

private:
    DropDataObject(const QStringList& paths, bool offerDropFiles);
    ~DropDataObject() = default;

    std::atomic<ULONG> m_refs{1};
    const QStringList m_paths;
    const bool m_offerDropFiles;
};

}  // namespace com
