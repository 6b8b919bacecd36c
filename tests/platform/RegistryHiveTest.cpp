// The hive files: every value type survives the text form byte for byte, a
// hand-written file is read as a person means it, and the files are private.

#include "RegistryTestUtil.h"

#include "platform/RegistryHive.h"
#include "platform/RegistryStore.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace regtest;
using platform::RegistryHive;
using platform::RegistryNode;
using platform::RegistryStore;

namespace {

// One round-trip case: a value type and the exact bytes to store, plus text the hive file must
// contain for them. The text is matched as a substring, so a row may give only the start of a long
// value line.
struct TypeRow
{
    // Used by PrintTo and by the test-name generator in INSTANTIATE_TEST_SUITE_P, so it must stay
    // unique and use only letters and digits.
    const char* label;
    DWORD type;
    QByteArray data;
    const char* line;  // the value's line in the file, or its first part
};

// gtest finds this overload by argument-dependent lookup and prints only the label when a case
// fails, instead of dumping the row's raw bytes.
void PrintTo(const TypeRow& row, std::ostream* os) { *os << row.label; }

// Returns n bytes counting up from zero; bytesUpTo(100) holds 0x00 through 0x63.
QByteArray bytesUpTo(int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b.append(char(i));
    return b;
}

// Takes an explicit size because the literals passed here contain NUL bytes. A plain const char*
// would stop at the first one; raw("a\0b\0", 4) keeps all four bytes.
QByteArray raw(const char* text, int size) { return QByteArray(text, size); }

// In these rows, REG_SZ data that is not a NUL-terminated whole UTF-16 text is expected in hex(1)
// form: no terminator, CR LF inside, inner NULs, an odd size or no bytes. A DWORD that is not four
// bytes is expected as hex(4). The QWORD is written little-endian, so 0x0102030405060708 becomes
// 08,07,…,01. For BinaryLong, the 8-character prefix plus 23 three-character pairs gives 77
// characters, the first length at or past 76, so the backslash follows byte 16.
const TypeRow kTypeRows[] = {
    {"Text", REG_SZ, sz(QStringLiteral("a \"q\" \\ b")), R"("v"="a \"q\" \\ b")"},
    {"EmptyText", REG_SZ, sz(QString()), R"("v"="")"},
    {"NonAsciiText", REG_SZ, sz(QStringLiteral("Gr\u00fc\u00dfe \u263a")), "\"v\"=\"Gr\u00fc\u00dfe \u263a\""},
    {"TextWithoutNul", REG_SZ, raw("a\0b\0", 4), "\"v\"=hex(1):61,00,62,00\n"},
    {"TextWithLineBreak", REG_SZ, sz(QStringLiteral("a\r\nb")), "\"v\"=hex(1):61,00,0d,00,0a,00,62,00,00,00\n"},
    {"TextWithInnerNul", REG_SZ, raw("a\0\0\0b\0\0\0", 8), "\"v\"=hex(1):61,00,00,00,62,00,00,00\n"},
    {"TextOddSize", REG_SZ, raw("a\0\0", 3), "\"v\"=hex(1):61,00,00\n"},
    {"TextNoBytes", REG_SZ, QByteArray(), "\"v\"=hex(1):\n"},
    {"ExpandText", REG_EXPAND_SZ, sz(QStringLiteral("%TEMP%")),
     "\"v\"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,00,00\n"},
    {"Dword", REG_DWORD, dword(10), "\"v\"=dword:0000000a\n"},
    {"DwordMax", REG_DWORD, dword(0xFFFFFFFFu), "\"v\"=dword:ffffffff\n"},
    {"DwordShort", REG_DWORD, raw("\x01\x02", 2), "\"v\"=hex(4):01,02\n"},
    {"Qword", REG_QWORD, qword(0x0102030405060708ull), "\"v\"=hex(b):08,07,06,05,04,03,02,01\n"},
    {"Binary", REG_BINARY, raw("\x00\xff\x10", 3), "\"v\"=hex:00,ff,10\n"},
    {"BinaryEmpty", REG_BINARY, QByteArray(), "\"v\"=hex:\n"},
    // Wrapped as regedit wraps: a "\" once the line reaches 76 characters.
    {"BinaryLong", REG_BINARY, bytesUpTo(100),
     "\"v\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\n  17,"},
    {"MultiText", REG_MULTI_SZ, multiSz({QStringLiteral("a"), QStringLiteral("bc")}),
     "\"v\"=hex(7):61,00,00,00,62,00,63,00,00,00,00,00\n"},
    {"None", REG_NONE, QByteArray(), "\"v\"=hex(0):\n"},
    {"NoneWithData", REG_NONE, raw("\x7f", 1), "\"v\"=hex(0):7f\n"},
    {"OtherType", 0x20, raw("\x01", 1), "\"v\"=hex(20):01\n"},
};

// Has no members; it exists only to bind TypeRow as the parameter of the round-trip test.
class RegistryValueRoundTrip : public ::testing::TestWithParam<TypeRow>
{};

// Each case writes through the API, then checks the file text. It reads the value back after
// dropping the cache, then checks that parsing and re-serialising the file reproduces it exactly.
TEST_P(RegistryValueRoundTrip, KeepsTypeBytesAndSizeThroughTheFile)
{
    qortest::ScopedTestEnvironment env;
    const TypeRow& row = GetParam();
    ASSERT_EQ(put(HKEY_CURRENT_USER, QStringLiteral("Software\\Trip"), QStringLiteral("v"), row.type, row.data),
              ERROR_SUCCESS);

    // The file is read right after put returns, so the value must already be in the hive file by
    // then.
    const QByteArray text = qortest::readFile(platform::hkcuHivePath());
    // Streaming the whole file on failure shows which form the writer chose instead of the
    // expected line.
    EXPECT_TRUE(text.contains(row.line)) << text.constData();

    // Read the file again from scratch, as another process would.
    RegistryStore::instance().dropCache();
    // Stays null if the open fails; the ASSERT then ends the test before the handle is used.
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, QStringLiteral("Software\\Trip"), 0, KEY_READ, &h), ERROR_SUCCESS);
    // Seeded with 0xFFFF, which no row uses, so a query that leaves type untouched cannot pass by
    // luck. Zero would not work because it is REG_NONE, the type of two rows.
    DWORD type = 0xFFFF;
    DWORD size = 0;
    // The first query passes no data buffer and asks only for the size. It must give the stored
    // byte count exactly, e.g. 3 for TextOddSize, with no terminator added or rounding to whole
    // UTF-16 units.
    ASSERT_EQ(RegQueryValueExW(h, QStringLiteral("v"), &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, row.type);
    EXPECT_EQ(size, DWORD(row.data.size()));
    // The buffer is sized from the reported size, so a wrong size shows up as a data mismatch
    // below.
    QByteArray data(size, '\0');
    ASSERT_EQ(RegQueryValueExW(h, QStringLiteral("v"), &type, reinterpret_cast<BYTE*>(data.data()), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(data, row.data);
    RegCloseKey(h);

    // And the text form is stable: writing what was read gives the same file.
    const RegistryNode tree = RegistryHive::parse(text, QStringLiteral("HKEY_CURRENT_USER"));
    EXPECT_EQ(RegistryHive::serialize(tree, QStringLiteral("HKEY_CURRENT_USER")), text);
}

INSTANTIATE_TEST_SUITE_P(AllTypes, RegistryValueRoundTrip, ::testing::ValuesIn(kTypeRows),
                         [](const auto& info) { return std::string(info.param.label); });

// A file as a person writes it (or regedit exports it): comments, blank lines,
// CR LF, a key whose parents have no section, wrapped hex data, escapes, the
// default value, a section of another hive, a removal line.
const char kFixture[] =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "; settings of the test application\r\n"
    "[HKEY_CURRENT_USER\\Software\\Fixture\\Deep\\Key]\r\n"
    "@=\"default text\"\r\n"
    "\"Path\"=\"C:\\\\Program Files\\\\App \\\"quoted\\\"\"\r\n"
    "\"Count\"=dword:0000002A\r\n"
    "\"Big\"=hex(b):01,00,00,00,00,00,00,00\r\n"
    "\"Expand\"=hex(2):25,00,41,00,25,00,00,00\r\n"
    "\"List\"=hex(7):61,00,00,00,\\\r\n"
    "  62,00,00,00,00,00\r\n"
    "\"Blob\"=hex:de,ad,\\\r\n"
    "    be,ef\r\n"
    "\"Nothing\"=hex(0):\r\n"
    "\"Name\\\\With\\\\Backslashes\"=\"x\"\r\n"
    "\"Gone\"=\"soon\"\r\n"
    "\"Gone\"=-\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\NotThisHive]\r\n"
    "\"x\"=\"y\"\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Fixture\\Empty]\r\n";

// A way to turn the fixture's bytes into one on-disk encoding; every row must read back with
// identical results.
struct EncodingRow
{
    const char* label;
    QByteArray (*encode)(const QByteArray& utf8);
};

void PrintTo(const EncodingRow& row, std::ostream* os) { *os << row.label; }

// Passes the fixture through unchanged: UTF-8 with CR LF line ends, as written.
QByteArray asUtf8(const QByteArray& utf8) { return utf8; }
// Prepends the UTF-8 byte-order mark EF BB BF.
QByteArray asUtf8Bom(const QByteArray& utf8) { return "\xEF\xBB\xBF" + utf8; }
QByteArray asUtf16Bom(const QByteArray& utf8) { return utf16Bom(QString::fromUtf8(utf8)); }
// Turns every CR LF into a bare LF.
QByteArray asLf(const QByteArray& utf8)
{
    QByteArray s = utf8;
    // QByteArray::replace edits s in place and returns a reference to it, which is copied into the
    // return value.
    return s.replace("\r\n", "\n");
}

class RegistryFixtureFile : public ::testing::TestWithParam<EncodingRow>
{};

TEST_P(RegistryFixtureFile, IsReadAsWritten)
{
    qortest::ScopedTestEnvironment env;
    // The file is written directly, bypassing the API, so the store must load a hive it never
    // wrote itself.
    ASSERT_TRUE(qortest::writeFile(platform::hkcuHivePath(), GetParam().encode(QByteArray(kFixture))));
    const QString key = QStringLiteral("Software\\Fixture\\Deep\\Key");

    // An empty name reads the default value, which the file sets with "@=".
    EXPECT_EQ(getText(HKEY_CURRENT_USER, key, QString()), QStringLiteral("default text"));
    EXPECT_EQ(getText(HKEY_CURRENT_USER, key, QStringLiteral("Path")),
              QStringLiteral("C:\\Program Files\\App \"quoted\""));
    // The backslashes belong to a single value name here, not to a subkey path.
    EXPECT_EQ(getText(HKEY_CURRENT_USER, key, QStringLiteral("Name\\With\\Backslashes")), QStringLiteral("x"));

    struct Expect
    {
        const char* name;
        DWORD type;
        QByteArray data;
    };
    // Uppercase "dword:0000002A" gives 42. hex(b) with 01 then seven zeros is qword(1)
    // little-endian. Hex lines ending in a backslash are joined with the next line's leading
    // spaces dropped, giving List a,b and Blob de,ad,be,ef.
    const Expect expected[] = {
        {"Count", REG_DWORD, dword(42)},
        {"Big", REG_QWORD, qword(1)},
        {"Expand", REG_EXPAND_SZ, sz(QStringLiteral("%A%"))},
        {"List", REG_MULTI_SZ, multiSz({QStringLiteral("a"), QStringLiteral("b")})},
        {"Blob", REG_BINARY, QByteArray("\xde\xad\xbe\xef")},
        {"Nothing", REG_NONE, QByteArray()},
    };
    for (const Expect& e : expected) {
        DWORD type = 0xFFFF;
        QByteArray data;
        // Streaming e.name tells which expected row failed, since all of them share this loop.
        ASSERT_EQ(get(HKEY_CURRENT_USER, key, QString::fromLatin1(e.name), &type, &data), ERROR_SUCCESS) << e.name;
        EXPECT_EQ(type, e.type) << e.name;
        EXPECT_EQ(data, e.data) << e.name;
    }
    DWORD type = 0;
    QByteArray data;
    // "Gone" is set and then removed by its "=-" line, so it must not exist.
    EXPECT_EQ(get(HKEY_CURRENT_USER, key, QStringLiteral("Gone"), &type, &data), ERROR_FILE_NOT_FOUND);
    // Value order follows the file, with the default first. The removed "Gone" leaves no gap.
    EXPECT_EQ(valueNames(HKEY_CURRENT_USER, key),
              (QStringList{QString(), "Path", "Count", "Big", "Expand", "List", "Blob", "Nothing",
                           "Name\\With\\Backslashes"}));
    // "Fixture" has no section of its own but exists as a parent of Deep\Key. "Empty" has a
    // section and no values, yet still counts as a key.
    EXPECT_EQ(subkeys(HKEY_CURRENT_USER, QStringLiteral("Software\\Fixture")), (QStringList{"Deep", "Empty"}));
    // The HKEY_LOCAL_MACHINE section in an HKCU file is not loaded into this hive.
    EXPECT_FALSE(exists(HKEY_CURRENT_USER, QStringLiteral("Software\\NotThisHive")));
}

INSTANTIATE_TEST_SUITE_P(Encodings, RegistryFixtureFile,
                         ::testing::Values(EncodingRow{"Utf8CrLf", asUtf8}, EncodingRow{"Utf8Bom", asUtf8Bom},
                                           EncodingRow{"Utf16LeBom", asUtf16Bom}, EncodingRow{"Utf8Lf", asLf}),
                         [](const auto& info) { return std::string(info.param.label); });

// Parses text only, with no environment or files. Each of the five broken lines must cost one
// warning and drop only itself.
TEST(RegistryHiveFile, BrokenLinesAreSkippedAndTheRestIsKept)
{
    QStringList warnings;
    const RegistryNode root = RegistryHive::parse("Windows Registry Editor Version 5.00\n"
                                                  "\"orphan\"=\"before any key\"\n"
                                                  "[HKEY_CURRENT_USER\\A]\n"
                                                  "\"bad\"=dword:xyz\n"
                                                  "\"unterminated=\"x\"\n"
                                                  "garbage line\n"
                                                  "\"hex\"=hex:1,zz\n"
                                                  "\"good\"=dword:00000001\n",
                                                  QStringLiteral("HKEY_CURRENT_USER"), &warnings);
    // The section is named "A" but is found as "a", so the lookup ignores case.
    const RegistryNode* a = root.find({QStringLiteral("a")});
    ASSERT_NE(a, nullptr);
    // Only "good" survives. The orphan value, the bad dword, the unterminated name, the garbage
    // line and the bad hex are all dropped.
    ASSERT_EQ(a->values.size(), 1u);
    EXPECT_EQ(a->values[0].name, QStringLiteral("good"));
    EXPECT_EQ(warnings.size(), 5) << warnings.join('\n').toStdString();
}

TEST(RegistryHiveFile, IsOwnerOnlyInOwnerOnlyFolders)
{
    qortest::ScopedTestEnvironment env;
    ASSERT_EQ(putText(HKEY_CURRENT_USER, QStringLiteral("Software\\P"), QStringLiteral("v"), QStringLiteral("x")),
              ERROR_SUCCESS);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(platform::hkcuHivePath()).constData(), &st), 0);
    // Masking with 07777 keeps the setuid, setgid and sticky bits, so any extra bit also fails the
    // check.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // The profile folder is the hive file's parent directory; it must be 0700.
    const QString profile = QFileInfo(platform::hkcuHivePath()).absolutePath();
    ASSERT_EQ(::stat(QFile::encodeName(profile).constData(), &st), 0);
    // After this, the folder must list exactly the hive and its lock file. QDir::Hidden makes
    // leftover dot-files count too.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    // No temporary file is left next to the hive.
    EXPECT_EQ(QDir(profile).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("NTUSER.reg"), QStringLiteral("NTUSER.reg.lock")}));
}

