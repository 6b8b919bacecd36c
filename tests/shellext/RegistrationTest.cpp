// DllRegisterServer and DllUnregisterServer on a fresh registry.

#include "ShellExtTestSupport.h"

#include "support/TestEnvironment.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace shellexttest;

namespace {

// kClasses is the machine-wide class root; registryTree and registryKeyExists open it with
// KEY_WOW64_64KEY, so these checks read the 64-bit view.
const QString kClasses = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes");
// The three per-user context-menu handler keys that registration writes: one for every file type,
// one for folders and one under the class in kRecycleBinClass. Each must hold kClassId as its
// default value and nothing else.
const QString kHandlerKeys[] = {
    QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Classes\\*\\shellex\\ContextMenuHandlers\\Norquill"),
    QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Classes\\Directory\\shellex\\ContextMenuHandlers\\Norquill"),
    QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Classes\\CLSID\\{645FF040-5081-101B-9F08-00AA002F954E}"
                   "\\shellex\\ContextMenuHandlers\\Norquill"),
};

class Registration : public ::testing::Test
{
protected:
    // QOR_ELEVATED is set in the constructor body, after env and library are built, so the library
    // is already loaded by then; the test without elevation sets it to "0" after loading and
    // expects E_ACCESSDENIED, so the variable is read when registerServer runs.
    Registration() { env.setVar("QOR_ELEVATED", "1"); }

    qortest::ScopedTestEnvironment env;
    ShellExtLibrary library;
};

}  // namespace

// The expected lists follow registryTree's sorted format: "." is the default value,
// "sub/name=value" is a value of a subkey and "[sub]" lists a direct subkey. "[Programmable]"
// appears only in brackets because that subkey holds no value.
TEST_F(Registration, WritesClassProgIdsTypeLibraryAndHandlerKeys)
{
    ASSERT_TRUE(library.loaded());
    ASSERT_EQ(library.registerServer(), com::S_OK);

    EXPECT_EQ(registryTree(kClasses + "\\QorShell.QorShellExt.1"),
              (QStringList{".=QorShellExt Class", "CLSID/.={8F43D7A6-4DA3-40ca-907F-67D02A38B2B1}", "[CLSID]"}));
    EXPECT_EQ(registryTree(kClasses + "\\QorShell.QorShellExt"),
              (QStringList{".=QorShellExt Class", "CLSID/.={8F43D7A6-4DA3-40ca-907F-67D02A38B2B1}",
                           "CurVer/.=QorShell.QorShellExt.1", "[CLSID]", "[CurVer]"}));
    // The canonical path is used, so InprocServer32 and the type library entries must hold the
    // resolved file path of the loaded module rather than the text of the build macro.
    const QString module = QFileInfo(QStringLiteral(QOR_SHELLEXT_LIBRARY)).canonicalFilePath();
    // Written with the letters of its third group in small letters.
    const QString classKey = kClasses + "\\CLSID\\{8F43D7A6-4DA3-40ca-907F-67D02A38B2B1}";
    EXPECT_EQ(
        registryTree(classKey),
        (QStringList{".=QorShellExt Class", "InprocServer32/.=" + module, "InprocServer32/ThreadingModel=Apartment",
                     "ProgID/.=QorShell.QorShellExt.1", "TypeLib/.={C430F7AF-2441-432A-B316-D233CCBFC90F}",
                     "VersionIndependentProgID/.=QorShell.QorShellExt", "[InprocServer32]", "[ProgID]",
                     "[Programmable]", "[TypeLib]", "[VersionIndependentProgID]"}));
    // HELPDIR must be the folder that holds the module, not the module file itself.
    EXPECT_EQ(registryTree(kClasses + "\\TypeLib\\{C430F7AF-2441-432A-B316-D233CCBFC90F}\\1.0"),
              (QStringList{".=QorShell 1.0 Type Library (FileSystem Wipe)", "0/win64/.=" + module, "FLAGS/.=0",
                           "HELPDIR/.=" + QFileInfo(module).absolutePath(), "[0]", "[FLAGS]", "[HELPDIR]"}));
    EXPECT_EQ(registryTree(kClasses + "\\Interface\\{6DF3C938-918A-4198-AEAF-538A025457A0}"),
              (QStringList{".=IQorShellExt", "ProxyStubClsid/.={00020424-0000-0000-C000-000000000046}",
                           "ProxyStubClsid32/.={00020424-0000-0000-C000-000000000046}",
                           "TypeLib/.={C430F7AF-2441-432A-B316-D233CCBFC90F}", "TypeLib/Version=1.0",
                           "[ProxyStubClsid32]", "[ProxyStubClsid]", "[TypeLib]"}));
    // Each handler key must produce exactly one line, so any extra value or subkey under it fails
    // the comparison.
    for (const QString& key : kHandlerKeys)
        EXPECT_EQ(registryTree(key), QStringList{".=" + kClassId}) << key.toStdString();
}

