#include "platform/com/DropFiles.h"

#include <cstring>
#include <optional>

namespace com {

HDROP createDropFiles(const QStringList& paths)
{
    std::size_t chars = 1;
    for (const QString& p : paths)
        chars += std::size_t(p.size()) + 1;
    HDROP drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(WCHAR));
    if (!drop)
        return nullptr;
    auto* base = static_cast<unsigned char*>(GlobalLock(drop));
    DROPFILES header{};
    header.pFiles = sizeof(DROPFILES);
    header.fWide = 1;
    std::memcpy(base, &header, sizeof header);
    auto* out = reinterpret_cast<WCHAR*>(base + sizeof(DROPFILES));
    for (const QString& p : paths) {
        std::memcpy(out, p.utf16(), std::size_t(p.size()) * sizeof(WCHAR));
        out += p.size();
        *out++ = 0;
    }
    *out = 0;
    GlobalUnlock(drop);
    return drop;
}

namespace {

// The paths of a block, read within its size; nullopt for a malformed block.
std::optional<QStringList> readPaths(HDROP drop)
{
    const std::size_t size = GlobalSize(drop);
    if (size < sizeof(DROPFILES))
        return std::nullopt;
    const auto* base = static_cast<const unsigned char*>(GlobalLock(drop));
    DROPFILES header;
    std::memcpy(&header, base, sizeof header);
    QStringList paths;
    bool ended = false;
    if (header.pFiles >= sizeof(DROPFILES) && header.pFiles <= size) {
        std::size_t pos = header.pFiles;
        if (header.fWide) {
            while (pos + sizeof(WCHAR) <= size) {
                std::size_t end = pos;
                WCHAR c = 0;
                bool found = false;
                while (end + sizeof(WCHAR) <= size) {
                    std::memcpy(&c, base + end, sizeof c);
                    if (c == 0) {
                        found = true;
                        break;
                    }
                    end += sizeof(WCHAR);
                }
                if (!found)
                    break;
                if (end == pos) {
                    ended = true;
                    break;
                }
                QString path((end - pos) / sizeof(WCHAR), Qt::Uninitialized);
                std::memcpy(path.data(), base + pos, end - pos);
                paths << path;
                pos = end + sizeof(WCHAR);
            }
        } else {
            while (pos < size) {
                const void* nul = std::memchr(base + pos, 0, size - pos);
                if (!nul)
                    break;
                const std::size_t end = std::size_t(static_cast<const unsigned char*>(nul) - base);
                if (end == pos) {
                    ended = true;
                    break;
                }
                paths << QString::fromUtf8(reinterpret_cast<const char*>(base + pos), qsizetype(end - pos));
                pos = end + 1;
            }
        }
    }
    GlobalUnlock(drop);
    if (!ended)
        return std::nullopt;
    return paths;
}

}  // namespace

UINT DragQueryFileW(HDROP drop, UINT index, WCHAR* buffer, UINT capacity)
{
    const std::optional<QStringList> paths = readPaths(drop);
    if (!paths)
        return 0;
    if (index == 0xFFFFFFFFu)
        return UINT(paths->size());
    if (index >= UINT(paths->size()))
        return 0;
    const QString& path = paths->at(qsizetype(index));
    if (!buffer)
        return UINT(path.size());
    if (capacity == 0)
        return 0;
    const UINT copied = qMin(UINT(path.size()), capacity - 1);
    std::memcpy(buffer, path.utf16(), copied * sizeof(WCHAR));
    buffer[copied] = 0;
    return copied;
}

}  // namespace com
