// What the tasks and their panels ask of the window: widgets by object name,
// the slider and its mode buttons, the stacked pages, the Info pane, the tray
// tool tip, and the page changes that switch the current task.

#include "ModalAnswer.h"
#include "RunningWindowFixture.h"

#include "ui/QorTreeView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <QVBoxLayout>

using qortest::ModalAnswer;

namespace {

using WindowView = MainWindowFixture;
using WindowTaskPages = RunningWindowFixture;

// A task page as a panel hands it over, with a label and a button of its own.
QWidget* pageWithLabel()
{
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(QStringLiteral("page label"));
    label->setObjectName(QStringLiteral("label_onTaskPage"));
    layout->addWidget(label);
    auto* button = new QPushButton(QStringLiteral("Start"));
    button->setObjectName(QStringLiteral("pushButton_onTaskPage"));
    layout->addWidget(button);
    return page;
}

}  // namespace

TEST_F(WindowView, LabelsAndWidgetsByNameAnywhereInTheWindow)
{
    window->insertTaskPage(0, QStringLiteral("Manual task"), pageWithLabel());
    struct Row
    {
        const char* name;
        bool isLabel;   // text and style sheet reach it
        bool isWidget;  // enabling reaches it
    };
    const Row rows[] = {
        {"label_HeaderaskName", true, true},                         // header
        {"label_taskScheduled", true, true},                         // status page
        {"label_onTaskPage", true, true},                            // a panel's page inside the tool box
        {"pushButton_About", false, true},                           // not a label
        {"horizontalSlider", false, true},                           // not a label
        {"pushButton_onTaskPage", false, true},                      // a panel's page, not a label
        {"label_NoSuchLabel", false, false},    {"", false, false},  // would match the form's unnamed plumbing
    };
    const QString style = QStringLiteral("QLabel { color: #b8c0cf; font: 12pt; text-align: center; }");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = QString::fromLatin1(row.name);
        QWidget* target = name.isEmpty() ? nullptr : window->findChild<QWidget*>(name);
        ASSERT_EQ(target != nullptr, row.isWidget);
        const auto* label = qobject_cast<QLabel*>(target);
        const QString textBefore = label ? label->text() : QString();
        const QString styleBefore = target ? target->styleSheet() : QString();

        window->setLabelText(name, QStringLiteral("'Manual task'"));
        window->setLabelStyleSheet(name, style);
        if (label) {
            EXPECT_EQ(label->text(), row.isLabel ? QStringLiteral("'Manual task'") : textBefore);
            EXPECT_EQ(label->styleSheet(), style);
        } else if (target) {
            EXPECT_EQ(target->styleSheet(), styleBefore);
        }
        if (auto* button = qobject_cast<QPushButton*>(target)) {
            EXPECT_NE(button->text(), QStringLiteral("'Manual task'"));
        }

        for (const bool on : {false, true}) {
            window->setWidgetEnabled(name, on);
            if (target) {
                EXPECT_EQ(target->isEnabled(), on);
            }
        }
    }
    // An empty name touched nothing: every named label still has its text.
    EXPECT_EQ(window->label_taskInfo1->text(), QStringLiteral("Task \"Manual task\", last run: none"));
    EXPECT_TRUE(window->centralwidget->isEnabled());
}

TEST_F(WindowView, SliderAndModeButtons)
{
    EXPECT_EQ(window->privacySliderObject(), window->horizontalSlider);
    QSignalSpy moved(window->privacySliderObject(), SIGNAL(valueChanged(int)));
    QSignalSpy pressed(window->privacySliderObject(), SIGNAL(sliderPressed()));
    ASSERT_TRUE(moved.isValid());
    ASSERT_TRUE(pressed.isValid());

    // A position set by the task is reported like a user's move, once per change.
    window->setPrivacySliderPosition(3);
    window->setPrivacySliderPosition(3);
    EXPECT_EQ(window->horizontalSlider->value(), 3);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 3);

    for (const bool sliderMode : {false, true, false}) {
        window->setSliderModeButtons(sliderMode);
        EXPECT_EQ(window->radioButton_SliderSettings->isChecked(), sliderMode);
        EXPECT_EQ(window->radioButton_ManualSettings->isChecked(), !sliderMode);
    }

    EXPECT_EQ(window->windowObject(), window.get());
    EXPECT_EQ(window->categoryTree(), window->treeView);
}

