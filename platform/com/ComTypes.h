#pragma once

// The scalar types, result codes and helpers of our own minimal COM binary
// interface, as the shell extension and the program that loads it (the host)
// exchange them. Numbers are the ones Windows uses, so a caller that branches
// on a result behaves as it would there.

#include "platform/Guid.h"
#include "platform/WinError.h"

#include <QString>
#include <QtGlobal>

namespace com {

// The scalar types and results the rest of the layer already names.
using win::DWORD;
using win::E_ABORT;
using win::E_FAIL;
using win::HRESULT;
using win::LONG;
using win::S_FALSE;
using win::S_OK;
using win::UINT;
using win::WCHAR;
using ULONG = quint32;
using BOOL = qint32;
using WORD = quint16;
using LCID = quint32;
using DISPID = qint32;
using UINT_PTR = quintptr;
using INT_PTR = qintptr;

using IID = platform::Guid;
using CLSID = platform::Guid;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

constexpr HRESULT hr(quint32 code)
{
    return static_cast<HRESULT>(code);
}

constexpr HRESULT E_NOTIMPL = hr(0x80004001u);
constexpr HRESULT E_NOINTERFACE = hr(0x80004002u);
constexpr HRESULT E_POINTER = hr(0x80004003u);
constexpr HRESULT E_UNEXPECTED = hr(0x8000FFFFu);
constexpr HRESULT E_ACCESSDENIED = hr(0x80070005u);
constexpr HRESULT E_OUTOFMEMORY = hr(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = hr(0x80070057u);
constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = hr(0x80040003u);
constexpr HRESULT DV_E_FORMATETC = hr(0x80040064u);
constexpr HRESULT DV_E_TYMED = hr(0x80040069u);
constexpr HRESULT CLASS_E_NOAGGREGATION = hr(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = hr(0x80040111u);
constexpr HRESULT SELFREG_E_TYPELIB = hr(0x80040200u);
constexpr HRESULT SELFREG_E_CLASS = hr(0x80040201u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = hr(0x80020003u);
constexpr HRESULT DISP_E_UNKNOWNNAME = hr(0x80020006u);
constexpr HRESULT DISP_E_BADINDEX = hr(0x8002000Bu);

constexpr bool succeeded(HRESULT result)
{
    return result >= 0;
}
constexpr bool failed(HRESULT result)
{
    return result < 0;
}

// HRESULT_FROM_WIN32: 0 stays 0, a Win32 error code gets the Win32 facility.
constexpr HRESULT hresultFromWin32(LONG error)
{
    return error <= 0 ? static_cast<HRESULT>(error)
                      : static_cast<HRESULT>((static_cast<quint32>(error) & 0xFFFFu) | 0x80070000u);
}

// MAKE_HRESULT(SEVERITY_SUCCESS, 0, code): how IContextMenu::QueryContextMenu
// reports the number of command ids it used.
constexpr HRESULT successCode(quint16 code)
{
    return static_cast<HRESULT>(code);
}
// HRESULT_CODE.
constexpr quint16 resultCode(HRESULT result)
{
    return static_cast<quint16>(static_cast<quint32>(result) & 0xFFFFu);
}

// The HRESULT as Windows tools print it: "0x80004005".
inline QString hresultText(HRESULT result)
{
    return QStringLiteral("0x") +
           QString::number(static_cast<quint32>(result), 16).rightJustified(8, QChar('0')).toUpper();
}

}  // namespace com
