#pragma once

#include "core/LogView.h"
#include "core/SettingKind.h"
#include "ui/SavedWipingSettings.h"
#include "ui_MainWindow.h"

#include <QMainWindow>

class ProgressController;
class QLabel;
class QProgressBar;
class QorTreeView;

// The program's one main window. The form's widgets are public members under
// their object names; other code reaches the option widgets by name through
// the accessors below, which search the option pages only.
class MainWindow : public QMainWindow, public Ui::MainWindowClass, public LogView
{
    Q_OBJECT

public:
    // The one window. With `create` false it never creates it and returns
    // null before creation.
    static MainWindow* instance(bool create = false);

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Option widgets by exact object name, among the descendants of
    // stackedWidget_Options only. A check box is found only with `radio`
    // false, a radio button only with `radio` true. Kinds are SettingKind
    // values; a name that is not found, or is of another class or kind,
    // gives false, a null text or 0 and is not changed. Setters emit the
    // widgets' change signals (toggled, currentIndexChanged, valueChanged) but
    // never the user-action signals (clicked, activated).
    bool isWidgetChecked(const QString& name, bool radio) const;
    void setWidgetChecked(const QString& name, bool radio, bool checked);
    // Kind 1: the line edit's text; kind 2: the combo box's current text.
    QString getWidgetText(const QString& name, SettingKind kind) const;
    // Kind 1: the line edit's text; kind 0: the check box's caption; kind 2:
    // the combo box's edit text (no visible change unless it is editable).
    void setWidgetText(const QString& name, SettingKind kind, const QString& text);
    // Kind 3: the slider's position; kind 2: the combo box's current index.
    int getWidgetValue(const QString& name, SettingKind kind) const;
    void setWidgetValue(const QString& name, SettingKind kind, int value);

    // LogView
    void selectLogTab() override;
    void appendLogLine(const QString& line) override;
    bool isLoggingEnabled() const override;

    QorTreeView* treeView = nullptr;  // the category tree, on page_4
    ProgressController* progressController = nullptr;
    QProgressBar* progressBar = nullptr;  // status bar, hidden until a run shows it
    QLabel* progressLabel = nullptr;      // caption beside the bar
    SavedWipingSettings savedWipingSettings;

public slots:
    // The wiping knob moved: 1 ("Optimal burning") and 3 ("High burning")
    // save the five wiping widgets and apply their preset; 2 ("Custom")
    // restores what was saved. Other levels do nothing.
    void slotSetPrivacySettings(int level);
    // The user changed a wiping widget: the knob shows "Custom" without
    // restoring anything, so the user's change stays.
    void slotSetPrivacyCustom();

private:
    template <typename T>
    T* optionWidget(const QString& name) const;
};
