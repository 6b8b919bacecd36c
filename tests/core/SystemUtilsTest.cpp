/*
 * Tests system helpers in core/SystemUtils: the elevation check, the exact list of cleaning items
 * that need administrator rights, the 64-bit tick count, file existence and size, and two DOM
 * lookups. ScopedTestEnvironment supplies the environment variables and the temporary folder the
 * checks read. Each test stands alone and keeps no shared state beyond its own environment object.
 */
#include "core/SystemUtils.h"

#include "platform/SystemFacts.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

TEST(SystemUtils, IsElevatedAdminFollowsTheTokenOnEverySystem)
{
    qortest::ScopedTestEnvironment env;
    // QOR_ELEVATED stands for "administrator" on XP and "administrator with
    // the full token" on Vista and 7.
    struct Row
    {
        const char* winver;
        const char* elevated;
        bool expected;
    };
    const Row rows[] = {
        {"7", "0", false}, {"7", "1", true}, {"vista", "0", false}, {"xp", "1", true}, {"xp", "0", false},
    };
    // All rows change the variables inside one environment, so isElevatedAdmin must read them
    // again on every call.
    for (const Row& row : rows) {
        env.setVar("QOR_WINVER", row.winver);
        env.setVar("QOR_ELEVATED", row.elevated);
        EXPECT_EQ(isElevatedAdmin(), row.expected) << row.winver << " " << row.elevated;
    }
}

