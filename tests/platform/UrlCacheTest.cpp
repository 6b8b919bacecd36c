// The URL cache stand-in: the Win32 size protocol of its enumeration, the
// search by prefix, deletion by name, and the URL history object.

#include "platform/AtomicReplace.h"
#include "platform/LastError.h"
#include "platform/UrlCache.h"
#include "platform/UrlHistory.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::UrlCacheEntry;

// The pointer stays valid only while `text` lives. A temporary passed in lives to the end of the
// full expression, which covers the call it is used in.
const win::WCHAR* wide(const QString& text)
{
    return reinterpret_cast<const win::WCHAR*>(text.utf16());
}

// Returns the source URLs in the order the enumeration hands them out, which the second test
// compares against the raw Win32 walk.
QStringList urls()
{
    QStringList list;
    for (const UrlCacheEntry& entry : platform::urlCacheEntries())
        list << entry.sourceUrl;
    return list;
}

// Each test starts with three entries: a short cookie, a long cookie whose URL and file name
// overflow the first entry's buffer size, and a normal entry with no local file.
class UrlCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::addUrlCacheEntry({"cookie:a@x/", "C:\\c\\a.txt", win::COOKIE_CACHE_ENTRY}));
        ASSERT_TRUE(platform::addUrlCacheEntry(
            {"cookie:" + QString(300, 'b'), "C:\\c\\" + QString(200, 'b') + ".txt", win::COOKIE_CACHE_ENTRY}));
        ASSERT_TRUE(platform::addUrlCacheEntry({"http://x/", QString(), win::NORMAL_CACHE_ENTRY}));
    }
    qortest::ScopedTestEnvironment env;
};

TEST_F(UrlCache, EnumerationAsksForTheSizeOfEachEntryBeforeHandingItOut)
{
    const QString pattern = QStringLiteral("cookie:");
    win::DWORD size = 0;
    // Called with no buffer, the first call fails, returns no handle, and writes the required byte
    // count into `size`.
    EXPECT_EQ(win::FindFirstUrlCacheEntryW(wide(pattern), nullptr, &size), nullptr);
    EXPECT_EQ(win::GetLastError(), win::DWORD(win::ERROR_INSUFFICIENT_BUFFER));
    const win::DWORD first = size;
    // "cookie:a@x/" is 11 characters and "C:\c\a.txt" is 10. Each gets a NUL and two bytes per
    // character after the struct: 24 + 22 = 46 bytes.
    EXPECT_EQ(first, win::DWORD(sizeof(win::UrlCacheEntryInfo) + (11 + 1) * 2 + (10 + 1) * 2));

    // Using quint64 elements gives the struct 8-byte alignment. (size + 7) / 8 rounds up so no
    // byte of `size` is cut off.
    std::vector<quint64> buffer((size + 7) / 8);
    auto* entry = reinterpret_cast<win::UrlCacheEntryInfo*>(buffer.data());
    win::HANDLE handle = win::FindFirstUrlCacheEntryW(wide(pattern), entry, &size);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(QString::fromUtf16(entry->sourceUrlName), "cookie:a@x/");
    EXPECT_EQ(QString::fromUtf16(entry->localFileName), "C:\\c\\a.txt");
    EXPECT_EQ(entry->cacheEntryType, win::COOKIE_CACHE_ENTRY);

    // The longer second entry does not fit: its size is told, it is not
    // skipped.
    size = first;
    // With the first entry's size, the second cannot fit. Its URL is 307 characters and its file
    // 209, so it needs the struct plus 616 + 420 bytes.
    EXPECT_FALSE(win::FindNextUrlCacheEntryW(handle, entry, &size));
    EXPECT_EQ(win::GetLastError(), win::DWORD(win::ERROR_INSUFFICIENT_BUFFER));
    EXPECT_GT(size, first);
    // The enlarged buffer is retried on the same handle, and the same entry comes back rather than
    // the next one.
    buffer.assign((size + 7) / 8, 0);
    entry = reinterpret_cast<win::UrlCacheEntryInfo*>(buffer.data());
    ASSERT_TRUE(win::FindNextUrlCacheEntryW(handle, entry, &size));
    EXPECT_EQ(QString::fromUtf16(entry->sourceUrlName), "cookie:" + QString(300, 'b'));

    // The entry without the prefix is not handed out.
    EXPECT_FALSE(win::FindNextUrlCacheEntryW(handle, entry, &size));
    // The http entry lacks the "cookie:" prefix, so the enumeration ends here with
    // ERROR_NO_MORE_ITEMS.
    EXPECT_EQ(win::GetLastError(), win::DWORD(win::ERROR_NO_MORE_ITEMS));
    EXPECT_TRUE(win::FindCloseUrlCache(handle));
}

