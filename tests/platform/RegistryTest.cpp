// The Win32-shaped registry calls: names, order, buffers, handles, the merged
// HKCR view, elevation, the WOW64 view, and removals that create nothing.
// A little over our usual length: the cases share RegistryTestUtil's world
// and read best together.

#include "RegistryTestUtil.h"

#include "platform/RegistryStore.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace regtest;

namespace {

// Reads a hive file as UTF-8 text, so a test can search it for a section header such as
// "[HKEY_CURRENT_USER\...]" or a value line such as "\"v\"=\"here\"".
QString hiveText(const QString& path) { return QString::fromUtf8(qortest::readFile(path)); }

// A name matches its key or value whatever the case of its letters, but the hive keeps the
// spelling that first created it. Here "Software\MixedCase\Sub" and "ValName" are written first,
// so later reads and writes in other cases reach the same key and value.
TEST(Registry, NamesInOtherCaseFindTheSameKeyAndValueKeepingTheFirstSpelling)
{
    qortest::ScopedTestEnvironment env;
    ASSERT_EQ(putText(HKEY_CURRENT_USER, QStringLiteral("Software\\MixedCase\\Sub"), QStringLiteral("ValName"),
                      QStringLiteral("one")),
              ERROR_SUCCESS);
    EXPECT_EQ(getText(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\mixedcase\\SUB"), QStringLiteral("valname")),
              QStringLiteral("one"));

    DWORD disposition = 0;
    HKEY h = nullptr;
    // A third spelling of the same path has to open the key rather than create a new one, so the
    // disposition must come back as REG_OPENED_EXISTING_KEY.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, QStringLiteral("software\\MIXEDCASE\\sub"), 0, KEY_ALL_ACCESS, &h,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    const QByteArray two = sz(QStringLiteral("two"));
    ASSERT_EQ(RegSetValueExW(h, QStringLiteral("VALNAME"), REG_SZ, reinterpret_cast<const BYTE*>(two.constData()),
                             DWORD(two.size())),
              ERROR_SUCCESS);
    RegCloseKey(h);

    EXPECT_EQ(getText(HKEY_CURRENT_USER, QStringLiteral("Software\\MixedCase\\Sub"), QStringLiteral("ValName")),
              QStringLiteral("two"));
    // Only one entry is listed under Software, so the three spellings made one key and not three.
    // This also needs the environment to start with nothing else under HKCU\Software.
    EXPECT_EQ(subkeys(HKEY_CURRENT_USER, QStringLiteral("Software")), QStringList{QStringLiteral("MixedCase")});
    EXPECT_EQ(valueNames(HKEY_CURRENT_USER, QStringLiteral("Software\\MixedCase\\Sub")),
              QStringList{QStringLiteral("ValName")});
    const QString text = hiveText(platform::hkcuHivePath());
    EXPECT_TRUE(text.contains(QStringLiteral("[HKEY_CURRENT_USER\\Software\\MixedCase\\Sub]")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"ValName\"=\"two\"")));
    // Writing through "VALNAME" changed the data in place; it did not rename the value or add a
    // second one.
    EXPECT_FALSE(text.contains(QStringLiteral("VALNAME")));
}

TEST(Registry, SubkeysEnumerateInCaseInsensitiveOrderAndValuesInOrderFirstSet)
{
    qortest::ScopedTestEnvironment env;
    // Each lambda creates a key and returns its handle. A close that succeeds shows the handle was
    // real, since a null handle gives ERROR_INVALID_HANDLE.
    for (const char* key : {"b", "C", "a", "B2", "_x"})
        ASSERT_EQ(RegCloseKey([&] {
                      HKEY h = nullptr;
                      RegCreateKeyExW(HKEY_CURRENT_USER, QStringLiteral("Software\\Order\\") + key, 0, KEY_READ, &h,
                                      nullptr);
                      return h;
                  }()),
                  ERROR_SUCCESS);
    // "alpha" differs from "Alpha" only in case, so it overwrites that value. Only three names
    // remain, in the order first set: zeta, Alpha, mid.
    for (const char* name : {"zeta", "Alpha", "mid", "alpha"})
        ASSERT_EQ(putText(HKEY_CURRENT_USER, QStringLiteral("Software\\Order"), QString::fromLatin1(name),
                          QStringLiteral("x")),
                  ERROR_SUCCESS);
    // "_x" sorting last shows that names are compared in upper case. '_' is 0x5F, above 'Z' (0x5A)
    // but below 'a' (0x61), so a lower-case comparison would put it first. "b" precedes "B2"
    // because it is a shorter prefix.
    EXPECT_EQ(subkeys(HKEY_CURRENT_USER, QStringLiteral("Software\\Order")),
              (QStringList{"a", "b", "B2", "C", "_x"}));
    EXPECT_EQ(valueNames(HKEY_CURRENT_USER, QStringLiteral("Software\\Order")), (QStringList{"zeta", "Alpha", "mid"}));
}

TEST(Registry, BuffersFollowTheWin32Conventions)
{
    qortest::ScopedTestEnvironment env;
    const QString key = QStringLiteral("Software\\Buf");
    ASSERT_EQ(putText(HKEY_CURRENT_USER, key, QStringLiteral("name"), QStringLiteral("hello")), ERROR_SUCCESS);
    // Creates the single subkey "Child" that the enumeration below expects. Its value "x" lives
    // under Child, so it must not be counted in the parent's value totals.
    ASSERT_EQ(putText(HKEY_CURRENT_USER, key + QStringLiteral("\\Child"), QStringLiteral("x"), QString()),
              ERROR_SUCCESS);
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &h), ERROR_SUCCESS);

    // Value data: the size alone, a short buffer, an exact one.
    DWORD type = 0;
    DWORD size = 0;
    // A null data pointer with a size pointer is a size query. It succeeds and reports the bytes
    // needed, which is the UTF-16 text plus its terminator.
    EXPECT_EQ(RegQueryValueExW(h, QStringLiteral("name"), &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 12u);  // (5 + 1) * 2
    BYTE small[4] = {};
    size = sizeof small;
    // A short buffer fails with ERROR_MORE_DATA, yet still reports the full size and the type, so
    // a caller can allocate and retry.
    EXPECT_EQ(RegQueryValueExW(h, QStringLiteral("name"), &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(type, REG_SZ);
    BYTE exact[12] = {};
    size = sizeof exact;
    // The type pointer is optional; an exact-size buffer succeeds, and the bytes include the
    // trailing NUL.
    EXPECT_EQ(RegQueryValueExW(h, QStringLiteral("name"), nullptr, exact, &size), ERROR_SUCCESS);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(exact), 12), sz(QStringLiteral("hello")));
    // A data buffer with no size pointer is refused, since its length cannot be known.
    EXPECT_EQ(RegQueryValueExW(h, QStringLiteral("name"), nullptr, exact, nullptr), ERROR_INVALID_PARAMETER);
    // A missing value reports "not found" even when only its size is asked for.
    EXPECT_EQ(RegQueryValueExW(h, QStringLiteral("missing"), nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

    // Names: room for the name but not its NUL is too little.
    WCHAR name[8] = {};
    // On input, chars counts WCHARs including the terminator, so "Child" needs 6 and 5 is refused.
    // On success, chars returns 5, the length without the NUL.
    DWORD chars = 5;
    EXPECT_EQ(RegEnumKeyExW(h, 0, name, &chars), ERROR_MORE_DATA);
    chars = 6;
    EXPECT_EQ(RegEnumKeyExW(h, 0, name, &chars), ERROR_SUCCESS);
    EXPECT_EQ(chars, 5u);
    EXPECT_EQ(QString::fromUtf16(name), QStringLiteral("Child"));
    chars = 8;
    // Index 1 is past the only subkey, which ends the enumeration.
    EXPECT_EQ(RegEnumKeyExW(h, 1, name, &chars), ERROR_NO_MORE_ITEMS);

    chars = 8;
    BYTE data[4] = {};
    size = sizeof data;
    // The 8-WCHAR name buffer is large enough, but 4 data bytes are not. The whole call fails with
    // ERROR_MORE_DATA and reports the 12 bytes needed.
    EXPECT_EQ(RegEnumValueW(h, 0, name, &chars, &type, data, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 12u);
    chars = 8;
    size = 0;
    // With null data and a size pointer, the name is filled and the size reported. chars returns
    // 4, so the name is read with that explicit length.
    EXPECT_EQ(RegEnumValueW(h, 0, name, &chars, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(QString::fromUtf16(name, chars), QStringLiteral("name"));
    EXPECT_EQ(size, 12u);
    chars = 8;
    // Every optional output may be null; index 1 is past the key's only value.
    EXPECT_EQ(RegEnumValueW(h, 1, name, &chars, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

    // The lengths are in characters without the NUL for names ("Child" is 5, "name" is 4) and in
    // bytes for data (12). Only direct subkeys and values are counted.
    DWORD subKeys = 0, maxSubKeyLen = 0, values = 0, maxValueNameLen = 0, maxValueLen = 0;
    EXPECT_EQ(RegQueryInfoKeyW(h, &subKeys, &maxSubKeyLen, &values, &maxValueNameLen, &maxValueLen), ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 1u);
    EXPECT_EQ(maxSubKeyLen, 5u);
    EXPECT_EQ(values, 1u);
    EXPECT_EQ(maxValueNameLen, 4u);
    EXPECT_EQ(maxValueLen, 12u);
    // Every output of RegQueryInfoKeyW may be null, and the call still succeeds.
    EXPECT_EQ(RegQueryInfoKeyW(h, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    RegCloseKey(h);
}

TEST(Registry, HandlesBehaveAsWin32Handles)
{
    qortest::ScopedTestEnvironment env;
    // Closing a predefined root succeeds and does nothing, so a second close also succeeds and the
    // root still opens.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);  // the roots stay usable
    EXPECT_TRUE(exists(HKEY_CURRENT_USER, QString()));
    // A null handle is not a handle at all, unlike a root.
    EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);

    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, QStringLiteral("Software\\H"), 0, KEY_ALL_ACCESS, &h, nullptr),
              ERROR_SUCCESS);
    HKEY child = nullptr;
    // Creating relative to an open handle works as creating the full path from the root would.
    ASSERT_EQ(RegCreateKeyExW(h, QStringLiteral("Child"), 0, KEY_ALL_ACCESS, &child, nullptr), ERROR_SUCCESS);
    EXPECT_TRUE(exists(HKEY_CURRENT_USER, QStringLiteral("Software\\H\\Child")));

    // Deleted under an open handle: its use says so, and nothing comes back.
    ASSERT_EQ(RegDeleteKeyW(h, QStringLiteral("Child")), ERROR_SUCCESS);
    // child stays open after its key was deleted. Each use reports ERROR_KEY_DELETED, and creating
    // "G" beneath it must not bring Child back.
    const QByteArray v = sz(QStringLiteral("v"));
    EXPECT_EQ(RegSetValueExW(child, QStringLiteral("x"), REG_SZ, reinterpret_cast<const BYTE*>(v.constData()),
                             DWORD(v.size())),
              ERROR_KEY_DELETED);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(child, QStringLiteral("x"), nullptr, nullptr, &size), ERROR_KEY_DELETED);
    HKEY grandchild = nullptr;
    EXPECT_EQ(RegCreateKeyExW(child, QStringLiteral("G"), 0, KEY_ALL_ACCESS, &grandchild, nullptr),
              ERROR_KEY_DELETED);
    EXPECT_FALSE(exists(HKEY_CURRENT_USER, QStringLiteral("Software\\H\\Child")));
    // Closing a handle to a deleted key still succeeds and releases it. The second close finds no
    // such handle.
    EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(child), ERROR_INVALID_HANDLE);

    // Rights are those the handle was opened with.
    HKEY reader = nullptr;
    // A KEY_READ handle cannot set a value, even though the key itself is writable.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, QStringLiteral("Software\\H"), 0, KEY_READ, &reader), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(reader, QStringLiteral("x"), REG_SZ, reinterpret_cast<const BYTE*>(v.constData()),
                             DWORD(v.size())),
              ERROR_ACCESS_DENIED);
    HKEY writer = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, QStringLiteral("Software\\H"), 0, KEY_SET_VALUE, &writer),
              ERROR_SUCCESS);
    // "x" was never stored on Software\H, yet the answer is ERROR_ACCESS_DENIED and not "not
    // found". The handle's rights are checked before the lookup.
    EXPECT_EQ(RegQueryValueExW(writer, QStringLiteral("x"), nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    RegCloseKey(reader);
    RegCloseKey(writer);
    RegCloseKey(h);
}

TEST(Registry, DeleteKeyRemovesOnlyALeafAndShDeleteKeyATree)
{
    qortest::ScopedTestEnvironment env;
    ASSERT_EQ(putText(HKEY_CURRENT_USER, QStringLiteral("Software\\T\\A\\B"), QStringLiteral("v"), QStringLiteral("x")),
              ERROR_SUCCESS);
    // A key that has a subkey cannot be deleted with RegDeleteKeyW, and B survives the attempt.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, QStringLiteral("Software\\T\\A")), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(exists(HKEY_CURRENT_USER, QStringLiteral("Software\\T\\A\\B")));
    // The path matches in any case. Deleting the leaf leaves its parent A in place, even though A
    // is now empty.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, QStringLiteral("software\\t\\a\\b")), ERROR_SUCCESS);
    EXPECT_FALSE(exists(HKEY_CURRENT_USER, QStringLiteral("Software\\T\\A\\B")));
    EXPECT_TRUE(exists(HKEY_CURRENT_USER, QStringLiteral("Software\\T\\A")));

    // Rebuilds A with two levels beneath it, B and C, so that SHDeleteKeyW has a tree to remove.
    ASSERT_EQ(putText(HKEY_CURRENT_USER, QStringLiteral("Software\\T\\A\\B\\C"), QStringLiteral("v"), QString()),
              ERROR_SUCCESS);
    // SHDeleteKeyW removes A with everything below it, but not its parent T.
    EXPECT_EQ(SHDeleteKeyW(HKEY_CURRENT_USER, QStringLiteral("Software\\T\\A")), ERROR_SUCCESS);
    EXPECT_FALSE(exists(HKEY_CURRENT_USER, QStringLiteral("Software\\T\\A")));
    EXPECT_TRUE(exists(HKEY_CURRENT_USER, QStringLiteral("Software\\T")));
    // An empty subkey names HKCU itself.
    EXPECT_EQ(SHDeleteKeyW(HKEY_CURRENT_USER, QString()), ERROR_ACCESS_DENIED);  // a root cannot go
}

// Every removal of something that is not there fails with "not found" and
// leaves the hive file as it was: no key, no file, not even a rewrite.
TEST(Registry, RemovalsOfMissingThingsCreateNothing)
{
    qortest::ScopedTestEnvironment env;
    // Elevation is set so that a refusal for rights cannot stand in for "not found", above all for
    // the HKLM and HKCR calls at the end.
    env.setVar("QOR_ELEVATED", "1");
    const QString hive = platform::hkcuHivePath();
    const QString missing = QStringLiteral("Software\\Missing\\Key");

    // Pairs each call with a label, so a failure message names the call that broke.
    struct Row
    {
        const char* label;
        std::function<LONG()> call;
    };
    // Each row aims at something absent: a key path that was never made, or a value "nope" on the
    // root.
    const Row rows[] = {
        {"RegDeleteKeyW", [&] { return RegDeleteKeyW(HKEY_CURRENT_USER, missing); }},
        {"RegDeleteKeyExW", [&] { return RegDeleteKeyExW(HKEY_CURRENT_USER, missing, KEY_WOW64_64KEY, 0); }},
        {"SHDeleteKeyW", [&] { return SHDeleteKeyW(HKEY_CURRENT_USER, missing); }},
        {"RegOpenKeyExW", [&] {
             HKEY h = nullptr;
             return RegOpenKeyExW(HKEY_CURRENT_USER, missing, 0, KEY_ALL_ACCESS, &h);
         }},
        {"RegDeleteValueW on root", [&] { return RegDeleteValueW(HKEY_CURRENT_USER, QStringLiteral("nope")); }},
    };
    // The HKCU hive file does not exist yet. Every call must fail and still leave it absent, so
    // not even an empty file is written.
    for (const Row& row : rows) {
        EXPECT_EQ(row.call(), ERROR_FILE_NOT_FOUND) << row.label;
        EXPECT_FALSE(QFileInfo::exists(hive)) << row.label;
    }

    // The same with a hive that exists: byte for byte and inode unchanged.
    ASSERT_EQ(putText(HKEY_CURRENT_USER, QStringLiteral("Software\\Present"), QStringLiteral("v"), QStringLiteral("x")),
              ERROR_SUCCESS);
    // Content, modification time and inode are captured. A write that swaps in a new file with the
    // same bytes would still change the inode.
    const QByteArray before = qortest::readFile(hive);
    const QDateTime modified = QFileInfo(hive).lastModified();
    const ino_t inode = [&] {
        struct stat st {};
        ::stat(QFile::encodeName(hive).constData(), &st);
        return st.st_ino;
    }();
    // The same rows again, now with a hive that exists.
    for (const Row& row : rows)
        EXPECT_EQ(row.call(), ERROR_FILE_NOT_FOUND) << row.label;
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, QStringLiteral("Software\\Present"), 0, KEY_ALL_ACCESS, &h),
              ERROR_SUCCESS);
    // Absent names given relative to an open handle must also fail without touching the file.
    EXPECT_EQ(RegDeleteValueW(h, QStringLiteral("absent")), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyW(h, QStringLiteral("absent")), ERROR_FILE_NOT_FOUND);
    RegCloseKey(h);
    EXPECT_EQ(qortest::readFile(hive), before);
    EXPECT_EQ(QFileInfo(hive).lastModified(), modified);
    struct stat st {};
    ::stat(QFile::encodeName(hive).constData(), &st);
    EXPECT_EQ(st.st_ino, inode);

    // HKLM likewise: a fresh machine hive stays unwritten.
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, missing), ERROR_FILE_NOT_FOUND);
    // A class missing from both hives must fail as "not found" through the merged root, and must
    // write to neither hive.
    EXPECT_EQ(SHDeleteKeyW(HKEY_CLASSES_ROOT, QStringLiteral("NoSuchClass")), ERROR_FILE_NOT_FOUND);
    // The machine hive file has never been written in this test, so it must still not exist.
    EXPECT_FALSE(QFileInfo::exists(platform::hklmHivePath()));
}