TEST(SystemUtils, NeedsAdminRightsComparesExactly)
{
    struct Row
    {
        const char* name;
        bool expected;
    };
    // Only these five exact names need rights. A case change, a longer name, another item or an
    // empty string do not match.
    const Row rows[] = {
        {"Application Compatibility Cache", true},
        {"Font Cache", true},
        {"WPF Font Cache", true},
        {".NET Framework Logs", true},
        {"System Temporary Files", true},
        {"font cache", false},
        {"GDI+ Font Cache", false},
        {"User's Temporary Files", false},
        {"", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(needsAdminRights(QString::fromUtf8(row.name)), row.expected) << row.name;
}

TEST(SystemUtils, TickCount64FallsBackToThe32BitCountOnXp)
{
    qortest::ScopedTestEnvironment env;
    // The source returns a value above 32 bits: 0x2'0000'0010.
    platform::setTickCountSource([] { return quint64(0x2'0000'0010); });
    env.setVar("QOR_WINVER", "7");
    EXPECT_EQ(tickCount64(), quint64(0x2'0000'0010));
    env.setVar("QOR_WINVER", "xp");
    // On "xp" only the low 32 bits are kept, which leaves 0x10.
    EXPECT_EQ(tickCount64(), quint64(0x10));
}

TEST(SystemUtils, FileExistsAndSizeTakeNamesLiterally)
{
    qortest::ScopedTestEnvironment env;
    const QString dir = env.path() + "/files";
    // The name holds '*' and '?', which must be taken as plain characters.
    ASSERT_TRUE(qortest::writeFile(dir + "/a*b?.txt", QByteArray(1234, 'x')));
    ASSERT_TRUE(qortest::writeFile(dir + "/plain.txt", QByteArray()));
    // The link points at a path that does not exist, so only the link itself is on disk.
    ASSERT_EQ(::symlink("/nonexistent/target", QFile::encodeName(dir + "/dangling").constData()), 0);
    struct Row
    {
        QString path;
        bool exists;
        quint32 size;
    };
    // A folder or a dangling link exists but reports size 0. Null and empty paths neither exist
    // nor have a size.
    const Row rows[] = {
        {dir + "/a*b?.txt", true, 1234},
        {dir + "/a*", false, 0},        // no wildcard matching
        {dir + "/a?b?.txt", false, 0},
        {dir + "/plain.txt", true, 0},
        {dir, true, 0},                 // folders exist, have no size
        {dir + "/dangling", true, 0},   // a link exists whatever it points to
        {dir + "/missing", false, 0},
        {QString(), false, 0},
        {QString(""), false, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(fileExists(row.path), row.exists) << row.path.toStdString();
        EXPECT_EQ(getFileSize(row.path), row.size) << row.path.toStdString();
    }
}

TEST(SystemUtils, GetFileSizeKeepsTheLow32Bits)
{
    qortest::ScopedTestEnvironment env;
    const QString path = env.path() + "/big.bin";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Sparse: 4 GiB + 7 bytes take no real space.
    ASSERT_TRUE(f.resize((qint64(1) << 32) + 7));
    f.close();
    EXPECT_EQ(getFileSize(path), 7u);
}

namespace {

QDomDocument parse(const char* xml)
{
    QDomDocument doc;
    // Without namespace processing "oor:path" is an ordinary attribute name.
    doc.setContent(QByteArray(xml), false);
    return doc;
}

}  // namespace

TEST(SystemUtils, FindXmlElement)
{
    // Two items carry oor:path and a prop with a value, a third has only "other", and a loose
    // value sits directly under the root.
    const QDomDocument doc = parse(R"(<oor:items xmlns:oor="http://example.org/oor">
  <item oor:path="/a"><prop oor:name="x"><value>one</value></prop></item>
  <item oor:path="/b"><prop oor:name="y"><value>two</value></prop></item>
  <item other="z"/>
  <value>three</value>
</oor:items>)");
    const QDomElement root = doc.documentElement();
    ASSERT_FALSE(root.isNull());

    struct Row
    {
        const char* label;
        QDomNode start;
        QString tag;
        QString attrName;
        QString attrValue;
        QString text;
        bool found;
        QString expectAttr;  // "oor:path" of the found item, or the found node's text
    };
    // Search start for rows that begin below the root; its subtree holds "two" but not "one".
    const QDomNode secondItem = root.firstChildElement("item").nextSiblingElement("item");
    const Row rows[] = {
        {"tag only", root, "item", {}, {}, {}, true, "/a"},
        {"attribute value", root, "item", "oor:path", "/b", {}, true, "/b"},
        {"start node itself", secondItem, "item", "oor:path", "/b", {}, true, "/b"},
        {"attribute name, any value", root, "item", "other", {}, {}, true, ""},
        {"attribute value absent", root, "item", "oor:path", "/c", {}, false, ""},
        {"text", root, "value", {}, {}, "two", true, "two"},
        {"text and attribute", root, "prop", "oor:name", "y", "two", true, "two"},
        {"text matches, attribute does not", root, "prop", "oor:name", "x", "two", false, ""},
        {"empty tag", root, "", {}, {}, {}, false, ""},
        {"not below start", secondItem, "value", {}, {}, "one", false, ""},
    };
    for (const Row& row : rows) {
        QDomNode result;
        const bool found = findXmlElement(row.start, row.tag, &result, row.attrName, row.attrValue, row.text);
        EXPECT_EQ(found, row.found) << row.label;
        // The found node is checked only when both the call and the row say found; an item is
        // compared by oor:path, any other tag by its text.
        if (found && row.found) {
            EXPECT_EQ(result.nodeName(), row.tag) << row.label;
            if (row.tag == "item")
                EXPECT_EQ(result.toElement().attribute("oor:path"), row.expectAttr) << row.label;
            else
                EXPECT_EQ(result.toElement().text(), row.expectAttr) << row.label;
        }
    }
}

TEST(SystemUtils, XmlAttributeValue)
{
    const QDomDocument doc = parse(R"(<item oor:path="/org/x" empty=""/>)");
    const QDomElement item = doc.documentElement();
    QString value = "untouched";
    // Returns true whenever the attribute is present, even when its value is empty, and writes the
    // value out.
    EXPECT_TRUE(xmlAttributeValue(item, "oor:path", &value));
    EXPECT_EQ(value, "/org/x");
    EXPECT_TRUE(xmlAttributeValue(item, "empty", &value));
    EXPECT_EQ(value, "");
    value = "untouched";
    // The name must match in full: "path" is not "oor:path". A miss or an empty name returns false
    // and leaves the out value as it was.
    EXPECT_FALSE(xmlAttributeValue(item, "path", &value));
    EXPECT_FALSE(xmlAttributeValue(item, "", &value));
    EXPECT_EQ(value, "untouched");
}
