/*
 * Builds and drives one task's category page. Each category gets a grid row with its Switcher in
 * column 1 and a checkable tool button in column 0, and a signal mapper turns each button's click
 * into its category index for TaskController::slotCategorySwitched. Below them sits a Start or
 * Stop button. build must run first: until it has made the page, switchers and buttons, the other
 * methods do nothing or report 0. The window, when there is one, receives the buttons' slots and
 * takes the page through insertTaskPage.
 */
#include "categories/CategoryPanel.h"

#include "categories/Switcher.h"
#include "core/GlobalTables.h"
#include "core/MainWindowView.h"
#include "core/TaskController.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QIcon>
#include <QMenu>
#include <QPushButton>
#include <QSignalMapper>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The number of category rows; saveSwitchStates and restoreSwitchStates index the five-slot
// m_savedStates by switcher, so the two must match.
constexpr int CATEGORY_COUNT = 5;
const QSize BUTTON_ICON_SIZE(48, 40);

// The shared button texts were made before any translator was installed:
// they are looked up again each time a button is made.
QString translated(const QString& text)
{
    // The source text goes in as UTF-8 under the "QObject" context; with no translation for it, Qt
    // returns it unchanged.
    return QCoreApplication::translate("QObject", text.toUtf8().constData());
}

}  // namespace

CategoryPanel::CategoryPanel(MainWindowView* owner) : m_owner(owner) {}

CategoryPanel::~CategoryPanel()
{
    // Panels live as long as the program; this only matters to a panel that
    // a test made. The page, once the tool box took it, is the tool box's.
    qDeleteAll(m_switchers);
    // The guarded pointers read null once their object is gone, and an object that has a parent is
    // left to that parent, so nothing is deleted twice.
    if (m_page && !m_page->parent())
        delete m_page;
    if (m_mapper && !m_mapper->parent())
        delete m_mapper;
}

QObject* CategoryPanel::windowObject() const
{
    return m_owner ? m_owner->windowObject() : nullptr;
}

void CategoryPanel::build(const QString& taskName, int taskNumber)
{
    // Parented to the window when there is one, which then deletes it; otherwise the destructor
    // does.
    m_mapper = new QSignalMapper(windowObject());
    m_page = new QWidget();
    m_page->setStyleSheet(QString());
    m_page->setToolTip(
        QObject::tr("This tab allows you to quickly Velthane. Set a privacy level using the slider or "
                    "specify those computer cleaning settings manually, and click the Start button."));
    m_pageLayout = new QVBoxLayout(m_page);
    m_pageLayout->setContentsMargins(5, 5, 5, 10);
    m_grid = new QGridLayout();
    m_pageLayout->addLayout(m_grid);

    for (int c = 0; c < CATEGORY_COUNT; ++c) {
        auto* switcher = new Switcher(m_page, c, m_owner);
        m_switchers.append(switcher);
        m_grid->addWidget(switcher->button(), c, 1);

        auto* button = new QToolButton(m_page);
        m_categoryButtons.append(button);
        button->setIcon(QIcon(categoryIcon(c)));
        button->setIconSize(BUTTON_ICON_SIZE);
        button->setText(categoryName(c));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setCheckable(true);
        button->setStyleSheet(QString());
        button->setMinimumSize(196, 0);
        button->setToolTip(
            QObject::tr("These tabs allow you to specify individual cleaning settings for various items."));
        m_grid->addWidget(button, c, 0);
    }
    // A click on button c makes the mapper emit mappedInt(c), which
    // TaskController::slotCategorySwitched receives.
    for (int c = 0; c < CATEGORY_COUNT; ++c) {
        m_mapper->setMapping(m_categoryButtons.at(c), c);
        QObject::connect(m_categoryButtons.at(c), SIGNAL(clicked()), m_mapper, SLOT(map()));
    }
    QObject::connect(m_mapper, &QSignalMapper::mappedInt, TaskController::instance(),
                     &TaskController::slotCategorySwitched);

    // The expanding spacer sits between the grid and the Start and Stop buttons added after it,
    // pushing those buttons to the bottom of the page.
    m_spacer = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_pageLayout->addItem(m_spacer);

    showStartButton(taskNumber);
    if (m_owner)
        m_owner->insertTaskPage(taskNumber, taskName, m_page);
}

