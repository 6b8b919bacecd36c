// Which known applications discovery offers, from their traces and
// programs, in name order (UTF-16 code units: capitals first).

#include "engine/AppPlugin.h"
#include "engine/CoreController.h"

#include "AppTestSupport.h"

#include <gtest/gtest.h>

using namespace apptest;

namespace {

// Each test starts and ends with a fresh controller singleton, so the applications it offers are
// built only from the registry and program files placed in that test's own environment.
class Offer : public ::testing::Test
{
protected:
    void SetUp() override { CoreController::destroyForTest(); }
    void TearDown() override { CoreController::destroyForTest(); }

    // Reads the applications by index up to the count that loadApplications() reports, so the list
    // keeps the controller's own order rather than sorting here.
    static QStringList offered()
    {
        CoreController* core = CoreController::instance();
        QStringList names;
        for (int i = 0; i < core->loadApplications(); ++i)
            names << core->application(i)->name();
        return names;
    }

    qortest::ScopedTestEnvironment env;
    FakeProgramIcons icons;
};

// Prefixes the current user's Software key, so "WinRAR\\ArcHistory" becomes
// "HKEY_CURRENT_USER\\Software\\WinRAR\\ArcHistory" with one text value.
void putUser(qortest::ScopedTestEnvironment& env, const char* key, const char* name, const char* text)
{
    putValue(env, QStringLiteral("HKEY_CURRENT_USER\\Software\\") + QLatin1String(key), QLatin1String(name),
             QLatin1String(text));
}

// Five applications are offered through a trace each and Windows Journal through its program
// alone; "MS Paint" comes before "Macromedia Flash" because 'S' (0x53) is below 'a' (0x61), and
// "WinRAR" comes before "Windows Journal" because 'R' is below 'd'.
TEST_F(Offer, ApplicationsWithTracesOrAProgramInNameOrder)
{
    putUser(env, "Microsoft\\Windows\\CurrentVersion\\Applets\\Paint\\Recent File List", "File1", "C:\\a.bmp");
    putUser(env, "Macromedia\\Flash 8\\Recent File List", "File1", "C:\\a.fla");
    putUser(env, "WinRAR\\ArcHistory", "0", "C:\\a.rar");
    putUser(env, "KMPlayer\\KMP2.0", "LastFile", "C:\\a.avi");
    putUser(env, "Microsoft\\Terminal Server Client\\Default", "MRU0", "server");
    // Only the program of Windows Journal, through the Program Files mapping.
    putValue(env, kAppPaths + "Journal.exe", QString(), QStringLiteral("%ProgramFiles%\\Windows Journal\\Journal.exe"));
    // The App Paths text only counts once %ProgramFiles% expands to a file that exists.
    putProgram(QStringLiteral("C:\\Program Files\\Windows Journal\\Journal.exe"));

    EXPECT_EQ(offered(), (QStringList{"MS Paint", "Macromedia Flash", "Remote Desktop Connection", "The KMPlayer",
                                      "WinRAR", "Windows Journal"}));
    AppPlugin* journal = CoreController::instance()->applicationByName(QStringLiteral("Windows Journal"));
    ASSERT_NE(journal, nullptr);
    EXPECT_TRUE(journal->isInstalled());
    // A program with no traces still makes Journal worth offering, installed and with an empty
    // list.
    EXPECT_TRUE(journal->entries()->isEmpty());
    EXPECT_EQ(imageOf(*journal->icon()), FakeProgramIcons::programImage());
}

// Neither has a program lookup: only entries make them worth offering, and
// they show the generic icon.
TEST_F(Offer, WinDjViewAndCorelOnlyWithEntries)
{
    putUser(env, "Velmorin\\WinDjView\\Recent File List", "File1", "C:\\a.djvu");
    putValue(env, kAppPaths + "WinDjView.exe", QString(), QStringLiteral("C:\\W\\WinDjView.exe"));
    putProgram(QStringLiteral("C:\\W\\WinDjView.exe"));
    putValue(env, kAppPaths + "Psp.exe", QString(), QStringLiteral("C:\\Corel\\Psp.exe"));
    putProgram(QStringLiteral("C:\\Corel\\Psp.exe"));

    // Corel gets a program file but no entries, so it is absent; the offered name is spelled
    // "WinDJView", unlike the registry key.
    EXPECT_EQ(offered(), QStringList{"WinDJView"});
    AppPlugin* djview = CoreController::instance()->application(0);
    // The program file exists, yet the plug-in does not count as installed, because it has no
    // lookup.
    EXPECT_FALSE(djview->isInstalled());
    EXPECT_EQ(imageOf(*djview->icon()), genericImage());
}

}  // namespace
