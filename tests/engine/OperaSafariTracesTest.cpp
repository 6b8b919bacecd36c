// Opera's and Safari's traces are whole files and folder trees below the
// user's application-data folders: each kind removes its own and nothing
// else, overwriting them only while the wipe switch is on.

#include "engine/BrowserTraces.h"
#include "engine/wipe/WipeTestSupport.h"

#include "platform/KnownFolders.h"

#include "EngineTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <ostream>
#include <vector>

namespace {

using platform::KnownFolder;
using Op = platform::FaultInjectingFileSystem::Operation;

// A profile; paths use %ROAMING%, %LOCAL% and %OUT% (a folder outside both).
class Profile
{
public:
    QString expand(QString text) const
    {
        text.replace(QLatin1String("%ROAMING%"), platform::knownFolderPath(KnownFolder::RoamingAppData));
        text.replace(QLatin1String("%LOCAL%"), platform::knownFolderPath(KnownFolder::LocalAppData));
        text.replace(QLatin1String("%OUT%"), env.path() + "/outside");
        return text;
    }
    // "a" makes a file holding its own entry; "a/" a folder; "a -> b" a link a to b.
    void build(const std::vector<const char*>& entries) const
    {
        enginetest::buildTree(entries, [this](const QString& text) { return expand(text); });
    }
    // Every entry below the world, a link not followed, but for the
    // program's own folder, where the log goes.
    QStringList tree() const
    {
        const QString own = expand("%ROAMING%/QOR");
        QStringList all;
        QDirIterator it(env.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path != own && !path.startsWith(own + '/'))
                all << path;
        }
        all.sort();
        return all;
    }

    qortest::ScopedTestEnvironment env;
};

// Both browsers' traces with neighbours that share a folder or a prefix.
const std::vector<const char*> kFullProfile = {
    "%ROAMING%/Opera/Opera/cookies4.dat",
    "%ROAMING%/Opera/Opera/download.dat",
    "%ROAMING%/Opera/Opera/typed_history.xml",
    "%ROAMING%/Opera/Opera/global_history.dat",
    "%ROAMING%/Opera/Opera/operaprefs.ini",
    "%ROAMING%/Opera/Opera/wand.dat",  // the password store
    "%ROAMING%/Opera/Opera/cache/kept",  // only the local caches are emptied
    "%LOCAL%/Opera/Opera/cache/a",
    "%LOCAL%/Opera/Opera/cache/sub/b",
    "%LOCAL%/Opera/Opera/opcache/c",
    "%LOCAL%/Opera/Opera/cookies4.dat",  // only the roaming files are traces
    "%ROAMING%/Apple Computer/Safari/Cookies/Cookies.binarycookies",
    "%ROAMING%/Apple Computer/Safari/Cookies/other",
    "%ROAMING%/Apple Computer/Safari/Downloads.plist",
    "%ROAMING%/Apple Computer/Safari/Form Values.plist",
    "%ROAMING%/Apple Computer/Safari/History.plist",
    "%ROAMING%/Apple Computer/Safari/Bookmarks.plist",
    "%LOCAL%/Apple Computer/Safari/Cache.db",
    "%LOCAL%/Apple Computer/Safari/Cache.db-wal",
};

struct KindRow
{
    const char* browser;
    int bit;
    // What the kind removes (an entry and everything below it).
    std::vector<const char*> gone;
    int files;  // the files among them, each overwritten once with the switch on
};

void PrintTo(const KindRow& row, std::ostream* os)
{
    *os << row.browser << " bit " << row.bit;
}

void cleanKind(const char* browser, int bit, WipeProgressSink* sink)
{
    BrowserRun run;
    run.sink = sink;
    if (QByteArray(browser) == "Opera")
        cleanOperaKind(bit, run);
    else
        cleanSafariKind(bit, run);
}

