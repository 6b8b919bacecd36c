#include "platform/com/DropFiles.h"

#include <cstring>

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

// A locked block's path list, read within the block's size. Each query walks
// from the first path to the one it needs and copies nothing on the way, as
// a host asks for every path of a selection that may hold thousands.
class PathList
{
public:
    enum class Walk { Found, End, Malformed };

    explicit PathList(HDROP drop) : m_drop(drop), m_size(GlobalSize(drop))
    {
        m_base = static_cast<const unsigned char*>(GlobalLock(drop));
        if (!m_base || m_size < sizeof(DROPFILES))
            return;
        DROPFILES header;
        std::memcpy(&header, m_base, sizeof header);
        m_first = header.pFiles;
        m_unit = header.fWide ? sizeof(WCHAR) : 1;
        m_valid = m_first >= sizeof(DROPFILES) && m_first <= m_size;
    }
    ~PathList()
    {
        if (m_base)
            GlobalUnlock(m_drop);
    }
    PathList(const PathList&) = delete;
    PathList& operator=(const PathList&) = delete;

    // Walks up to path `index`: Found with its bytes in [*begin, *end) (NUL
    // excluded); End at the empty entry that closes the list, with the number
    // of paths in *passed; Malformed when the walk runs off the block first.
    Walk walk(UINT index, UINT* passed, std::size_t* begin, std::size_t* end) const
    {
        *passed = 0;
        if (!m_valid)
            return Walk::Malformed;
        for (std::size_t pos = m_first;;) {
            const std::size_t nul = nulFrom(pos);
            if (nul == kNone)
                return Walk::Malformed;
            if (nul == pos)
                return Walk::End;
            if (*passed == index) {
                *begin = pos;
                *end = nul;
                return Walk::Found;
            }
            ++*passed;
            pos = nul + m_unit;
        }
    }

    // The path in [begin, end) as UTF-16 (8-bit lists hold UTF-8).
    QString text(std::size_t begin, std::size_t end) const
    {
        if (m_unit == 1)
            return QString::fromUtf8(reinterpret_cast<const char*>(m_base + begin), qsizetype(end - begin));
        QString path(qsizetype((end - begin) / sizeof(WCHAR)), Qt::Uninitialized);
        std::memcpy(path.data(), m_base + begin, end - begin);
        return path;
    }

private:
    static constexpr std::size_t kNone = std::size_t(-1);

    // The offset of the first NUL character at or after pos, within the block.
    std::size_t nulFrom(std::size_t pos) const
    {
        if (m_unit == 1) {
            const void* nul = pos < m_size ? std::memchr(m_base + pos, 0, m_size - pos) : nullptr;
            return nul ? std::size_t(static_cast<const unsigned char*>(nul) - m_base) : kNone;
        }
        for (; pos + sizeof(WCHAR) <= m_size; pos += sizeof(WCHAR)) {
            if (m_base[pos] == 0 && m_base[pos + 1] == 0)
                return pos;
        }
        return kNone;
    }

    HDROP m_drop;
    std::size_t m_size;
    const unsigned char* m_base = nullptr;
    std::size_t m_first = 0;
    std::size_t m_unit = 1;
    bool m_valid = false;
};

}  // namespace

UINT DragQueryFileW(HDROP drop, UINT index, WCHAR* buffer, UINT capacity)
{
    const PathList list(drop);
    UINT passed = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
    const PathList::Walk walked = list.walk(index, &passed, &begin, &end);
    if (index == 0xFFFFFFFFu)
        return walked == PathList::Walk::End ? passed : 0;
    if (walked != PathList::Walk::Found)
        return 0;
    const QString path = list.text(begin, end);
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