TEST_F(UrlCache, WithoutPatternEveryEntryIsHandedOutAndOneWithoutFileHasNone)
{
    // 2048 bytes, enough for the largest of the three entries.
    std::vector<quint64> buffer(256);
    auto* entry = reinterpret_cast<win::UrlCacheEntryInfo*>(buffer.data());
    // Reset before each call, since a call may rewrite `size`.
    win::DWORD size = win::DWORD(buffer.size() * 8);
    win::HANDLE handle = win::FindFirstUrlCacheEntryW(nullptr, entry, &size);
    ASSERT_NE(handle, nullptr);
    QStringList seen;
    do {
        seen << QString::fromUtf16(entry->sourceUrlName);
        if (seen.last() == "http://x/") {
            // An entry with no local file hands out a null pointer, not an empty string.
            EXPECT_EQ(entry->localFileName, nullptr);
        }
        size = win::DWORD(buffer.size() * 8);
    } while (win::FindNextUrlCacheEntryW(handle, entry, &size));
    win::FindCloseUrlCache(handle);
    EXPECT_EQ(seen, urls());
    EXPECT_EQ(seen.size(), 3);
}

TEST_F(UrlCache, DeletionTakesTheExactNameOnly)
{
    // "cookie:" is only a prefix of stored names, and deletion matches whole names, so nothing is
    // removed.
    EXPECT_FALSE(win::DeleteUrlCacheEntryW(wide("cookie:")));
    EXPECT_EQ(win::GetLastError(), win::DWORD(win::ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(win::DeleteUrlCacheEntryW(wide("cookie:a@x/")));
    EXPECT_EQ(urls(), QStringList({"cookie:" + QString(300, 'b'), "http://x/"}));
}

TEST_F(UrlCache, ClearHistoryRemovesOnlyHistoryEntriesUnlessCreationFails)
{
    // A fourth entry, typed as history. ClearHistory must remove it alone, leaving the fixture's
    // three.
    ASSERT_TRUE(platform::addUrlCacheEntry({"Visited: u@http://x/", QString(), win::URLHISTORY_CACHE_ENTRY}));
    std::unique_ptr<platform::UrlHistoryStg> history;

    // While creation is made to fail, no object is handed out. The flag is cleared again so later
    // calls succeed.
    platform::setUrlHistoryCreationFails(true);
    EXPECT_NE(platform::createUrlHistory(&history), win::S_OK);
    EXPECT_EQ(history, nullptr);
    platform::setUrlHistoryCreationFails(false);

    ASSERT_EQ(platform::createUrlHistory(&history), win::S_OK);
    EXPECT_EQ(history->ClearHistory(), win::S_OK);
    EXPECT_EQ(urls().size(), 3);
    EXPECT_FALSE(urls().contains("Visited: u@http://x/"));
}

TEST(UrlCacheIndex, AMissingIndexIsAnEmptyCacheButOneThatCannotBeReadIsToldApart)
{
    qortest::ScopedTestEnvironment env;
    const QString index = platform::urlCacheIndexPath();
    using State = platform::UrlCacheIndexState;
    // The fresh environment has no index file at all, and that is told apart from a file that
    // exists.
    EXPECT_EQ(platform::urlCacheIndexState(), State::Missing);
    const struct
    {
        const char* content;
        State state;
    } rows[] = {
        {"[]", State::Readable},
        {"", State::Readable},
        {"[{\"url\": \"cookie:a@x/\"", State::Unreadable},
        {"{\"url\": \"cookie:a@x/\"}", State::Unreadable},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.content);
        ASSERT_TRUE(qortest::writeFile(index, row.content));
        EXPECT_EQ(platform::urlCacheIndexState(), row.state);
    }
    ASSERT_TRUE(QFile::remove(index));
    // A folder standing where the index file belongs also reads as unreadable, not as missing.
    ASSERT_TRUE(QDir().mkpath(index));  // a folder in its place
    EXPECT_EQ(platform::urlCacheIndexState(), State::Unreadable);
}

// The calls hand names out NUL-terminated: a name holding NUL would reach
// callers shortened, perhaps as another entry's or another file's name. Such
// an entry, and any other the reader cannot take as it stands, is left out
// and told, and a rewrite of the index keeps it as it was.
TEST(UrlCacheIndex, AnEntryTheReaderRefusesIsToldLeftOutAndKept)
{
    qortest::ScopedTestEnvironment env;
    const char* const refused[] = {
        R"({"url": "cookie:a\u0000b@x/", "type": 1048576})",
        R"({"url": "cookie:c@x/", "file": "C:\\c\\a.txt\u0000.exe", "type": 1048576})",
        R"({"url": 7})",
        R"({"url": "cookie:d@x/", "file": 7})",
        R"({"url": ""})",
        R"("cookie:e@x/")",
        R"({"url": "cookie:f@x/", "type": 1.5})",
        R"({"url": "cookie:g@x/", "type": -1})",
        R"({"url": "cookie:h@x/", "type": 4294967296})",
    };
    for (const char* entry : refused) {
        SCOPED_TRACE(entry);
        // Each refused entry comes first, followed by an entry the reader accepts.
        const QByteArray index = QByteArray("[") + entry + R"(, {"url": "cookie:kept@x/", "type": 1048576}])";
        ASSERT_TRUE(qortest::writeFile(platform::urlCacheIndexPath(), index));
        EXPECT_EQ(urls(), QStringList{"cookie:kept@x/"});
        // One refused entry is enough to mark the whole index unreadable, even though the accepted
        // entry is still served.
        EXPECT_EQ(platform::urlCacheIndexState(), platform::UrlCacheIndexState::Unreadable);
        const QStringList problems = platform::urlCacheIndexProblems();
        ASSERT_EQ(problems.size(), 1);
        // The refused entry is first in the array, so entries are counted from 1.
        EXPECT_TRUE(problems.at(0).startsWith("entry 1 refused: ")) << problems.at(0).toStdString();

        // No stored entry is named exactly "cookie:a". This includes the refused one whose URL
        // would read that way if cut at its NUL.
        EXPECT_FALSE(win::DeleteUrlCacheEntryW(wide("cookie:a")));
        ASSERT_TRUE(win::DeleteUrlCacheEntryW(wide("cookie:kept@x/")));
        // Deleting the kept entry rewrote the index. The refused entry must come back as the same
        // JSON value it was written as.
        const QJsonArray left = QJsonDocument::fromJson(qortest::readFile(platform::urlCacheIndexPath())).array();
        ASSERT_EQ(left.size(), 1);
        EXPECT_EQ(left.at(0), QJsonDocument::fromJson(QByteArray("[") + entry + "]").array().at(0));
    }
}

// What a clean removes goes in one replace of the index: exactly the
// entries named (every entry of a name), and nothing else moves.
TEST(UrlCacheIndex, ABatchDeletionTakesExactlyTheNamedEntriesAndKeepsWhatTheReaderRefused)
{
    qortest::ScopedTestEnvironment env;
    const QString path = platform::urlCacheIndexPath();
    // With no index present, the deletion succeeds and creates no file.
    EXPECT_TRUE(platform::deleteUrlCacheEntries({"cookie:a@x/"}));
    EXPECT_FALSE(QFile::exists(path));

    const QByteArray index = R"([{"url": 7},
        {"url": "cookie:a@x/", "file": "C:\\c\\a.txt", "type": 1048576},
        {"url": "http://x/", "type": 1},
        {"url": "cookie:b@x/", "type": 1048576},
        {"url": "cookie:a@x/", "type": 1},
        {"url": "cookie:", "type": 1048576}])";
    ASSERT_TRUE(qortest::writeFile(path, index));
    EXPECT_TRUE(platform::deleteUrlCacheEntries({}));
    // An empty batch leaves the file byte for byte unchanged: nothing is rewritten.
    EXPECT_EQ(qortest::readFile(path), index);

    // The replace is made to fail after 3 bytes. The call then returns false with
    // ERROR_ACCESS_DENIED, and the old index stays whole. Passing -1 switches the failure off.
    platform::setAtomicReplaceFailAfterBytesForTest(3);
    EXPECT_FALSE(platform::deleteUrlCacheEntries({"cookie:a@x/"}));
    EXPECT_EQ(win::GetLastError(), win::DWORD(win::ERROR_ACCESS_DENIED));
    platform::setAtomicReplaceFailAfterBytesForTest(-1);
    EXPECT_EQ(qortest::readFile(path), index);

    EXPECT_TRUE(platform::deleteUrlCacheEntries({"cookie:a@x/", "cookie:b@x/", "cookie:gone@x/"}));
    const QJsonArray all = QJsonDocument::fromJson(index).array();
    // Both "cookie:a@x/" entries go even though their types differ, and "cookie:gone@x/" matches
    // nothing without making the call fail. The refused entry, the http entry and the bare
    // "cookie:" entry are what remain.
    EXPECT_EQ(QJsonDocument::fromJson(qortest::readFile(path)).array(), QJsonArray({all.at(0), all.at(2), all.at(5)}));
}

TEST(UrlCacheIndex, OneThatCannotBeReadIsNeverWrittenOver)
{
    qortest::ScopedTestEnvironment env;
    const QByteArray damaged = R"([{"url": "cookie:a@x/")";
    ASSERT_TRUE(qortest::writeFile(platform::urlCacheIndexPath(), damaged));
    // Adding to an unreadable index is refused, and the damaged bytes stay as they were.
    EXPECT_FALSE(platform::addUrlCacheEntry({"cookie:b@x/", QString(), win::COOKIE_CACHE_ENTRY}));
    EXPECT_EQ(qortest::readFile(platform::urlCacheIndexPath()), damaged);
    EXPECT_EQ(platform::urlCacheIndexProblems(), QStringList{"the index is no JSON array"});
}

}  // namespace