QString lineOf(const char* browser, int bit, bool wiping)
{
    const char* const lines[2][6] = {
        {"%1 Cookies (Opera)", "%1 Download History (Opera)", "%1 Entered Site Addresses History (Opera)",
         "Deleting Form Data and Passwords (Opera)", "%1 History (Opera)", "%1 Temporary Internet Files (Opera)"},
        {"%1 Cookies (Safari)", "%1 Download History (Safari)", "Cleaning Entered Site Addresses History (Safari)",
         "%1 Form Data and Passwords (Safari)", "%1 History (Safari)", "%1 Temporary Internet Files (Safari)"},
    };
    const QString line = QString::fromLatin1(lines[QByteArray(browser) == "Opera" ? 0 : 1][bit]);
    return "    " + (line.contains("%1") ? line.arg(wiping ? "Wiping" : "Deleting") : line);
}

class BrowserKind : public ::testing::TestWithParam<KindRow>
{
};

TEST_P(BrowserKind, RemovesItsOwnTracesOverwritingThemOnlyWithTheSwitchOn)
{
    const KindRow& row = GetParam();
    for (const bool wiping : {true, false}) {
        SCOPED_TRACE(wiping ? "wiping" : "deleting");
        wipetest::ScopedWipeSwitch wipe(wiping);
        Profile profile;
        ASSERT_NO_FATAL_FAILURE(profile.build(kFullProfile));
        QStringList expected;
        for (const QString& path : profile.tree()) {
            bool removed = false;
            for (const char* gone : row.gone) {
                const QString entry = profile.expand(QString::fromUtf8(gone));
                removed = removed || path == entry || path.startsWith(entry + '/');
            }
            if (!removed)
                expected << path;
        }

        wipetest::ScopedFaultyFileSystem faulty;
        enginetest::LogCapture log;
        wipetest::RecordingSink sink;
        cleanKind(row.browser, row.bit, &sink);

        EXPECT_EQ(log.lines, QStringList({lineOf(row.browser, row.bit, wiping)}));
        EXPECT_EQ(sink.problems, QStringList());
        EXPECT_EQ(profile.tree().join('\n').toStdString(), expected.join('\n').toStdString());
        EXPECT_EQ(faulty.fs.calls(Op::OpenForOverwrite), wiping ? row.files : 0);
        // What stays keeps its content.
        for (const char* entry : kFullProfile) {
            const QString path = profile.expand(QString::fromUtf8(entry));
            if (expected.contains(path)) {
                EXPECT_EQ(qortest::readFile(path), QByteArray(entry)) << entry;
            }
        }
    }
}

// Opera's form data leaves its password store alone, and Safari's entered
// addresses have no store of their own: both only write their line.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BrowserKind,
    ::testing::Values(
        KindRow{"Opera", 0, {"%ROAMING%/Opera/Opera/cookies4.dat"}, 1},
        KindRow{"Opera", 1, {"%ROAMING%/Opera/Opera/download.dat"}, 1},
        KindRow{"Opera", 2, {"%ROAMING%/Opera/Opera/typed_history.xml"}, 1}, KindRow{"Opera", 3, {}, 0},
        KindRow{"Opera", 4, {"%ROAMING%/Opera/Opera/global_history.dat"}, 1},
        KindRow{"Opera",
                5,
                {"%LOCAL%/Opera/Opera/cache/a", "%LOCAL%/Opera/Opera/cache/sub", "%LOCAL%/Opera/Opera/opcache/c"},
                3},
        KindRow{"Safari", 0, {"%ROAMING%/Apple Computer/Safari/Cookies/Cookies.binarycookies"}, 1},
        KindRow{"Safari", 1, {"%ROAMING%/Apple Computer/Safari/Downloads.plist"}, 1}, KindRow{"Safari", 2, {}, 0},
        KindRow{"Safari", 3, {"%ROAMING%/Apple Computer/Safari/Form Values.plist"}, 1},
        KindRow{"Safari", 4, {"%ROAMING%/Apple Computer/Safari/History.plist"}, 1},
        KindRow{"Safari", 5, {"%LOCAL%/Apple Computer/Safari/Cache.db"}, 1}));

