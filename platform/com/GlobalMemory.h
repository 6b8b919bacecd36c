#pragma once

// Global memory handles (HGLOBAL), as data objects hand them over. A handle
// carries its block's size, so whoever reads it can stay inside the block.
// The handle is self-contained (no table behind it): memory allocated by the
// host can be read and freed by an extension and the other way round.

#include "platform/com/ComTypes.h"

#include <cstddef>

namespace com {

struct GlobalBlock;
using HGLOBAL = GlobalBlock*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;

// Null when bytes cannot be allocated. The block is zeroed with GMEM_ZEROINIT.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
// The block's memory (null for a null handle); the lock count only counts.
void* GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
// The block's size in bytes as allocated; 0 for a null handle.
std::size_t GlobalSize(HGLOBAL memory);
// Null on success, as on Windows.
HGLOBAL GlobalFree(HGLOBAL memory);

}  // namespace com
