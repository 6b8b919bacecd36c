/*
 * Checks how MainWindow's privacy knob and the five wiping widgets it controls drive each other. A
 * Wiping value is a snapshot of three check boxes and two combo box indexes: current() reads one
 * back, and load() writes one the way stored options are loaded. Moving the knob to level 1 or 3
 * applies a preset and records the values it leaves in savedWipingSettings, and level 2 brings the
 * recorded values back. A user edit in a widget moves the knob to level 2 without valueChanged,
 * while values set by code leave it alone.
 */
#include "MainWindowFixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The five wiping widgets at one moment.
struct Wiping
{
    bool mft, cluster, stream;
    int files, space;
    // Field by field, so one EXPECT_EQ checks a whole snapshot.
    bool operator==(const Wiping& o) const
    {
        return mft == o.mft && cluster == o.cluster && stream == o.stream && files == o.files && space == o.space;
    }
};

// Lets googletest print a snapshot when an EXPECT_EQ fails; it is found by argument lookup because
// it shares Wiping's namespace.
std::ostream& operator<<(std::ostream& out, const Wiping& w)
{
    return out << "{mft " << w.mft << ", cluster " << w.cluster << ", stream " << w.stream << ", files " << w.files
               << ", space " << w.space << "}";
}

// Expected results: kDefaults when level 2 has nothing recorded, kOptimal at level 1, kHigh at
// level 3. kCustom matches none of these, so a restore of it cannot be mistaken for a preset.
const Wiping kDefaults{true, true, true, 1, 1};
const Wiping kOptimal{true, true, true, 1, 1};
const Wiping kHigh{true, true, true, 2, 2};
const Wiping kCustom{false, true, false, 4, 0};

class WipingKnobTest : public MainWindowFixture
{
protected:
    // Fields in aggregate order: the three boxes, then the files and space indexes.
    Wiping current() const
    {
        return {window->checkBox_WipeMFT->isChecked(), window->checkBox_WipeCluster->isChecked(),
                window->checkBox_WipeDataStream->isChecked(), window->comboBox_WipingFilesAlgorithm->currentIndex(),
                window->comboBox_WipingSpaceAlgorithm->currentIndex()};
    }
    // As the stored options are loaded: by name, without user signals.
    void load(const Wiping& w)
    {
        window->setWidgetChecked(QStringLiteral("checkBox_WipeMFT"), false, w.mft);
        window->setWidgetChecked(QStringLiteral("checkBox_WipeCluster"), false, w.cluster);
        window->setWidgetChecked(QStringLiteral("checkBox_WipeDataStream"), false, w.stream);
        window->setWidgetValue(QStringLiteral("comboBox_WipingFilesAlgorithm"), SettingKindComboBox, w.files);
        window->setWidgetValue(QStringLiteral("comboBox_WipingSpaceAlgorithm"), SettingKindComboBox, w.space);
    }
    void turnKnob(int level)
    {
        window->setWidgetValue(QStringLiteral("slider_PrivacySettings"), SettingKindSlider, level);
    }
    int knob() const { return window->slider_PrivacySettings->value(); }
};

TEST_F(WipingKnobTest, CustomWithNothingSavedRestoresTheDefaults)
{
    // Nothing has been recorded yet, so level 2 has no user values to bring back and falls back to
    // kDefaults.
    load(kCustom);
    turnKnob(2);
    EXPECT_EQ(current(), kDefaults);
}

TEST_F(WipingKnobTest, KnobSequences)
{
    // levels[0] is turned before load(kCustom), so each row starts at level 2 with custom values
    // showing. For the 1 -> 3 -> 2 row: going to 1 records kCustom and shows kOptimal, going to 3
    // records kOptimal and shows kHigh, and going to 2 brings kOptimal back.
    struct Row { const char* name; std::vector<int> levels; Wiping expected; Wiping saved; };
    const Row rows[] = {
        {"custom then optimal applies the preset", {2, 1}, kOptimal, kCustom},
        {"custom then high applies the preset", {2, 3}, kHigh, kCustom},
        {"optimal then custom brings the user's values back", {2, 1, 2}, kCustom, kCustom},
        {"high then custom brings the user's values back", {2, 3, 2}, kCustom, kCustom},
        // Straight from one preset to the other saves the first preset.
        {"1 -> 3 -> 2 shows the level-1 preset", {2, 1, 3, 2}, kOptimal, kOptimal},
        {"3 -> 1 -> 2 shows the level-3 preset", {2, 3, 1, 2}, kHigh, kHigh},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh window so recorded values don't carry over. The controller is
        // detached first, so it never points at the window that the assignment destroys.
        ProgressController::instance()->attachMainWindow(nullptr);
        window = std::make_unique<MainWindow>();
        ProgressController::instance()->attachMainWindow(window.get());
        turnKnob(row.levels.front());
        load(kCustom);
        for (size_t i = 1; i < row.levels.size(); ++i)
            turnKnob(row.levels[i]);
        EXPECT_EQ(current(), row.expected);
        const SavedWipingSettings& s = window->savedWipingSettings;
        // What was recorded is checked too, because in the first two rows it differs from what is
        // showing.
        EXPECT_EQ((Wiping{s.wipeMft, s.wipeCluster, s.wipeDataStream, s.filesAlgorithm, s.spaceAlgorithm}), row.saved);
    }
}

