/*
 * Implements the shortcut-menu handler object: creation, an IUnknown that can be aggregated, an
 * IDispatch with no members, and the IShellExtInit and IContextMenu calls. Initialize collects the
 * selected paths into m_paths and appends kRecycleBinMarker when the clicked class is the Recycle
 * Bin's. QueryContextMenu and InvokeCommand then read that list: the first entry picks the menu
 * text and the question. InvokeCommand hands the list to a CQorProgressDlg, runs WipeThreadProc on
 * a worker behind it, and waits for that worker. The module lock is held from FinalConstruct until
 * FinalRelease in the destructor.
 */
#include "shellext/CQorShellExt.h"

#include "shellext/CQorProgressDlg.h"
#include "shellext/MenuPictures.h"
#include "shellext/QorShellIds.h"
#include "shellext/QorShellModule.h"
#include "shellext/WipeThreadProc.h"

#include "platform/com/DropFiles.h"
#include "platform/com/HostServices.h"

#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace qorshell {

namespace {

const QString kMenuTextRecycleBin = QStringLiteral("Securely Empty with Norquill");
const QString kMenuTextFiles = QStringLiteral("Wipe with Norquill");
const QString kQuestionRecycleBin = QStringLiteral("Do you really want to empty securely Recycle Bin?");
const QString kQuestionFiles =
    QStringLiteral("Do you really want to burn (wipe) these files/folders? You won't be able to recover it!");
const QString kTitle = QStringLiteral("Norquill");

// What the wipe could not do, told once its dialog is gone, on the thread
// that asked the confirmation (the worker's thread has no windows of the
// host's).
void tellWhatWasLeft(const QString& text)
{
    // An empty end message means there is nothing to report, so no box appears.
    if (!text.isEmpty())
        com::messageBox(nullptr, text, kTitle, com::MB_OK | com::MB_ICONWARNING);
}

const QString kRecycleBinClassKey = QStringLiteral("SOFTWARE\\Classes\\CLSID\\{645FF040-5081-101B-9F08-00AA002F954E}");
// The largest default value either side of the Recycle Bin test reads.
constexpr win::DWORD kClassNameBytes = 520;

// The default value of key as text, when it is a non-empty REG_SZ that fits
// kClassNameBytes; an empty text otherwise.
QString readClassName(win::HKEY key)
{
    // 520 bytes hold 260 UTF-16 units.
    win::BYTE data[kClassNameBytes] = {};
    win::DWORD type = 0;
    win::DWORD size = sizeof data;
    if (win::RegQueryValueExW(key, QString(), &type, data, &size) != win::ERROR_SUCCESS || type != win::REG_SZ)
        return QString();
    // size is in bytes, so it is halved to get UTF-16 units and an odd trailing byte is dropped. A
    // 10-character value stored with its terminator gives size 22, which is 11 units, and the NUL
    // search below trims it to 10.
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, (size / 2) * 2);
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

}  // namespace

com::HRESULT CQorShellExt::CreateInstance(com::IUnknown* outer, com::REFIID riid, void** object)
{
    if (!object)
        return com::E_POINTER;
    *object = nullptr;
    // Under aggregation the controlling object must receive the inner unknown, so any other IID is
    // refused.
    if (outer && riid != com::IID_IUnknown)
        return com::CLASS_E_NOAGGREGATION;
    auto* shellExt = new (std::nothrow) CQorShellExt(outer);
    if (!shellExt)
        return com::E_OUTOFMEMORY;
    // Takes the module lock and loads the menu bitmap before any reference exists. The destructor
    // balances both through FinalRelease.
    shellExt->FinalConstruct();
    // Hold the object while asking, so a failed request destroys it.
    shellExt->m_inner.AddRef();
    const com::HRESULT result = shellExt->m_inner.QueryInterface(riid, object);
    shellExt->m_inner.Release();
    return result;
}

CQorShellExt::CQorShellExt(com::IUnknown* outer) : m_inner(this), m_outer(outer) {}

CQorShellExt::~CQorShellExt() { FinalRelease(); }

void CQorShellExt::FinalConstruct()
{
    lockModule();
    m_menuBitmap = loadMenuBitmap();
}

void CQorShellExt::FinalRelease()
{
    com::DeleteObject(m_menuBitmap);
    m_menuBitmap = nullptr;
    releaseSelection();
    m_paths.clear();
    unlockModule();
}

// ---- IUnknown -------------------------------------------------------------

