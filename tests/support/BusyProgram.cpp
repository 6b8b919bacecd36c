#include "support/BusyProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace qortest {

BusyProgram::BusyProgram(const QString& path)
{
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    if (sleep.isEmpty()) {
        error = QStringLiteral("no \"sleep\" program to copy");
        return;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!QFile::copy(sleep, path) ||
        !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        error = QStringLiteral("cannot copy ") + sleep;
        return;
    }
    // The child tells an exec that failed through a pipe that the exec
    // closes: once the pipe ends empty, the program runs from its file.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        error = QStringLiteral("pipe: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    const QByteArray program = QFile::encodeName(path);
    char* const argv[] = {const_cast<char*>(program.constData()), const_cast<char*>("600"), nullptr};
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(report[0]);
        ::execv(argv[0], argv);
        const int failure = errno;
        (void)!::write(report[1], &failure, sizeof failure);
        ::_exit(127);
    }
    ::close(report[1]);
    if (m_pid < 0) {
        error = QStringLiteral("fork: ") + QString::fromLocal8Bit(std::strerror(errno));
        ::close(report[0]);
        return;
    }
    int failure = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got > 0) {
        error = path + QStringLiteral(" did not start: ") + QString::fromLocal8Bit(std::strerror(failure));
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
}

BusyProgram::~BusyProgram()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

bool BusyProgram::running() const
{
    if (m_pid <= 0)
        return false;
    // WNOWAIT leaves a child that ended unreaped: its pid stays ours until
    // the destructor reaps it, and is never another process's by then.
    siginfo_t info;
    std::memset(&info, 0, sizeof info);
    return ::waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

}  // namespace qortest