// One way of changing HKLM. The label names the test instance, and call returns the status code of
// the attempt.
struct MachineWriteRow
{
    const char* label;
    std::function<LONG()> call;
};

// Lets gtest print a row by its label rather than as raw bytes.
void PrintTo(const MachineWriteRow& row, std::ostream* os) { *os << row.label; }

// Opens the key with only KEY_SET_VALUE and then sets the DWORD "n" to 1. The first failing code
// is returned, so a refusal may come from the open or from the set. The handle is closed only if
// the open succeeded.
LONG setOnOpenedKey(HKEY root, const QString& key)
{
    HKEY h = nullptr;
    LONG rc = RegOpenKeyExW(root, key, 0, KEY_SET_VALUE, &h);
    if (rc != ERROR_SUCCESS)
        return rc;
    const QByteArray d = dword(1);
    rc = RegSetValueExW(h, QStringLiteral("n"), REG_DWORD, reinterpret_cast<const BYTE*>(d.constData()), 4);
    RegCloseKey(h);
    return rc;
}

// The HKLM key that the fixture seeds with the value "v".
const QString kMachineKey = QStringLiteral("SOFTWARE\\Vendor");

// Each row reaches HKLM by a different route. DeleteKey works once elevated because
// SOFTWARE\Vendor has no subkey. DeleteTree takes SOFTWARE together with Software\Classes\.txt,
// since they differ only in case. The two HKCR rows go to the machine hive because the user hive
// has neither ".txt" nor ".new".
const MachineWriteRow kMachineWrites[] = {
    {"CreateKey",
     [] {
         HKEY h = nullptr;
         // Creating a key is a write even when the handle asks only for KEY_READ.
         const LONG rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\New"), 0, KEY_READ, &h, nullptr);
         if (rc == ERROR_SUCCESS)
             RegCloseKey(h);
         return rc;
     }},
    {"OpenForWriting", [] { return setOnOpenedKey(HKEY_LOCAL_MACHINE, kMachineKey); }},
    {"SetValueOnRoot",
     [] {
         const QByteArray d = dword(1);
         return RegSetValueExW(HKEY_LOCAL_MACHINE, QStringLiteral("n"), REG_DWORD,
                               reinterpret_cast<const BYTE*>(d.constData()), 4);
     }},
    {"DeleteValue", [] { return RegDeleteValueW(HKEY_LOCAL_MACHINE, QStringLiteral("Existing")); }},
    {"DeleteKey", [] { return RegDeleteKeyW(HKEY_LOCAL_MACHINE, kMachineKey); }},
    {"DeleteTree", [] { return SHDeleteKeyW(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE")); }},
    {"WriteThroughClassesRoot", [] { return setOnOpenedKey(HKEY_CLASSES_ROOT, QStringLiteral(".txt")); }},
    {"CreateThroughClassesRoot",
     [] {
         HKEY h = nullptr;
         const LONG rc =
             RegCreateKeyExW(HKEY_CLASSES_ROOT, QStringLiteral(".new"), 0, KEY_READ, &h, nullptr);
         if (rc == ERROR_SUCCESS)
             RegCloseKey(h);
         return rc;
     }},
};

// Each instance seeds a fresh environment and then runs its single row.
class RegistryMachineWrite : public ::testing::TestWithParam<MachineWriteRow>
{
protected:
    // HKLM holds SOFTWARE\Vendor, a root value "Existing" and the class .txt.
    void seed()
    {
        // Seeding writes HKLM, which is allowed only while elevated.
        m_env.setVar("QOR_ELEVATED", "1");
        ASSERT_EQ(putText(HKEY_LOCAL_MACHINE, kMachineKey, QStringLiteral("v"), QStringLiteral("x")), ERROR_SUCCESS);
        ASSERT_EQ(putText(HKEY_LOCAL_MACHINE, QString(), QStringLiteral("Existing"), QStringLiteral("x")),
                  ERROR_SUCCESS);
        // The class ".txt" lives only in the machine hive, so HKCR shows it from there.
        ASSERT_EQ(putText(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Classes\\.txt"), QString(),
                          QStringLiteral("txtfile")),
                  ERROR_SUCCESS);
    }
    qortest::ScopedTestEnvironment m_env;
};

TEST_P(RegistryMachineWrite, IsRefusedWithoutElevationAndDoneWithIt)
{
    seed();
    // Elevation is dropped after seeding, so the first call is the one that must be refused.
    m_env.setVar("QOR_ELEVATED", "0");
    const QByteArray before = qortest::readFile(platform::hklmHivePath());
    EXPECT_EQ(GetParam().call(), ERROR_ACCESS_DENIED);
    // A refused write leaves the machine hive byte for byte as it was.
    EXPECT_EQ(qortest::readFile(platform::hklmHivePath()), before);
    // Reading needs no elevation.
    EXPECT_EQ(getText(HKEY_LOCAL_MACHINE, kMachineKey, QStringLiteral("v")), QStringLiteral("x"));

    m_env.setVar("QOR_ELEVATED", "1");
    // The same call runs again, now elevated. The refused attempt changed nothing, so it meets the
    // seeded state and must now change the file.
    EXPECT_EQ(GetParam().call(), ERROR_SUCCESS);
    EXPECT_NE(qortest::readFile(platform::hklmHivePath()), before);
}

// Names each instance after its row label.
INSTANTIATE_TEST_SUITE_P(Writes, RegistryMachineWrite, ::testing::ValuesIn(kMachineWrites),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Registry, ClassesRootMergesUserOverMachine)
{
    qortest::ScopedTestEnvironment env;
    // Elevated so the HKLM half of the seed can be written.
    env.setVar("QOR_ELEVATED", "1");
    // HKLM: .txt (two values, subkeys A and Shared), .doc. HKCU: .txt (one
    // value, subkeys shared in other case and U), .usr.
    ASSERT_EQ(putText(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Classes\\.txt"), QString(), QStringLiteral("m")),
              ERROR_SUCCESS);
    ASSERT_EQ(putText(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Classes\\.txt"), QStringLiteral("Only"),
                      QStringLiteral("m")),
              ERROR_SUCCESS);
    ASSERT_EQ(putText(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Classes\\.txt\\A"), QString(), QStringLiteral("m")),
              ERROR_SUCCESS);
    ASSERT_EQ(putText(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Classes\\.txt\\Shared"), QString(),
                      QStringLiteral("m")),
              ERROR_SUCCESS);
    ASSERT_EQ(putText(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Classes\\.doc"), QString(), QStringLiteral("m")),
              ERROR_SUCCESS);
    ASSERT_EQ(putText(HKEY_CURRENT_USER, QStringLiteral("Software\\Classes\\.txt"), QString(), QStringLiteral("u")),
              ERROR_SUCCESS);
    ASSERT_EQ(putText(HKEY_CURRENT_USER, QStringLiteral("Software\\Classes\\.txt\\SHARED"), QString(),
                      QStringLiteral("u")),
              ERROR_SUCCESS);
    ASSERT_EQ(putText(HKEY_CURRENT_USER, QStringLiteral("Software\\Classes\\.txt\\U"), QString(), QStringLiteral("u")),
              ERROR_SUCCESS);
    ASSERT_EQ(putText(HKEY_CURRENT_USER, QStringLiteral("Software\\Classes\\.usr"), QString(), QStringLiteral("u")),
              ERROR_SUCCESS);

    // The user's values win name by name; the machine's others still show.
    EXPECT_EQ(getText(HKEY_CLASSES_ROOT, QStringLiteral(".TXT"), QString()), QStringLiteral("u"));
    // "Only" exists just in the machine's .txt, so it shows through the user's key of the same
    // name.
    EXPECT_EQ(getText(HKEY_CLASSES_ROOT, QStringLiteral(".txt"), QStringLiteral("Only")), QStringLiteral("m"));
    EXPECT_EQ(getText(HKEY_CLASSES_ROOT, QStringLiteral(".doc"), QString()), QStringLiteral("m"));
    EXPECT_EQ(getText(HKEY_CLASSES_ROOT, QStringLiteral(".usr"), QString()), QStringLiteral("u"));
    // Subkey A exists only under the machine's .txt, and the merged root opens it there.
    EXPECT_EQ(getText(HKEY_CLASSES_ROOT, QStringLiteral(".txt\\A"), QString()), QStringLiteral("m"));
    // Subkeys are the union, each once, the user's spelling first.
    EXPECT_EQ(subkeys(HKEY_CLASSES_ROOT, QStringLiteral(".txt")), (QStringList{"A", "SHARED", "U"}));
    // Top-level names from both hives. "CLSID" is not written by this test, yet must be listed.
    const QStringList top = subkeys(HKEY_CLASSES_ROOT, QString());
    EXPECT_TRUE(top.contains(".doc") && top.contains(".usr") && top.contains(".txt") && top.contains("CLSID"));
    // ".txt" exists in both hives and is listed once.
    EXPECT_EQ(top.count(".txt"), 1);
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, QStringLiteral(".txt"), 0, KEY_READ, &h), ERROR_SUCCESS);
    DWORD subKeyCount = 0, values = 0;
    // Counts on a merged handle follow the union. There are three subkeys: A, SHARED and U. There
    // are two values, because the user's default value hides the machine's and is counted once,
    // plus "Only".
    EXPECT_EQ(RegQueryInfoKeyW(h, &subKeyCount, nullptr, &values, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(subKeyCount, 3u);
    EXPECT_EQ(values, 2u);
    RegCloseKey(h);
    // A class absent from both hives does not exist in the merged view.
    EXPECT_FALSE(exists(HKEY_CLASSES_ROOT, QStringLiteral(".none")));
}

TEST(Registry, PerUserClassKeyKeepsTheMachineDefaultVisible)
{
    // A menu handler registered for one user creates the Recycle Bin's class
    // key under HKCU without a default value; the class must keep its name.
    qortest::ScopedTestEnvironment env;
    // Not elevated, so nothing may change the machine hive.
    env.setVar("QOR_ELEVATED", "0");
    const QString bin = QStringLiteral("CLSID\\{645FF040-5081-101B-9F08-00AA002F954E}");
    // Writing this deep path creates every key above it in HKCU. That includes the class key
    // itself, which gets no default value.
    ASSERT_EQ(putText(HKEY_CURRENT_USER, "Software\\Classes\\" + bin + "\\shellex\\ContextMenuHandlers\\X",
                      QString(), QStringLiteral("{1}")),
              ERROR_SUCCESS);
    // The user's key has no default value, so the merged view falls back to the machine's. This
    // test never writes that name.
    EXPECT_EQ(getText(HKEY_CLASSES_ROOT, bin, QString()), QStringLiteral("Recycle Bin"));

    // Deleting through HKCR takes the value from where it shows: the machine
    // copy needs elevation.
    HKEY h = nullptr;
    // Both rights are asked for, so any refusal must come from elevation and not from the handle.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, bin, 0, KEY_SET_VALUE | KEY_QUERY_VALUE, &h), ERROR_SUCCESS);
    // The default value shown comes from the machine copy, so deleting it would write HKLM, which
    // is refused here.
    EXPECT_EQ(RegDeleteValueW(h, QString()), ERROR_ACCESS_DENIED);
    RegCloseKey(h);
    EXPECT_EQ(getText(HKEY_CLASSES_ROOT, bin, QString()), QStringLiteral("Recycle Bin"));
}

TEST(Registry, ClassesRootWritesGoToTheMachineUnlessTheUserHasTheKey)
{
    qortest::ScopedTestEnvironment env;
    env.setVar("QOR_ELEVATED", "1");
    ASSERT_EQ(putText(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Classes\\.both"), QString(), QStringLiteral("m")),
              ERROR_SUCCESS);
    ASSERT_EQ(putText(HKEY_CURRENT_USER, QStringLiteral("Software\\Classes\\.both"), QString(), QStringLiteral("u")),
              ERROR_SUCCESS);
    ASSERT_EQ(putText(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Classes\\.mach"), QString(), QStringLiteral("m")),
              ERROR_SUCCESS);

    // From here on, writes that would reach HKLM are refused.
    env.setVar("QOR_ELEVATED", "0");
    // The user's key takes the write, elevated or not.
    ASSERT_EQ(putText(HKEY_CLASSES_ROOT, QStringLiteral(".both"), QStringLiteral("w"), QStringLiteral("1")),
              ERROR_SUCCESS);
    // The user hive has .both, so the write through HKCR lands there.
    EXPECT_EQ(getText(HKEY_CURRENT_USER, QStringLiteral("Software\\Classes\\.both"), QStringLiteral("w")),
              QStringLiteral("1"));
    // The machine copy of .both is untouched, and getText gives a null string for the missing
    // value.
    EXPECT_TRUE(getText(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Classes\\.both"), QStringLiteral("w")).isNull());
    // A key only the machine has, or a new one, is the machine's: refused now.
    EXPECT_EQ(putText(HKEY_CLASSES_ROOT, QStringLiteral(".mach"), QStringLiteral("w"), QStringLiteral("2")),
              ERROR_ACCESS_DENIED);
    // A class that neither hive has counts as the machine's, so it is refused too.
    EXPECT_EQ(putText(HKEY_CLASSES_ROOT, QStringLiteral(".fresh"), QStringLiteral("w"), QStringLiteral("3")),
              ERROR_ACCESS_DENIED);
    // The refused create is not moved into HKCU instead.
    EXPECT_FALSE(exists(HKEY_CURRENT_USER, QStringLiteral("Software\\Classes\\.fresh")));

    env.setVar("QOR_ELEVATED", "1");
    // Once elevated, both writes go to HKLM; ".fresh\sub" creates both of its levels there.
    ASSERT_EQ(putText(HKEY_CLASSES_ROOT, QStringLiteral(".mach"), QStringLiteral("w"), QStringLiteral("2")),
              ERROR_SUCCESS);
    ASSERT_EQ(putText(HKEY_CLASSES_ROOT, QStringLiteral(".fresh\\sub"), QStringLiteral("w"), QStringLiteral("3")),
              ERROR_SUCCESS);
    EXPECT_EQ(getText(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Classes\\.mach"), QStringLiteral("w")),
              QStringLiteral("2"));
    EXPECT_EQ(getText(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Classes\\.fresh\\sub"), QStringLiteral("w")),
              QStringLiteral("3"));
    // The new class still gets no user copy.
    EXPECT_FALSE(exists(HKEY_CURRENT_USER, QStringLiteral("Software\\Classes\\.fresh")));

    // Deleting through HKCR takes the user's key first; the machine's shows again.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, QStringLiteral(".both")), ERROR_SUCCESS);
    // Deleting through HKCR removed the user's .both first.
    EXPECT_FALSE(exists(HKEY_CURRENT_USER, QStringLiteral("Software\\Classes\\.both")));
    // With the user key gone, the machine's default "m" shows through again.
    EXPECT_EQ(getText(HKEY_CLASSES_ROOT, QStringLiteral(".both"), QString()), QStringLiteral("m"));
}

// One redirection case: the process kind, the path the program names, the view flag it passes, and
// the hive path where the value must land.
struct ViewRow
{
    const char* label;
    // Value given to QOR_WOW64, where "1" stands for a 32-bit process under WOW64.
    const char* wow64;
    HKEY root;
    const char* key;  // as the program names it
    // The extra view flag passed to putText and getText; 0 asks for the default view.
    REGSAM view;
    const char* stored;  // where it lands in the hive
};

void PrintTo(const ViewRow& row, std::ostream* os) { *os << row.label; }

// In the WOW64 rows, HKLM\Software gets Wow6432Node inserted after Software, keeping the caller's
// spelling. Paths outside Software, or already under Wow6432Node, stay as they are. In HKCU, only
// Software\Classes\CLSID is redirected. KEY_WOW64_64KEY picks the native path. Rows with "0" are
// never redirected, whatever flag they pass.
const ViewRow kViewRows[] = {
    {"MachineSoftwareRedirected", "1", HKEY_LOCAL_MACHINE, "Software\\Vendor\\App", 0,
     "Software\\Wow6432Node\\Vendor\\App"},
    {"MachineSoftwareOtherCase", "1", HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor", 0, "SOFTWARE\\Wow6432Node\\Vendor"},
    {"MachineExplicit32", "1", HKEY_LOCAL_MACHINE, "Software\\Vendor", KEY_WOW64_32KEY,
     "Software\\Wow6432Node\\Vendor"},
    {"Machine64KeyIsNative", "1", HKEY_LOCAL_MACHINE, "Software\\Vendor", KEY_WOW64_64KEY, "Software\\Vendor"},
    {"MachineOutsideSoftware", "1", HKEY_LOCAL_MACHINE, "System\\Vendor", 0, "System\\Vendor"},
    {"MachineAlreadyWow6432Node", "1", HKEY_LOCAL_MACHINE, "Software\\Wow6432Node\\V", 0, "Software\\Wow6432Node\\V"},
    {"UserClsidRedirected", "1", HKEY_CURRENT_USER, "Software\\Classes\\CLSID\\{X}\\Sub", 0,
     "Software\\Classes\\Wow6432Node\\CLSID\\{X}\\Sub"},
    {"UserClsidOtherCase", "1", HKEY_CURRENT_USER, "software\\classes\\clsid\\{X}", 0,
     "software\\classes\\Wow6432Node\\clsid\\{X}"},
    {"UserClsid64KeyIsNative", "1", HKEY_CURRENT_USER, "Software\\Classes\\CLSID\\{X}", KEY_WOW64_64KEY,
     "Software\\Classes\\CLSID\\{X}"},
    {"UserOtherClassesNotRedirected", "1", HKEY_CURRENT_USER, "Software\\Classes\\*\\shellex", 0,
     "Software\\Classes\\*\\shellex"},
    {"UserSoftwareNotRedirected", "1", HKEY_CURRENT_USER, "Software\\Vendor", 0, "Software\\Vendor"},
    {"ClassesRootClsidRedirected", "1", HKEY_CLASSES_ROOT, "CLSID\\{X}", 0,
     "Software\\Wow6432Node\\Classes\\CLSID\\{X}"},
    {"NativeProcessNotRedirected", "0", HKEY_LOCAL_MACHINE, "Software\\Vendor", 0, "Software\\Vendor"},
    {"NativeProcessIgnores32Key", "0", HKEY_LOCAL_MACHINE, "Software\\Vendor", KEY_WOW64_32KEY, "Software\\Vendor"},
    {"NativeProcessUserClsid", "0", HKEY_CURRENT_USER, "Software\\Classes\\CLSID\\{X}", 0,
     "Software\\Classes\\CLSID\\{X}"},
};

// No state of its own; each test makes its environment from the row.
class RegistryView : public ::testing::TestWithParam<ViewRow>
{};

TEST_P(RegistryView, MapsTheKeyWhereWindowsWould)
{
    qortest::ScopedTestEnvironment env;
    const ViewRow& row = GetParam();
    // Elevated so the HKLM and HKCR rows may write.
    env.setVar("QOR_ELEVATED", "1");
    env.setVar("QOR_WOW64", QString::fromLatin1(row.wow64));
    const QString key = QString::fromLatin1(row.key);
    // Writes, then reads back, through the same root and view, so the round trip alone does not
    // show where the value went.
    ASSERT_EQ(putText(row.root, key, QStringLiteral("v"), QStringLiteral("here"), row.view), ERROR_SUCCESS);
    EXPECT_EQ(getText(row.root, key, QStringLiteral("v"), row.view), QStringLiteral("here"));

    // The file shows where it landed, in the spelling first used.
    const bool machine = row.root != HKEY_CURRENT_USER;
    const QString hive = machine ? platform::hklmHivePath() : platform::hkcuHivePath();
    const QString rootName = machine ? QStringLiteral("HKEY_LOCAL_MACHINE") : QStringLiteral("HKEY_CURRENT_USER");
    // The header must be followed at once by the value line, so the value sits in exactly that
    // section. The match ignores case, so only the path is checked, not the spelling of each part.
    const QString section =
        QStringLiteral("[%1\\%2]\n\"v\"=\"here\"").arg(rootName, QString::fromLatin1(row.stored));
    // On failure, the whole hive is printed to show where the value went.
    EXPECT_TRUE(hiveText(hive).contains(section, Qt::CaseInsensitive)) << hiveText(hive).toStdString();

    // A native process sees it at the stored path.
    env.setVar("QOR_WOW64", "0");
    // With WOW64 off, the stored path is read as is from the hive's own root, which shows that it
    // is a real path and not a view.
    const HKEY physicalRoot = machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    EXPECT_EQ(getText(physicalRoot, QString::fromLatin1(row.stored), QStringLiteral("v")), QStringLiteral("here"));
}

INSTANTIATE_TEST_SUITE_P(Views, RegistryView, ::testing::ValuesIn(kViewRows),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Registry, DeleteKeyExRemovesFromTheViewItNames)
{
    qortest::ScopedTestEnvironment env;
    env.setVar("QOR_ELEVATED", "1");
    env.setVar("QOR_WOW64", "1");
    const QString key = QStringLiteral("Software\\Classes\\CLSID\\{X}\\shellex");
    // Under WOW64, the 64-bit view and the default view reach two different keys: the native CLSID
    // path and its Wow6432Node copy.
    ASSERT_EQ(putText(HKEY_CURRENT_USER, key, QString(), QStringLiteral("64"), KEY_WOW64_64KEY), ERROR_SUCCESS);
    ASSERT_EQ(putText(HKEY_CURRENT_USER, key, QString(), QStringLiteral("32")), ERROR_SUCCESS);

    // Deleting in the 64-bit view removes only the native key; the 32-bit copy keeps "32".
    EXPECT_EQ(RegDeleteKeyExW(HKEY_CURRENT_USER, key, KEY_WOW64_64KEY, 0), ERROR_SUCCESS);
    EXPECT_FALSE(exists(HKEY_CURRENT_USER, key, KEY_WOW64_64KEY));
    EXPECT_EQ(getText(HKEY_CURRENT_USER, key, QString()), QStringLiteral("32"));
    // Plain RegDeleteKeyW uses the process's default, redirected view.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, key), ERROR_SUCCESS);
    EXPECT_FALSE(exists(HKEY_CURRENT_USER, key));
    // A nonzero reserved argument is refused even though the key is already gone, so arguments are
    // checked before any lookup.
    EXPECT_EQ(RegDeleteKeyExW(HKEY_CURRENT_USER, key, KEY_WOW64_64KEY, 1), ERROR_INVALID_PARAMETER);

    // A handle opened in one view keeps it for what is opened below it.
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, QStringLiteral("Software\\Classes\\CLSID"), 0,
                            KEY_ALL_ACCESS | KEY_WOW64_64KEY, &h),
              ERROR_SUCCESS);
    HKEY child = nullptr;
    // The child is created with only KEY_READ and no view flag. The parent handle's 64-bit view
    // still places it at the native path.
    ASSERT_EQ(RegCreateKeyExW(h, QStringLiteral("{Y}"), 0, KEY_READ, &child, nullptr), ERROR_SUCCESS);
    RegCloseKey(child);
    RegCloseKey(h);
    EXPECT_TRUE(exists(HKEY_CURRENT_USER, QStringLiteral("Software\\Classes\\CLSID\\{Y}"), KEY_WOW64_64KEY));
}

TEST(Registry, RegDeleteKeyExExistsOnVistaSevenAndUnderWow64)
{
    struct Row
    {
        const char* winver;
        const char* wow64;
        bool expected;
    };
    // Only native XP lacks RegDeleteKeyEx; WOW64 or a later version provides it.
    const Row rows[] = {
        {"xp", "0", false}, {"xp", "1", true}, {"vista", "0", true}, {"7", "0", true}, {"7", "1", true},
    };
    for (const Row& row : rows) {
        // A new environment for each row, so the variables from one row cannot leak into the next.
        qortest::ScopedTestEnvironment env;
        env.setVar("QOR_WINVER", QString::fromLatin1(row.winver));
        env.setVar("QOR_WOW64", QString::fromLatin1(row.wow64));
        EXPECT_EQ(platform::hasRegDeleteKeyEx(), row.expected) << row.winver << " wow64=" << row.wow64;
    }
}

TEST(Registry, InvalidArgumentsAreRefused)
{
    qortest::ScopedTestEnvironment env;
    HKEY h = nullptr;
    // A null root is a bad handle, not a bad parameter.
    EXPECT_EQ(RegOpenKeyExW(nullptr, QStringLiteral("Software"), 0, KEY_READ, &h), ERROR_INVALID_HANDLE);
    // With nowhere to return a handle, the open is refused.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, QStringLiteral("Software"), 0, KEY_READ, nullptr),
              ERROR_INVALID_PARAMETER);
    // A single 300-character key name is refused.
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, QString(300, QLatin1Char('k')), 0, KEY_READ, &h, nullptr),
              ERROR_INVALID_PARAMETER);
    // A value name with a line break is refused; in the hive text each value takes a line of its
    // own.
    EXPECT_EQ(putText(HKEY_CURRENT_USER, QStringLiteral("Software\\X"), QStringLiteral("line\nbreak"), QString()),
              ERROR_INVALID_PARAMETER);
    // A null buffer is accepted only with a size of zero, which stores empty binary data on the
    // root.
    EXPECT_EQ(RegSetValueExW(HKEY_CURRENT_USER, QStringLiteral("v"), REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExW(HKEY_CURRENT_USER, QStringLiteral("v"), REG_BINARY, nullptr, 0), ERROR_SUCCESS);
}

// A hive file is UTF-8, which has no form for half a surrogate pair: such a
// name would come back as U+FFFD, and two different names as one.
TEST(Registry, NamesWithALoneSurrogateAreRefused)
{
    qortest::ScopedTestEnvironment env;
    // A high surrogate at the end, a low surrogate at the end, and a low surrogate before a high
    // one. None of the three forms a pair.
    const QString names[] = {QStringLiteral("v") + QChar(0xD800), QStringLiteral("v") + QChar(0xDC00),
                             QString(QChar(0xDC00)) + QChar(0xD800)};
    for (const QString& name : names) {
        // Key creation may succeed before the value name is refused.
        EXPECT_EQ(putText(HKEY_CURRENT_USER, QStringLiteral("Software\\S"), name, QStringLiteral("x")),
                  ERROR_INVALID_PARAMETER);
        HKEY h = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, QStringLiteral("Software\\") + name, 0, KEY_READ, &h, nullptr),
                  ERROR_INVALID_PARAMETER);
    }
    // No value with a bad name was stored.
    EXPECT_TRUE(valueNames(HKEY_CURRENT_USER, QStringLiteral("Software\\S")).isEmpty());
    // "S" is the only subkey, since no key with a bad name was created. S is there because it was
    // made before its value was refused.
    EXPECT_EQ(subkeys(HKEY_CURRENT_USER, QStringLiteral("Software")), QStringList{QStringLiteral("S")});

    // A whole pair is a character like any other, and a fresh reader sees it.
    const QString pair = QStringLiteral("v\U0001F600");
    // The pair is used both as a key name and as a value name.
    ASSERT_EQ(putText(HKEY_CURRENT_USER, QStringLiteral("Software\\") + pair, pair, QStringLiteral("x")),
              ERROR_SUCCESS);
    // Clearing the cache makes the next read load from the hive file, so the check shows the pair
    // survives the UTF-8 file and not just memory.
    platform::RegistryStore::instance().dropCache();
    EXPECT_EQ(getText(HKEY_CURRENT_USER, QStringLiteral("Software\\") + pair, pair), QStringLiteral("x"));
}

}  // namespace