com::HRESULT CQorShellExt::InnerUnknown::QueryInterface(com::REFIID riid, void** object)
{
    if (!object)
        return com::E_POINTER;
    *object = nullptr;
    CQorShellExt* self = m_owner;
    com::IUnknown* found = nullptr;
    // Identity: an aggregated object answers IUnknown with the inner unknown, which the
    // controlling object needs to keep. A standalone object answers with its IQorShellExt base, so
    // every IUnknown request yields the same pointer.
    if (riid == com::IID_IUnknown)
        found = self->m_outer ? static_cast<com::IUnknown*>(this)
                              : static_cast<com::IUnknown*>(static_cast<IQorShellExt*>(self));
    else if (riid == com::IID_IDispatch || riid == IID_IQorShellExt)
        found = static_cast<IQorShellExt*>(self);
    else if (riid == com::IID_IShellExtInit)
        found = static_cast<com::IShellExtInit*>(self);
    else if (riid == com::IID_IContextMenu)
        found = static_cast<com::IContextMenu*>(self);
    if (!found)
        return com::E_NOINTERFACE;
    // Through the interface itself: for an aggregated object that counts on
    // the controlling object, except for the inner unknown.
    found->AddRef();
    *object = found;
    return com::S_OK;
}

com::ULONG CQorShellExt::InnerUnknown::AddRef() { return ++m_owner->m_refs; }

com::ULONG CQorShellExt::InnerUnknown::Release()
{
    const com::ULONG left = --m_owner->m_refs;
    // Deleting the owner also destroys this InnerUnknown, which is a member of it. Only the local
    // copy of the count is used afterwards.
    if (left == 0)
        delete m_owner;
    return left;
}

com::HRESULT CQorShellExt::QueryInterface(com::REFIID riid, void** object)
{
    // The public IUnknown methods forward to the controlling object when aggregated, and otherwise
    // to the inner unknown that owns the count.
    return m_outer ? m_outer->QueryInterface(riid, object) : m_inner.QueryInterface(riid, object);
}

com::ULONG CQorShellExt::AddRef() { return m_outer ? m_outer->AddRef() : m_inner.AddRef(); }

com::ULONG CQorShellExt::Release() { return m_outer ? m_outer->Release() : m_inner.Release(); }

// ---- IDispatch ------------------------------------------------------------

com::HRESULT CQorShellExt::GetTypeInfoCount(com::UINT* count)
{
    if (!count)
        return com::E_POINTER;
    *count = 0;
    return com::S_OK;
}

com::HRESULT CQorShellExt::GetTypeInfo(com::UINT, com::LCID, com::ITypeInfo** info)
{
    if (!info)
        return com::E_POINTER;
    *info = nullptr;
    return com::DISP_E_BADINDEX;
}

com::HRESULT CQorShellExt::GetIDsOfNames(com::REFIID, com::WCHAR**, com::UINT count, com::LCID, com::DISPID* ids)
{
    // A null ids array is accepted only when no names are asked for. Each name is marked
    // DISPID_UNKNOWN and the call always reports an unknown name.
    if (!ids && count)
        return com::E_POINTER;
    for (com::UINT i = 0; i < count; ++i)
        ids[i] = com::DISPID_UNKNOWN;
    return com::DISP_E_UNKNOWNNAME;
}

com::HRESULT CQorShellExt::Invoke(com::DISPID, com::REFIID, com::LCID, com::WORD, com::DISPPARAMS*, com::VARIANT*,
                                  com::EXCEPINFO*, com::UINT*)
{
    return com::DISP_E_MEMBERNOTFOUND;
}

// ---- IShellExtInit --------------------------------------------------------

void CQorShellExt::releaseSelection()
{
    // Drops the cloned folder ID list and the held data object, and resets both to null.
    // Initialize and FinalRelease can then both call this in any order.
    com::ILFree(m_folder);
    m_folder = nullptr;
    if (m_dataObject) {
        m_dataObject->Release();
        m_dataObject = nullptr;
    }
}

bool CQorShellExt::isRecycleBinClass(win::HKEY classKey) const
{
    const QString clicked = readClassName(classKey);
    // The clicked key's name must be non-empty, and so must the Recycle Bin's own name below. Two
    // unreadable or empty values therefore never count as a match.
    if (clicked.isEmpty())
        return false;
    win::HKEY recycleBin = nullptr;
    if (win::RegOpenKeyExW(win::HKEY_LOCAL_MACHINE, kRecycleBinClassKey, 0, win::KEY_QUERY_VALUE, &recycleBin)
        != win::ERROR_SUCCESS)
        return false;
    const QString own = readClassName(recycleBin);
    win::RegCloseKey(recycleBin);
    return !own.isEmpty() && own.compare(clicked, Qt::CaseInsensitive) == 0;
}

