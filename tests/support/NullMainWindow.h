/*
 * Each override returns the neutral value of its type (false, 0, null or empty) and keeps no
 * state, so a test window derived from it changes behaviour only in what it overrides again.
 */
#pragma once

// A main window that does nothing and holds nothing: the base of the tests'
// stand-in windows, which override only what they look at.

#include "core/MainWindowView.h"

#include <QByteArray>
#include <QString>

namespace qortest {

// Holds no members, so an instance needs no setup and a subclass can be passed wherever a
// MainWindowView is taken.
class NullMainWindow : public MainWindowView
{
public:
    // LogView
    void selectLogTab() override {}
    void appendLogLine(const QString&) override {}
    // Appended lines are dropped and logging reports as off.
    bool isLoggingEnabled() const override { return false; }

    // Reports the window shown even after hideWindow, since nothing is recorded.
    bool isWindowHidden() const override { return false; }
    void showWindow() override {}
    void hideWindow() override {}
    void showTrayIcon() override {}
    bool isTrayMenuOpen() const override { return false; }
    void setToolBoxPage(int) override {}
    // Stays 0 whatever setToolBoxPage was given, and toolBoxObject offers no object.
    int toolBoxPage() const override { return 0; }
    QObject* toolBoxObject() override { return nullptr; }
    void insertTaskPage(int, const QString&, QWidget*) override {}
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
    // Restoring always reports failure, and saveWindowGeometry gives empty bytes.
    bool restoreWindowGeometry(const QByteArray&) override { return false; }
    void checkPasswordMatching() override {}
};

}  // namespace qortest