TEST(RegistryHiveFile, AChangeMadeByAnotherWriterIsSeen)
{
    qortest::ScopedTestEnvironment env;
    ASSERT_EQ(putText(HKEY_CURRENT_USER, QStringLiteral("Software\\Ext"), QStringLiteral("v"), QStringLiteral("one")),
              ERROR_SUCCESS);
    // This first read loads the value into the store's cache.
    ASSERT_EQ(getText(HKEY_CURRENT_USER, QStringLiteral("Software\\Ext"), QStringLiteral("v")), QStringLiteral("one"));
    // Same size, written in place: only the file's times and inode tell.
    QByteArray text = qortest::readFile(platform::hkcuHivePath());
    // "one" and "two" have the same length, so the file size does not change and cannot be what
    // reveals the edit.
    text.replace("\"one\"", "\"two\"");
    // The new text goes to a side file, then replaces the hive by remove and rename, as another
    // writer would do it.
    const QString replacement = platform::hkcuHivePath() + QStringLiteral(".new");
    ASSERT_TRUE(qortest::writeFile(replacement, text));
    ASSERT_TRUE(QFile::remove(platform::hkcuHivePath()));
    ASSERT_TRUE(QFile::rename(replacement, platform::hkcuHivePath()));
    // The cached "one" must be dropped and the changed file read again.
    EXPECT_EQ(getText(HKEY_CURRENT_USER, QStringLiteral("Software\\Ext"), QStringLiteral("v")), QStringLiteral("two"));
}

