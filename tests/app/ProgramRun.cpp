/*
 * Starts the program under test as a child process and turns its standard output into events. Each
 * line beginning with "qor: " is kept without that prefix, and other lines are dropped. The
 * constructor selects the offscreen Qt platform, turns events on and clears inherited test
 * switches, so a test sets its own on environment() before start(). Every wait polls collect,
 * which appends to the one event list.
 */
#include "ProgramRun.h"

#include "platform/KnownFolders.h"

#include <QElapsedTimer>
#include <QSettings>

namespace qortest {

ProgramRun::ProgramRun(const QString& program)
    : m_program(program.isEmpty() ? QStringLiteral(QOR_FENDREL_BINARY) : program),
      m_env(QProcessEnvironment::systemEnvironment())
{
    m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_env.insert(QStringLiteral("QOR_TEST_EVENTS"), QStringLiteral("1"));
    m_env.remove(QStringLiteral("QOR_TEST_RUN"));
    m_env.remove(QStringLiteral("QOR_TEST_START"));
    m_env.remove(QStringLiteral("QOR_TEST_LOGGING"));
    m_env.remove(QStringLiteral("QOR_TEST_DROP_ACTIVATION"));
    m_env.remove(QStringLiteral("QOR_INSTANCE_SOCKET"));
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
}

// A child still running is killed and given up to five seconds to exit.
ProgramRun::~ProgramRun()
{
    if (isRunning()) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

// Environment and modifier are applied here, so changes made before start() take effect.
bool ProgramRun::start(const QStringList& arguments)
{
    m_process.setProcessEnvironment(m_env);
    if (m_modifier)
        m_process.setChildProcessModifier(m_modifier);
    m_process.start(m_program, arguments);
    return m_process.waitForStarted(5000);
}

// m_buffer keeps an unfinished line across calls: "qor: pan" waits for the rest, while "qor: run
// started\n" adds "run started".
void ProgramRun::collect(int waitMs)
{
    if (isRunning())
        m_process.waitForReadyRead(waitMs);
    m_buffer += m_process.readAllStandardOutput();
    int end;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_buffer.left(end));
        m_buffer.remove(0, end + 1);
        if (line.startsWith(QLatin1String("qor: ")))
            m_events << line.mid(5);
    }
}

bool ProgramRun::waitForEvent(const QString& event, int timeoutMs)
{
    return !waitForAnyEvent({event}, timeoutMs).isNull();
}

// Returns the first entry of events, in the order given, that was seen at any time so far. The
// result is null after the timeout, or once the program has exited with no output left.
QString ProgramRun::waitForAnyEvent(const QStringList& events, int timeoutMs)
{
    auto seen = [&] {
        for (const QString& event : events) {
            if (m_events.contains(event))
                return event;
        }
        return QString();
    };
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        collect(20);
        if (!seen().isNull())
            return seen();
        if (clock.elapsed() > timeoutMs || (!isRunning() && m_process.bytesAvailable() == 0)) {
            // One last read picks up lines written just before exit or the deadline.
            collect(0);
            return seen();
        }
    }
}

// Polls at least once, even with graceMs 0.
bool ProgramRun::sawEvent(const QString& event, int graceMs)
{
    QElapsedTimer clock;
    clock.start();
    do {
        collect(20);
    } while (clock.elapsed() < graceMs && !m_events.contains(event));
    return m_events.contains(event);
}

QStringList ProgramRun::events()
{
    collect(0);
    return m_events;
}

QByteArray ProgramRun::standardError()
{
    m_stderr += m_process.readAllStandardError();
    return m_stderr;
}

// -1 when the program does not exit in time or does not exit normally.
int ProgramRun::waitForExit(int timeoutMs)
{
    if (!m_process.waitForFinished(timeoutMs))
        return -1;
    collect(0);
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

bool writeProgramSettings(const QList<QPair<QString, QString>>& values)
{
    QSettings ini(platform::knownFolderPath(platform::KnownFolder::RoamingAppData) + QStringLiteral("/QOR/Fendrel.ini"),
                  QSettings::IniFormat);
    for (const auto& [key, value] : values)
        ini.setValue(key, value);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

}  // namespace qortest
