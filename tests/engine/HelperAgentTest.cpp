// The helper agent: its list files as the program reads them, and the runs
// of a stand-in agent (built beside the tests as "QorAgent.exe") through the
// private exchange folder, with the time-out and the stop request.

#include "engine/HelperAgent.h"
#include "engine/wipe/WipeTestSupport.h"

#include "platform/KnownFolders.h"
#include "platform/Processes.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>

namespace {

using qortest::utf16le;

struct ListRow
{
    const char* name;
    QByteArray bytes;
    QStringList entries;
};

void PrintTo(const ListRow& row, std::ostream* os)
{
    *os << row.name;
}

class AgentList : public ::testing::TestWithParam<ListRow>
{
};

// Each row goes through parseAgentList on its own, and the whole list is compared, so the order of
// the entries and any entry that should have been dropped both count.
TEST_P(AgentList, SplitsAtCarriageReturnsAndEndsAtTheFirstNul)
{
    EXPECT_EQ(parseAgentList(GetParam().bytes), GetParam().entries);
}

// Empty pieces between separators are dropped rather than returned as empty strings:
// "a\r\n\r\nb\r\n" gives a and b, "a\r\r\nb" gives a and b, and a single byte holds no whole
// UTF-16 code unit, so it gives an empty list.
INSTANTIATE_TEST_SUITE_P(Separators, AgentList,
                         ::testing::Values(ListRow{"CrLf", utf16le("a\r\nb"), {"a", "b"}},
                                           ListRow{"CrLfRunsAndATrailingOne", utf16le("a\r\n\r\nb\r\n"), {"a", "b"}},
                                           ListRow{"LoneCr", utf16le("a\rb"), {"a", "b"}},
                                           ListRow{"CrCrLf", utf16le("a\r\r\nb"), {"a", "b"}},
                                           // A line feed alone separates nothing: it is part of the entry.
                                           ListRow{"LoneLfIsPartOfTheEntry", utf16le("a\nb"), {"a\nb"}},
                                           ListRow{"NoBytes", QByteArray(), {}},
                                           // The odd last byte is half a code unit, never a character.
                                           ListRow{"OddSizeDropsTheLastByte", utf16le("a\r\nbc") + 'd', {"a", "bc"}},
                                           ListRow{"OneByte", QByteArray("a"), {}},
                                           ListRow{"NulInsideEndsTheList",
                                                   utf16le(QStringLiteral("a\r\nb") + QChar(0) + "\r\nc"),
                                                   {"a", "b"}},
                                           ListRow{"LeadingSeparatorsNameNothing", utf16le("\r\n\r\na"), {"a"}},
                                           ListRow{"LittleEndianUnits",
                                                   utf16le(QStringLiteral("C:\\caf\u00e9\\\u4e2d")),
                                                   {QStringLiteral("C:\\caf\u00e9\\\u4e2d")}}));

// Every entry, the last one included, is followed by CR LF, and an empty list gives zero bytes
// rather than a lone CR LF.
TEST(AgentExclusionFile, EndsEveryEntryWithCrLfInUtf16LittleEndian)
{
    EXPECT_EQ(agentExclusionBytes({"user@keep.example/", QStringLiteral("caf\u00e9")}),
              utf16le(QStringLiteral("user@keep.example/\r\ncaf\u00e9\r\n")));
    EXPECT_TRUE(agentExclusionBytes({}).isEmpty());
}

// A world with the stand-in agent in the program's folder; what it did is
// read back from its control folder.
class AgentRun : public ::testing::Test
{
protected:
    // QOR_WINVER set to 7 picks a version on which the exchange runs (the xp test shows the other
    // case), QOR_STUB_AGENT_DIR tells the agent where to record what it did, and the program
    // folder is pointed at the build folder that holds the agent.
    void SetUp() override
    {
        ASSERT_TRUE(control.isValid());
        env.setVar("QOR_WINVER", "7");
        env.setVar("QOR_STUB_AGENT_DIR", control.path());
        platform::setProgramFolderOverride(QStringLiteral(QOR_STUB_AGENT_DIR));
        setHelperAgentTimeout(10000);
        // The low folder is made up front because several tests write into the exchange folder
        // below it before the run, and the exchange itself needs its parent to exist.
        ASSERT_TRUE(QDir().mkpath(platform::knownFolderPath(platform::KnownFolder::LocalAppDataLow)));
    }
    void TearDown() override
    {
        // Both overrides set in SetUp are undone, so a later test does not find the agent folder
        // or the 10000 ms time-out still in force.
        platform::setProgramFolderOverride(QString());
        setHelperAgentTimeout(0);
    }
    QString exchangeFolder() const
    {
        // Tests check that this folder is absent after a run, which shows that the exchange
        // removed it.
        return platform::knownFolderPath(platform::KnownFolder::LocalAppDataLow) + "/QOR";
    }
    QByteArray controlFile(const char* name) const { return qortest::readFile(control.path() + '/' + name); }
    bool controlHas(const char* name) const { return QFile::exists(control.path() + '/' + name); }
    void setControl(const char* name, const QByteArray& bytes) const
    {
        ASSERT_TRUE(qortest::writeFile(control.path() + '/' + name, bytes));
    }