// The store keeps the text of keys it wrote; a later change of such a key
// must reach the file all the same.
TEST(RegistryHiveFile, EveryChangeOfAKeyAlreadyWrittenReachesTheFile)
{
    qortest::ScopedTestEnvironment env;
    const QString key = QStringLiteral("Software\\Again");
    // Opens the key with KEY_SET_VALUE and deletes one value. It returns the open error if the key
    // is missing and closes the handle only after a successful open.
    auto remove = [&](const QString& name) {
        HKEY h = nullptr;
        LONG rc = RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_SET_VALUE, &h);
        if (rc == ERROR_SUCCESS) {
            rc = RegDeleteValueW(h, name);
            RegCloseKey(h);
        }
        return rc;
    };
    struct Step
    {
        std::function<LONG()> change;
        QStringList expected;  // name=text of every value, in order
    };
    // Overwriting "a" keeps its first position; removing "b" leaves only "a".
    const Step steps[] = {
        {[&] { return putText(HKEY_CURRENT_USER, key, "a", "one"); }, {"a=one"}},
        {[&] { return putText(HKEY_CURRENT_USER, key, "b", "b"); }, {"a=one", "b=b"}},
        {[&] { return putText(HKEY_CURRENT_USER, key, "a", "two"); }, {"a=two", "b=b"}},
        {[&] { return remove("b"); }, {"a=two"}},
    };
    for (const Step& step : steps) {
        ASSERT_EQ(step.change(), ERROR_SUCCESS);
        // The file as another process reads it; this one keeps its cache.
        const RegistryNode root =
            RegistryHive::parse(qortest::readFile(platform::hkcuHivePath()), QStringLiteral("HKEY_CURRENT_USER"));
        // The hive is parsed fresh from disk, independent of the store's cache, for every step.
        const RegistryNode* node = root.find({QStringLiteral("Software"), QStringLiteral("Again")});
        ASSERT_NE(node, nullptr);
        QStringList seen;
        // Turns each value back into text: size / 2 - 1 UTF-16 units drops the terminator, so
        // "one" stored as 8 bytes gives 3 units.
        for (const platform::RegistryValue& v : node->values)
            seen << v.name + '=' + QString::fromUtf16(reinterpret_cast<const char16_t*>(v.data.constData()),
                                                        v.data.size() / 2 - 1);
        EXPECT_EQ(seen, step.expected);
    }
}

TEST(RegistryHiveFile, FreshMachineHiveHoldsTheRecycleBinClass)
{
    qortest::ScopedTestEnvironment env;
    const QString key = QStringLiteral("SOFTWARE\\Classes\\CLSID\\{645FF040-5081-101B-9F08-00AA002F954E}");
    DWORD type = 0;
    QByteArray data;
    // Read from HKEY_LOCAL_MACHINE with no earlier write, so the value must come from the fresh
    // machine hive.
    ASSERT_EQ(get(HKEY_LOCAL_MACHINE, key, QString(), &type, &data), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(data, sz(QStringLiteral("Recycle Bin")));
    // "Recycle Bin" is 11 UTF-16 units plus a terminator: 12 × 2 = 24 bytes.
    EXPECT_EQ(data.size(), 24);
    // Reading through HKEY_CLASSES_ROOT\CLSID must give the same text as HKLM's SOFTWARE\Classes
    // key.
    EXPECT_EQ(getText(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\{645FF040-5081-101B-9F08-00AA002F954E}"), QString()),
              QStringLiteral("Recycle Bin"));
    // Reading it wrote nothing.
    EXPECT_FALSE(QFileInfo::exists(platform::hklmHivePath()));
}

}  // namespace
