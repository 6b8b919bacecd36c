#include "categories/CategoryPanel.h"

#include "categories/Switcher.h"
#include "core/MainWindowView.h"

#include <QWidget>

CategoryPanel::CategoryPanel(MainWindowView* owner) : m_owner(owner) {}

void CategoryPanel::build(const QString& taskName, int taskNumber)
{
    m_page = new QWidget();
    if (m_owner)
        m_owner->insertTaskPage(taskNumber, taskName, m_page);
}

void CategoryPanel::showStartButton(int) {}

void CategoryPanel::showStopButton() {}

void CategoryPanel::checkCategoryButton(int) {}

void CategoryPanel::setSwitchState(int category, int state)
{
    if (Switcher* s = m_switchers.value(category))
        s->setState(state);
}

int CategoryPanel::switchState(int category) const
{
    Switcher* s = m_switchers.value(category);
    return s ? s->state() : 0;
}

void CategoryPanel::saveSwitchStates() {}

void CategoryPanel::restoreSwitchStates() {}

void CategoryPanel::setSwitchersLocked(bool locked)
{
    for (Switcher* s : m_switchers)
        s->setLocked(locked);
}
