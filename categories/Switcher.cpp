#include "categories/Switcher.h"

#include "categories/Task.h"
#include "core/GlobalTables.h"
#include "core/MainWindowView.h"
#include "core/ProgressController.h"
#include "core/TaskController.h"

#include <QList>
#include <QStandardItemModel>
#include <QToolButton>

namespace {

constexpr int WIPE_LIST_CATEGORY = 4;

Qt::CheckState checkState(const QStandardItemModel* model, const QModelIndex& index)
{
    return Qt::CheckState(model->data(index, Qt::CheckStateRole).toInt());
}

void setCheckState(QStandardItemModel* model, const QModelIndex& index, Qt::CheckState state)
{
    model->setData(index, int(state), Qt::CheckStateRole);
}

// Every top-level row that is not partially checked, and every child row,
// gets `state`. A partially checked top-level row marks an item that cannot
// be cleaned (or a browser the user set so): no switch click changes it.
void setAllTicks(QStandardItemModel* model, Qt::CheckState state)
{
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex row = model->index(r, 0);
        if (checkState(model, row) != Qt::PartiallyChecked)
            setCheckState(model, row, state);
        for (int c = 0; c < model->rowCount(row); ++c)
            setCheckState(model, model->index(c, 0, row), state);
    }
}

// Puts a pre-order list (a row, then its children, then the next row) back
// into the model, stopping where the list ends.
void restoreTicks(QStandardItemModel* model, const QList<bool>& ticks)
{
    const qsizetype n = ticks.size();
    qsizetype pos = 0;
    for (int r = 0; r < model->rowCount() && pos < n; ++r) {
        const QModelIndex row = model->index(r, 0);
        if (ticks.at(pos))
            setCheckState(model, row, Qt::Checked);
        else if (checkState(model, row) != Qt::PartiallyChecked)
            setCheckState(model, row, Qt::Unchecked);
        ++pos;
        for (int c = 0; c < model->rowCount(row) && pos < n; ++c, ++pos)
            setCheckState(model, model->index(c, 0, row), ticks.at(pos) ? Qt::Checked : Qt::Unchecked);
    }
}

// The model's ticks in pre-order (only a checked row counts as ticked); each
// row and child then gets `state`, partially checked top-level rows excepted.
QList<bool> takeTicksAndSet(QStandardItemModel* model, Qt::CheckState state)
{
    QList<bool> ticks;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex row = model->index(r, 0);
        ticks.append(checkState(model, row) == Qt::Checked);
        for (int c = 0; c < model->rowCount(row); ++c)
            ticks.append(checkState(model, model->index(c, 0, row)) == Qt::Checked);
        if (checkState(model, row) != Qt::PartiallyChecked)
            setCheckState(model, row, state);
        for (int c = 0; c < model->rowCount(row); ++c)
            setCheckState(model, model->index(c, 0, row), state);
    }
    return ticks;
}

}  // namespace

Switcher::Switcher(QWidget* parent, int categoryIndex, MainWindowView* window)
    : m_button(new QToolButton(parent)),
      m_categoryIndex(categoryIndex),
      m_window(window),
      m_icons{QIcon(g_iconCheckOff), QIcon(g_iconCheckHalf), QIcon(g_iconCheckOn)}
{
    m_button->setIconSize(QSize(48, 40));
    m_button->setCheckable(true);
    m_button->setIcon(m_icons[0]);
    m_button->setAutoRaise(true);
    m_button->setStyleSheet(QStringLiteral("QToolButton:checked  { background-color: #858a94; }"));
    m_button->setToolTip(
        tr("This checkbox indicates the status of the tab. It may have three states: Off, partially On, and On. If "
           "you turn the checkbox off, settings of the tab still remain and you may put them into effect just by "
           "turning this checkbox partially On."));
    connect(m_button, SIGNAL(clicked()), this, SLOT(slotSwitchState()));
}

Switcher::~Switcher()
{
    delete m_button.data();
}

void Switcher::setState(int state)
{
    if (state < 0 || state > 2)
        return;
    m_state = state;
    if (m_button)
        m_button->setIcon(m_icons[state]);
}

void Switcher::setLocked(bool locked)
{
    if (m_button)
        m_button->setEnabled(!locked);
}

bool Switcher::restoreSavedTicks(Task* task, QStandardItemModel* model)
{
    QList<bool> saved;
    bool hasChildRows = false;
    const int n = task->categoryItemStates(m_categoryIndex, &saved, &hasChildRows);
    if (n <= 0 || (!hasChildRows && n != model->rowCount()))
        return false;
    restoreTicks(model, saved);
    return true;
}

void Switcher::slotSwitchState()
{
    ProgressController::instance()->switchSliderManual();
    TaskController* controller = TaskController::instance();
    // Switches show only on a task's page, so there is a current task; a
    // click that still finds none changes nothing.
    Task* task = dynamic_cast<Task*>(controller->currentTask());
    if (!task)
        return;
    task->setSliderMode(false);
    if (m_window)
        m_window->setInfoText(
            tr("<b>Manual settings</b><br>Select a tab on the left and adjust its settings manually."));

    if (m_categoryIndex == WIPE_LIST_CATEGORY) {
        // The wipe list has no ticks of its own here: its switch is only off
        // or on, and a run reads the switch itself.
        setState(m_state == 2 ? 0 : 2);
    } else if (QStandardItemModel* model = task->categoryModel(m_categoryIndex)) {
        if (m_state == 2) {
            if (restoreSavedTicks(task, model)) {
                setState(1);
            } else {
                setAllTicks(model, Qt::Unchecked);
                setState(0);
            }
        } else if (m_state == 1) {
            const int next = m_partialToggle ? 0 : 2;
            setState(next);
            const QList<bool> previous = takeTicksAndSet(model, next == 2 ? Qt::Checked : Qt::Unchecked);
            task->setCategoryItemStates(m_categoryIndex, &previous);
            m_partialToggle = !m_partialToggle;
        } else if (restoreSavedTicks(task, model)) {
            setState(1);
        } else {
            setAllTicks(model, Qt::Checked);
            setState(2);
        }
    }

    // D43: a wipe-list click marks the task modified as well, so that a
    // changed wipe-list switch of a scheduled task is kept.
    if (AbstractTask* current = controller->currentTaskOrNull())
        current->setModified(true);
}
