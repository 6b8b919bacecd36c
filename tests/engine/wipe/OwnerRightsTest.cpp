/*
 * Checks, as root, that a file owned by the user nobody and unreadable even to that owner (mode
 * 0200) is still overwritten with zeros, its user.note attribute included, and removed, when the
 * wipe runs in a forked child switched to nobody. The parent opens the file before the wipe and
 * keeps that descriptor, so after the unlink it can still read the same inode and its attribute.
 * The child reports problems through a pipe and its exit code.
 */
#include "engine/wipe/FileRemoval.h"

#include "WipeTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Runs `body` in a child process as the user nobody; returns its exit code
// and what it wrote to the pipe it is given.
int runAsNobody(const std::function<QByteArray()>& body, QByteArray* said)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        // Groups and gid are dropped before the uid, because once the uid is nobody the process
        // may no longer change them. Exit code 111 marks a failed switch.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0)
            ::_exit(111);
        const QByteArray text = body();
        // A non-empty report is sent and then gives exit code 1. Exit code 112 marks a failed pipe
        // write.
        if (!text.isEmpty() && ::write(pipeFds[1], text.constData(), size_t(text.size())) < 0)
            ::_exit(112);
        ::_exit(text.isEmpty() ? 0 : 1);
    }
    ::close(pipeFds[1]);
    char buffer[4096];
    ssize_t got;
    // The parent closes its write end first, so this loop stops at end of file once the child
    // exits. If that end stayed open, read would block forever.
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        said->append(buffer, int(got));
    ::close(pipeFds[0]);
    int status = 0;
    // A failed fork, a failed wait or an abnormal end such as a signal all give -1.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The owner took away their own read right (0200): the file is theirs and
// being destroyed, so the wipe still overwrites it and its streams.
TEST(OwnerRights, AFileItsOwnerCannotReadIsOverwrittenWithItsStreams)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the wipe as the user nobody";
    qortest::ScopedTestEnvironment env;
    const QString folder = env.path() + "/theirs";
    const QString path = folder + "/secret.txt";
    // Mode 0711 lets nobody pass through the test folder to the subfolder it owns, without being
    // able to list the test folder.
    ASSERT_EQ(::chmod(native(env.path()).constData(), 0711), 0);
    ASSERT_TRUE(wipetest::makeFile(path, wipetest::sampleData(5000, 's')));
    const QByteArray streamData = wipetest::sampleData(300, 't');
    // setxattr fails where the filesystem has no user attributes. The stream check is then
    // skipped.
    const bool streams =
        ::setxattr(native(path).constData(), "user.note", streamData.constData(), size_t(streamData.size()), 0) == 0;
    ASSERT_EQ(::chown(native(folder).constData(), kNobody, kNoGroup), 0);
    ASSERT_EQ(::chown(native(path).constData(), kNobody, kNoGroup), 0);
    ASSERT_EQ(::chmod(native(path).constData(), 0200), 0);
    // Root opens the file before the wipe, so this descriptor keeps the inode readable after its
    // last name is removed.
    const int fd = ::open(native(path).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);

    QByteArray said;
    const int code = runAsNobody(
        [&path] {
            // This is set inside the child. After the fork the child's memory is its own, so the
            // parent's value stays unchanged.
            wipeBeforeDelete = true;
            wipetest::RecordingSink sink;
            wipeAndDeleteFile(path, &sink, WipeOptions{WIPE_ZEROS, false, true});
            QByteArray text;
            for (int i = 0; i < sink.problems.size(); ++i)
                text += (sink.problems.at(i) + " (" + sink.reasons.at(i) + ")\n").toUtf8();
            return text;
        },
        &said);
    EXPECT_EQ(code, 0) << said.toStdString();
    EXPECT_TRUE(wipetest::namesIn(folder).isEmpty());
    const QByteArray content = wipetest::readAll(fd);
    // The size may pass 5000 if the overwrite rounds up to the unit, but every byte must be zero.
    EXPECT_GE(content.size(), 5000);
    EXPECT_EQ(content.count('\0'), content.size());
    if (streams) {
        QByteArray stream(streamData.size(), 'x');
        EXPECT_EQ(::fgetxattr(fd, "user.note", stream.data(), size_t(stream.size())), streamData.size());
        EXPECT_EQ(stream, QByteArray(streamData.size(), '\0'));
    } else {
        std::cout << "user attributes do not work here: the stream part was not tried\n";
    }
    ::close(fd);
}

}  // namespace
