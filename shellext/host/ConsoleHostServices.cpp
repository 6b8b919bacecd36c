/*
 * Stands in for the desktop's message boxes and window notifications when the extension runs under
 * a console host. main installs one instance, and the exported QorHostServices hands it out.
 * messageBox prints each box and takes its answer from a script, a widget or the terminal, in that
 * order. windowEvent prints the progress window's life and file changes. It counts stop checks per
 * file so it can click Stop at a set point. One recursive mutex keeps lines from different threads
 * whole and guards the counters.
 */
#include "shellext/host/ConsoleHostServices.h"

#include <QMessageBox>

#include <atomic>
#include <cstdio>

namespace {
// Atomic so that threads reading through QorHostServices see the pointer main stores; it is null
// until then.
std::atomic<ConsoleHostServices*> g_services{nullptr};
}

void setConsoleHostServices(ConsoleHostServices* services) { g_services.store(services); }

// C linkage and default visibility give the function an unmangled, exported symbol. It returns
// null before setConsoleHostServices is called.
extern "C" __attribute__((visibility("default"))) com::HostServices* QorHostServices()
{
    return g_services.load();
}

ConsoleHostServices::ConsoleHostServices(QTextStream& out) : m_out(out) {}

void ConsoleHostServices::print(const QString& line)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Qt::endl also flushes, so each line is out before the next step.
    m_out << line << Qt::endl;
}

QString ConsoleHostServices::messageLine(const QString& text, const QString& caption)
{
    // Caption "QOR" and text "Done" give: message: "QOR": "Done".
    return QStringLiteral("message: \"%1\": \"%2\"").arg(caption, text);
}

void ConsoleHostServices::tell(const QString& text, const QString& caption)
{
    print(messageLine(text, caption));
    if (m_widgets)
        QMessageBox::warning(nullptr, caption, text);
}

int ConsoleHostServices::messageBox(com::HWND, const QString& text, const QString& caption, com::UINT type)
{
    // A box with only OK asks nothing: it is told, never answered. A
    // scripted command has no one to close a window: it is only printed.
    if ((type & com::MB_TYPEMASK) == com::MB_OK) {
        bool scripted = false;
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            // A set confirmation answer marks a scripted run, even if it is No.
            scripted = m_answer.has_value();
        }
        if (scripted)
            print(messageLine(text, caption));
        else
            tell(text, caption);
        return com::IDOK;
    }
    std::optional<bool> scripted;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // The first question of a command is the confirmation; later ones
        // come from the progress window's Stop.
        scripted = m_questions++ == 0 ? m_answer : m_stopAnswer;
    }
    return ask(text, caption, scripted);
}

int ConsoleHostServices::ask(const QString& text, const QString& caption, std::optional<bool> scripted)
{
    print(QStringLiteral("question: \"%1\": \"%2\"").arg(caption, text));
    bool yes = false;
    // A script wins over both a widget and the terminal.
    if (scripted) {
        yes = *scripted;
    } else if (m_widgets) {
        yes = QMessageBox::question(nullptr, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
              == QMessageBox::Yes;
    } else {
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            m_out << QStringLiteral("%1 [y/N] ").arg(caption) << Qt::flush;
        }
        char line[64] = {};
        // End of input or any line not starting with y or Y is No, which matches the [y/N]
        // default.
        yes = std::fgets(line, sizeof line, stdin) && (line[0] == 'y' || line[0] == 'Y');
    }
    print(QStringLiteral("answer: %1").arg(yes ? QStringLiteral("Yes") : QStringLiteral("No")));
    return yes ? com::IDYES : com::IDNO;
}

void ConsoleHostServices::windowEvent(com::HWND window, com::WindowEvent event, int controlId)
{
    constexpr int kStopButton = 105;
    constexpr int kFilePath = 106;
    bool press = false;
    {
        // print takes this same mutex again, which only a recursive mutex allows.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        switch (event) {
        case com::WindowEvent::Created:
            print(QStringLiteral("window: \"%1\" \"%2\" \"%3\" [%4]")
                      .arg(window->itemText(0), window->itemText(103), window->itemText(kFilePath),
                           window->itemText(kStopButton)));
            break;
        case com::WindowEvent::TextChanged:
            if (controlId == kFilePath) {
                // Each new path text is a new file, and its stop checks count from zero.
                ++m_filesShown;
                m_checksOfFile = 0;
                print(QStringLiteral("file: %1").arg(window->itemText(kFilePath)));
            }
            break;
        case com::WindowEvent::CancelQueried:
            // The first check comes before the file's first write, the
            // second after it: pressing then leaves the file partly written.
            if (m_stopAtFile > 0 && !m_stopPressed && m_filesShown == m_stopAtFile && ++m_checksOfFile == 2) {
                m_stopPressed = true;
                press = true;
            }
            break;
        case com::WindowEvent::Destroyed:
            print(QStringLiteral("window: closed"));
            break;
        case com::WindowEvent::Creating:
        case com::WindowEvent::EndRequested:
            break;
        }
    }
    // The click runs after the lock is released, so the button's handling does not run while
    // m_mutex is held.
    if (press) {
        print(QStringLiteral("stop: pressed"));
        window->clickButton(kStopButton);
    }
}
