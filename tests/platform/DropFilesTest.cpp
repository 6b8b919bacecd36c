// The dropped-files block as a shell extension reads it: the count, each
// path's length and the path, never a byte outside the block.

#include "platform/com/DropFiles.h"

#include <QByteArray>

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

using namespace com;

namespace {

// A block holding header and then exactly `list` (its NULs as given).
HDROP rawBlock(const QByteArray& list, bool wide, DWORD pFiles = sizeof(DROPFILES))
{
    // The block is sized to the header plus exactly the bytes of `list`, so any NUL that ends a
    // path or the list has to come from `list` itself; the bounds test relies on this.
    HDROP drop = GlobalAlloc(GMEM_ZEROINIT, sizeof(DROPFILES) + std::size_t(list.size()));
    auto* base = static_cast<unsigned char*>(GlobalLock(drop));
    // pFiles defaults to sizeof(DROPFILES), so the list starts right after the header; the bounds
    // test passes other offsets to point the reader elsewhere.
    DROPFILES header{};
    header.pFiles = pFiles;
    header.fWide = wide ? 1 : 0;
    std::memcpy(base, &header, sizeof header);
    std::memcpy(base + sizeof header, list.constData(), std::size_t(list.size()));
    GlobalUnlock(drop);
    return drop;
}

QByteArray utf16Bytes(const QString& text)
{
    // Gives the raw UTF-16 code units, two bytes each, with no terminator, so callers append their
    // own NULs; "/one" becomes 8 bytes.
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

QString pathAt(HDROP drop, UINT index)
{
    // The first call, with no buffer, returns the length in characters without the NUL. The second
    // call gets room for that length plus the NUL, and the '#' fill means any slot left unwritten
    // is not zero.
    const UINT length = DragQueryFileW(drop, index, nullptr, 0);
    std::vector<WCHAR> buffer(length + 1, u'#');
    const UINT copied = DragQueryFileW(drop, index, buffer.data(), length + 1);
    EXPECT_EQ(copied, length);
    return QString::fromUtf16(buffer.data(), qsizetype(copied));
}

}  // namespace

TEST(DropFiles, GivesTheCountEachLengthAndEachPathWhole)
{
    const QStringList paths = {QStringLiteral("/a/one"), QStringLiteral("/b/zwei \u00e4"),
                               QStringLiteral("/") + QString(300, QLatin1Char('x'))};
    HDROP drop = createDropFiles(paths);
    ASSERT_NE(drop, nullptr);
    // The index 0xFFFFFFFF asks for the number of paths rather than for a path.
    EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0), 3u);
    for (int i = 0; i < paths.size(); ++i) {
        // Lengths count UTF-16 units, so "/b/zwei ä" gives 9, and the 301-character path shows
        // that a long path comes back whole.
        EXPECT_EQ(DragQueryFileW(drop, UINT(i), nullptr, 0), UINT(paths.at(i).size()));
        EXPECT_EQ(pathAt(drop, UINT(i)), paths.at(i));
    }
    // An index one past the last path yields 0.
    EXPECT_EQ(DragQueryFileW(drop, 3, nullptr, 0), 0u);

    // A buffer too small gets as much as fits and its NUL; none gets nothing.
    WCHAR small[4] = {u'#', u'#', u'#', u'#'};
    // With room for 4 characters, 3 of "/a/one" are copied and the NUL goes in the fourth slot,
    // and the return value is 3, the number of characters copied.
    EXPECT_EQ(DragQueryFileW(drop, 0, small, 4), 3u);
    EXPECT_EQ(QString::fromUtf16(small), QStringLiteral("/a/"));
    EXPECT_EQ(DragQueryFileW(drop, 0, small, 0), 0u);
    GlobalFree(drop);

    // An empty list still gives a block whose count is 0.
    HDROP empty = createDropFiles({});
    EXPECT_EQ(DragQueryFileW(empty, 0xFFFFFFFFu, nullptr, 0), 0u);
    EXPECT_EQ(DragQueryFileW(empty, 0, nullptr, 0), 0u);
    GlobalFree(empty);
}

TEST(DropFiles, ReadsAnEightBitListAsUtf8)
{
    // The list is 13 bytes: "/t/café" in UTF-8 takes 8, then a NUL, "/u", a NUL and the closing
    // NUL. Because fWide is 0, the bytes are read as UTF-8.
    HDROP drop = rawBlock(QByteArray("/t/caf\xc3\xa9\0/u\0\0", 13), false);
    EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0), 2u);
    EXPECT_EQ(pathAt(drop, 0), QStringLiteral("/t/caf\u00e9"));
    EXPECT_EQ(pathAt(drop, 1), QStringLiteral("/u"));
    GlobalFree(drop);
}

TEST(DropFiles, StaysInsideABlockThatDoesNotEndItsList)
{
    struct Row
    {
        const char* name;
        QByteArray list;
        DWORD pFiles;
        UINT count;
        UINT firstLength;
    };
    // The single two-byte NUL after "/one" ends the path but not the list, which needs a second
    // NUL.
    const QByteArray one = utf16Bytes(QStringLiteral("/one")) + QByteArray(2, '\0');
    // Every row expects a count of 0. The path in ClosingNulMissing is complete, so its length of
    // 4 can still be read. OddByteAtTheEnd leaves one byte that cannot form a UTF-16 unit, and the
    // offset of 4 falls inside the header.
    const Row rows[] = {
        {"ClosingNulMissing", one, sizeof(DROPFILES), 0, 4},
        {"PathNulMissing", utf16Bytes(QStringLiteral("/one")), sizeof(DROPFILES), 0, 0},
        {"OddByteAtTheEnd", utf16Bytes(QStringLiteral("/one")) + QByteArray(1, '\0'), sizeof(DROPFILES), 0, 0},
        {"OffsetPastTheBlock", one + QByteArray(2, '\0'), 4096, 0, 0},
        {"OffsetInsideTheHeader", one + QByteArray(2, '\0'), 4, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HDROP drop = rawBlock(row.list, true, row.pFiles);
        EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0), row.count);
        EXPECT_EQ(DragQueryFileW(drop, 0, nullptr, 0), row.firstLength);
        EXPECT_EQ(DragQueryFileW(drop, 1, nullptr, 0), 0u);
        GlobalFree(drop);
    }
    // A null handle gives a count of 0.
    EXPECT_EQ(DragQueryFileW(nullptr, 0xFFFFFFFFu, nullptr, 0), 0u);
}
