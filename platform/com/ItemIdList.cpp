#include "platform/com/ItemIdList.h"

#include <cstdlib>
#include <cstring>

namespace com {

UINT ILGetSize(PCIDLIST_ABSOLUTE list)
{
    if (!list)
        return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(list);
    UINT size = 0;
    for (;;) {
        quint16 itemSize;
        std::memcpy(&itemSize, bytes + size, sizeof itemSize);
        if (itemSize == 0)
            return size + sizeof itemSize;
        if (itemSize < sizeof itemSize)
            return 0;  // an item that does not count its own size field is malformed
        size += itemSize;
    }
}

PIDLIST_ABSOLUTE ILClone(PCIDLIST_ABSOLUTE list)
{
    const UINT size = ILGetSize(list);
    if (size == 0)
        return nullptr;
    void* copy = std::malloc(size);
    if (!copy)
        return nullptr;
    std::memcpy(copy, list, size);
    return static_cast<PIDLIST_ABSOLUTE>(copy);
}

void ILFree(PIDLIST_ABSOLUTE list) { std::free(list); }

}  // namespace com
