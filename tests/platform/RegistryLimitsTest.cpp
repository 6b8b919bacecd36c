// The hive text at its limits: every text the reader takes without problems
// comes back the same through a write; paths as deep as the registry allows
// and no deeper; trees far deeper than that handled without recursion; the
// enumeration's size protocol for names longer than a first buffer.

#include "RegistryTestUtil.h"

#include "platform/RegistryHive.h"
#include "platform/RegistryStore.h"
#include "platform/RegistryText.h"
#include "support/HiveRoundTrip.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

using namespace regtest;
using platform::RegistryHive;
using platform::RegistryNode;

namespace {

const QString kRoot = QStringLiteral("HKEY_CURRENT_USER");
const QByteArray kHeader = "Windows Registry Editor Version 5.00\n\n";

QString levels(int n)
{
    return QStringLiteral("\\k").repeated(n);
}

struct TextRow
{
    const char* label;
    QByteArray text;
};

void PrintTo(const TextRow& row, std::ostream* os)
{
    *os << row.label;
}

// Texts the reader takes whole, each with something the writer must put
// back exactly: odd characters in names, every data form, removals,
// spellings, encodings, the deepest path.
const TextRow kReadWhole[] = {
    {"Empty", ""},
    {"HeaderOnly", kHeader},
    {"RootValues", kHeader + "[HKEY_CURRENT_USER]\n@=\"root\"\n\"v\"=dword:00000001\n"},
    {"ShortRootAndEmptySteps", "[HKCU\\\\a\\\\b\\]\n\"v\"=\"x\"\n"},
    {"BracketsAndSpacesInKeyNames", kHeader + "[HKEY_CURRENT_USER\\ a]b[ \\c ]\n[HKEY_CURRENT_USER\\-d]\n"},
    {"OddValueNames",
     kHeader + "[HKEY_CURRENT_USER\\a]\n\"@\"=\"at\"\n\"\"=\"default\"\n\"a=b\"=\"x\"\n\"q\\\"u\\\\o\"=\"x\"\n"
               "\"t\\ta b \"=\"x\"\n\"back\\slash\"=\"x\"\n\"\x01\x1f\"=\"control characters\"\n"},
    {"TextForms", kHeader +
                      "[HKEY_CURRENT_USER\\a]\n\"s\"=\"  spaced  \"\n\"e\"=\"\"\n\"q\"=\"say \\\"hi\\\" \\\\ \\n\"\n"
                      "\"after\"=\"x\"trailing\n\"u\"=\"Gr\xc3\xbc\xc3\x9f\x65 \xe2\x80\xa8\"\n"},
    {"HexForms",
     kHeader + "[HKEY_CURRENT_USER\\a]\n\"b\"=hex:00,ff,\\\n  10\n\"sz\"=hex(1):61,00,00,00\n"
               "\"szodd\"=hex(1):61\n\"dw\"=hex(4):01,02,03,04\n\"dwshort\"=hex(4):01\n\"none\"=hex(0):\n"
               "\"big\"=hex(ffffffff):01\n\"HEX\"=HEX(B):01,02,03,04,05,06,07,08\n\"crlf\"=hex(1):0d,00,0a,00,00,00\n"},
    {"DwordForms", kHeader + "[HKEY_CURRENT_USER\\a]\n\"a\"=dword:1\n\"b\"=DWORD:FFFFFFFF\n"},
    {"Removals", kHeader +
                     "[HKEY_CURRENT_USER\\a\\b]\n\"v\"=\"1\"\n[-HKEY_CURRENT_USER\\a]\n[HKEY_CURRENT_USER\\A\\c]\n"
                     "\"x\"=\"1\"\n\"y\"=\"2\"\n\"x\"=-\n\"X\"=\"3\"\n[-HKEY_CURRENT_USER\\nothing]\n"},
    {"SpellingsAndOrder", kHeader +
                              "[HKEY_CURRENT_USER\\c]\n[HKEY_CURRENT_USER\\B]\n[HKEY_CURRENT_USER\\a]\n\"V\"=\"1\"\n"
                              "[HKEY_CURRENT_USER\\b\\x]\n[HKEY_CURRENT_USER\\A]\n\"v\"=\"2\"\n"},
    {"CommentsAndCrLf", "REGEDIT4\r\n\r\n; note\r\n[HKEY_CURRENT_USER\\a]\r\n\"v\"=\"x\"\r\n"},
    {"Utf16WithNulAndLoneSurrogateInData", utf16Bom(QString::fromUtf8(kHeader) + "[HKCU\\a]\n\"n\"=\"x" + QChar(0) +
                                                    "y\"\n\"s\"=\"" + QChar(0xDC00) + "\"\n\"p\"=\"\U0001F600\"\n")},
    {"NamesAtTheirLongest",
     kHeader + "[HKEY_CURRENT_USER\\" + QByteArray(255, 'k') + "]\n\"" + QByteArray(16383, 'v') + "\"=\"x\"\n"},
    {"PathOf512Levels", kHeader + "[HKEY_CURRENT_USER" + levels(512).toUtf8() + "]\n\"v\"=\"x\"\n"},
};

QByteArray rowText(const char* label)
{
    for (const TextRow& row : kReadWhole) {
        if (qstrcmp(row.label, label) == 0)
            return row.text;
    }
    return QByteArray();
}

class HiveReadWhole : public ::testing::TestWithParam<TextRow>
{
};

TEST_P(HiveReadWhole, ComesBackTheSameThroughAWrite)
{
    QStringList problems;
    RegistryHive::parse(GetParam().text, kRoot, &problems);
    ASSERT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    const QString fault = qortest::hiveRoundTripFault(GetParam().text);
    EXPECT_TRUE(fault.isNull()) << fault.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Texts, HiveReadWhole, ::testing::ValuesIn(kReadWhole),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(HiveReader, KeepsFirstSpellingsValueOrderAndSortsSubkeys)
{
    const RegistryNode root = RegistryHive::parse(rowText("Removals"), kRoot);
    const RegistryNode* a = root.find({QStringLiteral("a")});
    ASSERT_NE(a, nullptr);
    // The key came back after its removal: a new key, spelled anew, without
    // what the old one held.
    EXPECT_EQ(a->name, QStringLiteral("A"));
    ASSERT_EQ(a->children.size(), 1u);
    const RegistryNode& c = a->children[0];
    ASSERT_EQ(c.values.size(), 2u);
    // A value removed and set again goes last, spelled as set again.
    EXPECT_EQ(c.values[0].name, QStringLiteral("y"));
    EXPECT_EQ(c.values[1].name, QStringLiteral("X"));

    const RegistryNode sorted = RegistryHive::parse(rowText("SpellingsAndOrder"), kRoot);
    QStringList names;
    for (const RegistryNode& child : sorted.children)
        names << child.name;
    EXPECT_EQ(names, (QStringList{"a", "B", "c"}));
    ASSERT_EQ(sorted.children[0].values.size(), 1u);
    EXPECT_EQ(sorted.children[0].values[0].name, QStringLiteral("V"));
    EXPECT_EQ(sorted.children[0].values[0].data, sz(QStringLiteral("2")));
}

TEST(HiveReader, TheSmallestDamagedNameIsAClearProblem)
{
    QStringList problems;
    const RegistryNode root =
        RegistryHive::parse(utf16Bom("[HKCU\\a" + QString(QChar(0)) + "b]\n\"v\"=\"x\"\n"), kRoot, &problems);
    EXPECT_EQ(problems, QStringList{"line 1: key name with a control character"});
    EXPECT_TRUE(root.children.empty());
}

// The deepest path the registry allows is made, written once (not once a
// level) and read back; one level more is refused by the writer, as the
// reader refuses it.
TEST(RegistryDepth, FiveHundredTwelveLevelsAndNoMore)
{
    qortest::ScopedTestEnvironment env;
    const QString deepest = levels(512).mid(1);
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, deepest + QStringLiteral("\\k"), 0, KEY_READ, &h, nullptr),
              ERROR_INVALID_PARAMETER);
    ASSERT_EQ(putText(HKEY_CURRENT_USER, deepest, QStringLiteral("v"), QStringLiteral("x")), ERROR_SUCCESS);