    qortest::ScopedTestEnvironment env;
    // Each test gets a fresh control folder, so "calls" starts absent, and controlHas("calls")
    // shows whether the agent was started at all.
    QTemporaryDir control;
};

// The agent copies the exclusion file it finds, 819ui752, to 819ui752.seen, and hands back what
// the test put in 936ui736 as its list.
TEST_F(AgentRun, CookieRunWritesTheExclusionsPrivatelyAndLeavesNoExchangeFolder)
{
    setControl("936ui736", utf16le("C:\\one\r\nC:\\two\r\n"));
    QStringList entries;

    ASSERT_TRUE(exchangeWithHelperAgent("/LoaiKuc", {"user@keep.example/"}, nullptr, &entries));

    // The agent adds one line to "calls" per start, so exactly "/LoaiKuc\n" shows a single run
    // with that argument.
    EXPECT_EQ(controlFile("calls"), "/LoaiKuc\n");
    EXPECT_EQ(controlFile("819ui752.seen"), utf16le("user@keep.example/\r\n"));
    EXPECT_EQ(entries, QStringList({"C:\\one", "C:\\two"}));
    EXPECT_FALSE(QFileInfo::exists(exchangeFolder()));
}

TEST_F(AgentRun, CookieRunWithoutExclusionsStillRewritesTheExclusionFileEmpty)
{
    // An exclusion file of an earlier run must not reach this one (D14).
    ASSERT_TRUE(qortest::writeFile(exchangeFolder() + "/819ui752", utf16le("old@site/\r\n")));
    QStringList entries;

    ASSERT_TRUE(exchangeWithHelperAgent("/LoaiKuc", {}, nullptr, &entries));

    EXPECT_EQ(controlFile("calls"), "/LoaiKuc\n");
    // The .seen copy exists but is empty, so the file from the earlier run was replaced by a
    // zero-byte one rather than left or skipped.
    EXPECT_TRUE(controlHas("819ui752.seen"));
    EXPECT_TRUE(controlFile("819ui752.seen").isEmpty());
    EXPECT_TRUE(entries.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(exchangeFolder()));
}

TEST_F(AgentRun, ExchangeFolderAndExclusionFileAreOwnerOnly)
{
    // The stand-in copies what it finds; the modes are checked while the
    // exchange is under way, through a hang ended by a stop.
    setControl("hang", "");
    wipetest::RecordingSink sink;
    mode_t folderMode = 0;
    mode_t fileMode = 0;
    // The sink is polled while the agent hangs: each poll samples both modes, and the poll returns
    // true once the agent has noted its call, which ends the hang.
    sink.stopWhen = [&] {
        struct stat st;
        // Masking with 07777 keeps the permission and special bits and drops the file-type bits,
        // so the comparison is with the bare 0700 and 0600.
        if (::stat(QFile::encodeName(exchangeFolder()).constData(), &st) == 0)
            folderMode = st.st_mode & 07777;
        if (::stat(QFile::encodeName(exchangeFolder() + "/819ui752").constData(), &st) == 0)
            fileMode = st.st_mode & 07777;
        return controlHas("calls");
    };
    QStringList entries;
    // The result is ignored here; only the modes sampled during the run matter.
    exchangeWithHelperAgent("/LoaiKuc", {"a"}, &sink, &entries);

    EXPECT_EQ(folderMode, mode_t(0700));
    EXPECT_EQ(fileMode, mode_t(0600));
}

TEST_F(AgentRun, StaleResultFileIsNotTakenForThisRunsList)
{
    ASSERT_TRUE(qortest::writeFile(exchangeFolder() + "/874ui123", utf16le("C:\\stale\r\n")));
    QStringList entries;

    // The result file planted in the exchange folder before the run must not turn up in the list,
    // so entries stays empty although the agent ran.
    ASSERT_TRUE(exchangeWithHelperAgent("/LoaiFIT", {}, nullptr, &entries));

    EXPECT_EQ(controlFile("calls"), "/LoaiFIT\n");
    EXPECT_TRUE(entries.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(exchangeFolder()));
}

TEST_F(AgentRun, ExchangeFolderThatIsALinkIsNotUsed)
{
    QTemporaryDir elsewhere;
    // With a link in the place of the exchange folder, the exchange fails before starting the
    // agent, writes nothing through the link and leaves the link itself in place.
    ASSERT_TRUE(::symlink(QFile::encodeName(elsewhere.path()).constData(),
                          QFile::encodeName(exchangeFolder()).constData()) == 0);
    QStringList entries;

    EXPECT_FALSE(exchangeWithHelperAgent("/LoaiKuc", {"a"}, nullptr, &entries));

    EXPECT_FALSE(controlHas("calls"));
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    EXPECT_TRUE(QFileInfo(exchangeFolder()).isSymLink());
}

TEST_F(AgentRun, WithoutVistaOrSevenNoExchangeTakesPlace)
{
    env.setVar("QOR_WINVER", "xp");
    QString path;
    // On xp the low folder lookup returns 1 and leaves the path empty, which is why no exchange
    // can take place.
    EXPECT_EQ(getKnownFolderPath(platform::KnownFolder::LocalAppDataLow, 0, nullptr, &path), 1);
    EXPECT_TRUE(path.isEmpty());
    QStringList entries;

    EXPECT_FALSE(exchangeWithHelperAgent("/LoaiKuc", {"a"}, nullptr, &entries));

    EXPECT_FALSE(controlHas("calls"));
    EXPECT_FALSE(QFileInfo::exists(exchangeFolder()));
}

TEST_F(AgentRun, UnknownLowFolderSkipsTheExchange)
{
    platform::setKnownFolderUnknown(platform::KnownFolder::LocalAppDataLow);
    QStringList entries;
    const bool exchanged = exchangeWithHelperAgent("/LoaiFIT", {}, nullptr, &entries);
    // The folders are reset right after the call, before the checks, so later tests see the low
    // folder again.
    platform::resetKnownFolders();

    EXPECT_FALSE(exchanged);
    EXPECT_FALSE(controlHas("calls"));
}

// Worked numbers: 13 + 1 + 186 gives exactly 200 characters, which still runs, while 187 x's make
// 201, which is refused; an empty command is refused too, and "calls" holds only the 200-character
// run.
TEST_F(AgentRun, CommandLineOverTwoHundredCharactersStartsNothing)
{
    // "QorAgent.exe " takes 13 characters.
    EXPECT_EQ(runHelperAgent("/" + QString(186, 'x')), platform::ChildOutcome::Ended);
    EXPECT_EQ(runHelperAgent("/" + QString(187, 'x')), platform::ChildOutcome::NotStarted);
    EXPECT_EQ(runHelperAgent(QString()), platform::ChildOutcome::NotStarted);
    EXPECT_EQ(controlFile("calls"), "/" + QByteArray(186, 'x') + '\n');
}

TEST_F(AgentRun, MissingAgentStartsNothing)
{
    QTemporaryDir empty;
    platform::setProgramFolderOverride(empty.path());
    EXPECT_EQ(runHelperAgent("/LoaiSih"), platform::ChildOutcome::NotStarted);
    // Without the agent in the program folder, both calls report that nothing started:
    // runHelperAgent as NotStarted and launchHelperAgent as 0.
    EXPECT_EQ(launchHelperAgent("/LoaiSih"), 0);
}

TEST_F(AgentRun, HungAgentIsEndedAtTheTimeOut)
{
    setControl("hang", "");
    // A list is waiting in the control folder, yet a run ended by the time-out must hand back no
    // entries.
    setControl("874ui123", utf16le("C:\\late\r\n"));
    // Long enough for the agent to start and note its call on a loaded
    // machine (a sanitizer build starts slowly), far below the default.
    setHelperAgentTimeout(3000);
    QElapsedTimer clock;
    clock.start();
    QStringList entries;

    exchangeWithHelperAgent("/LoaiFIT", {}, nullptr, &entries);

    // 8000 ms leaves room above the 3000 ms time-out for the kill and the clean-up while still
    // failing if the time-out were not applied.
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_EQ(controlFile("calls"), "/LoaiFIT\n");
    EXPECT_TRUE(entries.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(exchangeFolder()));
}

TEST_F(AgentRun, HungAgentIsEndedOnAStop)
{
    setControl("hang", "");
    wipetest::RecordingSink sink;
    // The stop is asked for only once the agent has noted its call, so the run is really under way
    // when it is ended.
    sink.stopWhen = [&] { return controlHas("calls"); };
    QElapsedTimer clock;
    clock.start();

    EXPECT_EQ(runHelperAgent("/LoaiSih", &sink), platform::ChildOutcome::Stopped);
    EXPECT_LT(clock.elapsed(), 8000);
}

TEST_F(AgentRun, AgentInheritsNoOpenDescriptor)
{
    // Left open across exec, as a library or another thread may leave one.
    const int fd = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);

    const platform::ChildOutcome outcome = runHelperAgent("/LoaiSih");
    ::close(fd);

    ASSERT_EQ(outcome, platform::ChildOutcome::Ended);
    // The agent writes the descriptors it inherited into "fds", so an empty file means it received
    // none, the /dev/null one included.
    EXPECT_EQ(controlFile("fds"), "");
}

TEST_F(AgentRun, NothingStartsAfterAStopRequest)
{
    // With the sink built from 0, the run is refused before any start, so the agent never notes a
    // call.
    wipetest::RecordingSink sink(0);
    EXPECT_EQ(runHelperAgent("/LoaiSih", &sink), platform::ChildOutcome::NotStarted);
    EXPECT_FALSE(controlHas("calls"));
}

}  // namespace