// The missing "cache" is passed over quietly and never made; "opcache" is
// emptied and stays.
TEST(OperaCaches, OnlyOpcachePresentIsEmptiedAndKept)
{
    wipetest::ScopedWipeSwitch wipe(true);
    Profile profile;
    ASSERT_NO_FATAL_FAILURE(profile.build({"%LOCAL%/Opera/Opera/opcache/c", "%LOCAL%/Opera/Opera/opcache/d/e"}));
    enginetest::LogCapture log;
    wipetest::RecordingSink sink;
    cleanKind("Opera", 5, &sink);
    EXPECT_EQ(log.lines, QStringList({"    Wiping Temporary Internet Files (Opera)"}));
    EXPECT_EQ(sink.problems, QStringList());
    const QString opera = profile.expand("%LOCAL%/Opera/Opera");
    EXPECT_TRUE(QFileInfo(opera + "/opcache").isDir());
    EXPECT_EQ(enginetest::namesIn(opera), QStringList({"opcache"}));
    EXPECT_EQ(enginetest::namesIn(opera + "/opcache"), QStringList());
}

// A link on the way below the application-data folder leads nowhere: what it
// points to stays, and the trace is told as not removed (D45).
TEST(OperaSafariLinks, ALinkBelowTheDataFolderIsNeverPassed)
{
    const struct
    {
        const char* browser;
        int bit;
        const char* link;
        const char* told;  // the trace's path
        const char* outside;
    } rows[] = {
        {"Opera", 0, "%ROAMING%/Opera -> %OUT%", "%ROAMING%/Opera/Opera/cookies4.dat", "%OUT%/Opera/cookies4.dat"},
        {"Opera", 5, "%LOCAL%/Opera/Opera/cache -> %OUT%", "%LOCAL%/Opera/Opera/cache", "%OUT%/a"},
        {"Safari", 5, "%LOCAL%/Apple Computer -> %OUT%", "%LOCAL%/Apple Computer/Safari/Cache.db",
         "%OUT%/Safari/Cache.db"},
    };
    for (const auto& row : rows) {
        for (const bool wiping : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(row.link).arg(wiping).toStdString());
            wipetest::ScopedWipeSwitch wipe(wiping);
            Profile profile;
            ASSERT_NO_FATAL_FAILURE(profile.build({row.outside, row.link}));
            enginetest::LogCapture log;
            wipetest::RecordingSink sink;
            cleanKind(row.browser, row.bit, &sink);
            EXPECT_EQ(qortest::readFile(profile.expand(row.outside)), QByteArray(row.outside));
            ASSERT_FALSE(sink.problems.isEmpty());
            EXPECT_TRUE(sink.problems.contains("not removed: " + profile.expand(row.told)))
                << sink.problems.join('\n').toStdString();
        }
    }
}

// Without the application-data folders the kinds only write their line:
// nothing is looked for anywhere else, not even beside the working folder.
TEST(OperaSafariFolders, AnUnknownDataFolderLeavesOnlyTheLine)
{
    wipetest::ScopedWipeSwitch wipe(true);
    Profile profile;
    ASSERT_NO_FATAL_FAILURE(profile.build(kFullProfile));
    const QString roaming = platform::knownFolderPath(KnownFolder::RoamingAppData);
    const QString workingFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(roaming));
    platform::setKnownFolderUnknown(KnownFolder::RoamingAppData);
    platform::setKnownFolderUnknown(KnownFolder::LocalAppData);
    const QStringList before = profile.tree();
    QStringList lines;
    for (const char* browser : {"Opera", "Safari"}) {
        for (int bit = 0; bit < 6; ++bit) {
            enginetest::LogCapture log;
            wipetest::RecordingSink sink;
            cleanKind(browser, bit, &sink);
            EXPECT_EQ(log.lines, QStringList({lineOf(browser, bit, true)}));
            EXPECT_EQ(sink.problems, QStringList());
        }
    }
    platform::resetKnownFolders();
    QDir::setCurrent(workingFolder);
    EXPECT_EQ(profile.tree(), before);
}

}  // namespace
