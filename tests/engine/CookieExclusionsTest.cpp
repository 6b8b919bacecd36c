#include "engine/CookieExclusions.h"

#include "core/IniFilePath.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class CookieExclusionsTest : public ::testing::Test
{
protected:
    qortest::ScopedTestEnvironment env;
};

struct ListRow
{
    const char* name;
    const char* ini;
    QStringList entries;
};

const ListRow kLists[] = {
    // A missing entry stays in its place as an empty text.
    {"GapKeepsItsPlace", "[Settings]\nffCount=3\nff0=.example.com  (SID)\nff2=.news.example  (café)\n",
     {".example.com  (SID)", "", ".news.example  (café)"}},
    {"CountBelowTheKeys", "[Settings]\nffCount=1\nff0=a\nff1=b\n", {"a"}},
    {"NoCount", "[Settings]\nff0=a\n", {}},
    // Entries past the last key present would all be empty: a damaged count
    // is not walked to its end.
    {"HugeCount", "[Settings]\nffCount=4000000000\nff1=b\n", {"", "b"}},
    {"OtherBrowsersKeysAreNotTaken", "[Settings]\nieCount=1\nie0=x\nffCount=1\n", {}},
};

TEST_F(CookieExclusionsTest, ReadsTheCountAndEachEntryInItsPlace)
{
    const QString ini = iniFilePath();
    ASSERT_FALSE(ini.isEmpty());
    for (const ListRow& row : kLists) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(qortest::writeFile(ini, QByteArray(row.ini)));
        const CookieExclusions list = CookieExclusions::read(QStringLiteral("ff"));
        EXPECT_TRUE(list.readable);
        EXPECT_EQ(list.entries, row.entries);
    }
}

TEST_F(CookieExclusionsTest, AnEmptyEntryKeepsNothingAndAMatchIsExact)
{
    ASSERT_TRUE(qortest::writeFile(iniFilePath(), "[Settings]\ngcCount=2\ngc0=.example.com  (SID)\n"));
    const CookieExclusions list = CookieExclusions::read(QStringLiteral("gc"));
    EXPECT_TRUE(list.keeps(QStringLiteral(".example.com  (SID)")));
    EXPECT_FALSE(list.keeps(QStringLiteral(".example.com  (sid)")));
    EXPECT_FALSE(list.keeps(QStringLiteral(".example.com (SID)")));
    EXPECT_FALSE(list.keeps(QString()));
}

TEST_F(CookieExclusionsTest, AMissingFileIsAnEmptyListButOneThatCannotBeReadIsNoList)
{
    const QString ini = iniFilePath();
    QFile::remove(ini);
    CookieExclusions list = CookieExclusions::read(QStringLiteral("ie"));
    EXPECT_TRUE(list.readable);
    EXPECT_TRUE(list.entries.isEmpty());

    // A folder in its place: read rights would not stop root.
    ASSERT_TRUE(QDir().mkpath(ini));
    list = CookieExclusions::read(QStringLiteral("ie"));
    EXPECT_FALSE(list.readable);
    EXPECT_TRUE(list.entries.isEmpty());
}

}  // namespace
