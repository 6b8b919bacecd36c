#pragma once

// A category switch: a three-state button (SwitchState 0 off, 1 partially
// on, 2 on) whose click changes the ticks of its category's items in the
// current task and puts the task into manual mode.

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QToolButton>

#include <array>

class MainWindowView;
class QStandardItemModel;
class Task;
class QWidget;

class Switcher : public QObject
{
    Q_OBJECT

public:
    // The button is made on `parent`; the switch itself has no parent object.
    // `window` (may be null) shows the manual-settings note after a click.
    Switcher(QWidget* parent, int categoryIndex, MainWindowView* window = nullptr);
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
    // The saved ticks, when there are any and they fit the model's rows (or
    // cover child rows too), are put back into `model`; true when they were.
    bool restoreSavedTicks(Task* task, QStandardItemModel* model);

    int m_state = 0;
    // Where the next click from the partial state goes: false on, true off.
    bool m_partialToggle = false;
    // The page that holds the button may be destroyed first (by the tool box
    // at the window's end); the guard keeps the destructor from deleting it
    // twice.
    QPointer<QToolButton> m_button;
    int m_categoryIndex;
    MainWindowView* m_window;
    // By SwitchState; made once so that every state keeps one icon.
    std::array<QIcon, 3> m_icons;
};
