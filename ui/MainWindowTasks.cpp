// The two task pages: the tool box and its pages, the task header with the
// privacy slider and the mode buttons, the start and stop questions, and the
// question about a changed Scheduled task.

#include "ui/MainWindow.h"

#include "core/AbstractTask.h"
#include "core/Controller.h"
#include "core/DescriptionTexts.h"
#include "core/TaskController.h"
#include "ui/DesktopUserInterface.h"
#include "ui/QorTreeView.h"
#include "ui/ToolBoxPageRelay.h"

#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kCategoryTreePage = 1;
constexpr int kScheduledTaskIndex = 1;
constexpr int kToolsPage = 2;
constexpr int kManualModeTipsFlag = 2;

}  // namespace

void MainWindow::setToolBoxPage(int page)
{
    toolBox->setCurrentIndex(page);
}

int MainWindow::toolBoxPage() const
{
    return toolBox->currentIndex();
}

QObject* MainWindow::toolBoxObject()
{
    return m_toolBoxPageRelay;
}

void MainWindow::insertTaskPage(int index, const QString& title, QWidget* page)
{
    toolBox->insertItem(index, page ? page : new QWidget(), title);
}

void MainWindow::enableToolBoxPages()
{
    QToolBox* box = toolBox;
    for (int i = 0; i < box->count(); ++i) {
        if (i != box->currentIndex())
            box->setItemEnabled(i, true);
    }
    treeView->setEnabled(true);
}

void MainWindow::showTaskHeader(bool show)
{
    const QList<QWidget*> header = {horizontalSlider,           label_13, label_14, radioButton_ManualSettings,
                                    radioButton_SliderSettings, frame,    frame_2,  frame_6};
    for (QWidget* w : header)
        w->setVisible(show);
    // The What's-This button stays on every page.
    toolButton_WhatThis->setVisible(true);
    if (show) {
        label_9->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        label_9->setGeometry(2, 6, 848, 35);
    } else {
        // The header picture takes the height the hidden widgets leave.
        label_9->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    }
}

void MainWindow::promptSaveChangedTask()
{
    // The page being left: the task controller still has it as current while
    // the tool box reports the new page.
    TaskController* tasks = TaskController::instance();
    if (tasks->currentTaskIndex() != kScheduledTaskIndex)
        return;
    AbstractTask* task = tasks->task(kScheduledTaskIndex);
    if (!task || !task->isModified())
        return;
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Norquill"));
    box.setText(task->isScheduled() ? QStringLiteral("You've changed some parameters of the previously saved task.")
                                    : QStringLiteral("You've changed some parameters of the task to be saved."));
    QPushButton* apply = box.addButton(QStringLiteral("   Apply changes   "), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("   Discard changes   "), QMessageBox::RejectRole);
    box.exec();
    if (box.clickedButton() == apply)
        slotShowSchedulerDialog();
    task->setModified(false);
}

void MainWindow::slotToolBoxChanged(int page)
{
    // The question needs the task controller still on the page being left.
    promptSaveChangedTask();
    showProgressBar(false);
    TaskController* tasks = TaskController::instance();
    const bool taskPage = page == 0 || page == 1;
    if (taskPage && tasks->tasksLoaded())
        stackedWidget->setCurrentIndex(kCategoryTreePage);
    // The task controller's one switch of the current task per page change,
    // every page, through the connection it made to toolBoxObject().
    m_toolBoxPageRelay->relay(page);
    if (page < 0)
        return;
    if (taskPage) {
        if (tasks->tasksLoaded())
            tasks->slotCategorySwitched(0);
        showTaskHeader(true);
    } else if (page == kToolsPage) {
        slotStatisticPanel();
        showTaskHeader(false);
    }
}

void MainWindow::slotShowStartCleanWarning()
{
    if (QMessageBox::question(this, tr("Warning"), tr("Do you want to burn items right now?"),
                              QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    QToolBox* box = toolBox;
    for (int i = 0; i < box->count(); ++i) {
        if (i != box->currentIndex())
            box->setItemEnabled(i, false);
    }
    treeView->setEnabled(false);
    // Refused (another run, e.g. a scheduled one, is going on): nothing
    // started, so nothing stays locked.
    Controller* controller = Controller::instance();
    if (!controller || !controller->startClean(true))
        enableToolBoxPages();
}

void MainWindow::slotShowStopWarning()
{
    if (QMessageBox::question(this, tr("Warning"), tr("Do you want to stop burning right now?"),
                              QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    if (Controller* controller = Controller::instance())
        controller->startClean(false);
}

void MainWindow::slotWipeBeforeDeleteManualTaskClicked()
{
    wipeBeforeDeleteClicked(0);
}

void MainWindow::slotWipeBeforeDeleteScheduledTaskClicked()
{
    wipeBeforeDeleteClicked(1);
}

void MainWindow::wipeBeforeDeleteClicked(int taskIndex)
{
    // The radio buttons keep showing what they showed.
    if (AbstractTask* task = TaskController::instance()->task(taskIndex))
        task->setSliderMode(false);
    DesktopUserInterface::showTip(this, kManualModeTipsFlag, DescriptionTexts::tipsTitle(),
                                  DescriptionTexts::manualModeTip());
}

void MainWindow::setToolBoxItemText(int index, const QString& text)
{
    toolBox->setItemText(index, text);
}

void MainWindow::showTaskPage(int page)
{
    if (page < 0 || page >= toolBox->count())
        return;
    if (toolBox->currentIndex() != page)
        toolBox->setCurrentIndex(page);  // its currentChanged runs slotToolBoxChanged
    else
        slotToolBoxChanged(page);
}

QObject* MainWindow::privacySliderObject()
{
    return horizontalSlider;
}

void MainWindow::setPrivacySliderPosition(int position)
{
    horizontalSlider->setValue(position);
}

void MainWindow::setSliderModeButtons(bool sliderMode)
{
    (sliderMode ? radioButton_SliderSettings : radioButton_ManualSettings)->setChecked(true);
}

QTreeView* MainWindow::categoryTree()
{
    return treeView;
}

bool MainWindow::isSliderModeButtonChecked() const
{
    return radioButton_SliderSettings->isChecked();
}

QAbstractItemModel* MainWindow::categoryTreeModel()
{
    return treeView->model();
}

int MainWindow::privacySliderPosition() const
{
    return horizontalSlider->value();
}

void MainWindow::setSliderModeCaption(const QString& text)
{
    radioButton_SliderSettings->setText(text);
}
