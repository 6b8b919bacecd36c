#pragma once

// The shortcut-menu handler. One object serves one menu: Explorer (the host)
// calls Initialize with the selection, QueryContextMenu to get the item, and
// at most once InvokeCommand when the item was chosen, which asks for
// confirmation and wipes on a worker behind the progress dialog.
//
// The object can be aggregated: its public IUnknown then delegates to the
// controlling object, and the inner unknown handed to that object at
// creation owns the reference count.

#include "shellext/IQorShellExt.h"

#include "platform/com/IContextMenu.h"
#include "platform/com/IShellExtInit.h"

#include <QStringList>

#include <atomic>

namespace qorshell {

// Appended to the path list when the Recycle Bin was clicked; never a path.
inline const QString kRecycleBinMarker = QStringLiteral("QorGarbageQor");

class CQorShellExt final : public IQorShellExt, public com::IShellExtInit, public com::IContextMenu
{
public:
    // The class factory's CreateInstance: outer is the controlling object or
    // null; an aggregated object can only be asked for IID_IUnknown.
    static com::HRESULT CreateInstance(com::IUnknown* outer, com::REFIID riid, void** object);

    // IUnknown
    com::HRESULT QueryInterface(com::REFIID riid, void** object) override;
    com::ULONG AddRef() override;
    com::ULONG Release() override;

    // IDispatch: the interface has no members and no type information is
    // served (the type library is registered, not embedded).
    com::HRESULT GetTypeInfoCount(com::UINT* count) override;
    com::HRESULT GetTypeInfo(com::UINT index, com::LCID locale, com::ITypeInfo** info) override;
    com::HRESULT GetIDsOfNames(com::REFIID riid, com::WCHAR** names, com::UINT count, com::LCID locale,
                               com::DISPID* ids) override;
    com::HRESULT Invoke(com::DISPID member, com::REFIID riid, com::LCID locale, com::WORD flags,
                        com::DISPPARAMS* params, com::VARIANT* result, com::EXCEPINFO* exception,
                        com::UINT* argError) override;

    // IShellExtInit: always S_OK; what cannot be read leaves the list empty.
    com::HRESULT Initialize(com::PCIDLIST_ABSOLUTE folder, com::IDataObject* selection,
                            win::HKEY classKey) override;

    // IContextMenu
    com::HRESULT QueryContextMenu(com::HMENU menu, com::UINT position, com::UINT firstCommand,
                                  com::UINT lastCommand, com::UINT flags) override;
    // S_OK, also when the user says No or nothing is selected; E_FAIL for any
    // verb but command offset 0 given as a number. Returns only after the
    // wipe's worker has ended.
    com::HRESULT InvokeCommand(com::CMINVOKECOMMANDINFO* info) override;
    // S_OK and writes nothing: the item has no help text and no verb.
    com::HRESULT GetCommandString(com::UINT_PTR command, com::UINT kind, com::UINT* reserved, char* name,
                                  com::UINT capacity) override;

private:
    // The non-delegating IUnknown: the object's own identity and count.
    class InnerUnknown final : public com::IUnknown
    {
    public:
        explicit InnerUnknown(CQorShellExt* owner) : m_owner(owner) {}
        com::HRESULT QueryInterface(com::REFIID riid, void** object) override;
        com::ULONG AddRef() override;
        com::ULONG Release() override;

    private:
        CQorShellExt* m_owner;
    };

    explicit CQorShellExt(com::IUnknown* outer);
    ~CQorShellExt();
    void FinalConstruct();
    void FinalRelease();

    void releaseSelection();
    bool isRecycleBinClass(win::HKEY classKey) const;

    std::atomic<com::ULONG> m_refs{0};
    InnerUnknown m_inner;
    com::IUnknown* m_outer;  // the controlling object when aggregated, else null

    com::HBITMAP m_menuBitmap = nullptr;
    com::PIDLIST_ABSOLUTE m_folder = nullptr;
    com::IDataObject* m_dataObject = nullptr;
    QStringList m_paths;
};

}  // namespace qorshell
