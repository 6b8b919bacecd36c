#pragma once

// The host's message boxes and its view of the extension's windows. Every
// question, answer, message and window event is printed. Answers come from a
// script when one is given; otherwise a real message box is shown when the
// host has a display that shows windows, and the question is asked on the
// terminal when it has none (or only the offscreen platform). A box with
// only OK (a message) is printed and, in the same way, shown when there is
// a display and no script; it asks nothing.
// The Stop button can be pressed at a set point: once the N-th file shown by
// a progress window has been written to (its second stop check).

#include "platform/com/HostServices.h"

#include <QTextStream>

#include <mutex>
#include <optional>

class ConsoleHostServices : public com::HostServices
{
public:
    explicit ConsoleHostServices(QTextStream& out);

    void setScriptedAnswer(std::optional<bool> yes) { m_answer = yes; }
    void setScriptedStopAnswer(std::optional<bool> yes) { m_stopAnswer = yes; }
    void setStopAtFile(int file) { m_stopAtFile = file; }
    void setUseWidgets(bool widgets) { m_widgets = widgets; }

    int messageBox(com::HWND owner, const QString& text, const QString& caption, com::UINT type) override;
    void windowEvent(com::HWND window, com::WindowEvent event, int controlId) override;

    void print(const QString& line);
    // A message that asks nothing: printed, and shown in a window when the
    // host shows windows (a file manager's entry has no terminal to read).
    void tell(const QString& text, const QString& caption);

private:
    int ask(const QString& text, const QString& caption, std::optional<bool> scripted);
    static QString messageLine(const QString& text, const QString& caption);

    std::recursive_mutex m_mutex;  // orders the printed lines of the host's threads
    QTextStream& m_out;
    std::optional<bool> m_answer;
    std::optional<bool> m_stopAnswer;
    int m_stopAtFile = 0;
    bool m_widgets = false;
    int m_questions = 0;
    int m_filesShown = 0;
    int m_checksOfFile = 0;
    bool m_stopPressed = false;
};

// Installed by main; what QorHostServices hands out.
void setConsoleHostServices(ConsoleHostServices* services);