com::HRESULT CQorShellExt::Initialize(com::PCIDLIST_ABSOLUTE folder, com::IDataObject* selection, win::HKEY classKey)
{
    // A repeated Initialize replaces the previous selection instead of adding to it.
    releaseSelection();
    m_paths.clear();

    if (folder)
        m_folder = com::ILClone(folder);

    if (selection) {
        m_dataObject = selection;
        m_dataObject->AddRef();
        com::FORMATETC format;
        format.cfFormat = com::CF_HDROP;
        format.dwAspect = com::DVASPECT_CONTENT;
        format.lindex = -1;
        format.tymed = com::TYMED_HGLOBAL;
        com::STGMEDIUM medium;
        if (com::succeeded(m_dataObject->GetData(&format, &medium))) {
            const auto drop = static_cast<com::HDROP>(medium.hGlobal);
            // With index 0xFFFFFFFF the call returns the number of dropped files rather than a
            // name.
            const com::UINT count = com::DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0);
            for (com::UINT i = 0; i < count; ++i) {
                // Each path is read whole, at the length the list gives for
                // it: a long path is never cut into the name of another file.
                const com::UINT length = com::DragQueryFileW(drop, i, nullptr, 0);
                if (length == 0)
                    continue;
                // The length excludes the terminator, so one more unit is allocated for the NUL
                // the copy writes.
                std::vector<com::WCHAR> buffer(std::size_t(length) + 1);
                const com::UINT copied = com::DragQueryFileW(drop, i, buffer.data(), length + 1);
                // A path copied at any length other than the one first reported is skipped, not
                // stored cut short.
                if (copied != length)
                    continue;
                m_paths << QString::fromUtf16(buffer.data(), qsizetype(copied));
            }
            com::ReleaseStgMedium(&medium);
        }
    }

    // The marker goes after any paths read. It is first only when no path came from the selection,
    // and only then do the menu and question use the Recycle Bin texts.
    if (classKey && isRecycleBinClass(classKey))
        m_paths << kRecycleBinMarker;
    return com::S_OK;
}

// ---- IContextMenu ---------------------------------------------------------

com::HRESULT CQorShellExt::QueryContextMenu(com::HMENU menu, com::UINT position, com::UINT firstCommand,
                                            com::UINT, com::UINT flags)
{
    // For a default-only request nothing is inserted, and the success code reports zero commands
    // used.
    if (flags & com::CMF_DEFAULTONLY)
        return com::successCode(0);
    const bool recycleBin = !m_paths.isEmpty() && m_paths.first() == kRecycleBinMarker;
    const QString text = recycleBin ? kMenuTextRecycleBin : kMenuTextFiles;
    // The item uses firstCommand, so its command offset is 0; InvokeCommand accepts that offset
    // alone.
    com::InsertMenuW(menu, position, com::MF_STRING | com::MF_BYPOSITION, firstCommand,
                     reinterpret_cast<const com::WCHAR*>(text.utf16()));
    com::SetMenuItemBitmaps(menu, position, com::MF_BYPOSITION, m_menuBitmap, nullptr);
    // The success code reports one command identifier used.
    return com::successCode(1);
}

com::HRESULT CQorShellExt::InvokeCommand(com::CMINVOKECOMMANDINFO* info)
{
    if (!info)
        return com::E_INVALIDARG;
    bool numeric = false;
    // The Unicode verb is read only when the structure is the extended one and the Unicode mask
    // bit is set; otherwise the ANSI verb field is checked.
    if (info->cbSize == sizeof(com::CMINVOKECOMMANDINFOEX) && (info->fMask & com::CMIC_MASK_UNICODE))
        numeric = com::isNumericVerb(reinterpret_cast<com::CMINVOKECOMMANDINFOEX*>(info)->lpVerbW);
    else
        numeric = com::isNumericVerb(info->lpVerb);
    // The verb must be numeric with a low 16-bit offset of 0. A string verb, or an offset of 1,
    // gives E_FAIL.
    if (!numeric || (reinterpret_cast<quintptr>(info->lpVerb) & 0xFFFFu) != 0)
        return com::E_FAIL;

    // Nothing was read from the selection, so there is nothing to ask about or wipe.
    if (m_paths.isEmpty())
        return com::S_OK;

    const bool recycleBin = m_paths.first() == kRecycleBinMarker;
    const int answer = com::messageBox(nullptr, recycleBin ? kQuestionRecycleBin : kQuestionFiles, kTitle,
                                       com::MB_YESNO | com::MB_ICONQUESTION);
    if (answer != com::IDYES)
        return com::S_OK;

    // The dialog lives on this stack and the worker takes it by reference, which is why the join
    // below must come before returning.
    CQorProgressDlg dialog;
    dialog.setItems(m_paths);
    std::thread worker;
    try {
        worker = std::thread([&dialog] {
            // The library stays loaded until the worker is out of its code.
            ModuleLock lock;
            WipeThreadProc(&dialog);
        });
    } catch (const std::system_error&) {
        return com::E_OUTOFMEMORY;
    }
    // DoModal's result is not used; what the person is told comes from the dialog's end message
    // after the join.
    dialog.DoModal(info->hwnd);
    // The worker ended the dialog as its last act; waiting for it keeps the
    // dialog it uses alive and lets no wipe outlive the command.
    worker.join();
    tellWhatWasLeft(dialog.endMessage());
    return com::S_OK;
}

// Declines to give help text or a verb, writing nothing to the buffer.
com::HRESULT CQorShellExt::GetCommandString(com::UINT_PTR, com::UINT, com::UINT*, char*, com::UINT)
{
    return com::S_OK;
}

}  // namespace qorshell
