// The settings file's writes: what stays beside it after saves that were
// killed, the mode and owner it keeps, and the check that reads it in memory.

#include "core/IniFilePath.h"
#include "core/SettingsFileCheck.h"
#include "core/SettingsStore.h"
#include "platform/AtomicReplace.h"
#include "platform/FolderLock.h"
#include "support/FolderArrivals.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every name in the settings file's folder, sorted, one a line (so that a
// failed comparison shows them).
std::string namesBeside(const QString& ini, const QStringList& leaveOut = {})
{
    QStringList names =
        QFileInfo(ini).absoluteDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : leaveOut)
        names.removeAll(name);
    names.sort();
    return names.join(QLatin1Char('\n')).toStdString();
}

struct stat statOf(const QString& path)
{
    struct stat st
    {
    };
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

}  // namespace

// A save killed at any moment leaves the old file or the new one, and what
// it had beside the file (a scratch copy holding the password hash, a lock,
// a temporary file) goes at the next start: nothing but the file and its
// log stays.
TEST(SettingsFileKills, AfterKilledSavesTheNextStartLeavesOnlyTheFileAndItsLog)
{
    qortest::ScopedTestEnvironment env;
    const QString ini = iniFilePath();
    // Large enough that a save takes a while, so kills land inside saves.
    QByteArray text = "[Settings]\nShowTips1=2\n[Other]\n";
    for (int i = 0; i < 3000; ++i)
        text += "Key" + QByteArray::number(i) + "=a value that makes the file a little longer\n";
    ASSERT_TRUE(qortest::writeFile(ini, text));

    // A fixed seed: a failure comes again the same way.
    QRandomGenerator random(20240611);
    for (int kill = 0; kill < 100; ++kill) {
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Never outlives the test, whatever becomes of it.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // Saves as a quit does (the store and a task's ticks), until killed.
            SettingsStore store;
            store.load();
            for (unsigned int n = 0;; ++n) {
                store.setValue(SettingId::WipeCluster, int(n % 2) + 1);
                SettingsStore::writeTasksValue(QStringLiteral("Task0StateDrv"), n);
                store.save();
            }
        }
        ::usleep(useconds_t(random.bounded(1000, 40000)));
        ::kill(pid, SIGKILL);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << kill << ": the saving child ended by itself";
    }

    SettingsStore started;
    started.load();
    EXPECT_EQ(namesBeside(ini, {QStringLiteral("Fendrel.log")}), "Fendrel.ini");
    // Whole, never half a file: the other group's last key is there.
    EXPECT_TRUE(qortest::readFile(ini).contains("\nKey2999=")) << "the file was cut";
    EXPECT_EQ(started.showTips(1), true);
}

// The start removes exactly the names a killed save makes, and none while
// another writer holds the file's lock; files of the user's that only look
// alike stay.
TEST(SettingsFileLeftovers, TheStartRemovesOnlyWhatKilledSavesLeft)
{
    qortest::ScopedTestEnvironment env;
    const QString ini = iniFilePath();
    ASSERT_TRUE(qortest::writeFile(ini, "[Settings]\nShowTips1=1\n"));
    const QString folder = QFileInfo(ini).absolutePath() + QLatin1Char('/');
    const QString scratch = platform::atomicReplacePrefix() + QStringLiteral("Fendrel.ini.Ab12Cd");
    const QStringList killedSaves = {scratch, scratch + QStringLiteral(".lock"),
                                     scratch + QStringLiteral(".lock.rmlock"), scratch + QStringLiteral(".QwErTy"),
                                     QStringLiteral(".check-AbCdEf.ini")};
    const QStringList users = {QStringLiteral("Fendrel.ini.backup"), QStringLiteral("Fendrel.ini.bak"),
                               QStringLiteral(".check-abc.ini"), scratch + QStringLiteral(".old"),
                               QStringLiteral("notes.txt")};
    for (const QString& name : killedSaves + users)
        ASSERT_TRUE(qortest::writeFile(folder + name, "a copy"));

    {
        platform::FolderLock writer(QFileInfo(ini).absolutePath());
        ASSERT_EQ(writer.lock(0), 0);
        SettingsStore store;
        store.load();
        EXPECT_EQ(store.showTips(1), false);
        for (const QString& name : killedSaves)
            EXPECT_TRUE(QFileInfo::exists(folder + name))
                << "removed under another writer's lock: " << name.toStdString();
    }

    // The lock file of an earlier version, which its holder never finished
    // writing when a kill came, and the locks of writers killed while they
    // removed a stale one.
    for (const char* lock : {".lock", ".lock.rmlock", ".lock.rmlock.rmlock"})
        ASSERT_TRUE(qortest::writeFile(ini + QLatin1String(lock), QByteArray()));
    // Left some time before this start: a lock made this very millisecond
    // may still be getting its holder's name.
    QThread::msleep(20);
    SettingsStore store;
    store.load();
    QStringList expected = users + QStringList{QStringLiteral("Fendrel.ini")};
    expected.sort();
    EXPECT_EQ(namesBeside(ini), expected.join(QLatin1Char('\n')).toStdString());
    for (const QString& name : users)
        EXPECT_EQ(qortest::readFile(folder + name), QByteArray("a copy")) << name.toStdString();
}

