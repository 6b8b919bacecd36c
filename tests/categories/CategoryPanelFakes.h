#pragma once

// A window for the category switches and panels: it takes the task pages as
// the tool box does, keeps the Info text, and offers a window object whose
// three slots count the presses of the panel's buttons and menu entries.

#include "core/MainWindowView.h"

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

class PanelWindow : public MainWindowView
{
public:
    // Without slots the window offers no window object.
    explicit PanelWindow(bool withSlots = true)
    {
        if (withSlots)
            windowSlots = std::make_unique<WindowSlots>();
    }

    // LogView
    void selectLogTab() override {}
    void appendLogLine(const QString&) override {}
    bool isLoggingEnabled() const override { return false; }

    bool isWindowHidden() const override { return false; }
    void showWindow() override {}
    void hideWindow() override {}
    void showTrayIcon() override {}
    bool isTrayMenuOpen() const override { return false; }
    void setToolBoxPage(int) override {}
    int toolBoxPage() const override { return 0; }
    QObject* toolBoxObject() override { return nullptr; }
    // Like the tool box, the window takes the page over.
    void insertTaskPage(int index, const QString& title, QWidget* page) override
    {
        if (page)
            page->setParent(&toolBox);
        pages.append({index, title, page});
    }
    void enableToolBoxPages() override {}
    void showProgressBar(bool) override {}
    void initProgressBar(int, int, const QString&) override {}
    void setProgressBarValue(int) override {}
    void setWipeListButtonEnabled(int, bool) override {}
    bool isWidgetChecked(const QString&, bool) const override { return false; }
    void setWidgetChecked(const QString&, bool, bool) override {}
    int getWidgetValue(const QString&, SettingKind) const override { return 0; }
    void setWidgetValue(const QString&, SettingKind, int) override {}
    QString getWidgetText(const QString&, SettingKind) const override { return QString(); }
    void setWidgetText(const QString&, SettingKind, const QString&) override {}
    QByteArray saveWindowGeometry() const override { return QByteArray(); }
    bool restoreWindowGeometry(const QByteArray&) override { return false; }
    void checkPasswordMatching() override {}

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
