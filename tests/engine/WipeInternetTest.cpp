// A browser object reads its entry of the settings store's browser list by
// index, and knows only the five browser names, exactly as written.

#include "core/SettingsStore.h"
#include "engine/WipeInternet.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct NameRow
{
    const char* entryName;
    const char* name;  // what the object shows; empty for an unknown name
    const char* processName;
    const char* typeIcon;
};

void PrintTo(const NameRow& row, std::ostream* os)
{
    *os << '"' << row.entryName << '"';
}

class BrowserName : public ::testing::TestWithParam<NameRow>
{
protected:
    void SetUp() override { g_settingsStore = new SettingsStore(); }
    void TearDown() override
    {
        delete g_settingsStore;
        g_settingsStore = nullptr;
    }
};

TEST_P(BrowserName, GivesTheKnownBrowsersDataOnAnExactMatchOnly)
{
    const NameRow& row = GetParam();
    // The object at index 1 must read its own entry, not the first one.
    g_settingsStore->addBrowser(QStringLiteral("Opera"), QStringLiteral("C:\\Opera\\Opera.exe"));
    g_settingsStore->addBrowser(QString::fromUtf8(row.entryName), QStringLiteral("C:\\x\\x.exe"));

    const WipeInternet browser(1);

    EXPECT_EQ(browser.browserIndex(), 1);
    EXPECT_EQ(browser.name().toStdString(), row.name);
    EXPECT_EQ(browser.processNames().join(',').toStdString(), row.processName);
    EXPECT_EQ(browser.typeIconPath().toStdString(), row.typeIcon);
    EXPECT_FALSE(browser.wasRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Names, BrowserName,
    ::testing::Values(
        NameRow{"Internet Explorer", "Internet Explorer", "iexplore.exe", ":/icons/types/res/icon_types_ie.png"},
        NameRow{"Mozilla Firefox", "Mozilla Firefox", "firefox.exe", ":/icons/types/res/icon_types_firefox.png"},
        NameRow{"Google Chrome", "Google Chrome", "chrome.exe", ":/icons/types/res/icon_types_chrome.png"},
        NameRow{"Safari", "Safari", "safari.exe", ":/icons/types/res/icon_types_safari.png"},
        NameRow{"google chrome", "", "", ""}, NameRow{"Safari ", "", "", ""}, NameRow{"Firefox", "", "", ""},
        NameRow{"", "", "", ""}));

TEST(BrowserIndex, OutsideTheListOrWithoutAStoreGivesAnUnknownBrowser)
{
    EXPECT_TRUE(WipeInternet(0).name().isEmpty());  // no store
    g_settingsStore = new SettingsStore();
    g_settingsStore->addBrowser(QStringLiteral("Safari"), QString());
    EXPECT_EQ(WipeInternet(0).name(), QStringLiteral("Safari"));
    EXPECT_TRUE(WipeInternet(1).name().isEmpty());
    EXPECT_TRUE(WipeInternet(-1).processNames().isEmpty());
    delete g_settingsStore;
    g_settingsStore = nullptr;
}

}  // namespace
