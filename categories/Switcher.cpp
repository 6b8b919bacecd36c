#include "categories/Switcher.h"

#include <QToolButton>

Switcher::Switcher(QWidget* parent, int categoryIndex) : m_button(new QToolButton(parent)), m_categoryIndex(categoryIndex)
{
}

Switcher::~Switcher()
{
    delete m_button;
}

void Switcher::setState(int state)
{
    if (state >= 0 && state <= 2)
        m_state = state;
}

void Switcher::setLocked(bool locked)
{
    m_button->setEnabled(!locked);
}

void Switcher::slotSwitchState() {}
