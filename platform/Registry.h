#pragma once

// The registry stand-in, Win32-shaped. Hives are text files in the Windows
// registry export format ("Windows Registry Editor Version 5.00"):
//   HKCU  <profile>/NTUSER.reg
//   HKLM  $QOR_ROOT/Windows/System32/config/HKLM.reg
// HKEY_CLASSES_ROOT is the merged view of HKCU\Software\Classes over
// HKLM\Software\Classes. Key and value names are case-insensitive and
// case-preserving; value names may contain "\". Subkeys enumerate in
// case-insensitive alphabetical order, values in the order they were first
// set. Every change is a locked read-modify-write of the hive file that
// replaces it atomically, so several processes can share the files.
//
// Writes to HKLM need elevation (platform::isElevated); without it they fail
// with ERROR_ACCESS_DENIED. Under WOW64 (platform::isWow64Process) the
// 32-bit view maps HKLM\Software to HKLM\Software\Wow6432Node and
// HKCU\Software\Classes\CLSID to HKCU\Software\Classes\Wow6432Node\CLSID;
// KEY_WOW64_64KEY selects the 64-bit view.
//
// Names are passed as QString; a null or empty name means the key itself
// (for subkeys) or the default value (for values). Data sizes are in bytes
// and are what Windows reports: REG_SZ and REG_EXPAND_SZ in UTF-16 with the
// terminating NUL, REG_MULTI_SZ with both final NULs.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

namespace win {

using BYTE = quint8;
using WCHAR = char16_t;
using DWORD = quint32;
using LONG = qint32;
using LSTATUS = LONG;
using REGSAM = DWORD;

struct RegKey;
using HKEY = RegKey*;

// The predefined roots. They need no closing (closing them is a no-op).
extern const HKEY HKEY_CLASSES_ROOT;
extern const HKEY HKEY_CURRENT_USER;
extern const HKEY HKEY_LOCAL_MACHINE;

// Win32 error codes.
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_PATH_NOT_FOUND = 3;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_OUTOFMEMORY = 14;
constexpr LONG ERROR_WRITE_FAULT = 29;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_CALL_NOT_IMPLEMENTED = 120;
constexpr LONG ERROR_INSUFFICIENT_BUFFER = 122;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_KEY_DELETED = 1018;
constexpr LONG ERROR_BADKEY = 1010;

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Access rights and view flags.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM DELETE_ACCESS = 0x00010000;  // Win32 DELETE
constexpr REGSAM KEY_READ = 0x00020019;
constexpr REGSAM KEY_WRITE = 0x00020006;
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

// RegCreateKeyExW options and dispositions.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens an existing key. Asking for write rights (KEY_SET_VALUE,
// KEY_CREATE_SUB_KEY, DELETE_ACCESS) on an HKLM key without elevation gives
// ERROR_ACCESS_DENIED; a missing key ERROR_FILE_NOT_FOUND.
LONG RegOpenKeyExW(HKEY root, const QString& subKey, DWORD options, REGSAM sam, HKEY* result);
// Opens a key, creating it and its missing parents. disposition may be null.
LONG RegCreateKeyExW(HKEY root, const QString& subKey, DWORD options, REGSAM sam, HKEY* result,
                     DWORD* disposition);
LONG RegCloseKey(HKEY key);

// data may be null (only the type and size are returned). When *dataSize is
// too small: ERROR_MORE_DATA and *dataSize set to the size needed.
LONG RegQueryValueExW(HKEY key, const QString& valueName, DWORD* type, BYTE* data, DWORD* dataSize);
// Stores exactly the bytes given (Windows does not check them either).
LONG RegSetValueExW(HKEY key, const QString& valueName, DWORD type, const BYTE* data, DWORD dataSize);
LONG RegDeleteValueW(HKEY key, const QString& valueName);

// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED when it has some).
LONG RegDeleteKeyW(HKEY key, const QString& subKey);
// The same, in the view that viewFlags (KEY_WOW64_64KEY / KEY_WOW64_32KEY)
// selects. Exists from Vista on: see platform::hasRegDeleteKeyEx().
LONG RegDeleteKeyExW(HKEY key, const QString& subKey, REGSAM viewFlags, DWORD reserved);
// Deletes a key with everything below it (SHDeleteKeyW).
LONG SHDeleteKeyW(HKEY key, const QString& subKey);

// Enumerates subkeys by index. nameChars: in, the buffer's size in
// characters; out, the name's length without the NUL. ERROR_MORE_DATA when
// the buffer cannot hold name + NUL; ERROR_NO_MORE_ITEMS past the end.
LONG RegEnumKeyExW(HKEY key, DWORD index, WCHAR* name, DWORD* nameChars);
// Enumerates values by index; the same conventions for name and data.
LONG RegEnumValueW(HKEY key, DWORD index, WCHAR* name, DWORD* nameChars, DWORD* type, BYTE* data,
                   DWORD* dataSize);
// Any out pointer may be null. Lengths are in characters without the NUL;
// maxValueLen is the largest data size in bytes.
LONG RegQueryInfoKeyW(HKEY key, DWORD* subKeys, DWORD* maxSubKeyLen, DWORD* values, DWORD* maxValueNameLen,
                      DWORD* maxValueLen);

}  // namespace win

namespace platform {

// RegDeleteKeyExW is resolved at run time on Windows and is missing before
// Vista; the stand-in says it exists only where the system has it: on Vista
// and 7, or whenever the process runs under WOW64 (every 64-bit system).
bool hasRegDeleteKeyEx();

// The hive files (for tests and for people): where HKCU and HKLM live.
QString hkcuHivePath();
QString hklmHivePath();

// The names of a key's subkeys or values, by the enumeration calls' size
// protocol: index by index until ERROR_NO_MORE_ITEMS; a name that does not
// fit is asked for again with room for the size the call reports (or twice
// the room when it reports no more), and one that still does not fit is
// passed over, never cut, and the next one asked for. Any other error ends
// the list.
QStringList registrySubkeyNames(win::HKEY key);
QStringList registryValueNames(win::HKEY key);
// The same over any call of that shape (RegEnumKeyExW and RegEnumValueW
// without their data arguments).
using RegistryNameCall = std::function<win::LONG(win::DWORD index, win::WCHAR* name, win::DWORD* chars)>;
QStringList registryNames(const RegistryNameCall& call);

}  // namespace platform