TEST_F(Registration, RegisteringTwiceGivesTheSameTree)
{
    ASSERT_TRUE(library.loaded());
    ASSERT_EQ(library.registerServer(), com::S_OK);
    // Snapshots of the whole machine class root and of the user's SOFTWARE key are taken. Because
    // the stray subkey is added after the snapshot, the second registration must rewrite the class
    // key rather than merge into it.
    const QStringList machine = registryTree(kClasses);
    const QStringList user = registryTree(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE"));
    // Something foreign in the class key goes when it is replaced whole.
    setRegistryDefault(kClasses + "\\CLSID\\{8F43D7A6-4DA3-40ca-907F-67D02A38B2B1}\\Stale", QStringLiteral("x"));
    ASSERT_EQ(library.registerServer(), com::S_OK);
    EXPECT_EQ(registryTree(kClasses), machine);
    EXPECT_EQ(registryTree(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE")), user);
}

// Only the keys owned by the extension must go. CLSID itself and the class key in
// kRecycleBinClass, which also holds a handler key, must stay, and a second unregister still
// returns S_OK.
TEST_F(Registration, UnregisteringRemovesEverythingButTheClsidKey)
{
    ASSERT_TRUE(library.loaded());
    ASSERT_EQ(library.registerServer(), com::S_OK);
    ASSERT_EQ(library.unregisterServer(), com::S_OK);
    EXPECT_FALSE(registryKeyExists(kClasses + "\\QorShell.QorShellExt.1"));
    EXPECT_FALSE(registryKeyExists(kClasses + "\\QorShell.QorShellExt"));
    EXPECT_FALSE(registryKeyExists(kClasses + "\\CLSID\\" + kClassId));
    EXPECT_FALSE(registryKeyExists(kClasses + "\\TypeLib\\{C430F7AF-2441-432A-B316-D233CCBFC90F}"));
    EXPECT_FALSE(registryKeyExists(kClasses + "\\Interface\\{6DF3C938-918A-4198-AEAF-538A025457A0}"));
    EXPECT_TRUE(registryKeyExists(kClasses + "\\CLSID"));
    EXPECT_TRUE(registryKeyExists(kClasses + "\\CLSID\\{645FF040-5081-101B-9F08-00AA002F954E}"));
    for (const QString& key : kHandlerKeys)
        EXPECT_FALSE(registryKeyExists(key)) << key.toStdString();
    // Twice is no failure either.
    EXPECT_EQ(library.unregisterServer(), com::S_OK);
}

TEST_F(Registration, WithoutElevationFailsAndWritesNoHandlerKey)
{
    // The variable is switched after the fixture set it to "1". The test expects no ProgID key and
    // no handler key, so the elevation check must come before any write.
    env.setVar("QOR_ELEVATED", "0");
    ASSERT_TRUE(library.loaded());
    const com::HRESULT result = library.registerServer();
    EXPECT_EQ(result, com::E_ACCESSDENIED);
    EXPECT_FALSE(registryKeyExists(kClasses + "\\QorShell.QorShellExt.1"));
    for (const QString& key : kHandlerKeys)
        EXPECT_FALSE(registryKeyExists(key)) << key.toStdString();
}

TEST_F(Registration, UsesTheNativeViewUnderAWow64Environment)
{
    // A 64-bit library never runs under WOW64: the Recycle Bin key lands in
    // the normal view, not under Wow6432Node.
    env.setVar("QOR_WOW64", "1");
    ASSERT_TRUE(library.loaded());
    ASSERT_EQ(library.registerServer(), com::S_OK);
    EXPECT_TRUE(registryKeyExists(kHandlerKeys[2]));
    // Wow6432Node is checked absent under both the user and the machine class roots, so neither
    // part of the registration may land in the 32-bit view.
    EXPECT_FALSE(registryKeyExists(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Classes\\Wow6432Node")));
    EXPECT_TRUE(registryKeyExists(kClasses + "\\CLSID\\" + kClassId));
    EXPECT_FALSE(
        registryKeyExists(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Classes\\CLSID\\") + kClassId));
}
