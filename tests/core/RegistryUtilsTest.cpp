/*
 * Exercises the registry helpers against keys the test environment creates. It checks which root
 * spellings regKeyExists accepts and how regEnumSubkeys filters by prefix and what it returns. It
 * also checks reading, sizing and deleting values whose names hold backslashes, and when
 * regDeleteKey64 acts under the set Windows version and WOW64 variables.
 */
#include "core/SystemUtils.h"

#include "platform/Registry.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

using namespace win;

namespace {

// Creates the key, or opens it if present, and closes it at once so only its existence is left. On
// failure, only this helper returns, with the path recorded.
void createKey(HKEY root, const QString& path)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, path, 0, KEY_ALL_ACCESS, &key, nullptr), ERROR_SUCCESS) << path.toStdString();
    RegCloseKey(key);
}

void setString(HKEY root, const QString& path, const QString& name, const QString& text)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, path, 0, KEY_ALL_ACCESS, &key, nullptr), ERROR_SUCCESS);
    // The byte count includes the UTF-16 terminating null: "abc" is (3 + 1) * 2 = 8 bytes and
    // "0123456789" is (10 + 1) * 2 = 22.
    ASSERT_EQ(RegSetValueExW(key, name, REG_SZ, reinterpret_cast<const BYTE*>(text.utf16()),
                             DWORD((text.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

}  // namespace

TEST(RegistryUtils, RegKeyExistsUnderstandsOnlyTheLongRootNames)
{
    qortest::ScopedTestEnvironment env;
    env.setVar("QOR_ELEVATED", "1");
    createKey(HKEY_CURRENT_USER, "Software\\X");
    createKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor\\App");
    struct Row
    {
        const char* path;
        bool exists;
    };
    // Only the long root names match, in any case. Short forms, a root with nothing after it, an
    // empty string and a key never created all report false.
    const Row rows[] = {
        {"HKEY_CURRENT_USER\\Software\\X", true},
        {"hkey_current_user\\software\\x", true},
        {"HKCU\\Software\\X", false},
        {"HKCU\\X", false},
        {"HKEY_CURRENT_USER\\", false},
        {"HKEY_CURRENT_USER", false},
        {"HKEY_LOCAL_MACHINE\\", false},
        {"hkey_local_machine\\software\\vendor\\app", true},
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Missing", false},
        {"HKEY_CLASSES_ROOT\\CLSID", false},
        {"", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(regKeyExists(QString::fromLatin1(row.path)), row.exists) << row.path;
}

TEST(RegistryUtils, RegEnumSubkeysMatchesThePrefixAtTheStartInAnyCase)
{
    qortest::ScopedTestEnvironment env;
    for (const char* name : {"OfficeA", "officeB", "MyOffice", "Other", "OFFICE"})
        createKey(HKEY_CURRENT_USER, QString("Software\\Apps\\") + name);

    QStringList list;
    // OfficeA, officeB and OFFICE start with the prefix when case is ignored. MyOffice holds it
    // later and Other not at all, so 3 names are added.
    EXPECT_EQ(regEnumSubkeys("HKEY_CURRENT_USER\\Software\\Apps", &list, "office"), 3);
    list.sort(Qt::CaseInsensitive);
    EXPECT_EQ(list, QStringList({"OFFICE", "OfficeA", "officeB"}));

    // Entries already in the list count too.
    QStringList existing{"keep"};
    // With no prefix, all five subkeys are appended after "keep", and the result is the list's
    // size, 6, not the number added.
    EXPECT_EQ(regEnumSubkeys("HKEY_CURRENT_USER\\Software\\Apps", &existing), 6);
    EXPECT_EQ(existing.first(), "keep");

    QStringList untouched{"a"};
    // A short root name adds nothing and returns 0, while a missing key under a long root returns
    // the list's unchanged size, 1.
    EXPECT_EQ(regEnumSubkeys("HKCU\\Software\\Apps", &untouched, "o"), 0);
    EXPECT_EQ(untouched, QStringList{"a"});
    EXPECT_EQ(regEnumSubkeys("HKEY_CURRENT_USER\\Software\\Missing", &untouched), 1);
}

TEST(RegistryUtils, ReadSizeAndDeleteValues)
{
    qortest::ScopedTestEnvironment env;
    // A value name may hold a backslash: that is why these helpers exist.
    setString(HKEY_CURRENT_USER, "Software\\V", "C:\\path\\file.txt", "abc");
    setString(HKEY_CURRENT_USER, "Software\\V", "long", "0123456789");

    DWORD max = 0;
    EXPECT_EQ(regMaxValueSize(HKEY_CURRENT_USER, "Software\\V", &max), ERROR_SUCCESS);
    // The largest value is "long" at 22 bytes, more than the 8 bytes of "abc".
    EXPECT_EQ(max, 22u);
    EXPECT_EQ(regMaxValueSize(HKEY_CURRENT_USER, "Software\\Nope", &max), ERROR_FILE_NOT_FOUND);

    DWORD type = 0;
    std::vector<BYTE> data(64);
    DWORD size = DWORD(data.size());
    EXPECT_EQ(regReadValue(HKEY_CURRENT_USER, "Software\\V", "C:\\path\\file.txt", &type, data.data(), &size, false),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(data.data())), "abc");

    // A 4-byte buffer is too small for 22 bytes, so the call reports ERROR_MORE_DATA and sets size
    // to the bytes needed.
    size = 4;
    EXPECT_EQ(regReadValue(HKEY_CURRENT_USER, "Software\\V", "long", &type, data.data(), &size, false),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 22u);

    EXPECT_EQ(regDeleteValue(HKEY_CURRENT_USER, "Software\\V", "C:\\path\\file.txt"), ERROR_SUCCESS);
    EXPECT_EQ(regDeleteValue(HKEY_CURRENT_USER, "Software\\V", "C:\\path\\file.txt"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(regDeleteValue(HKEY_CURRENT_USER, "Software\\Nope", "x"), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(regKeyExists("HKEY_CURRENT_USER\\Software\\Nope"));
}

TEST(RegistryUtils, RegDeleteKey64ExistsOnlyWhereTheSystemHasIt)
{
    qortest::ScopedTestEnvironment env;
    struct Row
    {
        const char* winver;
        const char* wow64;
        LONG expected;
    };
    const Row rows[] = {
        {"xp", "0", 1},
        {"xp", "1", ERROR_SUCCESS},
        {"vista", "0", ERROR_SUCCESS},
        {"7", "1", ERROR_SUCCESS},
    };
    // Each row recreates the key first. Only the xp row without WOW64 returns 1 instead of
    // ERROR_SUCCESS and leaves the key in place, and isWow64 follows QOR_WOW64.
    for (const Row& row : rows) {
        env.setVar("QOR_WINVER", row.winver);
        env.setVar("QOR_WOW64", row.wow64);
        createKey(HKEY_CURRENT_USER, "Software\\Gone");
        EXPECT_EQ(regDeleteKey64(HKEY_CURRENT_USER, "Software\\Gone", KEY_WOW64_64KEY, 0), row.expected)
            << row.winver << " wow64=" << row.wow64;
        EXPECT_EQ(regKeyExists("HKEY_CURRENT_USER\\Software\\Gone"), row.expected != ERROR_SUCCESS);
        EXPECT_EQ(isWow64(), QByteArray(row.wow64) == "1");
    }
}
