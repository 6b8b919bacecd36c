// The privacy slider as the controller handles it: each level's caption,
// description and wipe-before-delete box, the manual ticks kept aside only
// on the way into slider mode, and nothing at all on the Tools page.

#include "TaskPageFixture.h"

using qortest::TaskPageFixture;

namespace {

// Object names of each task's wipe-before-delete box, used as keys of the fake window's `checked`.
const QString kManualBox = QStringLiteral("checkBox_WipeBeforeDeleteManualTask");
const QString kScheduledBox = QStringLiteral("checkBox_WipeBeforeDeleteScheduledTask");

struct Level
{
    const char* caption;
    const char* description;
};

// Indexed by slider level 0..4; the texts must match the controller's captions and descriptions
// character for character.
const Level kLevels[] = {
    {"Slider mode: Freeing disk space",
     "Slider mode level: <b>Freeing disk space.</b><br><br>Only internet and system temporary files will be deleted, "
     "not wiped, and they can be recovered using file recovery software.<br><br>Actually, this level only frees the "
     "disk space those temporary files occupy and does not provide any privacy protection. Fastest.<BR><BR>See more "
     "details in the above pane"},
    {"Slider mode: Casual snooping",
     "Slider mode level: <b>Casual snooping.</b><br><br>Internet and system temporary files, web surf and download "
     "histories, and the Recent document list will be deleted, not wiped, and they can be recovered using file "
     "recovery software.<br><br>This privacy level protects you against a casual snooper, but cannot withstand "
     "against a professional investigator. Fast.<BR><BR>See more details in the above pane"},
    {"Slider mode: Advanced snooping",
     "Slider mode level: <b>Advanced snooping.</b><br><br>Internet and system temporary files, web surf and download "
     "histories, internet cookies, open file history for browsers and applications, form data, form passwords, and "
     " most popular application plugins, will be deleted, not wiped, and they can be recovered using file recovery "
     "software.<br><br>This privacy level protects you against a snooper who thoroughly browses your computer, but "
     "cannot withstand against a professional investigator. Relatively fast.<BR><BR>See more details in the above "
     "pane"},
    {"Slider mode: Advanced inspection",
     "Slider mode level: <b>Advanced inspection.</b><br><br>Internet and system temporary files, web surf and "
     "download histories, internet cookies, open file history for browsers and applications, form data, form "
     "passwords, advanced system history, popular application plugins and wipe lists will be wiped to prevent them "
     "from recovery using file recovery software.<br><br>Free disk space will not be wiped.<br><br>This privacy "
     "level protects most of your private data from a professional investigator, but still some information may be "
     "revealed. May be slow.<BR><BR>See more details in the above pane"},
    {"Slider mode: Forensic investigation",
     "Slider mode level: <b>Forensic investigation.</b><br><br>Internet and system temporary files, web surf and "
     "download histories, internet cookies, open file history for browsers and applications, form data, form "
     "passwords, advanced system history, all application plugins, free disk space, and wipe lists will be wiped to "
     "prevent them from recovery using file recovery software.<br><br>This privacy level does everything possible "
     "to protect your private data against a professional investigator with advanced forensic tools. Very slow."
     "<BR><BR>See more details in the above pane"},
};

class SliderTest : public TaskPageFixture
{
protected:
    // The user drags the slider to `level`.
    void move(int level)
    {
        // The fake window reports sliderValue as the slider's position, so it is set before the
        // signal is emitted for the handler to see the new level.
        window().sliderValue = level;
        emit slider.valueChanged(level);
    }
};

}  // namespace

TEST_F(SliderTest, EachLevelGivesItsCaptionDescriptionAndPreset)
{
    // Page 0 is the manual task's page, so the moves below act on task 0.
    showPage(0);
    // The task starts at level 0, so level 0 comes last.
    for (int level : {1, 2, 3, 4, 0}) {
        SCOPED_TRACE(level);
        move(level);
        EXPECT_EQ(window().sliderCaption, QLatin1String(kLevels[level].caption));
        EXPECT_EQ(window().info, QLatin1String(kLevels[level].description));
        // value() with a default of -1 reads the last applied level, or -1 when nothing was
        // applied, so an empty list fails the check instead of indexing past the end.
        EXPECT_EQ(task(0).appliedLevels.value(task(0).appliedLevels.size() - 1, -1), level);
        EXPECT_EQ(task(0).sliderPos(), level);
        EXPECT_TRUE(task(0).sliderMode());
        // The last slider-mode button state must be true; value() on an empty list gives false,
        // which fails the check.
        EXPECT_EQ(window().sliderModeButtons.value(window().sliderModeButtons.size() - 1), true);
    }
    // isEmpty, not == QList<int>(): Qt 6.4 compares two empty int lists with a
    // memcmp on a null buffer, which the sanitizer build rejects.
    EXPECT_TRUE(task(1).appliedLevels.isEmpty());
}

