#include "support/BusyProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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
    m_process.start(path, {QStringLiteral("600")});
    if (!m_process.waitForStarted(10000))
        error = path + QStringLiteral(" did not start: ") + m_process.errorString();
}

BusyProgram::~BusyProgram()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

}  // namespace qortest
