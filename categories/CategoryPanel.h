#pragma once

// The column on a task's tool-box page: a switch and a button for each of the
// five categories, and under them the Start button, which Stop replaces
// during a run.

#include "core/AbstractCategoryPanel.h"

#include <QList>
#include <QPointer>
#include <QSignalMapper>
#include <QWidget>

#include <array>

class MainWindowView;
class QGridLayout;
class QObject;
class QPushButton;
class QSpacerItem;
class QToolButton;
class QVBoxLayout;
class Switcher;

class CategoryPanel : public AbstractCategoryPanel
{
public:
    // `owner` may be null (no window): the page then goes nowhere and the
    // buttons are connected to nothing.
    explicit CategoryPanel(MainWindowView* owner);
    ~CategoryPanel() override;
    CategoryPanel(const CategoryPanel&) = delete;
    CategoryPanel& operator=(const CategoryPanel&) = delete;

    void build(const QString& taskName, int taskNumber) override;
    void showStartButton(int taskNumber) override;
    void showStopButton() override;
    void checkCategoryButton(int category) override;
    void setSwitchState(int category, int state) override;
    int switchState(int category) const override;
    void saveSwitchStates() override;
    void restoreSwitchStates() override;
    void setSwitchersLocked(bool locked) override;

    QWidget* pageWidget() const { return m_page; }
    Switcher* switcher(int category) const { return m_switchers.value(category); }
    QToolButton* categoryButton(int category) const { return m_categoryButtons.value(category); }
    QPushButton* startButton() const { return m_startButton; }
    QPushButton* stopButton() const { return m_stopButton; }

private:
    // The scheduled task's Start menu: "Burn now" and "Schedule...".
    void createStartMenu();
    // Receiver of the buttons' slots and parent of the mapper and the menu;
    // null without a window.
    QObject* windowObject() const;

    MainWindowView* m_owner;
    // Guarded: the tool box or the window may delete them before a panel
    // that a test made goes.
    QPointer<QWidget> m_page;
    QPointer<QSignalMapper> m_mapper;
    QVBoxLayout* m_pageLayout = nullptr;
    QGridLayout* m_grid = nullptr;
    QSpacerItem* m_spacer = nullptr;
    QList<Switcher*> m_switchers;
    QList<QToolButton*> m_categoryButtons;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    // SwitchState + 1 by CategoryIndex; 0: none remembered.
    std::array<int, 5> m_savedStates{};
};
