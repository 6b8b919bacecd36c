#pragma once

#include <QProcess>
#include <QString>

namespace qortest {

// A copy of a small program of the system, running for the life of the
// object: while it runs, its file cannot be opened for writing (ETXTBSY),
// as a program in use cannot. `error` says why it could not be started.
class BusyProgram
{
public:
    explicit BusyProgram(const QString& path);
    ~BusyProgram();
    BusyProgram(const BusyProgram&) = delete;
    BusyProgram& operator=(const BusyProgram&) = delete;

    bool running() const { return m_process.state() == QProcess::Running; }
    QString error;

private:
    QProcess m_process;
};

}  // namespace qortest
