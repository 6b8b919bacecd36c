#pragma once

// A category switch: a three-state button (SwitchState 0 off, 1 partially
// on, 2 on) whose click changes the ticks of its category's items in the
// current task and puts the task into manual mode.

#include <QObject>

class QToolButton;
class QWidget;

class Switcher : public QObject
{
    Q_OBJECT

public:
    // The button is made on `parent`; the switch itself has no parent object.
    Switcher(QWidget* parent, int categoryIndex);
    ~Switcher() override;

    // 0, 1 or 2 set the state and its icon; other values change nothing.
    void setState(int state);
    int state() const { return m_state; }
    // A locked switch cannot be clicked.
    void setLocked(bool locked);
    QToolButton* button() const { return m_button; }
    int categoryIndex() const { return m_categoryIndex; }

public slots:
    void slotSwitchState();

private:
    int m_state = 0;
    // Where the next click from the partial state goes: false on, true off.
    bool m_partialToggle = false;
    QToolButton* m_button = nullptr;
    int m_categoryIndex;
};
