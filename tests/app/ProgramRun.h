#pragma once

#include <QList>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace qortest {

// One start of the real program under the offscreen platform, with the test
// hooks on: it prints "qor: <event>" lines, which the test waits for.
class ProgramRun
{
public:
    explicit ProgramRun(const QString& program = QString());
    // Kills the program when it still runs.
    ~ProgramRun();

    QProcessEnvironment& environment() { return m_env; }
    // Runs in the child between fork and exec (for example to change user).
    void setChildModifier(std::function<void()> modifier) { m_modifier = std::move(modifier); }

    bool start(const QStringList& arguments = {});
    // Waits until a line equal to `event` was printed (without "qor: ").
    bool waitForEvent(const QString& event, int timeoutMs = 10000);
    // Waits until one of `events` was printed; that one, or an empty string.
    QString waitForAnyEvent(const QStringList& events, int timeoutMs = 10000);
    // Gives the program time to print more, then tells whether `event` came.
    bool sawEvent(const QString& event, int graceMs = 0);
    // The events printed so far, in order.
    QStringList events();
    // What the program wrote to standard error so far.
    QByteArray standardError();
    // Waits for the end; the exit code, or -1 when it did not end normally in time.
    int waitForExit(int timeoutMs = 10000);
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 pid() const { return m_process.processId(); }

private:
    void collect(int waitMs);

    QString m_program;
    QProcess m_process;
    QProcessEnvironment m_env;
    std::function<void()> m_modifier;
    QByteArray m_buffer;
    QByteArray m_stderr;
    QStringList m_events;
};

// Writes `values` ("Group/Key" and its text) into the program's settings
// file in the test's world, through QSettings as the program writes it;
// false when the file could not be written.
bool writeProgramSettings(const QList<QPair<QString, QString>>& values);

}  // namespace qortest
