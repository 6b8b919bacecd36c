#pragma once

// Win32 error codes and HRESULTs that the file and volume services return,
// beyond the ones the registry stand-in already names. Callers branch on the
// same numbers Windows gives.

#include "platform/Registry.h"

namespace win {

using HRESULT = qint32;
using UINT = quint32;

// A file whose text cannot be read whole (a UTF-16 profile file cut inside
// a character).
constexpr LONG ERROR_INVALID_DATA = 13;
constexpr LONG ERROR_NOT_SAME_DEVICE = 17;
constexpr LONG ERROR_GEN_FAILURE = 31;
constexpr LONG ERROR_SHARING_VIOLATION = 32;
constexpr LONG ERROR_NOT_SUPPORTED = 50;
constexpr LONG ERROR_FILE_EXISTS = 80;
constexpr LONG ERROR_DISK_FULL = 112;
constexpr LONG ERROR_INVALID_NAME = 123;
constexpr LONG ERROR_DIR_NOT_EMPTY = 145;
constexpr LONG ERROR_BUSY = 170;
constexpr LONG ERROR_ALREADY_EXISTS = 183;
constexpr LONG ERROR_FILENAME_EXCED_RANGE = 206;
// A registry hive file that cannot be written back without losing some of it.
constexpr LONG ERROR_BADDB = 1009;
constexpr LONG ERROR_DIRECTORY = 267;
constexpr LONG ERROR_CANT_ACCESS_FILE = 1920;
constexpr LONG ERROR_CANT_RESOLVE_FILENAME = 1921;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

// HRESULT_FROM_WIN32.
constexpr HRESULT hresultFromWin32(LONG error)
{
    return error <= 0 ? static_cast<HRESULT>(error)
                      : static_cast<HRESULT>((static_cast<quint32>(error) & 0xFFFFu) | 0x80070000u);
}

// GetDriveTypeW results.
constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

}  // namespace win
