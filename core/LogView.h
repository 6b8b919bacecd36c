#pragma once

#include <QString>

// What the activity log needs from the window that shows it. The main window
// implements it; core code never sees the window's widgets.
class LogView
{
public:
    virtual ~LogView() = default;

    // Brings the log tab to the front.
    virtual void selectLogTab() = 0;
    // Appends one line to the log pane as plain text: markup in a file name
    // is shown as it stands, never rendered.
    virtual void appendLogLine(const QString& line) = 0;
    // The live state of the "Enable Logging" option widget, not the stored
    // option: ticking it sends the very next line to the file.
    virtual bool isLoggingEnabled() const = 0;
};
