// The one atomic replace: what it leaves beside the file (nothing of its own,
// everything of the user's), the mode it keeps, the links it refuses.

#include "RegistryTestUtil.h"

#include "platform/AtomicReplace.h"
#include "platform/KnownFolders.h"
#include "platform/ProfileIni.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace regtest;

namespace {

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

QStringList filesBeside(const QString& path)
{
    QStringList names = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

// A temporary file as a writer killed between its write and its rename leaves it.
QString leftoverOf(const QString& target, const char* suffix)
{
    const QFileInfo info(target);
    return info.absolutePath() + QLatin1Char('/') + platform::atomicReplacePrefix() + info.fileName()
           + QLatin1Char('.') + QLatin1String(suffix);
}

// The registry and the profile writer both go through the helper: a killed
// writer's copy goes at the next write, a user's files that only look alike stay.
struct WriterRow
{
    const char* label;
    QString (*target)();
    bool (*write)(const QString& target);
};

void PrintTo(const WriterRow& row, std::ostream* os) { *os << row.label; }

const WriterRow kWriters[] = {
    {"Registry", [] { return platform::hkcuHivePath(); },
     [](const QString&) {
         return putText(HKEY_CURRENT_USER, QStringLiteral("Software\\X"), QStringLiteral("v"), QStringLiteral("x"))
                == ERROR_SUCCESS;
     }},
    {"ProfileWriter", [] { return platform::systemRoot() + QStringLiteral("/app.ini"); },
     [](const QString& target) {
         return platform::writeProfileString(target, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
     }},
};

class AtomicReplaceWriter : public ::testing::TestWithParam<WriterRow>
{};

TEST_P(AtomicReplaceWriter, RemovesAKilledWritersCopyAndKeepsTheUsersFiles)
{
    qortest::ScopedTestEnvironment env;
    const QString target = GetParam().target();
    ASSERT_TRUE(qortest::writeFile(target, QByteArray()));
    const QString leftover = leftoverOf(target, "Ab12Cd");
    ASSERT_TRUE(qortest::writeFile(leftover, "a whole copy"));
    const QStringList kept = {target + QStringLiteral(".backup"), target + QStringLiteral(".XYZ123"),
                              leftoverOf(target + QStringLiteral(".b"), "Ab12Cd"),
                              leftoverOf(target, "Ab12Cd.old")};
    for (const QString& file : kept)
        ASSERT_TRUE(qortest::writeFile(file, "mine"));

    ASSERT_TRUE(GetParam().write(target));

    EXPECT_FALSE(QFileInfo::exists(leftover));
    for (const QString& file : kept)
        EXPECT_EQ(qortest::readFile(file), QByteArray("mine")) << file.toStdString();
    // Nothing of the write's own stays beside the file either.
    QStringList expected;
    for (const QString& file : kept) {
        if (QFileInfo(file).fileName().startsWith(platform::atomicReplacePrefix()))
            expected.append(QFileInfo(file).fileName());
    }
    expected.sort();
    EXPECT_EQ(filesBeside(target).filter(QRegularExpression(
                  QStringLiteral("^") + QRegularExpression::escape(platform::atomicReplacePrefix()))),
              expected);
}

INSTANTIATE_TEST_SUITE_P(Writers, AtomicReplaceWriter, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(AtomicReplace, KeepsTheModeOfTheFileItReplacesAndMakesNewFilesOwnerOnly)
{
    qortest::ScopedTestEnvironment env;
    const QString existing = env.path() + QStringLiteral("/shared.txt");
    ASSERT_TRUE(qortest::writeFile(existing, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0644), 0);
    ASSERT_EQ(platform::replaceFileAtomically(existing, "new"), 0);
    EXPECT_EQ(qortest::readFile(existing), QByteArray("new"));
    EXPECT_EQ(modeOf(existing), mode_t(0644));

    const QString fresh = env.path() + QStringLiteral("/fresh.txt");
    ASSERT_EQ(platform::replaceFileAtomically(fresh, "new"), 0);
    EXPECT_EQ(modeOf(fresh), mode_t(0600));
}

TEST(AtomicReplace, RefusesALinkAndLeavesBothEndsAlone)
{
    qortest::ScopedTestEnvironment env;
    const QString real = env.path() + QStringLiteral("/real.txt");
    const QString link = env.path() + QStringLiteral("/link.txt");
    ASSERT_TRUE(qortest::writeFile(real, "real"));
    ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), QFile::encodeName(link).constData()), 0);

    EXPECT_EQ(platform::replaceFileAtomically(link, "new"), ELOOP);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(qortest::readFile(real), QByteArray("real"));
    EXPECT_EQ(filesBeside(real), (QStringList{QStringLiteral("link.txt"), QStringLiteral("real.txt")}));

    EXPECT_EQ(platform::replaceFileAtomically(env.path(), "new"), EISDIR);
}

// A write stopped half-way (a full disk) leaves the original whole and no
// temporary file, in the path form and the open-folder form alike.
TEST(AtomicReplace, AWriteFailingHalfWayLeavesTheOriginalAndNoTemporaryFile)
{
    qortest::ScopedTestEnvironment env;
    const QString target = env.path() + QStringLiteral("/data.ini");
    ASSERT_TRUE(qortest::writeFile(target, "the original"));
    const int dir = ::open(QFile::encodeName(env.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    const QList<std::function<int()>> writes = {
        [&] { return platform::replaceFileAtomically(target, "a new content"); },
        [&] { return platform::replaceFileAtomicallyAt(dir, "data.ini", "a new content"); },
    };
    platform::setAtomicReplaceFailAfterBytesForTest(5);
    for (const auto& write : writes) {
        EXPECT_EQ(write(), EIO);
        EXPECT_EQ(qortest::readFile(target), QByteArray("the original"));
        EXPECT_EQ(filesBeside(target), QStringList{QStringLiteral("data.ini")});
    }
    platform::setAtomicReplaceFailAfterBytesForTest(-1);
    EXPECT_EQ(platform::replaceFileAtomicallyAt(dir, "data.ini", "a new content"), 0);
    EXPECT_EQ(qortest::readFile(target), QByteArray("a new content"));
    ::close(dir);
}

// A test that ends with the fault still on does not hand it to the next one:
// the test world turns it off when it goes.
TEST(AtomicReplace, TheWriteFaultEndsWithTheTestWorld)
{
    qortest::ScopedTestEnvironment outer;
    {
        qortest::ScopedTestEnvironment env;
        platform::setAtomicReplaceFailAfterBytesForTest(0);
    }
    const QString target = outer.path() + QStringLiteral("/data.ini");
    EXPECT_EQ(platform::replaceFileAtomically(target, "written"), 0);
    EXPECT_EQ(qortest::readFile(target), QByteArray("written"));
}

// The open-folder form works on the folder it was given, however its path
// changes meanwhile, refuses names that leave it, and keeps the link rule.
TEST(AtomicReplace, InAnOpenFolderWritesThatFolderAndRefusesNamesThatLeaveIt)
{
    qortest::ScopedTestEnvironment env;
    ASSERT_TRUE(qortest::writeFile(env.path() + QStringLiteral("/a/f.txt"), "old"));
    const int dir =
        ::open(QFile::encodeName(env.path() + QStringLiteral("/a")).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    ASSERT_EQ(::rename(QFile::encodeName(env.path() + QStringLiteral("/a")).constData(),
                       QFile::encodeName(env.path() + QStringLiteral("/b")).constData()),
              0);
    ASSERT_TRUE(QDir().mkpath(env.path() + QStringLiteral("/a")));
    EXPECT_EQ(platform::replaceFileAtomicallyAt(dir, "f.txt", "new"), 0);
    EXPECT_EQ(qortest::readFile(env.path() + QStringLiteral("/b/f.txt")), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(env.path() + QStringLiteral("/a/f.txt")));

    for (const QByteArray& name : {QByteArray(), QByteArray("."), QByteArray(".."), QByteArray("../f.txt")})
        EXPECT_EQ(platform::replaceFileAtomicallyAt(dir, name, "x"), EINVAL) << name.constData();
    ASSERT_EQ(::symlinkat("f.txt", dir, "link.txt"), 0);
    EXPECT_EQ(platform::replaceFileAtomicallyAt(dir, "link.txt", "x"), ELOOP);
    EXPECT_EQ(qortest::readFile(env.path() + QStringLiteral("/b/f.txt")), QByteArray("new"));
    ::close(dir);
}

}  // namespace
