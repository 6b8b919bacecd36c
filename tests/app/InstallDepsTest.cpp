#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

// A user who can neither be root nor use sudo learns what to run instead,
// before anything claims to be installing.
TEST(InstallDeps, WithoutRootOrSudoSaysWhatToRunAndInstallsNothing)
{
    qortest::ScopedTestEnvironment env;
    // Nothing installed, an ordinary user, and no sudo on the PATH.
    const QString bin = env.path() + "/bin";
    ASSERT_TRUE(qortest::writeFile(bin + "/dpkg-query", "#!/bin/sh\nexit 0\n"));
    ASSERT_TRUE(qortest::writeFile(bin + "/id", "#!/bin/sh\necho 1000\n"));
    for (const char* tool : {"dpkg-query", "id"})
        ASSERT_TRUE(QFile::setPermissions(bin + '/' + tool, QFile::ReadOwner | QFile::ExeOwner));
    const QString awk = QStandardPaths::findExecutable(QStringLiteral("awk"));
    ASSERT_FALSE(awk.isEmpty());
    ASSERT_TRUE(QFile::link(awk, bin + "/awk"));

    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), bin);
    script.setProcessEnvironment(environment);
    script.start(QStringLiteral("/bin/bash"), {QStringLiteral(QOR_INSTALL_DEPS_SCRIPT)});
    ASSERT_TRUE(script.waitForFinished(30000));
    const QByteArray out = script.readAllStandardOutput();
    const QByteArray err = script.readAllStandardError();
    EXPECT_EQ(script.exitCode(), 1);
    EXPECT_FALSE(out.contains("Installing")) << out.constData();
    EXPECT_TRUE(
        err.contains("as root, run:\n  apt-get update && apt-get install -y --no-install-recommends "
                     "build-essential"))
        << err.constData();
}
