#pragma once

#include <QString>

#include <sys/types.h>

namespace qortest {

// A copy of a small program of the system, running for the life of the
// object: while it runs, its file cannot be opened for writing (ETXTBSY),
// as a program in use cannot. `error` says why it could not be started.
// Started with a plain fork and exec, which ThreadSanitizer follows (see
// shellexttest::runProgram), so the shell extension's tests may use it too.
class BusyProgram
{
public:
    explicit BusyProgram(const QString& path);
    ~BusyProgram();
    BusyProgram(const BusyProgram&) = delete;
    BusyProgram& operator=(const BusyProgram&) = delete;

    bool running() const;
    QString error;

private:
    pid_t m_pid = -1;
};

}  // namespace qortest