TEST_F(WindowView, StackedPagesByNameOnlyTheTwoStacks)
{
    struct Row
    {
        const char* name;
        QStackedWidget* MainWindow::*stack;  // null: not reachable
    };
    const Row rows[] = {
        {"stackedWidget", &MainWindow::stackedWidget},
        {"stackedWidget_Category", &MainWindow::stackedWidget_Category},
        {"stackedWidget_Options", nullptr},
        {"", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = QString::fromLatin1(row.name);
        const int optionsPage = window->stackedWidget_Options->currentIndex();
        if (row.stack) {
            QStackedWidget* stack = window.get()->*row.stack;
            for (const int page : {1, 0}) {
                window->setStackedWidgetPage(name, page);
                EXPECT_EQ(stack->currentIndex(), page);
                EXPECT_EQ(window->stackedWidgetPage(name), page);
            }
        } else {
            EXPECT_EQ(window->stackedWidgetPage(name), -1);
            window->setStackedWidgetPage(name, 0);
            EXPECT_EQ(window->stackedWidget_Options->currentIndex(), optionsPage);
        }
    }
}

TEST_F(WindowView, InfoPaneShowsRichTextAndTitlesChange)
{
    window->setInfoText(
        QStringLiteral("<b>Manual settings</b><br>Select a tab on the left and adjust its settings manually."));
    EXPECT_EQ(window->textEdit_Info->toPlainText(),
              QStringLiteral("Manual settings\nSelect a tab on the left and adjust its settings manually."));
    EXPECT_TRUE(window->textEdit_Info->document()->firstBlock().begin().fragment().charFormat().font().bold());

    window->insertTaskPage(0, QStringLiteral("Manual task"), nullptr);
    window->setToolBoxItemText(0, QStringLiteral("Scheduled task (not scheduled)"));
    EXPECT_EQ(window->toolBox->itemText(0), QStringLiteral("Scheduled task (not scheduled)"));
}

// The worker sets the tray tool tip while the GUI thread may set it too: each
// applies on the GUI thread, in the order they were set, and an icon made
// later gets the last one when it shows.
TEST_F(WindowView, TrayToolTipIsQueuedKeptAndAppliedToTheIcon)
{
    QThread* worker = QThread::create([this] { window->setTrayToolTip(QStringLiteral("Velthane")); });
    worker->start();
    ASSERT_TRUE(worker->wait(5000));
    delete worker;
    window->setTrayToolTip(QStringLiteral("Idle"));
    EXPECT_TRUE(window->trayToolTip().isNull());  // not before the GUI thread's loop runs
    QCoreApplication::processEvents();
    EXPECT_EQ(window->trayToolTip(), QStringLiteral("Idle"));

    QPixmap picture(16, 16);
    picture.fill(Qt::blue);
    window->trayIcon = new QSystemTrayIcon(QIcon(picture), window.get());
    window->showTrayIcon();
    EXPECT_EQ(window->trayIcon->toolTip(), QStringLiteral("Idle"));
    window->setTrayToolTip(QStringLiteral("Velthane"));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->trayIcon->toolTip(), QStringLiteral("Velthane"));
}

