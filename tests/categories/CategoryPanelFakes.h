#pragma once

// A window for the category switches and panels: it takes the task pages as
// the tool box does, keeps the Info text, and offers a window object whose
// three slots count the presses of the panel's buttons and menu entries.

#include "core/MainWindowView.h"
#include "support/NullMainWindow.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

// A namespace of its own: the other category tests link into the same binary.
namespace paneltest {

class WindowSlots : public QObject
{
    Q_OBJECT

public:
    int startCleanWarnings = 0;
    int stopWarnings = 0;
    int schedulerDialogs = 0;

public slots:
    void slotShowStartCleanWarning() { ++startCleanWarnings; }
    void slotShowStopWarning() { ++stopWarnings; }
    void slotShowSchedulerDialog() { ++schedulerDialogs; }
};

struct InsertedPage
{
    int index;
    QString title;
    QPointer<QWidget> page;
};

class PanelWindow : public qortest::NullMainWindow
{
public:
    // Without slots the window offers no window object.
    explicit PanelWindow(bool withSlots = true)
    {
        if (withSlots)
            windowSlots = std::make_unique<WindowSlots>();
    }

    // Like the tool box, the window takes the page over.
    void insertTaskPage(int index, const QString& title, QWidget* page) override
    {
        if (page)
            page->setParent(&toolBox);
        pages.append({index, title, page});
    }
    QObject* windowObject() override { return windowSlots.get(); }
    void setInfoText(const QString& html) override { infoText = html; }

    // Declared before the pages' holder so that the menu and mapper it
    // parents go last, after the pages that use them.
    std::unique_ptr<WindowSlots> windowSlots;
    QWidget toolBox;
    QList<InsertedPage> pages;
    QString infoText;
};

}  // namespace paneltest