    const QByteArray file = qortest::readFile(platform::hkcuHivePath());
    EXPECT_EQ(file.count('['), 1) << file.left(200).constData();
    EXPECT_LT(file.size(), 2000);
    platform::RegistryStore::instance().dropCache();
    EXPECT_EQ(getText(HKEY_CURRENT_USER, deepest, QStringLiteral("v")), QStringLiteral("x"));
    EXPECT_EQ(putText(HKEY_CURRENT_USER, QStringLiteral("Software"), QStringLiteral("w"), QStringLiteral("y")),
              ERROR_SUCCESS);
}

// A tree built in memory can be far deeper than any hive: copying,
// writing and destroying it use no stack per level.
TEST(RegistryDepth, ATreeFarDeeperThanAHiveIsCopiedWrittenAndDestroyed)
{
    const int depth = 100000;
    QStringList path;
    for (int i = 0; i < depth; ++i)
        path << QStringLiteral("k");
    QByteArray text;
    {
        RegistryNode root;
        root.ensurePath(path).setValue(QStringLiteral("v"), REG_DWORD, dword(1));
        const RegistryNode copy = root;
        EXPECT_TRUE(qortest::registryTreeDifference(root, copy).isNull());
        text = RegistryHive::serialize(copy, kRoot);
    }
    EXPECT_EQ(text.count('['), 1);
    QStringList problems;
    RegistryHive::parse(text, kRoot, &problems);
    EXPECT_EQ(problems, QStringList{"line 3: key path deeper than 512 levels"});
}