void CategoryPanel::showStartButton(int taskNumber)
{
    if (!m_page)
        return;
    if (m_stopButton)
        m_stopButton->hide();
    if (m_startButton) {
        // Its kind was fixed when it was made; later calls pass 0 whatever
        // the task.
        m_startButton->show();
        return;
    }
    m_startButton = new QPushButton(QIcon(g_iconBtnStart), QString(), m_page);
    // Task 0 gets a plain Start that asks for the clean warning; any other task gets the scheduled
    // text and a drop-down menu instead of a click connection.
    if (taskNumber == 0) {
        m_startButton->setText(translated(g_textStart));
        if (QObject* window = windowObject())
            QObject::connect(m_startButton, SIGNAL(clicked()), window, SLOT(slotShowStartCleanWarning()));
    } else {
        m_startButton->setText(translated(g_textStartScheduled));
        createStartMenu();
    }
    m_startButton->setIconSize(BUTTON_ICON_SIZE);
    m_startButton->setStyleSheet(QString());
    m_pageLayout->addWidget(m_startButton);
}

void CategoryPanel::createStartMenu()
{
    QObject* window = windowObject();
    // Without a window the Start button keeps its menu's parts itself.
    QObject* holder = window ? window : static_cast<QObject*>(m_startButton);
    auto* group = new QActionGroup(holder);
    auto* burnNow = new QAction(translated(g_textBurnNow), holder);
    auto* schedule = new QAction(QIcon(g_iconBtnScheduler), translated(g_textSchedule), holder);
    group->addAction(burnNow);
    group->addAction(schedule);
    if (window) {
        QObject::connect(burnNow, SIGNAL(triggered()), window, SLOT(slotShowStartCleanWarning()));
        QObject::connect(schedule, SIGNAL(triggered()), window, SLOT(slotShowSchedulerDialog()));
    }
    // A menu's parent is a widget: the window in the program; a window
    // object that is no widget leaves the menu to the Start button.
    auto* windowWidget = qobject_cast<QWidget*>(window);
    auto* menu = new QMenu(windowWidget ? windowWidget : m_startButton);
    menu->addActions(group->actions());
    m_startButton->setMenu(menu);
}

void CategoryPanel::showStopButton()
{
    if (!m_page)
        return;
    if (m_startButton)
        m_startButton->hide();
    // Made on the first call and only shown after that; it goes below the Start button in the same
    // layout, and each of these two methods hides the other button.
    if (!m_stopButton) {
        m_stopButton = new QPushButton(QIcon(g_iconBtnStop), translated(g_textStop), m_page);
        m_stopButton->setIconSize(BUTTON_ICON_SIZE);
        m_stopButton->setStyleSheet(QString());
        m_pageLayout->addWidget(m_stopButton);
        if (QObject* window = windowObject())
            QObject::connect(m_stopButton, SIGNAL(clicked()), window, SLOT(slotShowStopWarning()));
    }
    m_stopButton->show();
}

void CategoryPanel::checkCategoryButton(int category)
{
    // Only the button of `category` ends up checked; an index out of range unchecks them all.
    for (int c = 0; c < m_categoryButtons.size(); ++c)
        m_categoryButtons.at(c)->setChecked(c == category);
}

void CategoryPanel::setSwitchState(int category, int state)
{
    // QList::value gives null for an index out of range, so a bad category changes nothing.
    if (Switcher* s = m_switchers.value(category))
        s->setState(state);
}

int CategoryPanel::switchState(int category) const
{
    Switcher* s = m_switchers.value(category);
    return s ? s->state() : 0;
}

void CategoryPanel::saveSwitchStates()
{
    // Kept as state + 1 so that 0 can mean nothing saved: state 0 is stored as 1, state 2 as 3.
    for (int c = 0; c < m_switchers.size(); ++c)
        m_savedStates[size_t(c)] = m_switchers.at(c)->state() + 1;
}

void CategoryPanel::restoreSwitchStates()
{
    for (int c = 0; c < m_switchers.size(); ++c) {
        // Categories never saved keep their current state; a stored 3 sets state 2 back.
        if (m_savedStates[size_t(c)] != 0)
            m_switchers.at(c)->setState(m_savedStates[size_t(c)] - 1);
    }
}

void CategoryPanel::setSwitchersLocked(bool locked)
{
    for (Switcher* s : m_switchers)
        s->setLocked(locked);
}
