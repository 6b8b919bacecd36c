/*
 * Tests for the main window through two fixtures: WindowTools, which calls slots and widgets of a
 * bare window, and WindowRun, which has a running controller and test tasks whose flags the tests
 * set and read. Modal boxes and dialogs run their own event loops, so each test arms a ModalAnswer
 * before the call that opens one, and the answer's callback reads the dialog and closes it.
 * answerBox is the shared callback for QMessageBox: it copies what the box showed into a BoxSeen
 * and presses one button.
 */
#include "ModalAnswer.h"
#include "RunningWindowFixture.h"

#include "ui/CookiesDialog.h"
#include "ui/DetailsDialog.h"
#include "ui/QorTreeView.h"
#include "ui/SchedulerDialog.h"
#include "ui/TipsDialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTextBrowser>

using qortest::ModalAnswer;

namespace {

using WindowTools = MainWindowFixture;
using WindowRun = RunningWindowFixture;

// What a message box showed, and which button the test pressed.
struct BoxSeen
{
    QString title;
    QString text;
    QStringList buttons;
    QMessageBox::StandardButtons standardButtons;
    // This stays NoButton when the box has no default button or when its default is a custom
    // button.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Holds the parent test only, so that owned and parentless boxes can be told apart.
    bool hasParent = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// The button is chosen by its standard role when pressText is empty, and otherwise by its exact
// text, padding included. Seen and press are captured by value, so the BoxSeen must outlive the
// box.
std::unique_ptr<ModalAnswer> answerBox(BoxSeen* seen, QMessageBox::StandardButton press,
                                       const QString& pressText = QString())
{
    return ModalAnswer::to<QMessageBox>([=](QMessageBox* box) {
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->hasParent = box->parentWidget() != nullptr;
        seen->icon = box->icon();
        // Texts are added in the order the box lists its buttons, which the unsaved-schedule test
        // compares as a whole list.
        for (QAbstractButton* b : box->buttons())
            seen->buttons << b->text();
        seen->standardButtons = box->standardButtons();
        // standardButton() maps the default push button back to its role, giving NoButton for a
        // custom one.
        if (box->defaultButton())
            seen->defaultButton = box->standardButton(box->defaultButton());
        for (QAbstractButton* b : box->buttons()) {
            // A custom button has no standard role, so a NoButton press together with a text picks
            // it by its label.
            if ((pressText.isEmpty() && box->standardButton(b) == press) || b->text() == pressText) {
                b->click();
                // Returns after the first match, so only one button is ever pressed.
                return;
            }
        }
    });
}

// Returns true for a tool box with no pages, and false at the first disabled page.
bool allPagesEnabled(QToolBox* box)
{
    for (int i = 0; i < box->count(); ++i) {
        if (!box->isItemEnabled(i))
            return false;
    }
    return true;
}

}  // namespace

TEST_F(WindowTools, ToolsColumnChecksItsOwnButtonAndShowsItsPage)
{
    // Pointers to members let one loop call each panel slot and check that panel's own button.
    struct Row
    {
        void (MainWindow::*slot)();
        QToolButton* MainWindow::*button;
        int page;
    };
    const Row rows[] = {
        {&MainWindow::slotShredderPanel, &MainWindow::toolButton_Shredder, 2},
        {&MainWindow::slotOptionsPanel, &MainWindow::toolButton_Options, 3},
        {&MainWindow::slotStatisticPanel, &MainWindow::toolButton_Statistic, 0},
    };
    for (const Row& row : rows) {
        // Both are moved off page 0 before each slot, so the check below can tell which slot
        // resets them.
        window->listWidget_Settings->setCurrentRow(2);
        window->stackedWidget_Options->setCurrentIndex(2);
        (window.get()->*row.slot)();
        // Shredder shows stack page 2, Options page 3 and Statistic page 0.
        EXPECT_EQ(window->stackedWidget->currentIndex(), row.page);
        // Exactly one of the three buttons is checked, the one belonging to the slot just called.
        for (QToolButton* b : {window->toolButton_Statistic, window->toolButton_Shredder, window->toolButton_Options})
            EXPECT_EQ(b->isChecked(), b == window.get()->*row.button) << b->objectName().toStdString();
        // Options opens on "Wiping".
        const bool options = row.page == 3;
        // Only the Options slot returns the settings list and options stack to 0; the other slots
        // leave both at 2.
        EXPECT_EQ(window->listWidget_Settings->currentRow(), options ? 0 : 2);
        EXPECT_EQ(window->stackedWidget_Options->currentIndex(), options ? 0 : 2);
    }
}

TEST_F(WindowTools, ToolButtonsAndSettingsListAreWired)
{
    // Clicking the button, rather than calling its slot, checks the signal connection.
    window->toolButton_Options->click();
    EXPECT_EQ(window->stackedWidget->currentIndex(), 3);
    // Row 1 is the "Logs" group, so emitting itemClicked for it must reach the slot and show
    // options page 1.
    QListWidgetItem* logs = window->listWidget_Settings->item(1);
    emit window->listWidget_Settings->itemClicked(logs);
    EXPECT_EQ(window->stackedWidget_Options->currentIndex(), 1);
    window->toolButton_Shredder->click();
    EXPECT_EQ(window->stackedWidget->currentIndex(), 2);
}

TEST_F(WindowTools, SettingsGroupFollowsTheItemText)
{
    struct Row
    {
        const char* text;
        int page;
    };
    // Matching is on the exact item text. "Wiping" goes to 0, "Logs" to 1 and "Advanced" to 2,
    // while "wiping" and "" leave the page at the 1 set just before.
    for (const Row& row : {Row{"Wiping", 0}, Row{"Logs", 1}, Row{"Advanced", 2}, Row{"wiping", 1}, Row{"", 1}}) {
        window->stackedWidget_Options->setCurrentIndex(1);
        QListWidgetItem item(QString::fromLatin1(row.text));
        window->slotChangeSettingsGroup(&item);
        EXPECT_EQ(window->stackedWidget_Options->currentIndex(), row.page) << row.text;
    }
}

TEST_F(WindowTools, PasswordMatchTable)
{
    struct Row
    {
        const char* password;
        const char* confirm;
        bool match;
    };
    // The comparison is exact, so case and a trailing space count. Non-ASCII text is compared
    // after UTF-8 decoding, and two empty fields count as a match.
    const Row rows[] = {
        {"", "", true},
        {"a", "", false},
        {"", "a", false},
        {"Secret", "secret", false},
        {"ab", "ab ", false},
        {"x y", "x y", true},
        {"pässwort", "pässwort", true},
    };
    // The box is checked first so the loop can show that disabling it never unchecks it.
    window->checkBox_EnablePassword->setChecked(true);
    for (const Row& row : rows) {
        window->lineEdit_Password->setText(QString::fromUtf8(row.password));
        window->lineEdit_PasswordConfirm->setText(QString::fromUtf8(row.confirm));
        window->slotCheckPasswordMatching();  // also for texts that did not change
        EXPECT_EQ(window->label_PasswordMatch->text(),
                  row.match ? QStringLiteral("(ok)") : QStringLiteral("(doesn't match)"))
            << row.password << "|" << row.confirm;
        // The checkbox is enabled exactly when the two texts match.
        EXPECT_EQ(window->checkBox_EnablePassword->isEnabled(), row.match);
        EXPECT_TRUE(window->checkBox_EnablePassword->isChecked());  // its own state stays
    }
    // Typing one character into empty fields, then deleting it again.
    window->lineEdit_Password->clear();
    window->lineEdit_PasswordConfirm->clear();
    // insert() emits textChanged, so this checks that the label follows typing without a direct
    // slot call.
    window->lineEdit_PasswordConfirm->insert(QStringLiteral("x"));
    EXPECT_EQ(window->label_PasswordMatch->text(), QStringLiteral("(doesn't match)"));
    window->lineEdit_PasswordConfirm->backspace();
    EXPECT_EQ(window->label_PasswordMatch->text(), QStringLiteral("(ok)"));
    EXPECT_TRUE(window->checkBox_EnablePassword->isEnabled());
}

TEST_F(WindowTools, ProgressBarAndCaptionGoTogether)
{
    // The window must be shown, or isVisible() stays false whatever showProgressBar does.
    window->show();
    window->initProgressBar(5, 50, QStringLiteral("Wiping free space"));
    window->setProgressBarValue(20);
    EXPECT_EQ(window->progressLabel->text(), QStringLiteral("Wiping free space"));
    EXPECT_EQ(window->progressBar->minimum(), 5);
    EXPECT_EQ(window->progressBar->maximum(), 50);
    EXPECT_EQ(window->progressBar->value(), 20);
    for (const bool show : {true, false}) {
        window->showProgressBar(show);
        EXPECT_EQ(window->progressBar->isVisible(), show);
        EXPECT_EQ(window->progressLabel->isVisible(), show);
    }
    window->initProgressBar(0, 10, QStringLiteral("again"));
    // A new init resets the bar, which in QProgressBar sets the value to minimum() - 1, here -1.
    EXPECT_EQ(window->progressBar->value(), window->progressBar->minimum() - 1);  // reset: empty
}

TEST_F(WindowTools, WipeListButtonsByNumberOthersChangeNothing)
{
    // The array order matches the numbers 1 to 3 taken by setWipeListButtonEnabled.
    QPushButton* const buttons[] = {window->pushButton_EditMaskInWipelist, window->pushButton_RemoveMaskFromWipelist,
                                    window->pushButton_RemoveFileFromWipelist};
    for (QPushButton* b : buttons)
        b->setEnabled(true);
    // Numbers outside 1 to 3 touch no button.
    for (const int which : {0, 4, -1})
        window->setWipeListButtonEnabled(which, false);
    for (QPushButton* b : buttons)
        EXPECT_TRUE(b->isEnabled());
    // Each call disables one more button, and earlier ones stay off. After which = 2, buttons 0
    // and 1 are disabled and button 2 stays enabled.
    for (int which = 1; which <= 3; ++which) {
        window->setWipeListButtonEnabled(which, false);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(buttons[i]->isEnabled(), i >= which) << which;
    }
}

TEST_F(WindowTools, InfoTabCloseRemovesOnlyTheInfoPanel)
{
    // The first two calls change nothing, so two tabs remain. Index 1 then removes the info panel
    // and leaves the Log tab alone at index 0.
    window->slotCloseInfoTab(0);
    window->slotCloseInfoTab(2);
    EXPECT_EQ(window->LogInfo->count(), 2);
    window->slotCloseInfoTab(1);
    ASSERT_EQ(window->LogInfo->count(), 1);
    EXPECT_EQ(window->LogInfo->widget(0), window->Log);
}

TEST_F(WindowTools, TaskHeaderHidesOnToolsButKeepsTheWhatsThisButton)
{
    window->show();
    // These are the header widgets that showTaskHeader hides and shows together.
    QWidget* const header[] = {
        window->horizontalSlider,           window->label_13, window->label_14, window->radioButton_ManualSettings,
        window->radioButton_SliderSettings, window->frame,    window->frame_2,  window->frame_6};
    for (const bool show : {false, true}) {
        window->showTaskHeader(show);
        for (QWidget* w : header)
            EXPECT_EQ(w->isVisible(), show) << w->objectName().toStdString();
        EXPECT_TRUE(window->toolButton_WhatThis->isVisible());
        // The header label does not hide; it switches between Fixed and Ignored vertical size
        // policy.
        EXPECT_EQ(window->label_9->sizePolicy().verticalPolicy(), show ? QSizePolicy::Fixed : QSizePolicy::Ignored);
    }
}

TEST_F(WindowTools, TaskPageBeforeTheTasksExistShowsTheHeaderOnly)
{
    window->show();
    // Stack page 3 is shown before any task exists, and the header is hidden.
    window->stackedWidget->setCurrentIndex(3);
    window->showTaskHeader(false);
    // With no tasks, switching the tool box keeps stack page 3 but brings the header back.
    window->slotToolBoxChanged(0);
    EXPECT_EQ(window->stackedWidget->currentIndex(), 3);
    EXPECT_TRUE(window->horizontalSlider->isVisible());
    // An index of -1 also leaves the stack page alone.
    window->slotToolBoxChanged(-1);
    EXPECT_EQ(window->stackedWidget->currentIndex(), 3);
}

TEST_F(WindowTools, DetailsAndCookieDialogsAreSingleAndRefilled)
{
    // No details dialog exists yet, so the entry is dropped and none is created.
    window->addDetailsEntry(QStringLiteral("before any dialog"));  // nothing to add to
    EXPECT_EQ(window->detailsDialog, nullptr);

    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    const QIcon icon(picture);
    window->showDetailsDialog(icon, QStringLiteral("Recent Documents"));
    DetailsDialog* details = window->detailsDialog;
    ASSERT_NE(details, nullptr);
    window->addDetailsEntry(QStringLiteral("/a"));
    window->addDetailsEntry(QStringLiteral("/b"));
    // A second show reuses the same dialog, empties its list and sets the new label, so only "/c"
    // remains.
    window->showDetailsDialog(QIcon(), QStringLiteral("Temporary Files"));
    window->addDetailsEntry(QStringLiteral("/c"));
    EXPECT_EQ(window->detailsDialog, details);
    EXPECT_TRUE(details->isVisible());
    EXPECT_EQ(details->parentWidget(), window.get());
    EXPECT_EQ(details->label->text(), QStringLiteral("Temporary Files"));
    ASSERT_EQ(details->listWidget_Details->count(), 1);
    EXPECT_EQ(details->listWidget_Details->item(0)->text(), QStringLiteral("/c"));

    // The cookies dialog follows the same rule: one instance, whose browser name is replaced on
    // each show.
    window->showCookiesDialog(icon, QStringLiteral("Mozilla Firefox"));
    CookiesDialog* cookies = window->cookiesDialog;
    ASSERT_NE(cookies, nullptr);
    window->showCookiesDialog(icon, QStringLiteral("Google Chrome"));
    EXPECT_EQ(window->cookiesDialog, cookies);
    EXPECT_EQ(cookies->browser(), QStringLiteral("Google Chrome"));
    EXPECT_TRUE(cookies->isVisible());
    // The icon given to the show call ends up as the dialog's pixmap.
    EXPECT_FALSE(cookies->widget_Icon->pixmap().isNull());
}

TEST_F(WindowTools, TreeItemHasAChildOnlyAtItsOwnRowAndColumn)
{
    QStandardItemModel model;
    for (int i = 0; i < 3; ++i)
        model.appendRow(new QStandardItem(QStringLiteral("top %1").arg(i)));
    // Row 0 with one child: a child at (0, 0). Row 2 with two children: none at (2, 0).
    model.item(0)->appendRow(new QStandardItem(QStringLiteral("child")));
    model.item(2)->appendRow(new QStandardItem(QStringLiteral("c0")));
    model.item(2)->appendRow(new QStandardItem(QStringLiteral("c1")));
    EXPECT_TRUE(QorTreeView::hasChildAtOwnPosition(model.index(0, 0)));
    EXPECT_FALSE(QorTreeView::hasChildAtOwnPosition(model.index(1, 0)));
    EXPECT_FALSE(QorTreeView::hasChildAtOwnPosition(model.index(2, 0)));
    // An invalid index has no children, so the answer is false.
    EXPECT_FALSE(QorTreeView::hasChildAtOwnPosition(QModelIndex()));
    EXPECT_EQ(QorTreeView::parentName(model.item(2)->child(1)->index()), QStringLiteral("top 2"));
    // A top-level item has no parent item, so its parent name is an empty string.
    EXPECT_EQ(QorTreeView::parentName(model.index(1, 0)), QString());

    // With no current task the tree's own handling still runs.
    window->treeView->setModel(&model);
    window->treeView->setCurrentIndex(model.index(1, 0));
    EXPECT_EQ(window->treeView->currentIndex(), model.index(1, 0));
    // The model is detached before the local model goes out of scope.
    window->treeView->setModel(nullptr);
}

TEST_F(WindowRun, StartupPutsTheTaskPagesInFrontOfTools)
{
    // At start-up the three pages are the two task pages followed by Tools, task 0 is current and
    // stack page 1, the category tree, is shown.
    ASSERT_EQ(window->toolBox->count(), 3);
    EXPECT_EQ(window->toolBox->itemText(0), QStringLiteral("Manual task"));
    EXPECT_EQ(window->toolBox->itemText(1), QStringLiteral("Scheduled task"));
    EXPECT_EQ(window->toolBox->itemText(2), QStringLiteral("Tools"));
    EXPECT_EQ(TaskController::instance()->currentTaskIndex(), 0);
    EXPECT_EQ(window->stackedWidget->currentIndex(), 1);  // the category tree

    // Choosing the Tools page shows Statistic, hides the task header and leaves no current task.
    window->toolBox->setCurrentIndex(2);
    EXPECT_EQ(window->stackedWidget->currentIndex(), 0);
    EXPECT_TRUE(window->toolButton_Statistic->isChecked());
    EXPECT_FALSE(window->horizontalSlider->isVisible());
    EXPECT_EQ(TaskController::instance()->currentTaskOrNull(), nullptr);
}

TEST_F(WindowRun, StartQuestionCancelOrCloseStartsNothing)
{
    // Cancel and closing the box are both treated as "do not start".
    for (const bool close : {false, true}) {
        BoxSeen seen;
        // The answer is armed before the slot, because the box blocks inside its own loop until
        // answered.
        auto answer = close ? ModalAnswer::to<QMessageBox>([](QMessageBox* box) { box->close(); })
                            : answerBox(&seen, QMessageBox::Cancel);
        window->slotShowStartCleanWarning();
        EXPECT_FALSE(controller->isRunning());
        EXPECT_TRUE(allPagesEnabled(window->toolBox));
        EXPECT_TRUE(window->treeView->isEnabled());
    }
}

TEST_F(WindowRun, StartAndStopQuestionsRunAndStopTheCurrentTask)
{
    BoxSeen start;
    auto answer = answerBox(&start, QMessageBox::Ok);
    window->slotShowStartCleanWarning();
    EXPECT_EQ(start.title, QStringLiteral("Warning"));
    EXPECT_EQ(start.text, QStringLiteral("Do you want to burn items right now?"));
    EXPECT_EQ(start.standardButtons, QMessageBox::Ok | QMessageBox::Cancel);
    // Cancel is the default button, so pressing Enter does not start a run.
    EXPECT_EQ(start.defaultButton, QMessageBox::Cancel);
    EXPECT_TRUE(start.hasParent);
    ASSERT_TRUE(controller->isRunning());
    ASSERT_TRUE(waitUntil([&] { return bool(tasks[0]->running); }));
    // During a manual run only the running task's page stays enabled, and the tree is locked.
    EXPECT_TRUE(window->toolBox->isItemEnabled(0));
    EXPECT_FALSE(window->toolBox->isItemEnabled(1));
    EXPECT_FALSE(window->toolBox->isItemEnabled(2));
    EXPECT_FALSE(window->treeView->isEnabled());

    // During the run, closing the window is refused.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());

    BoxSeen cancel;
    auto answerCancel = answerBox(&cancel, QMessageBox::Cancel);
    window->slotShowStopWarning();
    EXPECT_EQ(cancel.text, QStringLiteral("Do you want to stop burning right now?"));
    EXPECT_EQ(cancel.standardButtons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(cancel.defaultButton, QMessageBox::Cancel);
    // After Cancel the run goes on; a short wait with a limit of 200 must not see it stop.
    EXPECT_FALSE(waitUntil([&] { return !controller->isRunning(); }, 200));

    BoxSeen stop;
    auto answerStop = answerBox(&stop, QMessageBox::Ok);
    window->slotShowStopWarning();
    EXPECT_EQ(stop.title, QStringLiteral("Warning"));
    ASSERT_TRUE(waitUntil([&] { return !controller->isRunning(); }));
    // Stopping logs the task's end exactly once, and the pages, tree and progress bar are
    // restored.
    EXPECT_EQ(tasks[0]->endsLogged, 1);
    EXPECT_TRUE(allPagesEnabled(window->toolBox));
    EXPECT_TRUE(window->treeView->isEnabled());
    EXPECT_FALSE(window->progressBar->isVisible());

    // Idle again: the window closes (outside background mode, which the
    // "-autorun" start-up left on, a close would only hide it).
    controller->setBackgroundMode(false);
    EXPECT_TRUE(window->close());
}

// A scheduled run locks no page; a Start on another task's page during it is
// refused and must not leave the pages and the tree locked.
TEST_F(WindowRun, AStartRefusedDuringAnotherRunLeavesThePagesEnabled)
{
    // Task 1 is started the way a scheduled run is, and only then is page 0 made current.
    window->toolBox->setCurrentIndex(1);
    ASSERT_TRUE(controller->startClean(true));
    ASSERT_TRUE(waitUntil([&] { return bool(tasks[1]->running); }));
    window->toolBox->setCurrentIndex(0);

    BoxSeen start;
    auto answer = answerBox(&start, QMessageBox::Ok);
    // Ok is pressed, yet the start is refused while task 1 runs, so task 0 stays idle.
    window->slotShowStartCleanWarning();
    EXPECT_EQ(start.text, QStringLiteral("Do you want to burn items right now?"));
    EXPECT_FALSE(tasks[0]->running);
    EXPECT_TRUE(allPagesEnabled(window->toolBox));
    EXPECT_TRUE(window->treeView->isEnabled());

    // The scheduled run is ended and awaited so that no task is still running when the fixture
    // tears down.
    controller->startClean(false);
    ASSERT_TRUE(waitUntil([&] { return !controller->isRunning(); }));
}

TEST_F(WindowRun, UnsavedSchedulePromptsOncePerChangeAndClearsTheMark)
{
    struct Row
    {
        bool scheduled;
        bool apply;
        const char* text;
    };
    // The scheduled flag picks the message text, and apply picks the button that is pressed.
    const Row rows[] = {
        {true, false, "You've changed some parameters of the previously saved task."},
        {false, false, "You've changed some parameters of the task to be saved."},
        {false, true, "You've changed some parameters of the task to be saved."},
    };
    for (const Row& row : rows) {
        window->toolBox->setCurrentIndex(1);
        // The unsaved mark on task 1 is what makes leaving its page ask the question.
        tasks[1]->modified = true;
        tasks[1]->scheduled = row.scheduled;
        BoxSeen seen;
        auto answer =
            answerBox(&seen, QMessageBox::NoButton,
                      row.apply ? QStringLiteral("   Apply changes   ") : QStringLiteral("   Discard changes   "));
        // With Apply the schedule dialog follows the box, modally; it is cancelled.
        bool schedulerShown = false;
        // Armed before the switch, so that the schedule dialog opened after Apply is caught and
        // cancelled too.
        auto scheduler = ModalAnswer::to<SchedulerDialog>([&](SchedulerDialog* dialog) {
            schedulerShown = true;
            dialog->reject();
        });
        window->toolBox->setCurrentIndex(0);
        EXPECT_EQ(seen.title, QStringLiteral("Norquill"));
        EXPECT_EQ(seen.text, QString::fromLatin1(row.text));
        EXPECT_EQ(seen.buttons, QStringList({"   Apply changes   ", "   Discard changes   "}));
        // Unlike the start question, this box has no parent window and no icon.
        EXPECT_FALSE(seen.hasParent);
        EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
        EXPECT_EQ(schedulerShown, row.apply);
        // The mark is cleared whether changes were applied or discarded.
        EXPECT_FALSE(tasks[1]->modified);

        // The mark is gone: the next switch asks nothing.
        BoxSeen none;
        auto answerNone = answerBox(&none, QMessageBox::NoButton, QStringLiteral("   Discard changes   "));
        window->toolBox->setCurrentIndex(1);
        window->toolBox->setCurrentIndex(0);
        // Lets a box that was queued rather than shown at once appear before the check.
        QCoreApplication::processEvents();
        EXPECT_TRUE(none.title.isEmpty());
    }
}

TEST_F(WindowRun, WipeBeforeDeleteClicksSwitchTheirTaskToManualModeWithATip)
{
    struct Row
    {
        QCheckBox* MainWindow::*box;
        int task;
    };
    // Each row pairs a task's wipe-before-delete checkbox with that task's index.
    for (const Row& row : {Row{&MainWindow::checkBox_WipeBeforeDeleteManualTask, 0},
                           Row{&MainWindow::checkBox_WipeBeforeDeleteScheduledTask, 1}}) {
        // Both tasks start in slider mode, so the checks can show that only the clicked box's task
        // changes.
        tasks[0]->sliderMode = tasks[1]->sliderMode = true;
        g_settingsStore->setShowTips(2, true);
        window->radioButton_SliderSettings->setChecked(true);
        QString title;
        QString text;
        // The tip is answered with "don't show again" ticked and its push button clicked.
        auto answer = ModalAnswer::to<TipsDialog>([&](TipsDialog* tips) {
            title = tips->label->text();
            text = tips->textBrowser->toPlainText();
            tips->checkBox->setChecked(true);
            tips->pushButton->click();
        });
        (window.get()->*row.box)->click();
        EXPECT_FALSE(tasks[row.task]->sliderMode);
        // The other task keeps slider mode.
        EXPECT_TRUE(tasks[1 - row.task]->sliderMode);
        EXPECT_TRUE(window->radioButton_SliderSettings->isChecked());  // the radio buttons are not touched
        EXPECT_EQ(title, QStringLiteral("Burning levels"));
        EXPECT_TRUE(text.startsWith(QStringLiteral("You're switching to the Manual mode in which you may fine-tune")));
        EXPECT_FALSE(g_settingsStore->showTips(2));  // accepted with "Don't show again"

        // With the flag clear no tip comes; the mode still changes.
        tasks[row.task]->sliderMode = true;
        bool tipShown = false;
        // Any modal widget counts here, not only a tips dialog.
        auto watch = ModalAnswer::to<QWidget>([&](QWidget* modal) {
            tipShown = true;
            modal->close();
        });
        (window.get()->*row.box)->click();
        // Gives a tip shown later from the event queue the chance to appear before the checks.
        QCoreApplication::processEvents();
        EXPECT_FALSE(tasks[row.task]->sliderMode);
        EXPECT_FALSE(tipShown);
    }
}

TEST_F(WindowRun, TipClosedWithoutOkLeavesTheFlag)
{
    g_settingsStore->setShowTips(2, true);
    // The "don't show" box is ticked but the dialog is rejected, and that is not enough to clear
    // the flag.
    auto answer = ModalAnswer::to<TipsDialog>([](TipsDialog* tips) {
        tips->checkBox->setChecked(true);
        tips->reject();
    });
    window->checkBox_WipeBeforeDeleteManualTask->click();
    EXPECT_TRUE(g_settingsStore->showTips(2));
}
