/*
 * These tests drive the description pane through the ProgressController singleton on a main window
 * built by MainWindowFixture. showDescription picks the info tab and fills textEdit_Info, either
 * with an item's plain text or with a rendered summary of the current settings. The slider and
 * manual radio buttons write their own text, but only when they are clicked. After each test the
 * TaskController singleton is deleted before the fixture's own teardown, because a mode button's
 * click goes through that controller.
 */
#include "MainWindowFixture.h"

#include "core/TaskController.h"

#include <QString>

namespace {

class DescriptionPaneWindow : public MainWindowFixture
{
protected:
    void TearDown() override
    {
        // A mode button's click reaches for the task controller.
        TaskController::deleteInstance();
        MainWindowFixture::TearDown();
    }
    // Fetches the singleton on every call rather than keeping a pointer, so each use sees whatever
    // instance currently exists.
    ProgressController* pane() { return ProgressController::instance(); }
};

}  // namespace

TEST_F(DescriptionPaneWindow, PlainTextKeepsItsLineFeedsAndMarkupRenders)
{
    // With QOR_ELEVATED at "0", the expected text for item (3, 1) carries the run-as-administrator
    // lines after the item's own description.
    env->setVar("QOR_ELEVATED", QStringLiteral("0"));
    pane()->showDescription(3, 1, false, QStringLiteral("System"));
    // Showing any description switches LogInfo to its second tab, index 1.
    EXPECT_EQ(window->LogInfo->currentIndex(), 1);
    // The exact comparison with embedded "\n" proves plain text keeps its line breaks instead of
    // having them folded away as markup would.
    EXPECT_EQ(window->textEdit_Info->toPlainText(),
              QStringLiteral("A cache of fonts installed in your system.\n"
                             "When cleaning this cache, Norquill doesn't remove the installed fonts, only their cached "
                             "copies.\nYou may see the list of Cached Fonts by clicking the Tune button.\n"
                             "Run as Administrator required.\nYou need to close the program and run it as "
                             "Administrator to clean this item. \n(Right-click the Norquill desktop icon and select "
                             "Run as Administratror on the shortcut menu)"));

    // Moving the space algorithm off its first entry makes the expected text differ from the
    // default, so the checks below read the live combo text rather than a fixed string.
    window->comboBox_WipingSpaceAlgorithm->setCurrentIndex(1);
    const QString space = window->comboBox_WipingSpaceAlgorithm->currentText();
    const QString files = window->comboBox_WipingFilesAlgorithm->currentText();
    // Resetting the tab to 0 lets the next assertion show that showDescription itself switches
    // back to index 1.
    window->LogInfo->setCurrentIndex(0);
    // Item (0, 0) with an empty name yields the rendered summary of the current wiping settings
    // rather than stored text.
    pane()->showDescription(0, 0, false, QString());
    EXPECT_EQ(window->LogInfo->currentIndex(), 1);
    const QString shown = window->textEdit_Info->toPlainText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Current disk wiping settings"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Disk wiping algorithm: ") + space)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("MFT wiping: ") + files)) << shown.toStdString();
}

TEST_F(DescriptionPaneWindow, ClosedInfoTabStaysClosed)
{
    // Closing tab 1 leaves only the log tab; a later showDescription must not add it back, so the
    // count stays 1 and the index 0.
    window->slotCloseInfoTab(1);
    pane()->showDescription(0, 2, false, QString());
    EXPECT_EQ(window->LogInfo->count(), 1);
    EXPECT_EQ(window->LogInfo->currentIndex(), 0);
}

TEST_F(DescriptionPaneWindow, ModeButtonClicksReachTheControllerAndHandChangesDoNot)
{
    // As a task's page enables them.
    window->radioButton_SliderSettings->setEnabled(true);
    window->radioButton_ManualSettings->setEnabled(true);
    // click() emits clicked, which is the signal that reaches the controller and rewrites the
    // pane.
    window->radioButton_SliderSettings->click();
    EXPECT_TRUE(window->textEdit_Info->toPlainText().startsWith(QStringLiteral("Slider settings")));
    window->radioButton_ManualSettings->click();
    EXPECT_TRUE(window->textEdit_Info->toPlainText().startsWith(QStringLiteral("Manual settings")));

    // Ticked by code, the manual button leaves the pane as it was.
    window->radioButton_SliderSettings->setChecked(true);
    // Emptying the pane first makes any write caused by the toggle below visible.
    window->textEdit_Info->clear();
    // The switch moves the check from slider to manual by code, and the pane stays empty because
    // only clicks write to it.
    pane()->switchSliderManual();
    EXPECT_TRUE(window->radioButton_ManualSettings->isChecked());
    EXPECT_FALSE(window->radioButton_SliderSettings->isChecked());
    EXPECT_TRUE(window->textEdit_Info->toPlainText().isEmpty());
}
