#pragma once

#include "core/LogView.h"
#include "core/SettingKind.h"
#include "core/WipeListEntry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

class QAbstractButton;
class QAbstractItemModel;
class QListView;
class QObject;
class QTreeView;
class QWidget;

// What the controllers of the core ask of the main window. The window
// implements it, so that core code never includes the window or its widgets.
class MainWindowView : public LogView
{
public:
    // The window itself.
    virtual bool isWindowHidden() const = 0;
    // Shows the window and makes it the active one.
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    // The notification-area icon: shows it (when there is one); whether its
    // menu is open right now.
    virtual void showTrayIcon() = 0;
    virtual bool isTrayMenuOpen() const = 0;
    // The way out after a session-end run: hides the icon, deletes the
    // controller (which stops and waits for a worker) and ends the event
    // loop with 0. Saves nothing. Nothing by default.
    virtual void quitApplication() {}

    // The tool box: page 0 "Manual task", 1 "Scheduled task", 2 "Tools".
    virtual void setToolBoxPage(int page) = 0;
    virtual int toolBoxPage() const = 0;
    // The tool box as an object that emits currentChanged(int).
    virtual QObject* toolBoxObject() = 0;
    // Adds a task's page (a category panel's widget; the tool box takes it
    // over) in front of the Tools page, at `index`, with `title`.
    virtual void insertTaskPage(int index, const QString& title, QWidget* page) = 0;
    // Enables every page and the category tree again after a run.
    virtual void enableToolBoxPages() = 0;

    // The status bar's progress bar and its caption.
    virtual void showProgressBar(bool show) = 0;
    virtual void initProgressBar(int minimum, int maximum, const QString& caption) = 0;
    virtual void setProgressBarValue(int value) = 0;
    // Wipe-list buttons: 1 edit mask, 2 remove mask, 3 remove file; other
    // numbers change nothing.
    virtual void setWipeListButtonEnabled(int which, bool enabled) = 0;

    // Option widgets by object name, as the window's accessors find them.
    virtual bool isWidgetChecked(const QString& name, bool radio) const = 0;
    virtual void setWidgetChecked(const QString& name, bool radio, bool checked) = 0;
    // A slider's position or a combo box's current index.
    virtual int getWidgetValue(const QString& name, SettingKind kind) const = 0;
    virtual void setWidgetValue(const QString& name, SettingKind kind, int value) = 0;
    // A line edit's text, a combo box's current text; setting it also gives
    // a check box its caption.
    virtual QString getWidgetText(const QString& name, SettingKind kind) const = 0;
    virtual void setWidgetText(const QString& name, SettingKind kind, const QString& text) = 0;

    // The window's geometry as saveGeometry gives it; restoring a bad one
    // changes nothing and gives false.
    virtual QByteArray saveWindowGeometry() const = 0;
    virtual bool restoreWindowGeometry(const QByteArray& geometry) = 0;
    // Compares the two access-password fields and shows the result.
    virtual void checkPasswordMatching() = 0;

    // What the tasks and their panels ask of the window. Each does nothing
    // by default, so that a stand-in window only takes what it checks.

    // A tool-box page's title.
    virtual void setToolBoxItemText(int index, const QString& text) {}
    // Shows that tool-box page and runs what a user's page change runs, once,
    // also when that page already shows.
    virtual void showTaskPage(int page) {}
    // Any label of the window by object name; other names change nothing.
    virtual void setLabelText(const QString& name, const QString& text) {}
    virtual void setLabelStyleSheet(const QString& name, const QString& styleSheet) {}
    // Any widget of the window by object name.
    virtual void setWidgetEnabled(const QString& name, bool enabled) {}
    // The privacy slider `horizontalSlider`: the object that emits
    // valueChanged(int) and sliderPressed(); its position.
    virtual QObject* privacySliderObject() { return nullptr; }
    virtual void setPrivacySliderPosition(int position) {}
    // Ticks `radioButton_SliderSettings` when true, else
    // `radioButton_ManualSettings`.
    virtual void setSliderModeButtons(bool sliderMode) {}
    // The window as an object: receiver of the panels' buttons (its slots
    // slotShowStartCleanWarning(), slotShowStopWarning(),
    // slotShowSchedulerDialog()) and parent of their helpers.
    virtual QObject* windowObject() { return nullptr; }
    // The category tree, and the pages of the stacked widgets
    // "stackedWidget_Category" and "stackedWidget" by object name (-1 for
    // another name).
    virtual QTreeView* categoryTree() { return nullptr; }
    virtual int stackedWidgetPage(const QString& name) const { return -1; }
    virtual void setStackedWidgetPage(const QString& name, int page) {}
    // The Info pane (`textEdit_Info`), as rich text.
    virtual void setInfoText(const QString& html) {}
    // The Info pane given a text as QTextEdit::setText takes it: rich text
    // when it looks like markup, else plain text with its line feeds.
    virtual void setInfoTextAutoFormat(const QString& text) {}
    // Brings the Info tab (tab 1 of `LogInfo`) to the front, while it is there.
    virtual void selectInfoTab() {}
    // Whether `radioButton_SliderSettings` is ticked.
    virtual bool isSliderModeButtonChecked() const { return false; }
    // The notification-area icon's tool tip; callable from any thread (it is
    // queued to the GUI thread), kept until the icon shows.
    virtual void setTrayToolTip(const QString& text) {}

    // What the category tree's clicks and the privacy slider ask of the
    // window; each does nothing by default.

    // The model the category tree shows, or null.
    virtual QAbstractItemModel* categoryTreeModel() { return nullptr; }
    // The privacy slider's position (0 without a slider).
    virtual int privacySliderPosition() const { return 0; }
    // The caption of `radioButton_SliderSettings`.
    virtual void setSliderModeCaption(const QString& text) {}
    // The cookie-exclusion dialog for a browser and the details dialog of an
    // item; `icon` is a decoration as an item model gives it (invalid for no
    // picture). The details dialog's list is filled by addDetailsEntry.
    virtual void showCookiesDialog(const QVariant& icon, const QString& browserName) {}
    virtual void showDetailsDialog(const QVariant& icon, const QStringList& entries, const QString& caption) {}
    virtual void addDetailsEntry(const QString& text) {}

    // The wipe-list page (page 1 of "stackedWidget_Category"): the files list
    // `listView_Files`, the masks tree `treeView_Masks`, and the page's five
    // buttons by slot order (0 `pushButton_AddFileToWipelist`, 1
    // `pushButton_RemoveFileFromWipelist`, 2 `pushButton_AddMaskToWipelist`,
    // 3 `pushButton_EditMaskInWipelist`, 4 `pushButton_RemoveMaskFromWipelist`);
    // null where there is none.
    virtual QListView* wipeListFilesView() { return nullptr; }
    virtual QTreeView* wipeListMasksView() { return nullptr; }
    virtual QAbstractButton* wipeListButton(int index) { return nullptr; }
    // Runs the wipe-list dialog modally, without a parent: empty for a new
    // entry, filled from *entry when `editing`. True when it was accepted;
    // *entry then holds what the dialog shows (its wipe masks and its keep
    // masks each in list order, the three boxes as the flags).
    virtual bool runWipeListDialog(WipeListEntry* entry, bool editing) { return false; }
};
