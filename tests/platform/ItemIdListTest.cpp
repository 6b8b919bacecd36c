// Item-ID lists turned into paths: well-formed lists join their components,
// malformed ones give no path and are never read outside their bytes (every
// list below sits in a heap block of exactly its size, so the sanitizer build
// sees any read past it).

#include "platform/com/ItemIdList.h"

#include <QString>
#include <QStringList>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace com;
using Bytes = std::vector<win::BYTE>;

namespace {

void appendSize(Bytes* bytes, unsigned size)
{
    bytes->push_back(win::BYTE(size & 0xFF));
    bytes->push_back(win::BYTE(size >> 8));
}

// One item: its size (counting the size field) and the component in UTF-16LE.
Bytes item(const QString& component)
{
    Bytes bytes;
    appendSize(&bytes, unsigned(2 + 2 * component.size()));
    for (const QChar c : component) {
        bytes.push_back(win::BYTE(c.unicode() & 0xFF));
        bytes.push_back(win::BYTE(c.unicode() >> 8));
    }
    return bytes;
}

Bytes operator+(Bytes left, const Bytes& right)
{
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

const Bytes kEnd = {0, 0};

Bytes list(const QStringList& components)
{
    Bytes bytes;
    for (const QString& component : components)
        bytes = bytes + item(component);
    return bytes + kEnd;
}

struct Row
{
    std::string name;
    Bytes data;
    // The list's own item sizes stay within data, so the raw-pointer form
    // may be given it as well.
    bool selfBounded;
    bool ok;
    QString path;
};

std::vector<Row> rows()
{
    const QString accented = QStringLiteral("Dokumente \u00e4 \U0001F600");
    const QString longName(200, QLatin1Char('x'));  // an item size above 255: both size bytes count
    Bytes odd = {5, 0, 'C', 0, ':'};
    Bytes nulInside = item(QStringLiteral("ab"));
    nulInside[4] = 0;  // "a\0" as the component
    nulInside[5] = 0;
    Bytes pastEnd = {0x20, 0, 'C', 0, ':', 0, 'x', 0};  // no NUL to stop a reader early
    return {
        {"ThreeComponents", list({"C:", "Users", "a.doc"}), true, true, QStringLiteral("C:\\Users\\a.doc")},
        {"OneComponent", list({"C:"}), true, true, QStringLiteral("C:")},
        {"NonAsciiComponent", list({"C:", accented}), true, true, QStringLiteral("C:\\") + accented},
        {"LongComponent", list({"C:", longName}), true, true, QStringLiteral("C:\\") + longName},
        {"BytesAfterTheEndAreIgnored", list({"C:", "a"}) + Bytes{0xFF, 1, 2}, true, true, QStringLiteral("C:\\a")},
        {"EmptyList", kEnd, true, false, {}},
        {"LoneEmptyComponent", Bytes{2, 0} + kEnd, true, false, {}},
        {"NoData", {}, false, false, {}},
        {"SizeOne", Bytes{1, 0, 'C', 0} + kEnd, true, false, {}},
        {"SizeOneAfterAGoodItem", item("C:") + Bytes{1, 0} + kEnd, true, false, {}},
        {"SizePastTheEnd", pastEnd, false, false, {}},
        {"OddComponent", odd + kEnd, true, false, {}},
        {"MissingTerminator", item("C:") + item("Users"), false, false, {}},
        {"HalfATerminator", item("C:") + Bytes{0}, false, false, {}},
        {"NulInAComponent", item("C:") + nulInside + kEnd, true, false, {}},
    };
}

class ItemIdListPath : public ::testing::TestWithParam<Row>
{
};

}  // namespace

TEST_P(ItemIdListPath, JoinsWellFormedListsAndRefusesMalformedOnesWithinTheirBytes)
{
    const Row& row = GetParam();
    const Bytes data = row.data;  // a heap block of exactly the list's size
    QString path = QStringLiteral("stale");
    EXPECT_EQ(pathFromIdList(data.data(), data.size(), &path), row.ok);
    EXPECT_EQ(path, row.path);
    EXPECT_EQ(pathFromIdList(data.data(), data.size(), nullptr), row.ok);

    if (!row.selfBounded)
        return;
    std::vector<WCHAR> buffer(MAX_PATH, u'#');
    EXPECT_EQ(SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(data.data()), buffer.data()), row.ok ? 1 : 0);
    EXPECT_EQ(QString::fromUtf16(buffer.data()), row.path);
}

INSTANTIATE_TEST_SUITE_P(Rows, ItemIdListPath, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

TEST(ItemIdList, ShellPathFitsMaxPathWithItsNulOrFails)
{
    // "C:\" and 256 characters: 259 and the NUL fill the buffer exactly.
    const Bytes fits = list({"C:", QString(256, QLatin1Char('x'))});
    std::vector<WCHAR> buffer(MAX_PATH, u'#');
    EXPECT_EQ(SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(fits.data()), buffer.data()), 1);
    EXPECT_EQ(QString::fromUtf16(buffer.data()), QStringLiteral("C:\\") + QString(256, QLatin1Char('x')));

    // One more character leaves no room for the NUL: nothing but an empty string.
    const Bytes tooLong = list({"C:", QString(257, QLatin1Char('x'))});
    std::fill(buffer.begin(), buffer.end(), u'#');
    EXPECT_EQ(SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(tooLong.data()), buffer.data()), 0);
    EXPECT_EQ(buffer[0], u'\0');
    EXPECT_EQ(buffer[1], u'#');
    // The length-aware form has no such limit.
    QString path;
    EXPECT_TRUE(pathFromIdList(tooLong.data(), tooLong.size(), &path));
    EXPECT_EQ(path.size(), 260);

    std::fill(buffer.begin(), buffer.end(), u'#');
    EXPECT_EQ(SHGetPathFromIDListW(nullptr, buffer.data()), 0);
    EXPECT_EQ(buffer[0], u'\0');
    EXPECT_EQ(SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(fits.data()), nullptr), 0);
}
