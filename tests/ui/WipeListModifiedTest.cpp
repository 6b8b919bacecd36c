// A change that the wipe-list page's buttons make to the Scheduled task's
// list counts as a change of that task: leaving its page asks about it.

#include "ModalAnswer.h"
#include "RunningWindowFixture.h"

#include <QAbstractButton>
#include <QItemSelectionModel>
#include <QMessageBox>

using qortest::ModalAnswer;

namespace {

// Stored options give task 1 a wipe list of two files, so the one removal below leaves a count of
// exactly one.
class ScheduledWipeList : public RealTasksWindowFixture
{
protected:
    void SetUp() override
    {
        RealTasksWindowFixture::SetUp();
        start("[Tasks]\nTask1FilesCount=2\nTask1File0=/a\nTask1File1=/b\n");
    }
};

TEST_F(ScheduledWipeList, RemovingAFileMarksTheTaskAndLeavingItsPageAsks)
{
    window->toolBox->setCurrentIndex(1);
    AbstractTask* task = TaskController::instance()->task(1);
    ASSERT_NE(task, nullptr);
    // The flag is cleared here and checked again after showCategory(4), so any later modified
    // state can only come from the remove button.
    task->setModified(false);
    task->showCategory(4);
    EXPECT_FALSE(task->isModified());
    ASSERT_TRUE(window->pushButton_RemoveFileFromWipelist->isEnabled());

    // Selects the first row; the click below is then expected to drop that row and leave one.
    window->listView_Files->selectionModel()->select(window->listView_Files->model()->index(0, 0),
                                                     QItemSelectionModel::Select);
    window->pushButton_RemoveFileFromWipelist->click();
    EXPECT_EQ(window->listView_Files->model()->rowCount(), 1);
    EXPECT_TRUE(task->isModified());

    QString asked;
    // The question box opens inside setCurrentIndex(0), so the answer is set up first. It records
    // the box's text and clicks the button whose label matches exactly, padding spaces included;
    // discarding is what leaves the task unmodified afterwards.
    auto answer = ModalAnswer::to<QMessageBox>([&](QMessageBox* box) {
        asked = box->text();
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == QLatin1String("   Discard changes   "))
                b->click();
        }
    });
    window->toolBox->setCurrentIndex(0);
    EXPECT_EQ(asked, QStringLiteral("You've changed some parameters of the task to be saved."));
    EXPECT_FALSE(task->isModified());
}

}  // namespace