TEST_F(WipingKnobTest, LevelsOutsideTheKnobsRangeChangeNothing)
{
    load(kCustom);
    // These levels are passed straight to the slot, since the dial would clamp them into its
    // range.
    for (int level : {0, 4, -1}) {
        window->slotSetPrivacySettings(level);
        EXPECT_EQ(current(), kCustom) << level;
    }
    // The saved value is still 1, not kCustom's 4, so none of the calls recorded the widgets.
    EXPECT_EQ(window->savedWipingSettings.filesAlgorithm, 1);
}

TEST_F(WipingKnobTest, SettingTheSamePositionRunsNoPreset)
{
    load(kCustom);
    turnKnob(1);  // already there: no change, no preset
    EXPECT_EQ(current(), kCustom);
    EXPECT_EQ(knob(), 1);
}

TEST_F(WipingKnobTest, UserChoiceInAComboBoxMovesTheKnobToCustomAndStays)
{
    window->show();
    // The window opens at level 1.
    ASSERT_EQ(knob(), 1);
    // Key_Up takes the files index from 1 to 0, which is a user change.
    QTest::keyClick(window->comboBox_WipingFilesAlgorithm, Qt::Key_Up);  // the user picks "Zeros"
    EXPECT_EQ(knob(), 2);
    EXPECT_EQ(window->comboBox_WipingFilesAlgorithm->currentText(), QStringLiteral("Zeros"));
    EXPECT_EQ(current(), (Wiping{true, true, true, 0, 1}));

    // Already on "Custom": another choice changes nothing else.
    QTest::keyClick(window->comboBox_WipingSpaceAlgorithm, Qt::Key_Down);
    EXPECT_EQ(knob(), 2);
    EXPECT_EQ(current(), (Wiping{true, true, true, 0, 2}));
}

TEST_F(WipingKnobTest, UserClickOnAWipingCheckBoxMovesTheKnobToCustom)
{
    turnKnob(3);
    // At level 3 every box starts checked, so the click unchecks it. The files index staying at
    // kHigh's 2 shows that the click changed nothing but its own box.
    for (QCheckBox* box : {window->checkBox_WipeMFT, window->checkBox_WipeCluster, window->checkBox_WipeDataStream}) {
        SCOPED_TRACE(box->objectName().toStdString());
        turnKnob(3);
        box->click();
        EXPECT_EQ(knob(), 2);
        EXPECT_FALSE(box->isChecked());
        EXPECT_EQ(window->comboBox_WipingFilesAlgorithm->currentIndex(), 2);
        box->setChecked(true);
    }
}

TEST_F(WipingKnobTest, ValuesSetByCodeLeaveTheKnobAlone)
{
    // Both paths count as code rather than user choices.
    window->setWidgetValue(QStringLiteral("comboBox_WipingFilesAlgorithm"), SettingKindComboBox, 0);
    window->comboBox_WipingSpaceAlgorithm->setCurrentIndex(3);
    window->setWidgetChecked(QStringLiteral("checkBox_WipeMFT"), false, false);
    EXPECT_EQ(knob(), 1);
    EXPECT_EQ(current(), (Wiping{false, true, true, 0, 3}));
}

TEST_F(WipingKnobTest, CustomMoveByTheUserEmitsNoKnobChange)
{
    // This spies on the dial's own signal, so it counts every emission.
    QSignalSpy knobChanged(window->slider_PrivacySettings, &QDial::valueChanged);
    window->checkBox_WipeCluster->click();
    EXPECT_EQ(knob(), 2);
    EXPECT_EQ(knobChanged.count(), 0);
    EXPECT_FALSE(window->checkBox_WipeCluster->isChecked());
}

}  // namespace
