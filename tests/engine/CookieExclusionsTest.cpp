#include "engine/CookieExclusions.h"

#include "core/IniFilePath.h"
#include "platform/ProfileIni.h"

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
    // A missing entry keeps nothing and is not listed.
    {"GapIsNoEntry", "[Settings]\nffCount=3\nff0=.example.com  (SID)\nff2=.news.example  (café)\n",
     {".example.com  (SID)", ".news.example  (café)"}},
    {"CountBelowTheKeys", "[Settings]\nffCount=1\nff0=a\nff1=b\n", {"a"}},
    {"NoCount", "[Settings]\nff0=a\n", {}},
    // A damaged count is not walked to its end.
    {"HugeCount", "[Settings]\nffCount=4000000000\nff1=b\n", {"b"}},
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
        EXPECT_EQ(list.entries(), row.entries);
    }
}

// A count far past the keys once gave an empty entry for every index up to
// the last key, each looked up by a parse of the whole file: minutes, and a
// list of millions. Only the entries present count.
TEST_F(CookieExclusionsTest, ADamagedCountGivesExactlyTheEntriesPresent)
{
    ASSERT_TRUE(qortest::writeFile(iniFilePath(), "[Settings]\nffCount=200000\nff199998=.example.com  (SID)\n"));
    const CookieExclusions list = CookieExclusions::read(QStringLiteral("ff"));
    EXPECT_EQ(list.entries(), QStringList(".example.com  (SID)"));
    EXPECT_TRUE(list.keeps(QStringLiteral(".example.com  (SID)")));
}

// What the profile reader gives for each index below the count, looked up
// on its own as the system's reader would (an index past 100 is not
// asked: no row goes that far), without the empty texts, which keep
// nothing.
QStringList oneLookupPerIndex(const QByteArray& text, const QString& prefix)
{
    const qint64 count = platform::profileIntInText(text, "Settings", prefix + "Count", 0);
    QStringList entries;
    for (qint64 i = 0; i < qMin<qint64>(count, 100); ++i) {
        const QString entry = platform::profileStringInText(text, "Settings", prefix + QString::number(i));
        if (!entry.isEmpty())
            entries << entry;
    }
    return entries;
}

struct ShapeRow
{
    const char* name;
    QByteArray ini;
};

QByteArray utf16leWithBom(const QString& text)
{
    return QByteArray("\xff\xfe") + qortest::utf16le(text);
}

const ShapeRow kShapes[] = {
    {"Plain", "[Settings]\nffCount=2\nff0=a\nff1=b\n"},
    {"OutOfOrder", "[Settings]\nff2=c\nff0=a\nffCount=3\nff1=b\n"},
    {"Gaps", "[Settings]\nffCount=9\nff8=i\nff3=d\n"},
    {"KeysInAnyCase", "[settings]\nFFCOUNT=2\nFf1=b\nfF0=a\n"},
    {"FirstOfARepeatedKeyCounts", "[Settings]\nffCount=1\nffCount=5\nff0=first\nFF0=second\nff1=b\n"},
    {"PaddedOrSignedKeysAreOtherKeys", "[Settings]\nffCount=3\nff01=x\nff+1=y\nff 1=z\nff-0=w\nff1.0=v\n"},
    {"BlanksAroundKeysAndValues", "[Settings]\n  ffCount = 2 \n\tff0 =  a b \nff1=\t\n"},
    {"QuotedValues", "[Settings]\nffCount=3\nff0=\"  a;b  \"\nff1='c'\nff2=\"d\n"},
    {"EmptyValuesAndBareKeys", "[Settings]\nffCount=3\nff0=\nff1\nff2=c\n"},
    {"ValueWithEquals", "[Settings]\nffCount=1\nff0=a=b\n"},
    {"CountWithTrailingText", "[Settings]\nffCount=2abc\nff0=a\nff1=b\nff2=c\n"},
    {"CountSigned", "[Settings]\nffCount=+2\nff0=a\nff1=b\nff2=c\n"},
    {"CountNegative", "[Settings]\nffCount=-1\nff0=a\n"},
    {"CountEmpty", "[Settings]\nffCount=\nff0=a\n"},
    {"CountNoNumber", "[Settings]\nffCount=x\nff0=a\n"},
    {"CountZero", "[Settings]\nffCount=0\nff0=a\n"},
    {"CommentedOut", "[Settings]\nffCount=2\n;ff0=a\nff1=b\n"},
    {"OtherSectionsAndLinesBeforeAny", "ff0=x\n[Other]\nffCount=5\nff1=y\n[Settings]\nffCount=2\nff0=a\n"},
    {"OnlyTheFirstSectionOfTheName", "[Settings]\nffCount=2\nff0=a\n[SETTINGS]\nff1=b\n"},
    {"OtherPrefixes", "[Settings]\nffCount=2\nie0=x\ngc1=y\nff1=b\nffx=z\n"},
    {"CrLfAndUtf8Bom", "\xef\xbb\xbf[Settings]\r\nffCount=2\r\nff0=caf\xc3\xa9\r\nff1=b\r\n"},
    {"Utf16", utf16leWithBom("[Settings]\r\nffCount=2\r\nff0=caf\u00e9\r\nff1=\u0444\r\n")},
    {"NoSection", "ffCount=1\nff0=a\n"},
    {"Empty", ""},
};

// The file is parsed once now; what it gives must be what a lookup of each
// index gave.
TEST_F(CookieExclusionsTest, OneParseReadsWhatALookupOfEachIndexReads)
{
    for (const ShapeRow& row : kShapes) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(qortest::writeFile(iniFilePath(), row.ini));
        const CookieExclusions list = CookieExclusions::read(QStringLiteral("ff"));
        const QStringList expected = oneLookupPerIndex(row.ini, QStringLiteral("ff"));
        EXPECT_EQ(list.entries(), expected);
        for (const QString& entry : expected)
            EXPECT_TRUE(list.keeps(entry)) << entry.toStdString();
        EXPECT_FALSE(list.keeps(QString()));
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
    EXPECT_TRUE(list.entries().isEmpty());

    // A folder in its place: read rights would not stop root.
    ASSERT_TRUE(QDir().mkpath(ini));
    list = CookieExclusions::read(QStringLiteral("ie"));
    EXPECT_FALSE(list.readable);
    EXPECT_TRUE(list.entries().isEmpty());
}

}  // namespace
