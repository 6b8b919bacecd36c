// The browser part of a tick on injected process lists: marks of found
// browsers seen running, a firing when a chosen browser's last process has
// gone (D27), a failed listing, and a firing held back by another run (D30).

#include "TaskSchedulerFixture.h"

using schedtest::SchedulerFixture;

namespace {

// Task 1 is scheduled with start type 2 and browser mask 0x04. Per the cases below, it fires on
// the tick that no longer finds a chosen browser that an earlier tick saw running. Each tickWith
// moves the shared clock forward, so cases run one after another in time.
class SchedulerBrowsers : public SchedulerFixture
{
protected:
    // The base SetUp clears the core controller's browsers, so both browsers are added after it.
    void SetUp() override
    {
        SchedulerFixture::SetUp();
        firefox = CoreController::instance()->addBrowserForTest(QStringLiteral("Mozilla Firefox"));
        chrome = CoreController::instance()->addBrowserForTest(QStringLiteral("Google Chrome"));
        scheduled().setScheduled(true);
        scheduled().setStartType(2);
        scheduled().setBrowserType(0x04);  // Firefox only
    }
    // One tick 4 s after the last with these programs running.
    bool tickWith(const std::optional<QStringList>& running)
    {
        // With no list, the fixture's source returns nullopt, which the scheduler takes as a
        // failed listing.
        if (running)
            setRunning(*running);
        else
            processes = std::nullopt;
        // The 4 s step matches the delay tickAt expects of the pending shot.
        now = now.addSecs(4);
        return tickAt(now);
    }

    WipeInternet* firefox = nullptr;
    WipeInternet* chrome = nullptr;
};

// ticks and fires are read by the same index, so both need one entry per tick. A true in fires
// means that tick showed a task page.
struct Case
{
    const char* why;
    std::vector<std::optional<QStringList>> ticks;  // nullopt: the listing fails
    std::vector<bool> fires;
};

}  // namespace

TEST_F(SchedulerBrowsers, FiresOnceAChosenBrowserSeenRunningHasClosed)
{
    const QStringList none;
    const Case cases[] = {
        {"Windows names, any case",
         {QStringList{"firefox.exe"}, QStringList{"FIREFOX.EXE"}, none, none},
         {false, false, true, false}},
        {"the Linux program name, any case",
         {QStringList{"FireFox"}, QStringList{"bash"}, QStringList{"bash"}},
         {false, true, false}},
        {"Debian's ESR program", {QStringList{"firefox-esr"}, none}, {false, true}},
        {"never seen running", {none, QStringList{"bash"}, none}, {false, false, false}},
        {"a name that only starts alike", {QStringList{"firefox-bin"}, none}, {false, false}},
        {"a failed listing skips the tick", {QStringList{"firefox"}, std::nullopt, none}, {false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Cases share one fixture, so Firefox's mark is reset before each case. In the
        // failed-listing case, the nullopt tick leaves the mark set at tick 0, so tick 2's empty
        // list still fires.
        firefox->setWasRunning(false);
        for (size_t i = 0; i < c.ticks.size(); ++i)
            EXPECT_EQ(tickWith(c.ticks[i]), c.fires[i]) << "tick " << i;
    }
}

TEST_F(SchedulerBrowsers, AnUnchosenBrowserClosingKeepsItsMarkUpToDateButFiresNothing)
{
    EXPECT_FALSE(tickWith(QStringList{"chrome", "firefox"}));
    EXPECT_TRUE(chrome->wasRunning());
    EXPECT_TRUE(firefox->wasRunning());
    EXPECT_FALSE(tickWith(QStringList{"firefox"}));
    EXPECT_FALSE(chrome->wasRunning()) << "cleared although not chosen";
    EXPECT_TRUE(firefox->wasRunning());
    // Firefox, marked since the first tick, is now gone, so this tick fires and clears its mark.
    EXPECT_TRUE(tickWith(QStringList()));
    EXPECT_FALSE(firefox->wasRunning());

    // Both chosen: Chrome's closing fires too.
    scheduled().setRunning(false);
    scheduled().setBrowserType(0x14);
    EXPECT_FALSE(tickWith(QStringList{"chrome.exe"}));
    EXPECT_TRUE(tickWith(QStringList()));
}

TEST_F(SchedulerBrowsers, OtherStartKindsStillMarkBrowsersSeenRunning)
{
    // Daily at 23:59 is not due at noon, so neither tick fires, yet each still lists processes
    // once and sets marks.
    scheduled().setStartType(3);
    scheduled().setPeriodicallyType(1);
    scheduled().setPeriodDayTime(QTime(23, 59));
    EXPECT_FALSE(tickWith(QStringList{"chrome"}));
    EXPECT_TRUE(chrome->wasRunning());
    EXPECT_FALSE(tickWith(QStringList()));
    EXPECT_EQ(listings, 2);
}

TEST_F(SchedulerBrowsers, AClosingDuringAnotherRunFiresAtTheFirstTickAfterIt)
{
    EXPECT_FALSE(tickWith(QStringList{"firefox"}));
    // While the controller is busy, the firing is held back: no page is shown and Firefox's mark
    // stays set, so the first tick once the controller is free fires.
    controller->setBusy(true);
    EXPECT_FALSE(tickWith(QStringList()));
    EXPECT_TRUE(firefox->wasRunning()) << "kept for the next tick";
    EXPECT_TRUE(ui.window.events.isEmpty());
    controller->setBusy(false);
    EXPECT_TRUE(tickWith(QStringList()));
}

TEST(SchedulerProcessName, GivesTheProgramFileNameOrUnknown)
{
    qortest::ScopedTestEnvironment env;
    QList<platform::ProcessEntry> list;
    platform::ProcessEntry readable;
    readable.pid = 7;
    readable.exeName = QStringLiteral("firefox");
    readable.exePath = QStringLiteral("/usr/lib/firefox/firefox");
    platform::ProcessEntry unreadable;  // another user's: only its short name is known
    unreadable.pid = 8;
    unreadable.exeName = QStringLiteral("chrome");
    list << readable << unreadable;
    platform::setProcessListSource([&] { return std::optional<QList<platform::ProcessEntry>>(list); });
    EXPECT_EQ(TaskScheduler::processName(7), QStringLiteral("firefox"));
    // A process with no program path gives <unknown> even though its short name is known, as does
    // a pid missing from the list.
    EXPECT_EQ(TaskScheduler::processName(8), QStringLiteral("<unknown>"));
    EXPECT_EQ(TaskScheduler::processName(9), QStringLiteral("<unknown>"));
    platform::setProcessListSource([] { return std::nullopt; });
    EXPECT_EQ(TaskScheduler::processName(7), QStringLiteral("<unknown>"));
}
