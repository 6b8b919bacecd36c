/*
 * Implements the item-ID list helpers over raw bytes: ILGetSize walks the item sizes to the zero
 * terminator, ILClone and ILFree copy and release that many bytes with malloc and free, and
 * pathFromIdList parses a bounded buffer into a backslash-joined path that SHGetPathFromIDListW
 * copies into a caller's MAX_PATH buffer.
 */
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
        // memcpy reads the size without assuming the list is aligned; one 6-byte item followed by
        // the zero size gives 6 + 2 = 8.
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

namespace {

quint16 littleEndian16(const win::BYTE* bytes)
{
    // The value is assembled byte by byte, so it comes out the same on either host byte order.
    return quint16(bytes[0] | (bytes[1] << 8));
}

}  // namespace

bool pathFromIdList(const win::BYTE* data, std::size_t size, QString* path)
{
    if (path)
        path->clear();
    if (!data)
        return false;
    QString joined;
    std::size_t offset = 0;
    int components = 0;
    for (;;) {
        if (size - offset < 2)
            return false;  // no final zero size within the data
        const quint16 itemSize = littleEndian16(data + offset);
        if (itemSize == 0)
            break;
        if (itemSize < 2 || itemSize > size - offset || itemSize % 2 != 0)
            return false;
        // Every component after the first is preceded by a separator, so items "C:" and "x" give
        // "C:\x".
        if (components++ > 0)
            joined += QLatin1Char('\\');
        for (std::size_t at = offset + 2; at < offset + itemSize; at += 2) {
            const char16_t unit = littleEndian16(data + at);
            if (unit == 0)
                return false;
            joined += QChar(unit);
        }
        offset += itemSize;
    }
    if (joined.isEmpty())
        return false;
    if (path)
        *path = joined;
    return true;
}

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, WCHAR* buffer)
{
    if (!buffer)
        return 0;
    buffer[0] = 0;
    QString path;
    if (!pathFromIdList(reinterpret_cast<const win::BYTE*>(list), ILGetSize(list), &path))
        return 0;
    // One slot must stay free for the NUL, so 259 characters fit and 260 do not.
    if (path.size() >= qsizetype(MAX_PATH))
        return 0;
    std::memcpy(buffer, path.utf16(), std::size_t(path.size()) * sizeof(WCHAR));
    buffer[path.size()] = 0;
    return 1;
}

}  // namespace com
