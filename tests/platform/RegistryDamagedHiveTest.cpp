// A hive file that could not be read whole is never rewritten: a write would
// drop what the parser skipped. Reads still give what could be read.

#include "RegistryTestUtil.h"

#include "platform/RegistryHive.h"
#include "platform/RegistryStore.h"
#include "platform/WinError.h"
#include "support/TestEnvironment.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace regtest;
using platform::RegistryHive;
using platform::RegistryNode;
using platform::RegistryStore;

namespace {

// Re-encodes UTF-8 as UTF-16 with no byte-order mark, two bytes per QChar in the chosen byte
// order; characters beyond the BMP come out as two surrogate units.
QByteArray utf16(const QByteArray& utf8, bool bigEndian)
{
    QByteArray out;
    for (const QChar c : QString::fromUtf8(utf8)) {
        char b[2];
        if (bigEndian)
            qToBigEndian<quint16>(c.unicode(), b);
        else
            qToLittleEndian<quint16>(c.unicode(), b);
        out.append(b, 2);
    }
    return out;
}

// Every file holds this key, which must stay readable, before what is wrong.
const QByteArray kHead = "Windows Registry Editor Version 5.00\n\n"
                         "[HKEY_CURRENT_USER\\Software\\Keep]\n"
                         "\"k\"=\"kept\"\n\n";

// One damaged hive: label names the case in test output, and file holds the exact bytes written as
// the HKCU hive.
struct DamageRow
{
    const char* label;
    QByteArray file;
};

// Text form of kHead for rows built with utf16Bom, where a NUL or a lone surrogate can be embedded
// in a QString.
const QString kHeadText = QString::fromUtf8(kHead);

// A section naming a key that many levels below the root, with one value.
QByteArray deepSection(int levels)
{
    // deepSection(2) gives "[HKEY_CURRENT_USER\k\k]" followed by the value v set to "x".
    return "[HKEY_CURRENT_USER" + QByteArray("\\k").repeated(levels) + "]\n\"v\"=\"x\"\n";
}

// Makes gtest print a row by its label instead of dumping its bytes.
void PrintTo(const DamageRow& row, std::ostream* os) { *os << row.label; }

// Each row starts with the readable Keep key, apart from ValueBeforeAnyKey. That row drops kHead's
// first 38 bytes, the version line and its blank line, so the stray value comes first and Keep
// follows it.
const DamageRow kDamageRows[] = {
    {"Utf16WithoutBom", utf16(kHead + "[HKEY_CURRENT_USER\\Software\\B]\n\"b\"=\"x\"\n", false)},
    {"Utf16BigEndianWithoutBom", utf16(kHead + "[HKEY_CURRENT_USER\\Software\\B]\n\"b\"=\"x\"\n", true)},
    {"UnterminatedString", kHead + "[HKEY_CURRENT_USER\\Software\\B]\n\"b\"=\"no end\n"},
    {"UnknownDataForm", kHead + "[HKEY_CURRENT_USER\\Software\\B]\n\"b\"=qword:0000000000000001\n"},
    {"SectionUnderAnotherRoot", kHead + "[HKEY_LOCAL_MACHINE\\Software\\B]\n\"b\"=\"x\"\n"},
    {"ContinuationIntoASectionHeader",
     kHead + "[HKEY_CURRENT_USER\\Software\\A]\n\"bin\"=hex:01,02,\\\n[HKEY_CURRENT_USER\\Software\\B]\n\"b\"=\"x\"\n"},
    {"Latin1Byte", kHead + "[HKEY_CURRENT_USER\\Software\\B]\n\"b\"=\"caf\xe9\"\n"},
    {"LineNotUnderstood", kHead + "[HKEY_CURRENT_USER\\Software\\B]\nb=x\n"},
    {"ValueBeforeAnyKey", "Windows Registry Editor Version 5.00\n\"b\"=\"x\"\n\n" + kHead.mid(38)},
    // Names a write refuses: written back, a NUL would leave a file that
    // cannot be read at all.
    {"NulInAKeyName", utf16Bom(kHeadText + "[HKCU\\a" + QChar(0) + "b]\n\"v\"=\"x\"\n")},
    {"NulInAValueName", utf16Bom(kHeadText + "[HKCU\\a]\n\"a" + QChar(0) + "b\"=\"x\"\n")},
    {"LoneSurrogateInAValueName", utf16Bom(kHeadText + "[HKCU\\a]\n\"a" + QChar(0xD800) + "\"=\"x\"\n")},
    {"ControlCharacterInAKeyName", kHead + "[HKEY_CURRENT_USER\\Software\\a\x01"
                                           "b]\n"},
    {"KeyNameOf256Characters", kHead + "[HKEY_CURRENT_USER\\Software\\" + QByteArray(256, 'a') + "]\n"},
    {"ValueNameOf16384Characters",
     kHead + "[HKEY_CURRENT_USER\\Software\\B]\n\"" + QByteArray(16384, 'v') + "\"=\"x\"\n"},
    // Deeper than the registry allows; the deep ones once crashed the
    // writer (20,000 levels) and the reader (400,000 levels).
    {"KeyPathOf513Levels", kHead + deepSection(513)},
    {"KeyPathOf20000Levels", kHead + deepSection(20000)},
    {"KeyPathOf400000Levels", kHead + deepSection(400000)},
};

// Filled by collectMessage while it is installed as the Qt message handler; cleared before each
// write attempt.
QStringList g_messages;

void collectMessage(QtMsgType, const QMessageLogContext&, const QString& message) { g_messages.append(message); }

class RegistryDamagedHive : public ::testing::TestWithParam<DamageRow>
{};

TEST_P(RegistryDamagedHive, IsNotRewrittenAndStillRead)
{
    qortest::ScopedTestEnvironment env;
    const QString hive = platform::hkcuHivePath();
    // The damaged bytes go straight to the hive path before any registry call has loaded it.
    ASSERT_TRUE(qortest::writeFile(hive, GetParam().file));

    // This first read loads the hive; the Keep key, which comes before the defect, must still be
    // returned.
    EXPECT_EQ(getText(HKEY_CURRENT_USER, QStringLiteral("Software\\Keep"), QStringLiteral("k")),
              QStringLiteral("kept"));

    g_messages.clear();
    // Captures Qt log output only around the write, so exactly one "not rewritten" message can be
    // counted, then restores the previous handler.
    const QtMessageHandler previous = qInstallMessageHandler(collectMessage);
    const LONG rc = putText(HKEY_CURRENT_USER, QStringLiteral("Software\\Keep"), QStringLiteral("new"),
                            QStringLiteral("value"));
    qInstallMessageHandler(previous);
    // ERROR_BADDB plus byte-identical contents show the write was refused without touching the
    // file.
    EXPECT_EQ(rc, ERROR_BADDB);
    EXPECT_EQ(qortest::readFile(hive), GetParam().file);
    EXPECT_TRUE(g_messages.filter(QStringLiteral("not rewritten")).size() == 1) << g_messages.join('\n').toStdString();

    // Every kind of change is refused, not only value writes.
    EXPECT_EQ(SHDeleteKeyW(HKEY_CURRENT_USER, QStringLiteral("Software\\Keep")), ERROR_BADDB);
    HKEY h = nullptr;
    // Creating a key is refused as well, and the file is compared again after both the delete and
    // the create.
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, QStringLiteral("Software\\New"), 0, KEY_READ, &h, nullptr),
              ERROR_BADDB);
    EXPECT_EQ(qortest::readFile(hive), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(Damage, RegistryDamagedHive, ::testing::ValuesIn(kDamageRows),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(RegistryDamagedHive, AContinuationStopsBeforeASectionHeader)
{
    QStringList problems;
    // The hex line ends in a backslash continuation but the next line is a section header. The
    // continuation stops there, so A keeps bytes 01,02 and B is still read as its own key.
    const RegistryNode root = RegistryHive::parse("Windows Registry Editor Version 5.00\n"
                                                  "[HKEY_CURRENT_USER\\A]\n"
                                                  "\"bin\"=hex:01,02,\\\n"
                                                  "[HKEY_CURRENT_USER\\B]\n"
                                                  "\"b\"=dword:00000001\n",
                                                  QStringLiteral("HKEY_CURRENT_USER"), &problems);
    const RegistryNode* a = root.find({QStringLiteral("A")});
    const RegistryNode* b = root.find({QStringLiteral("B")});
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->values.size(), 1u);
    EXPECT_EQ(a->values[0].data, QByteArray("\x01\x02"));
    ASSERT_EQ(b->values.size(), 1u);
    EXPECT_EQ(b->values[0].name, QStringLiteral("b"));
    // The cut-short continuation is reported as exactly one problem, while both keys are still
    // built.
    EXPECT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
}

struct EncodingRow
{
    const char* label;
    QByteArray bytes;
};

void PrintTo(const EncodingRow& row, std::ostream* os) { *os << row.label; }

// A hive with non-ASCII UTF-8 text in value b, used to check that every accepted encoding decodes
// to the same string.
const QByteArray kClean = kHead + "[HKEY_CURRENT_USER\\Software\\B]\n\"b\"=\"Gr\xc3\xbc\xc3\x9f\x65\"\n";

class RegistryHiveEncoding : public ::testing::TestWithParam<EncodingRow>
{};

// These encodings are read whole, so a write succeeds. Dropping the cache forces a reread from
// disk, proving the rewritten file keeps the old values beside the new one.
TEST_P(RegistryHiveEncoding, IsReadWholeAndTakesAWrite)
{
    qortest::ScopedTestEnvironment env;
    ASSERT_TRUE(qortest::writeFile(platform::hkcuHivePath(), GetParam().bytes));
    ASSERT_EQ(putText(HKEY_CURRENT_USER, QStringLiteral("Software\\Keep"), QStringLiteral("new"),
                      QStringLiteral("value")),
              ERROR_SUCCESS);
    RegistryStore::instance().dropCache();
    EXPECT_EQ(getText(HKEY_CURRENT_USER, QStringLiteral("Software\\Keep"), QStringLiteral("k")),
              QStringLiteral("kept"));
    EXPECT_EQ(getText(HKEY_CURRENT_USER, QStringLiteral("Software\\B"), QStringLiteral("b")),
              QStringLiteral("Gr\u00fc\u00dfe"));
    EXPECT_EQ(getText(HKEY_CURRENT_USER, QStringLiteral("Software\\Keep"), QStringLiteral("new")),
              QStringLiteral("value"));
}

// UTF-16 is accepted here only with a byte-order mark; the BOM-less UTF-16 files in kDamageRows
// are refused instead.
INSTANTIATE_TEST_SUITE_P(
    Encodings, RegistryHiveEncoding,
    ::testing::Values(EncodingRow{"Utf8", kClean}, EncodingRow{"Utf8Bom", "\xEF\xBB\xBF" + kClean},
                      EncodingRow{"Utf16LeBom", "\xFF\xFE" + utf16(kClean, false)},
                      EncodingRow{"Utf16BeBom", "\xFE\xFF" + utf16(kClean, true)}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
