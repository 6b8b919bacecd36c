// The QSettings-like registry facade: listing as Qt's native format lists,
// value types, removals, clearKey against deleteKey.

#include "RegistryTestUtil.h"

#include "platform/RegistrySettings.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace regtest;
using platform::RegistrySettings;

namespace {

// kKey is relative to HKEY_CURRENT_USER and is used by the Win32-style helpers; kPath is the full
// form that RegistrySettings takes.
const QString kKey = QStringLiteral("Software\\S");
const QString kPath = QStringLiteral("HKEY_CURRENT_USER\\Software\\S");

// HKCU\Software\S: default "d", "plain", "with\backslash"; subkey Sub with
// its default and "inner"; Sub\Deeper with "x".
void seed()
{
    // ASSERT_EQ inside a void helper returns only from seed, not from the test. A failure here
    // shows up as later expectations failing.
    ASSERT_EQ(putText(HKEY_CURRENT_USER, kKey, QString(), QStringLiteral("d")), ERROR_SUCCESS);
    ASSERT_EQ(putText(HKEY_CURRENT_USER, kKey, QStringLiteral("plain"), QStringLiteral("p")), ERROR_SUCCESS);
    // This is one value whose name contains a backslash, not a path to a subkey.
    ASSERT_EQ(putText(HKEY_CURRENT_USER, kKey, QStringLiteral("with\\backslash"), QStringLiteral("b")), ERROR_SUCCESS);
    ASSERT_EQ(putText(HKEY_CURRENT_USER, kKey + QStringLiteral("\\Sub"), QStringLiteral("inner"), QStringLiteral("i")),
              ERROR_SUCCESS);
    ASSERT_EQ(putText(HKEY_CURRENT_USER, kKey + QStringLiteral("\\Sub"), QString(), QStringLiteral("sd")),
              ERROR_SUCCESS);
    // A DWORD two levels below kKey, so the listings must recurse.
    ASSERT_EQ(put(HKEY_CURRENT_USER, kKey + QStringLiteral("\\Sub\\Deeper"), QStringLiteral("x"), REG_DWORD, dword(7)),
              ERROR_SUCCESS);
}

TEST(RegistrySettings, ListsValuesWithSlashForBackslashAndDotForTheDefault)
{
    qortest::ScopedTestEnvironment env;
    seed();
    RegistrySettings s(kPath);
    // The default value is listed as "." and a backslash in a value name is shown as "/".
    EXPECT_EQ(s.childKeys(), (QStringList{".", "plain", "with/backslash"}));
    EXPECT_EQ(s.childGroups(), QStringList{"Sub"});
    // The expected order is code-unit order: "." sorts before "Sub", and uppercase "Sub" before
    // lowercase "plain".
    EXPECT_EQ(s.allKeys(), (QStringList{".", "Sub/.", "Sub/Deeper/x", "Sub/inner", "plain", "with/backslash"}));
    EXPECT_EQ(s.status(), RegistrySettings::NoError);

    EXPECT_EQ(s.value(QStringLiteral(".")).toString(), QStringLiteral("d"));
    // Both "." and "Default" read the default value.
    EXPECT_EQ(s.value(QStringLiteral("Default")).toString(), QStringLiteral("d"));
    EXPECT_EQ(s.value(QStringLiteral("Sub/inner")).toString(), QStringLiteral("i"));
    // Lowercase "sub" still finds the Sub key, so paths are matched ignoring case.
    EXPECT_EQ(s.value(QStringLiteral("sub/.")).toString(), QStringLiteral("sd"));
    // Leading, doubled and trailing slashes are dropped before the path is resolved.
    EXPECT_EQ(s.value(QStringLiteral("/Sub//Deeper/x/")).toInt(), 7);
    // A listed "a/b" is a path, not the value "a\b": that one the Win32 calls reach.
    EXPECT_FALSE(s.contains(QStringLiteral("with/backslash")));
    EXPECT_TRUE(s.contains(QStringLiteral("PLAIN")));
    EXPECT_FALSE(s.contains(QStringLiteral("Sub")));  // a group, not a value
    // The second argument comes back when the value is missing.
    EXPECT_EQ(s.value(QStringLiteral("missing"), 42).toInt(), 42);

    // The short root "HKCU" and forward slashes become the full name with backslashes.
    EXPECT_EQ(RegistrySettings(QStringLiteral("HKCU/Software/S")).path(), kPath);
    EXPECT_EQ(RegistrySettings(QStringLiteral("hkey_current_user\\Software\\S\\Sub")).childKeys(),
              (QStringList{".", "inner"}));
    EXPECT_TRUE(RegistrySettings(QStringLiteral("HKEY_CURRENT_USER\\Software\\Nothing")).allKeys().isEmpty());
}

// Each row gives a QVariant to store, the registry type and bytes expected for it, and what
// value() returns. The read-back can differ from what was stored: Bool true comes back as the
// string "true".
struct VariantRow
{
    const char* label;
    QVariant value;
    DWORD type;
    QByteArray data;
    QVariant readBack;
};

void PrintTo(const VariantRow& row, std::ostream* os) { *os << row.label; }

// Int -2 is stored as the DWORD 0xFFFFFFFE. UInt 7 reads back as the int 7. Bool and Double are
// stored as REG_SZ text.
const VariantRow kVariantRows[] = {
    {"String", QStringLiteral("text"), REG_SZ, sz(QStringLiteral("text")), QStringLiteral("text")},
    {"EmptyString", QString(), REG_SZ, sz(QString()), QString()},
    {"StringList", QStringList{"a", "bc"}, REG_MULTI_SZ, multiSz({"a", "bc"}), QStringList{"a", "bc"}},
    {"Int", -2, REG_DWORD, dword(0xFFFFFFFEu), -2},
    {"UInt", 7u, REG_DWORD, dword(7), 7},
    {"LongLong", qint64(1) << 40, REG_QWORD, qword(quint64(1) << 40), qint64(1) << 40},
    {"ByteArray", QByteArray("\x01\x00\x02", 3), REG_BINARY, QByteArray("\x01\x00\x02", 3),
     QByteArray("\x01\x00\x02", 3)},
    {"Bool", true, REG_SZ, sz(QStringLiteral("true")), QStringLiteral("true")},
    {"Double", 1.5, REG_SZ, sz(QStringLiteral("1.5")), QStringLiteral("1.5")},
};

class RegistrySettingsValue : public ::testing::TestWithParam<VariantRow>
{};

TEST_P(RegistrySettingsValue, IsStoredWithTheRegistryTypeQtUses)
{
    qortest::ScopedTestEnvironment env;
    const VariantRow& row = GetParam();
    RegistrySettings s(kPath);
    // "group/name" becomes the value "name" in the subkey kKey\group.
    s.setValue(QStringLiteral("group/name"), row.value);
    EXPECT_EQ(s.status(), RegistrySettings::NoError);
    DWORD type = 0;
    QByteArray data;
    ASSERT_EQ(get(HKEY_CURRENT_USER, kKey + QStringLiteral("\\group"), QStringLiteral("name"), &type, &data),
              ERROR_SUCCESS);
    EXPECT_EQ(type, row.type);
    EXPECT_EQ(data, row.data);
    const QVariant back = s.value(QStringLiteral("group/name"));
    // The type name is printed on mismatch to show which QVariant type actually came back.
    EXPECT_EQ(back, row.readBack) << back.typeName();
}

INSTANTIATE_TEST_SUITE_P(Types, RegistrySettingsValue, ::testing::ValuesIn(kVariantRows),
                         [](const auto& info) { return std::string(info.param.label); });

// REG_MULTI_SZ ends at an empty string, so "a","","b" would read back as just "a". The write must
// fail with FormatError and leave the key uncreated.
TEST(RegistrySettings, ListWithAnEmptyItemIsRefusedRatherThanCut)
{
    qortest::ScopedTestEnvironment env;
    RegistrySettings s(kPath);
    s.setValue(QStringLiteral("list"), QStringList{"a", "", "b"});
    EXPECT_EQ(s.status(), RegistrySettings::FormatError);
    EXPECT_FALSE(exists(HKEY_CURRENT_USER, kKey));
}

// A lone high or low surrogate, in a value name or in a group name, must be refused, and nothing
// may be written.
TEST(RegistrySettings, NamesWithALoneSurrogateAreRefused)
{
    qortest::ScopedTestEnvironment env;
    RegistrySettings s(kPath);
    const QString keys[] = {QStringLiteral("v") + QChar(0xD800), QStringLiteral("v") + QChar(0xDC00),
                            QStringLiteral("g") + QChar(0xD800) + QStringLiteral("/v")};
    for (const QString& key : keys) {
        s.setValue(key, QStringLiteral("x"));
        EXPECT_EQ(s.status(), RegistrySettings::FormatError);
    }
    EXPECT_TRUE(s.allKeys().isEmpty());
}

TEST(RegistrySettings, RemoveTakesTheValueAndTheSubkeyOfThatPath)
{
    qortest::ScopedTestEnvironment env;
    seed();
    // Adds a value named "Sub" in kKey alongside the subkey of the same name.
    ASSERT_EQ(putText(HKEY_CURRENT_USER, kKey, QStringLiteral("Sub"), QStringLiteral("value named like the group")),
              ERROR_SUCCESS);
    RegistrySettings s(kPath);
    // Removing "Sub/inner" takes only that value; the value "Sub" now shows up in the listing.
    s.remove(QStringLiteral("Sub/inner"));
    EXPECT_EQ(s.allKeys(), (QStringList{".", "Sub", "Sub/.", "Sub/Deeper/x", "plain", "with/backslash"}));
    // "sub" matches both the value "Sub" and the subkey Sub, and removes both together with
    // everything below.
    s.remove(QStringLiteral("sub"));
    EXPECT_EQ(s.allKeys(), (QStringList{".", "plain", "with/backslash"}));
    EXPECT_EQ(s.status(), RegistrySettings::NoError);
    // "." names the default value, so it is the one removed.
    s.remove(QStringLiteral("."));
    EXPECT_EQ(s.childKeys(), (QStringList{"plain", "with/backslash"}));
}

TEST(RegistrySettings, ClearKeyEmptiesTheKeyAndDeleteKeyRemovesIt)
{
    qortest::ScopedTestEnvironment env;
    seed();
    // The sibling key shows that deleteKey removes only kKey.
    ASSERT_EQ(putText(HKEY_CURRENT_USER, QStringLiteral("Software\\Sibling"), QStringLiteral("v"), QStringLiteral("s")),
              ERROR_SUCCESS);
    RegistrySettings s(kPath);
    // clearKey removes all values and subkeys but keeps the key itself.
    s.clearKey();
    EXPECT_EQ(s.status(), RegistrySettings::NoError);
    EXPECT_TRUE(exists(HKEY_CURRENT_USER, kKey));
    EXPECT_TRUE(s.allKeys().isEmpty());
    EXPECT_TRUE(subkeys(HKEY_CURRENT_USER, kKey).isEmpty());

    seed();
    s.remove(QString());  // the same as clearKey
    EXPECT_TRUE(exists(HKEY_CURRENT_USER, kKey));
    EXPECT_TRUE(s.allKeys().isEmpty());

    seed();
    // deleteKey removes the key itself; the sibling's value must be untouched.
    s.deleteKey();
    EXPECT_EQ(s.status(), RegistrySettings::NoError);
    EXPECT_FALSE(exists(HKEY_CURRENT_USER, kKey));
    EXPECT_EQ(getText(HKEY_CURRENT_USER, QStringLiteral("Software\\Sibling"), QStringLiteral("v")),
              QStringLiteral("s"));
}

TEST(RegistrySettings, ReadingAndRemovingOnAMissingKeyCreateNothing)
{
    qortest::ScopedTestEnvironment env;
    // With this set to "0", writes to HKEY_LOCAL_MACHINE report AccessError, as
    // MachineChangesNeedElevation shows.
    env.setVar("QOR_ELEVATED", "0");
    const QString hive = platform::hkcuHivePath();
    // Every read and removal on a missing path must return empty results and report NoError,
    // without writing anything.
    auto exercise = [](const QString& path) {
        RegistrySettings s(path);
        EXPECT_TRUE(s.childKeys().isEmpty());
        EXPECT_TRUE(s.childGroups().isEmpty());
        EXPECT_TRUE(s.allKeys().isEmpty());
        EXPECT_FALSE(s.contains(QStringLiteral("x")));
        EXPECT_FALSE(s.value(QStringLiteral("a/b")).isValid());
        s.remove(QStringLiteral("x"));
        EXPECT_EQ(s.status(), RegistrySettings::NoError);
        s.remove(QStringLiteral("a/b"));
        s.remove(QString());
        s.clearKey();
        s.deleteKey();
        EXPECT_EQ(s.status(), RegistrySettings::NoError);
    };
    exercise(QStringLiteral("HKEY_CURRENT_USER\\Software\\Missing\\Key"));
    // No hive existed yet, and this pass must not create one.
    EXPECT_FALSE(QFileInfo::exists(hive));

    ASSERT_EQ(putText(HKEY_CURRENT_USER, QStringLiteral("Software\\Present"), QStringLiteral("v"), QStringLiteral("x")),
              ERROR_SUCCESS);
    // The snapshot is compared byte for byte after the runs on missing paths.
    const QByteArray before = qortest::readFile(hive);
    exercise(QStringLiteral("HKEY_CURRENT_USER\\Software\\Missing\\Key"));
    exercise(QStringLiteral("HKEY_CURRENT_USER\\Software\\Present\\Missing"));
    EXPECT_EQ(qortest::readFile(hive), before);
    EXPECT_FALSE(exists(HKEY_CURRENT_USER, QStringLiteral("Software\\Missing")));

    // On HKLM without elevation a removal of nothing is no access error either.
    exercise(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Missing"));
    // The same holds for HKEY_CLASSES_ROOT; the machine hive file must still not exist afterwards.
    exercise(QStringLiteral("HKEY_CLASSES_ROOT\\.missing"));
    EXPECT_FALSE(QFileInfo::exists(platform::hklmHivePath()));
}

TEST(RegistrySettings, MachineChangesNeedElevation)
{
    qortest::ScopedTestEnvironment env;
    env.setVar("QOR_ELEVATED", "1");
    RegistrySettings s(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor"));
    s.setValue(QStringLiteral("v"), QStringLiteral("x"));
    // With "1", a write to HKEY_LOCAL_MACHINE succeeds.
    ASSERT_EQ(s.status(), RegistrySettings::NoError);

    env.setVar("QOR_ELEVATED", "0");
    s.setValue(QStringLiteral("w"), QStringLiteral("y"));
    // With "0", setValue, remove and deleteKey all report AccessError and change nothing.
    EXPECT_EQ(s.status(), RegistrySettings::AccessError);
    s.remove(QStringLiteral("v"));
    EXPECT_EQ(s.status(), RegistrySettings::AccessError);
    s.deleteKey();
    EXPECT_EQ(s.status(), RegistrySettings::AccessError);
    EXPECT_EQ(s.childKeys(), QStringList{"v"});
    // The read succeeds, and status reports NoError again, so status reflects only the latest
    // call.
    EXPECT_EQ(s.status(), RegistrySettings::NoError);

    RegistrySettings unknown(QStringLiteral("HKEY_USERS\\x"));
    unknown.setValue(QStringLiteral("v"), 1);
    // A write under HKEY_USERS is refused with AccessError.
    EXPECT_EQ(unknown.status(), RegistrySettings::AccessError);
}

TEST(RegistrySettings, ViewFlagsChooseTheRegistryView)
{
    qortest::ScopedTestEnvironment env;
    env.setVar("QOR_WOW64", "1");
    const QString path = QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes\\CLSID\\{X}");
    // With KEY_WOW64_64KEY, the path is written as given. The default view, with QOR_WOW64 set,
    // writes under Classes\Wow6432Node instead.
    RegistrySettings native(path, KEY_WOW64_64KEY);
    RegistrySettings wow(path);
    native.setValue(QStringLiteral("."), QStringLiteral("64"));
    wow.setValue(QStringLiteral("."), QStringLiteral("32"));
    EXPECT_EQ(getText(HKEY_CURRENT_USER, QStringLiteral("Software\\Classes\\CLSID\\{X}"), QString(), KEY_WOW64_64KEY),
              QStringLiteral("64"));
    EXPECT_EQ(getText(HKEY_CURRENT_USER, QStringLiteral("Software\\Classes\\Wow6432Node\\CLSID\\{X}"), QString(),
                      KEY_WOW64_64KEY),
              QStringLiteral("32"));
    // Deleting in the native view leaves the Wow6432Node copy in place.
    native.deleteKey();
    EXPECT_FALSE(exists(HKEY_CURRENT_USER, QStringLiteral("Software\\Classes\\CLSID\\{X}"), KEY_WOW64_64KEY));
    EXPECT_EQ(wow.value(QStringLiteral(".")).toString(), QStringLiteral("32"));
}

}  // namespace
