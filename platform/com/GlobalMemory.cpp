/*
 * Each handle is one malloc block: a header with a magic tag, a lock count and the requested size,
 * followed by the data. Locking only counts, and GlobalFree clears the tag before freeing.
 */
#include "platform/com/GlobalMemory.h"

#include "platform/com/IDataObject.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace com {

// The header in front of every block. The magic lets GlobalFree refuse a
// pointer that is not a handle, instead of freeing foreign memory.
struct GlobalBlock
{
    quint32 magic;
    std::atomic<int> locks;
    std::size_t size;
    alignas(std::max_align_t) unsigned char data[1];
};

namespace {
constexpr quint32 kMagic = 0x47424C4Bu;  // "GBLK"

bool isBlock(HGLOBAL memory) { return memory && memory->magic == kMagic; }
}  // namespace

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes)
{
    // A zero-byte request still gets one data byte, while GlobalSize reports 0; the comparison
    // catches the sum wrapping around.
    const std::size_t total = offsetof(GlobalBlock, data) + (bytes ? bytes : 1);
    if (total < bytes)
        return nullptr;
    void* raw = std::malloc(total);
    if (!raw)
        return nullptr;
    auto* block = static_cast<GlobalBlock*>(raw);
    block->magic = kMagic;
    // malloc runs no constructors, so the atomic is built in place.
    new (&block->locks) std::atomic<int>(0);
    block->size = bytes;
    if (flags & GMEM_ZEROINIT)
        std::memset(block->data, 0, bytes ? bytes : 1);
    return block;
}

void* GlobalLock(HGLOBAL memory)
{
    if (!isBlock(memory))
        return nullptr;
    memory->locks.fetch_add(1);
    return memory->data;
}

BOOL GlobalUnlock(HGLOBAL memory)
{
    if (!isBlock(memory))
        return 0;
    const int before = memory->locks.fetch_sub(1);
    // Unlocking a block that is not locked restores the count and returns 0, so the count never
    // drops below zero.
    if (before <= 0) {
        memory->locks.fetch_add(1);
        return 0;
    }
    // Returns 1 while locks remain, and 0 when this call released the last one.
    return before - 1 > 0 ? 1 : 0;
}

std::size_t GlobalSize(HGLOBAL memory) { return isBlock(memory) ? memory->size : 0; }

HGLOBAL GlobalFree(HGLOBAL memory)
{
    if (!memory)
        return nullptr;
    // A pointer that is not a handle is returned unfreed.
    if (!isBlock(memory))
        return memory;
    memory->magic = 0;
    std::free(memory);
    return nullptr;
}

void ReleaseStgMedium(STGMEDIUM* medium)
{
    if (!medium)
        return;
    if (medium->pUnkForRelease)
        medium->pUnkForRelease->Release();
    else if (medium->tymed == TYMED_HGLOBAL)
        GlobalFree(medium->hGlobal);
    medium->tymed = TYMED_NULL;
    medium->hGlobal = nullptr;
    medium->pUnkForRelease = nullptr;
}

}  // namespace com
