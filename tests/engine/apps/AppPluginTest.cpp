// The plug-in base: the generic icon, the registry path opener and the
// program lookup from a full path, a doubled-backslash path or a bare name.

#include "engine/AppPlugin.h"

#include "AppTestSupport.h"

#include "platform/RegistrySettings.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace apptest;

// A plug-in built with only a name and no icon hands back the generic image; the isNull guard
// stops a null-equals-null match from passing.
TEST(AppPlugin, NullIconBecomesTheGenericApplicationIcon)
{
    AppPlugin plugin(QStringLiteral("Nothing Known"));
    ASSERT_FALSE(genericImage().isNull());
    EXPECT_EQ(imageOf(*plugin.icon()), genericImage());
}

// Only the exact long root names HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE open an existing key;
// HKEY_USERS, lower case, the HKCU short form, a missing key and an empty path all give no
// settings view and an empty text.
TEST(AppPlugin, OpensOnlyExistingKeysUnderTheTwoLongRootNames)
{
    qortest::ScopedTestEnvironment env;
    putValue(env, QStringLiteral("HKEY_CURRENT_USER\\Software\\A"), QStringLiteral("v"), QStringLiteral("user"));
    putValue(env, QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\A"), QStringLiteral("v"), QStringLiteral("machine"));

    struct Row
    {
        const char* path;
        const char* value;  // null: no settings view
    };
    for (const Row& row : {
             Row{"HKEY_CURRENT_USER\\Software\\A", "user"},
             Row{"HKEY_LOCAL_MACHINE\\SOFTWARE\\A", "machine"},
             Row{"HKEY_USERS\\.DEFAULT\\Software\\A", nullptr},
             Row{"hkey_current_user\\Software\\A", nullptr},
             Row{"HKCU\\Software\\A", nullptr},
             Row{"HKEY_CURRENT_USER\\Software\\Missing", nullptr},
             Row{"", nullptr},
         }) {
        SCOPED_TRACE(row.path);
        const auto settings = AppPlugin::openRegistryPath(QString::fromLatin1(row.path));
        // The row's value pointer also says whether a settings view is expected, so a missing view
        // and a stray view both fail here.
        EXPECT_EQ(settings != nullptr, row.value != nullptr);
        if (settings) {
            EXPECT_EQ(settings->value(QStringLiteral("v")).toString(), QLatin1String(row.value));
        }
        // readRegistryString agrees with the opener, giving the stored text or an empty string
        // when no view opens.
        EXPECT_EQ(AppPlugin::readRegistryString(QString::fromLatin1(row.path), QStringLiteral("v")),
                  QLatin1String(row.value ? row.value : ""));
    }
    // A missing key is neither read nor made by the opener.
    EXPECT_FALSE(exists(HKEY_CURRENT_USER, QStringLiteral("Software\\Missing")));
}

// Each row decides being installed and the icon in one step: setIconFromExe's result goes to
// setIcon, and an installed row must show the program image while every other row shows the
// generic image.
TEST(AppPlugin, ProgramLookupFindsFullPathsAndAppPathsNames)
{
    qortest::ScopedTestEnvironment env;
    FakeProgramIcons icons;
    putProgram(QStringLiteral("C:\\A\\a.exe"));
    putProgram(QStringLiteral("C:\\Program Files\\B\\b.exe"));
    putValue(env, kAppPaths + "b.exe", QString(), QStringLiteral("%ProgramFiles%\\B\\b.exe"));
    putValue(env, kAppPaths + "gone.exe", QString(), QStringLiteral("C:\\Gone\\gone.exe"));
    // The same file as C:\A\a.exe, written as the host sees it.
    const QString hostA = platform::toHostPath(QStringLiteral("C:\\A\\a.exe"));
    // A name App Paths does not know is looked for in the current folder.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(qortest::writeFile(env.path() + "/here.exe", "MZ"));
    // Moves into the environment folder so the bare name here.exe resolves; the old folder is put
    // back at the end so later tests do not run inside it.
    ASSERT_TRUE(QDir::setCurrent(env.path()));

    struct Row
    {
        const char* label;
        QString path;
        bool installed;
    };
    for (const Row& row : {
             Row{"full path", QStringLiteral("C:\\A\\a.exe"), true},
             Row{"doubled backslashes", QStringLiteral("C:\\\\A\\\\a.exe"), true},
             Row{"host path", hostA, true},
             Row{"App Paths text with a variable", QStringLiteral("b.exe"), true},
             Row{"missing full path", QStringLiteral("C:\\A\\none.exe"), false},
             Row{"App Paths names a missing file", QStringLiteral("gone.exe"), false},
             Row{"name without App Paths", QStringLiteral("a.exe"), false},
             Row{"name in the current folder", QStringLiteral("here.exe"), true},
             Row{"UNC path", QStringLiteral("\\\\server\\share\\a.exe"), false},
             Row{"unknown drive", QStringLiteral("Q:\\A\\a.exe"), false},
             Row{"empty", QString(), false},
         }) {
        SCOPED_TRACE(row.label);
        AppPlugin plugin(QStringLiteral("Test"));
        plugin.setIcon(plugin.setIconFromExe(row.path));
        EXPECT_EQ(plugin.isInstalled(), row.installed);
        EXPECT_EQ(imageOf(*plugin.icon()), row.installed ? FakeProgramIcons::programImage() : genericImage());
    }
    QDir::setCurrent(previous);
}
