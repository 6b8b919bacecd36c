// A browser that runs is left alone: its files are written as it goes and
// it does not survive their change. While a program of the browser's name
// runs (a copy of a small system program, named so), none of its files
// changes and the log says why; once it has ended, the same clean cleans.

#include "BrowserFixture.h"

#include "engine/wipe/WipeTestSupport.h"
#include "support/BusyProgram.h"

#include <QFileInfo>

#include <memory>
#include <ostream>
#include <string>

namespace {

using browsertest::line;

struct RunningRow
{
    const char* name;
    const char* browser;
    // The running program's file name.
    const char* program;
    // The browser's folders below the user's application data.
    const char* folders[2];
};

void PrintTo(const RunningRow& row, std::ostream* os)
{
    *os << row.name;
}

class RunningBrowser : public browsertest::BrowserFixture, public ::testing::WithParamInterface<RunningRow>
{
protected:
    std::string browserFiles() const
    {
        std::string all;
        for (const char* folder : GetParam().folders)
            all += qortest::describeTree(QFileInfo(local()).path() + '/' + QString::fromUtf8(folder)) + '\n';
        return all;
    }
};

TEST_P(RunningBrowser, IsLeftWholeAndTheLogSaysWhy)
{
    const RunningRow& row = GetParam();
    setExclusions("ff", 0, {});
    setExclusions("gc", 0, {});
    auto program = std::make_unique<qortest::BusyProgram>(env.path() + "/bin/" + row.program);
    ASSERT_TRUE(program->running()) << program->error.toStdString();
    const std::string before = browserFiles();
    wipetest::ScopedWipeSwitch wipe(true);

    const QStringList lines = clean(row.browser, 0x3F);

    EXPECT_EQ(lines, QStringList({line("not removed: " + QString::fromUtf8(row.browser) +
                                       " is running (close it first)")}));
    EXPECT_EQ(browserFiles(), before);

    program.reset();
    const QStringList after = clean(row.browser, 0x3F);
    ASSERT_EQ(after.size(), 6) << after.join('\n').toStdString();
    EXPECT_EQ(after.first(), line("Deleting Cookies (" + QString::fromUtf8(row.browser) + ")"));
    EXPECT_NE(browserFiles(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, RunningBrowser,
    ::testing::Values(
        RunningRow{"FirefoxEsr", "Mozilla Firefox", "firefox-esr", {"Roaming/Mozilla", "Local/Mozilla"}},
        RunningRow{"Firefox", "Mozilla Firefox", "firefox", {"Roaming/Mozilla", "Local/Mozilla"}},
        RunningRow{"GoogleChrome", "Google Chrome", "chrome", {"Local/Google", "Local/Google"}}),
    [](const ::testing::TestParamInfo<RunningRow>& info) { return std::string(info.param.name); });

// Another browser's program, or one whose name only contains the browser's,
// leaves the browser to its clean.
class OtherPrograms : public browsertest::BrowserFixture
{
};

TEST_F(OtherPrograms, AreNoRunningBrowser)
{
    qortest::BusyProgram chrome(env.path() + "/bin/chrome");
    qortest::BusyProgram lookalike(env.path() + "/bin/firefox-esr-helper");
    ASSERT_TRUE(chrome.running() && lookalike.running()) << chrome.error.toStdString() << lookalike.error.toStdString();

    const QStringList lines = clean("Mozilla Firefox", 1);

    EXPECT_EQ(lines, QStringList({line("Deleting Cookies (Mozilla Firefox)")}));
}

}  // namespace