// A file its owner may not write was made so on purpose: it is left as it
// is, also by the superuser, who could write it; every other mode, and the
// owner, stay what they were.
TEST(SettingsFileMode, AReadOnlyFileIsRefusedAndOtherModesAndTheOwnerAreKept)
{
    struct Row
    {
        const char* name;
        mode_t mode;
        bool saved;
    };
    const Row rows[] = {
        {"ReadOnly", 0444, false},
        {"NoRightsAtAll", 0000, false},
        {"GroupMayRead", 0640, true},
        {"OwnerOnly", 0600, true},
    };
    const QByteArray before = "[Settings]\nWipeCluster=1\n";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        qortest::ScopedTestEnvironment env;
        const QString ini = iniFilePath();
        ASSERT_TRUE(qortest::writeFile(ini, before));
        ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), row.mode), 0);
        SettingsStore store;
        store.setValue(SettingId::WipeCluster, 2);
        QString reason;
        EXPECT_EQ(store.save(&reason), row.saved) << reason.toStdString();
        EXPECT_EQ(statOf(ini).st_mode & 07777, row.mode);
        if (!row.saved) {
            EXPECT_TRUE(reason.contains(ini) && reason.contains(QLatin1String("read-only"))) << reason.toStdString();
            ::chmod(QFile::encodeName(ini).constData(), 0600);
            EXPECT_EQ(qortest::readFile(ini), before);
        }
    }

    if (::geteuid() != 0)
        return;
    // The superuser saving another user's file hands it back to that user.
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kNoGroup = 65534;
    qortest::ScopedTestEnvironment env;
    const QString ini = iniFilePath();
    ASSERT_TRUE(qortest::writeFile(ini, before));
    ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), 0640), 0);
    ASSERT_EQ(::chown(QFile::encodeName(ini).constData(), kNobody, kNoGroup), 0);
    SettingsStore store;
    store.setValue(SettingId::WipeCluster, 2);
    ASSERT_TRUE(store.save());
    const struct stat st = statOf(ini);
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_gid, kNoGroup);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
    EXPECT_TRUE(qortest::readFile(ini).contains("WipeCluster=2"));
}

// The check parses the bytes where they are, in memory: no copy on disk,
// and a file checked after another of the same size is read for itself (the
// settings reader keeps what it parsed by name, size and time).
TEST(SettingsFileCheck, ReadsEachFileForItselfAndWritesNothing)
{
    qortest::ScopedTestEnvironment env;
    const QString ini = iniFilePath();
    ASSERT_TRUE(qortest::writeFile(ini, "[Settings]\n"));
    const std::string before = namesBeside(ini);
    qortest::FolderArrivals arrivals(QFileInfo(ini).absolutePath());
    ASSERT_TRUE(arrivals.isWatching()) << std::strerror(errno);
    const QByteArray good = "[Settings]\nA=1\nB=2\n";
    const QByteArray bad = "[Settings]\nA=1\nB 2\n";
    ASSERT_EQ(good.size(), bad.size());
    for (const QByteArray& bytes : {good, bad, good, bad, bad, good}) {
        const QString refusal = settingsFileRefusal(ini, bytes);
        EXPECT_EQ(refusal.isEmpty(), bytes == good) << bytes.constData() << refusal.toStdString();
    }
    // Not even a copy made and removed again.
    EXPECT_EQ(arrivals.take(), 0);
    EXPECT_EQ(namesBeside(ini), before);
}
