// Ticks as a person changes them in the window: the mode radio buttons over
// the program's own tasks and panels, and clicks on the check boxes of the
// browser tree, whose rows the internet category builds.

#include "RunningWindowFixture.h"

#include "categories/Categories.h"
#include "categories/CategoryInternetModel.h"
#include "categories/CategoryPanel.h"
#include "categories/Switcher.h"
#include "categories/Task.h"
#include "engine/CoreController.h"
#include "ui/QorTreeView.h"

#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

namespace {

// ---- The mode radio buttons ------------------------------------------------

class ModeButtonsWindow : public RealTasksWindowFixture
{
protected:
    void SetUp() override
    {
        RealTasksWindowFixture::SetUp();
        start();
        window->toolBox->setCurrentIndex(0);
    }
    Switcher* systemSwitch() const
    {
        auto* panel = dynamic_cast<CategoryPanel*>(TaskController::instance()->panel(0));
        return panel ? panel->switcher(2) : nullptr;
    }
};

// A checked radio button still reports a click: clicked again in manual mode,
// the Manual button must not put back the ticks kept when slider mode was
// entered in place of those set since.
TEST_F(ModeButtonsWindow, ManualClickedAgainKeepsTheTicksSetSinceSliderMode)
{
    Switcher* system = systemSwitch();
    ASSERT_NE(system, nullptr);
    ASSERT_TRUE(window->radioButton_ManualSettings->isEnabled());
    window->radioButton_ManualSettings->click();
    for (int i = 0; i < 3 && system->state() != 0; ++i)
        system->button()->click();
    ASSERT_EQ(system->state(), 0);

    window->radioButton_SliderSettings->click();  // keeps "all off" aside
    window->radioButton_ManualSettings->click();  // and brings it back
    EXPECT_EQ(system->state(), 0);

    for (int i = 0; i < 3 && system->state() != 2; ++i)
        system->button()->click();
    ASSERT_EQ(system->state(), 2);
    window->radioButton_ManualSettings->click();
    EXPECT_TRUE(window->radioButton_ManualSettings->isChecked());
    EXPECT_EQ(system->state(), 2);
    QStandardItemModel* model = dynamic_cast<Task*>(TaskController::instance()->task(0))->categories()->model(2);
    ASSERT_NE(model, nullptr);
    int ticked = 0;
    for (int row = 0; row < model->rowCount(); ++row)
        ticked += model->item(row)->checkState() == Qt::Checked ? 1 : 0;
    EXPECT_GT(ticked, 0);
}

// ---- Clicks in the browser tree ---------------------------------------------

// The browser rows as the internet category builds them, in the window's
// category tree, with the controller handling its clicks.
class BrowserTreeClicks : public RealTasksWindowFixture
{
protected:
    void SetUp() override
    {
        RealTasksWindowFixture::SetUp();
        start();
        window->toolBox->setCurrentIndex(0);
        ASSERT_NE(CoreController::instance()->addBrowserForTest(QStringLiteral("Mozilla Firefox")), nullptr);
        internet.buildModel();
        ASSERT_NE(internet.model, nullptr);
        window->stackedWidget->setCurrentIndex(1);
        window->stackedWidget_Category->setCurrentIndex(0);
        window->treeView->setModel(internet.model);
        window->treeView->expandAll();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        window->treeView->setModel(nullptr);
        RealTasksWindowFixture::TearDown();
    }

    // Presses and releases the mouse on the check box of `index`, as a
    // person does; the view toggles it, then reports the click.
    void clickBox(const QModelIndex& index)
    {
        QTreeView* view = window->treeView;
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.rect = view->visualRect(index);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay |
                          QStyleOptionViewItem::HasDecoration;
        option.decorationSize = view->iconSize();
        const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
        ASSERT_FALSE(box.isEmpty());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
        // The next click is a click of its own, not the second of a double.
        QTest::qWait(QApplication::doubleClickInterval() + 20);
    }
    QModelIndex browser() const { return internet.model->index(0, 0); }
    QModelIndex trace(int k) const { return internet.model->index(k, 0, browser()); }
    static Qt::CheckState state(const QModelIndex& index)
    {
        return Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    }
    QList<Qt::CheckState> traceStates() const
    {
        QList<Qt::CheckState> states;
        for (int k = 0; k < internet.model->rowCount(browser()); ++k)
            states << state(trace(k));
        return states;
    }
    int internetSwitch() const { return TaskController::instance()->categoryState(1); }

    CategoryInternetModel internet;
};

}  // namespace

// One click ticks a row (and with a browser row all its traces), the next one
// unticks it; a click never leaves a row partly checked, which no run cleans.
TEST_F(BrowserTreeClicks, EachClickTurnsARowOnOrOff)
{
    const QList<Qt::CheckState> allOn(6, Qt::Checked);
    const QList<Qt::CheckState> allOff(6, Qt::Unchecked);
    ASSERT_EQ(traceStates(), allOff);

    clickBox(browser());
    EXPECT_EQ(state(browser()), Qt::Checked);
    EXPECT_EQ(traceStates(), allOn);
    EXPECT_EQ(internetSwitch(), 2);
    clickBox(browser());
    EXPECT_EQ(state(browser()), Qt::Unchecked);
    EXPECT_EQ(traceStates(), allOff);
    EXPECT_EQ(internetSwitch(), 0);

    clickBox(trace(2));
    EXPECT_EQ(state(trace(2)), Qt::Checked);
    EXPECT_EQ(state(browser()), Qt::Checked);
    EXPECT_EQ(internetSwitch(), 1);
    clickBox(trace(2));
    EXPECT_EQ(state(trace(2)), Qt::Unchecked);
    EXPECT_EQ(state(browser()), Qt::Unchecked);
    EXPECT_EQ(internetSwitch(), 0);
}