// The enumeration calls' size protocol, over calls that answer as the
// system may: with the size needed, or without it.
struct NamesRow
{
    const char* label;
    bool reportsSize;  // ERROR_MORE_DATA comes with the name's length
    int longest;       // a name longer than this never fits
    QStringList expected;
};

void PrintTo(const NamesRow& row, std::ostream* os)
{
    *os << row.label;
}

const QString kLong(300, QLatin1Char('a'));
const QString kVeryLong(20000, QLatin1Char('c'));

const NamesRow kNamesRows[] = {
    {"SizeReported", true, 1 << 30, {"b", kLong, kVeryLong, "d"}},
    {"SizeNotReported", false, 1 << 30, {"b", kLong, kVeryLong, "d"}},
    // One that never fits is passed over; the names after it still come.
    {"NeverFits", true, 1000, {"b", kLong, "d"}},
};

class RegistryNames : public ::testing::TestWithParam<NamesRow>
{
};

TEST_P(RegistryNames, ANameLongerThanTheBufferIsAskedForAgainAndTheRestFollow)
{
    const NamesRow& row = GetParam();
    const QStringList names{"b", kLong, kVeryLong, "d"};
    const QStringList got = platform::registryNames([&](DWORD index, WCHAR* name, DWORD* chars) -> LONG {
        if (index >= DWORD(names.size()))
            return ERROR_NO_MORE_ITEMS;
        const QString& n = names.at(int(index));
        if (*chars < DWORD(n.size()) + 1 || n.size() > row.longest) {
            if (row.reportsSize)
                *chars = DWORD(n.size());
            return ERROR_MORE_DATA;
        }
        std::copy_n(n.utf16(), n.size() + 1, name);
        *chars = DWORD(n.size());
        return ERROR_SUCCESS;
    });
    EXPECT_EQ(got, row.expected);
}

INSTANTIATE_TEST_SUITE_P(Protocol, RegistryNames, ::testing::ValuesIn(kNamesRows),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
