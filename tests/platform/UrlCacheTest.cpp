// The URL cache stand-in: the Win32 size protocol of its enumeration, the
// search by prefix, deletion by name, and the URL history object.

#include "platform/LastError.h"
#include "platform/UrlCache.h"
#include "platform/UrlHistory.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::UrlCacheEntry;

const win::WCHAR* wide(const QString& text)
{
    return reinterpret_cast<const win::WCHAR*>(text.utf16());
}

QStringList urls()
{
    QStringList list;
    for (const UrlCacheEntry& entry : platform::urlCacheEntries())
        list << entry.sourceUrl;
    return list;
}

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
    EXPECT_EQ(win::FindFirstUrlCacheEntryW(wide(pattern), nullptr, &size), nullptr);
    EXPECT_EQ(win::GetLastError(), win::DWORD(win::ERROR_INSUFFICIENT_BUFFER));
    const win::DWORD first = size;
    EXPECT_EQ(first, win::DWORD(sizeof(win::UrlCacheEntryInfo) + (11 + 1) * 2 + (10 + 1) * 2));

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
    EXPECT_FALSE(win::FindNextUrlCacheEntryW(handle, entry, &size));
    EXPECT_EQ(win::GetLastError(), win::DWORD(win::ERROR_INSUFFICIENT_BUFFER));
    EXPECT_GT(size, first);
    buffer.assign((size + 7) / 8, 0);
    entry = reinterpret_cast<win::UrlCacheEntryInfo*>(buffer.data());
    ASSERT_TRUE(win::FindNextUrlCacheEntryW(handle, entry, &size));
    EXPECT_EQ(QString::fromUtf16(entry->sourceUrlName), "cookie:" + QString(300, 'b'));

    // The entry without the prefix is not handed out.
    EXPECT_FALSE(win::FindNextUrlCacheEntryW(handle, entry, &size));
    EXPECT_EQ(win::GetLastError(), win::DWORD(win::ERROR_NO_MORE_ITEMS));
    EXPECT_TRUE(win::FindCloseUrlCache(handle));
}

TEST_F(UrlCache, WithoutPatternEveryEntryIsHandedOutAndOneWithoutFileHasNone)
{
    std::vector<quint64> buffer(256);
    auto* entry = reinterpret_cast<win::UrlCacheEntryInfo*>(buffer.data());
    win::DWORD size = win::DWORD(buffer.size() * 8);
    win::HANDLE handle = win::FindFirstUrlCacheEntryW(nullptr, entry, &size);
    ASSERT_NE(handle, nullptr);
    QStringList seen;
    do {
        seen << QString::fromUtf16(entry->sourceUrlName);
        if (seen.last() == "http://x/") {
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
    EXPECT_FALSE(win::DeleteUrlCacheEntryW(wide("cookie:")));
    EXPECT_EQ(win::GetLastError(), win::DWORD(win::ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(win::DeleteUrlCacheEntryW(wide("cookie:a@x/")));
    EXPECT_EQ(urls(), QStringList({"cookie:" + QString(300, 'b'), "http://x/"}));
}

TEST_F(UrlCache, ClearHistoryRemovesOnlyHistoryEntriesUnlessCreationFails)
{
    ASSERT_TRUE(platform::addUrlCacheEntry({"Visited: u@http://x/", QString(), win::URLHISTORY_CACHE_ENTRY}));
    std::unique_ptr<platform::UrlHistoryStg> history;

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
    ASSERT_TRUE(QDir().mkpath(index));  // a folder in its place
    EXPECT_EQ(platform::urlCacheIndexState(), State::Unreadable);
}

}  // namespace
