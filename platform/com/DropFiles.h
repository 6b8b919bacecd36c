#pragma once

// The dropped-files block (CF_HDROP): a DROPFILES header followed, at its
// pFiles offset, by the paths, each ended by a NUL, the list ended by one
// more NUL; the paths are UTF-16 when fWide is set, else 8-bit text (UTF-8
// here, the system's code page).

#include "platform/com/GlobalMemory.h"

#include <QStringList>

namespace com {

using HDROP = HGLOBAL;

struct DROPFILES
{
    DWORD pFiles;  // offset of the path list from the start of the block
    LONG ptX;
    LONG ptY;
    BOOL fNC;
    BOOL fWide;
};
static_assert(sizeof(DROPFILES) == 20, "DROPFILES is 20 bytes on Windows");

// Builds a block for paths in UTF-16; null when memory runs out.
HDROP createDropFiles(const QStringList& paths);

// DragQueryFileW:
//  - index 0xFFFFFFFF: the number of paths;
//  - buffer null: the length of path `index` in characters, without its NUL;
//  - otherwise copies at most capacity - 1 characters of the path and a NUL
//    and returns the number of characters copied (without the NUL); a
//    capacity of 0 copies nothing and returns 0.
// An index past the end gives 0, and so does a block whose list runs off its
// end before the path asked for (for the count: before the list's closing
// NUL). The block is only read within its size.
UINT DragQueryFileW(HDROP drop, UINT index, WCHAR* buffer, UINT capacity);

}  // namespace com