// Each page change switches the current task once: the task controller
// follows the window's relay, not the tool box, and the window does not call
// it a second time. The question about the page being left comes first.
TEST_F(WindowTaskPages, EveryPageChangeSwitchesTheCurrentTaskOnce)
{
    TaskController* controllerOfTasks = TaskController::instance();
    // Connected to the tool box itself it would run a second time per change.
    EXPECT_FALSE(QObject::disconnect(window->toolBox, SIGNAL(currentChanged(int)), controllerOfTasks,
                                     SLOT(slotTaskSwitched(int))));
    QSignalSpy relayed(window->toolBoxObject(), SIGNAL(currentChanged(int)));
    ASSERT_TRUE(relayed.isValid());

    // What one switch to each task's page reads of the tasks (the manual
    // task's header shows no schedule, so it may read none).
    auto reads = [this] { return tasks[0]->scheduleReads + tasks[1]->scheduleReads; };
    int oneSwitch[2];
    int before = 0;
    for (int page = 0; page < 2; ++page) {
        before = reads();
        controllerOfTasks->slotTaskSwitched(page);
        oneSwitch[page] = reads() - before;
    }
    controllerOfTasks->slotTaskSwitched(window->toolBox->currentIndex());
    ASSERT_GT(oneSwitch[0] + oneSwitch[1], 0);

    struct Row
    {
        int from;
        int to;
        bool throughShowTaskPage;
    };
    const Row rows[] = {
        {0, 1, false}, {1, 0, false}, {0, 2, false}, {2, 1, false}, {1, 1, true},  // a firing scheduler on its own page
        {1, 0, true},  {0, 0, true},  {2, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2%3")
                         .arg(row.from)
                         .arg(row.to)
                         .arg(row.throughShowTaskPage ? " shown" : "")
                         .toStdString());
        window->toolBox->setCurrentIndex(row.from);
        ASSERT_EQ(controllerOfTasks->currentTaskIndex(), row.from);
        relayed.clear();
        before = reads();
        if (row.throughShowTaskPage)
            window->showTaskPage(row.to);
        else
            window->toolBox->setCurrentIndex(row.to);
        ASSERT_EQ(relayed.count(), 1);
        EXPECT_EQ(relayed.at(0).at(0).toInt(), row.to);
        EXPECT_EQ(window->toolBox->currentIndex(), row.to);
        EXPECT_EQ(controllerOfTasks->currentTaskIndex(), row.to);
        if (row.to < 2) {
            EXPECT_EQ(reads() - before, oneSwitch[row.to]);
        }
    }

    // Pages the tool box does not have change nothing.
    relayed.clear();
    for (const int page : {-1, 3})
        window->showTaskPage(page);
    EXPECT_EQ(relayed.count(), 0);
    EXPECT_EQ(window->toolBox->currentIndex(), 0);
}

// A firing scheduler on the page already shown gets what a user's change
// gets: the category tree, the header, the question about unsaved changes.
TEST_F(WindowTaskPages, ShowingThePageAlreadyShownRunsThePageChange)
{
    window->toolBox->setCurrentIndex(1);
    window->stackedWidget->setCurrentIndex(0);
    window->showTaskHeader(false);
    tasks[1]->modified = true;
    bool asked = false;
    auto answer = ModalAnswer::to<QMessageBox>([&](QMessageBox* box) {
        asked = true;
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == QLatin1String("   Discard changes   "))
                b->click();
        }
    });
    window->showTaskPage(1);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(tasks[1]->modified);
    EXPECT_EQ(window->stackedWidget->currentIndex(), 1);
    EXPECT_TRUE(window->horizontalSlider->isVisible());
    EXPECT_EQ(TaskController::instance()->currentTaskIndex(), 1);
}

// The new page's task shows its first category, not the task being left.
TEST_F(WindowTaskPages, TheNewTaskShowsItsFirstCategory)
{
    tasks[0]->shownCategories.clear();
    for (const int page : {1, 0, 1}) {
        const int other = 1 - page;
        tasks[0]->shownCategories.clear();
        tasks[1]->shownCategories.clear();
        window->toolBox->setCurrentIndex(page);
        EXPECT_EQ(tasks[page]->shownCategories, QList<int>({0})) << page;
        EXPECT_TRUE(tasks[other]->shownCategories.isEmpty()) << page;
    }
}
