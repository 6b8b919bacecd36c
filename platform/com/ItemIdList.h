#pragma once

// Item-ID lists as the shell hands them to extensions and as the registry
// keeps them: a chain of items, each a 16-bit little-endian size that counts
// itself followed by its data, ended by a zero size. Here an item's data is
// one path component in UTF-16LE, and the list's path is its components
// joined by "\".

#include "platform/com/ComTypes.h"

#include <cstddef>

namespace com {

struct ITEMIDLIST;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;

// The capacity, in characters with the terminating NUL, of a path buffer.
constexpr UINT MAX_PATH = 260;

// The list's size in bytes, its terminating zero size included; 0 for null.
UINT ILGetSize(PCIDLIST_ABSOLUTE list);
// A copy to be freed with ILFree; null for null or when memory runs out.
PIDLIST_ABSOLUTE ILClone(PCIDLIST_ABSOLUTE list);
void ILFree(PIDLIST_ABSOLUTE list);

// The path of the list held in the first `size` bytes of `data`, which is
// never read outside them (D17: registry data is parsed within the size the
// read returned). Bytes after the final zero size are ignored. False, with
// `path` cleared, when the list is malformed: an item size below 2 or
// reaching past the data, a component of an odd number of bytes, no final
// zero size within the data. False as well for an empty path (an empty list
// or a lone empty component names nothing) and for a component holding a
// NUL, whose path would end early for any reader of NUL-terminated text.
// `path` may be null.
bool pathFromIdList(const win::BYTE* data, std::size_t size, QString* path);

// SHGetPathFromIDListW: writes the list's path and a NUL into `buffer`,
// which holds MAX_PATH characters. FALSE, with an empty string written, for a
// null or malformed list (as pathFromIdList decides) and for a path of
// MAX_PATH characters or more; FALSE and nothing written for a null buffer.
// A raw list carries no length, so its bounds are the ones its own item
// sizes give (ILGetSize); data read from elsewhere goes through
// pathFromIdList with the size it came with.
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, WCHAR* buffer);

}  // namespace com
