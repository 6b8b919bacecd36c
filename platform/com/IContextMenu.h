#pragma once

// Shortcut-menu handlers.

#include "platform/com/IUnknown.h"
#include "platform/com/Menu.h"
#include "platform/com/Window.h"

namespace com {

// QueryContextMenu flags.
constexpr UINT CMF_NORMAL = 0x0000;
constexpr UINT CMF_DEFAULTONLY = 0x0001;
constexpr UINT CMF_VERBSONLY = 0x0002;
constexpr UINT CMF_EXPLORE = 0x0004;
constexpr UINT CMF_EXTENDEDVERBS = 0x0100;

// CMINVOKECOMMANDINFO masks.
constexpr DWORD CMIC_MASK_UNICODE = 0x4000;

// GetCommandString kinds.
constexpr UINT GCS_VERBA = 0x0000;
constexpr UINT GCS_HELPTEXTA = 0x0001;
constexpr UINT GCS_VERBW = 0x0004;
constexpr UINT GCS_HELPTEXTW = 0x0005;

// The command a user chose. lpVerb is either a command offset (a number below
// 0x10000 carried in the pointer, MAKEINTRESOURCE) or a verb text.
struct CMINVOKECOMMANDINFO
{
    DWORD cbSize = sizeof(CMINVOKECOMMANDINFO);
    DWORD fMask = 0;
    HWND hwnd = nullptr;
    const char* lpVerb = nullptr;
    const char* lpParameters = nullptr;
    const char* lpDirectory = nullptr;
    int nShow = 1;
    DWORD dwHotKey = 0;
    void* hIcon = nullptr;
};

// The extended, Unicode form: cbSize is its own size, and with
// CMIC_MASK_UNICODE the W members hold the verb.
struct CMINVOKECOMMANDINFOEX
{
    DWORD cbSize = sizeof(CMINVOKECOMMANDINFOEX);
    DWORD fMask = 0;
    HWND hwnd = nullptr;
    const char* lpVerb = nullptr;
    const char* lpParameters = nullptr;
    const char* lpDirectory = nullptr;
    int nShow = 1;
    DWORD dwHotKey = 0;
    void* hIcon = nullptr;
    const char* lpTitle = nullptr;
    const WCHAR* lpVerbW = nullptr;
    const WCHAR* lpParametersW = nullptr;
    const WCHAR* lpDirectoryW = nullptr;
    const WCHAR* lpTitleW = nullptr;
    qint32 ptInvokeX = 0;
    qint32 ptInvokeY = 0;
};

// MAKEINTRESOURCE and IS_INTRESOURCE for verbs.
template <typename Char>
inline const Char* verbFromOffset(quint16 offset)
{
    return reinterpret_cast<const Char*>(static_cast<quintptr>(offset));
}
template <typename Char>
inline bool isNumericVerb(const Char* verb)
{
    return (reinterpret_cast<quintptr>(verb) >> 16) == 0;
}

// {000214E4-0000-0000-C000-000000000046}
inline const IID IID_IContextMenu = IID::fromString(QStringLiteral("{000214E4-0000-0000-C000-000000000046}"));

class IContextMenu : public IUnknown
{
public:
    // Adds the handler's items to menu at position, with command ids from
    // firstCommand to lastCommand; the success code is the number of ids used.
    virtual HRESULT QueryContextMenu(HMENU menu, UINT position, UINT firstCommand, UINT lastCommand, UINT flags) = 0;
    virtual HRESULT InvokeCommand(CMINVOKECOMMANDINFO* info) = 0;
    virtual HRESULT GetCommandString(UINT_PTR command, UINT kind, UINT* reserved, char* name, UINT capacity) = 0;

protected:
    ~IContextMenu() = default;
};

}  // namespace com
