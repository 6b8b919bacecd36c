/*
 * Checks the controller's shell context-menu switches against the current user's registry: each
 * switch either writes kClassId as the default value of its handler keys or deletes those keys.
 * The helpers open keys through the 64-bit view explicitly, so a key written into the redirected
 * 32-bit view counts as absent. The bin test sets QOR_WOW64 and QOR_WINVER in its scoped
 * environment before each controller is built.
 */
#include "core/Controller.h"

#include "core/SystemUtils.h"
#include "platform/Registry.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

using namespace win;

namespace {

const QString kClassId = "{8F43D7A6-4DA3-40CA-907F-67D02A38B2B1}";
const QString kFileKey = "SOFTWARE\\Classes\\*\\shellex\\ContextMenuHandlers\\Norquill";
const QString kFolderKey = "SOFTWARE\\Classes\\Directory\\shellex\\ContextMenuHandlers\\Norquill";
const QString kBinKey =
    "SOFTWARE\\Classes\\CLSID\\{645FF040-5081-101B-9F08-00AA002F954E}\\shellex\\ContextMenuHandlers\\Norquill";
const QString kBinKey32 = "SOFTWARE\\Classes\\Wow6432Node\\CLSID\\{645FF040-5081-101B-9F08-00AA002F954E}"
                          "\\shellex\\ContextMenuHandlers\\Norquill";

// The key's default value, read in the 64-bit view; a null text when absent.
QString defaultValue(const QString& subKey)
{
    // A 512-byte buffer is far more than the expected value needs.
    DWORD type = 0;
    std::vector<BYTE> data(512);
    DWORD size = DWORD(data.size());
    // The last argument asks for the 64-bit view; any failure, including a missing key or value,
    // gives a null QString.
    if (regReadValue(HKEY_CURRENT_USER, subKey, QString(), &type, data.data(), &size, true) != ERROR_SUCCESS)
        return QString();
    EXPECT_EQ(type, REG_SZ);
    // kClassId has 38 characters, so the expected size is (38 + 1) * 2 = 78 bytes, which counts
    // the UTF-16 terminator.
    EXPECT_EQ(size, DWORD((kClassId.size() + 1) * 2));  // the terminating NUL is stored
    // No length is passed, so the conversion relies on the stored terminator.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(data.data()));
}

bool exists64(const QString& subKey)
{
    HKEY key = nullptr;
    // KEY_WOW64_64KEY forces the 64-bit view whatever the bitness of the test process.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, subKey, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

}  // namespace

TEST(ShellMenuSwitches, ExplorerSwitchCreatesAndRemovesBothKeys)
{
    qortest::ScopedTestEnvironment env;
    Controller controller;
    controller.enableExplorerIntegration(true);
    EXPECT_EQ(defaultValue(kFileKey), kClassId);
    EXPECT_EQ(defaultValue(kFolderKey), kClassId);
    // The file switch writes the file and folder keys only and leaves the bin key alone.
    EXPECT_FALSE(exists64(kBinKey));

    // A second enable overwrites the value instead of failing or adding one.
    controller.enableExplorerIntegration(true);  // again: still one value each
    EXPECT_EQ(defaultValue(kFileKey), kClassId);

    controller.enableExplorerIntegration(false);
    EXPECT_FALSE(exists64(kFileKey));
    EXPECT_FALSE(exists64(kFolderKey));
    // The parents stay, as Windows leaves them.
    EXPECT_TRUE(regKeyExists("HKEY_CURRENT_USER\\SOFTWARE\\Classes\\*\\shellex\\ContextMenuHandlers"));

    // Off with nothing there is no error and creates nothing.
    controller.enableExplorerIntegration(false);
    // A second disable with the keys already gone must not recreate them.
    EXPECT_FALSE(exists64(kFileKey));
}

TEST(ShellMenuSwitches, OffWithoutKeysCreatesNothing)
{
    qortest::ScopedTestEnvironment env;
    Controller controller;
    controller.enableExplorerIntegration(false);
    controller.enableRecycleBinIntegration(false);
    // Even the Classes key must stay absent, so turning either switch off creates no parent keys.
    EXPECT_FALSE(regKeyExists("HKEY_CURRENT_USER\\SOFTWARE\\Classes"));
}

TEST(ShellMenuSwitches, RecycleBinKeyLivesInThe64BitView)
{
    qortest::ScopedTestEnvironment env;
    struct Row
    {
        const char* wow64;
        const char* winver;
    };
    // The rows vary the two environment variables; in every row the key must land in the 64-bit
    // view and never under Wow6432Node.
    for (const Row& row : {Row{"0", "7"}, Row{"1", "7"}, Row{"1", "xp"}}) {
        env.setVar("QOR_WOW64", row.wow64);
        env.setVar("QOR_WINVER", row.winver);
        // Built after the variables are set for the row.
        Controller controller;
        controller.enableRecycleBinIntegration(true);
        EXPECT_EQ(defaultValue(kBinKey), kClassId) << row.wow64 << row.winver;
        EXPECT_FALSE(exists64(kBinKey32)) << "must not land under Wow6432Node";
        // The bin switch leaves the file key alone.
        EXPECT_FALSE(exists64(kFileKey));

        controller.enableRecycleBinIntegration(false);
        EXPECT_FALSE(exists64(kBinKey)) << row.wow64 << row.winver;
    }
}
