#include "platform/ChildProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <ctime>

#include <vector>

extern char** environ;

namespace platform {

namespace {

constexpr int kPollMs = 20;

void sleepMs(int ms)
{
    timespec pause{0, long(ms) * 1000000L};
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

// True once the child was reaped.
bool reaped(pid_t pid)
{
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(pid, &status, WNOHANG);
    } while (done < 0 && errno == EINTR);
    // A child reaped elsewhere (ECHILD) is gone all the same.
    return done == pid || (done < 0 && errno == ECHILD);
}

void killAndReap(pid_t pid)
{
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

ChildOutcome runChildAndWait(const QString& program, const QStringList& arguments, int timeoutMs,
                             const std::function<bool()>& stop)
{
    const QFileInfo info(program);
    if (!info.isAbsolute() || !info.isFile() || !info.isExecutable())
        return ChildOutcome::NotStarted;
    QList<QByteArray> encoded;
    encoded << QFile::encodeName(program);
    for (const QString& argument : arguments)
        encoded << argument.toUtf8();
    std::vector<char*> argv;
    for (QByteArray& argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    if (::posix_spawnattr_init(&attributes) != 0)
        return ChildOutcome::NotStarted;
    // Its own group, so that whatever it starts ends with it.
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    // Nothing of ours but the standard three reaches the child: a descriptor
    // some library or another thread left without close-on-exec would hand
    // it a file it has no business with (and keep that file open past its
    // closing here).
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0) {
        ::posix_spawnattr_destroy(&attributes);
        return ChildOutcome::NotStarted;
    }
    pid_t pid = -1;
    int spawned = ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (spawned == 0)
        spawned = ::posix_spawn(&pid, argv.front(), &actions, &attributes, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
        return ChildOutcome::NotStarted;

    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (reaped(pid))
            return ChildOutcome::Ended;
        if (stop && stop()) {
            killAndReap(pid);
            return ChildOutcome::Stopped;
        }
        if (clock.elapsed() >= timeoutMs) {
            killAndReap(pid);
            return ChildOutcome::TimedOut;
        }
        sleepMs(kPollMs);
    }
}

}  // namespace platform