TEST_F(SliderTest, WipeLevelsTickTheCurrentTasksOwnBox)
{
    struct Step
    {
        int page;
        int level;
        bool manualBox;
        bool scheduledBox;
    };
    // Levels 3 and 4 tick the current task's box and lower levels clear it; e.g. page 0 at level 2
    // clears the manual box, and page 1 at level 0 clears only the scheduled box while the manual
    // one stays ticked from page 0.
    const Step steps[] = {
        {0, 3, true, false}, {0, 2, false, false}, {0, 4, true, false},
        // The scheduled task's box follows on its page; the manual one stays.
        {1, 3, true, true},  {1, 0, true, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "page " << step.page << " level " << step.level);
        showPage(step.page);
        move(step.level);
        EXPECT_EQ(window().checked.value(kManualBox), step.manualBox);
        EXPECT_EQ(window().checked.value(kScheduledBox), step.scheduledBox);
    }
}

TEST_F(SliderTest, OnlyTheMoveIntoSliderModeKeepsTheManualTicks)
{
    // Task 1 starts outside slider mode, so the first move below enters it and keeps the user's
    // manual switches.
    task(1).inSliderMode = false;
    showPage(1);
    panel(1).states = {2, 1, 0, 0, 2};
    move(1);
    EXPECT_EQ(task(1).manualTickSaves, 1);
    EXPECT_EQ(panel(1).saved, (std::array<int, 5>{2, 1, 0, 0, 2}));

    // The preset has changed the switches; the second move keeps what the
    // user had.
    panel(1).states = {0, 2, 2, 0, 0};
    // Task 1 is already in slider mode, so this move applies level 4 without saving the switches
    // again, leaving `saved` as it was.
    move(4);
    EXPECT_EQ(task(1).manualTickSaves, 1);
    EXPECT_EQ(panel(1).saved, (std::array<int, 5>{2, 1, 0, 0, 2}));
    EXPECT_EQ(task(1).appliedLevels, (QList<int>{1, 4}));
    EXPECT_EQ(task(0).manualTickSaves, 0);
}

TEST_F(SliderTest, PageChangeThatPutsTheSliderBackIsNoMove)
{
    // The window reports the page change's positioning as valueChanged.
    task(0).inSliderMode = false;
    // The stored position equals the slider's value 2, so the valueChanged below reports no real
    // move and must change nothing.
    task(0).position = 2;
    showPage(0);
    move(2);
    EXPECT_FALSE(task(0).sliderMode());
    EXPECT_EQ(task(0).manualTickSaves, 0);
    EXPECT_TRUE(task(0).appliedLevels.isEmpty());

    // The slider-mode button calls the slot directly at the same position.
    controller->slotSliderMoved();
    EXPECT_TRUE(task(0).sliderMode());
    EXPECT_EQ(task(0).appliedLevels, QList<int>{2});
}

TEST_F(SliderTest, PressShowsTheLevelWithoutApplyingIt)
{
    showPage(0);
    window().sliderValue = 2;
    // Pressing shows the level's description but leaves the caption empty and applies no preset.
    emit slider.sliderPressed();
    EXPECT_EQ(window().info, QLatin1String(kLevels[2].description));
    EXPECT_TRUE(task(0).appliedLevels.isEmpty());
    EXPECT_EQ(window().sliderCaption, QString());
}

TEST_F(SliderTest, NothingHappensOnTheToolsPage)
{
    task(0).inSliderMode = false;
    showPage(0);
    // Page 2 is the Tools page; both slots are called directly and must leave the info text,
    // caption, boxes and both tasks untouched.
    showPage(2);
    window().sliderValue = 4;
    controller->slotSliderPressed();
    controller->slotSliderMoved();
    EXPECT_EQ(window().info, QString());
    EXPECT_EQ(window().sliderCaption, QString());
    EXPECT_TRUE(window().checked.isEmpty());
    for (int i : {0, 1}) {
        EXPECT_TRUE(task(i).appliedLevels.isEmpty()) << i;
        EXPECT_EQ(task(i).manualTickSaves, 0) << i;
    }
    EXPECT_FALSE(task(0).sliderMode());
}
