// The Internet Explorer kinds over the stand-ins: the URL cache, the URL
// history object, the registry and a stand-in helper agent (built beside the
// tests as "QorAgent.exe").

#include "core/IniFilePath.h"
#include "core/WipingThread.h"
#include "engine/BrowserTraces.h"
#include "engine/HelperAgent.h"
#include "engine/wipe/WipeTestSupport.h"

#include "platform/AtomicReplace.h"
#include "platform/KnownFolders.h"
#include "platform/Processes.h"
#include "platform/ProfileIni.h"
#include "platform/RegistrySettings.h"
#include "platform/UrlCache.h"
#include "platform/UrlHistory.h"

#include "EngineTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

using platform::KnownFolder;
using platform::UrlCacheEntry;

// The registry key under which the tests set and read the Internet Explorer values.
const QString kIeKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer");

using qortest::utf16le;

class IeTraces : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(control.isValid());
        env.setVar("QOR_WINVER", "7");
        env.setVar("QOR_STUB_AGENT_DIR", control.path());
        platform::setProgramFolderOverride(QStringLiteral(QOR_STUB_AGENT_DIR));
        setHelperAgentTimeout(10000);
        ASSERT_TRUE(QDir().mkpath(platform::knownFolderPath(KnownFolder::LocalAppDataLow)));
    }
    // Besides the overrides, URL history creation is set back to succeed, because IeHistory makes
    // it fail in one of its cases.
    void TearDown() override
    {
        platform::setProgramFolderOverride(QString());
        platform::setUrlHistoryCreationFails(false);
        setHelperAgentTimeout(0);
    }

    // Runs one kind with a worker; its lines, then the problems it told.
    QStringList clean(int bit)
    {
        enginetest::WorkerRecorder recorder;
        QStringList lines;
        QObject::connect(
            recorder.thread(), &WipingThread::signalWriteToLogSimple, recorder.thread(),
            [&lines](const QString& text, int level) { lines << QStringLiteral("%1|%2").arg(level).arg(text); },
            Qt::DirectConnection);
        BrowserRun run;
        run.thread = recorder.thread();
        run.sink = recorder.thread();
        cleanInternetExplorerKind(bit, run);
        return lines + recorder.lines;
    }

    QString roaming(const QString& below) const
    {
        return platform::knownFolderPath(KnownFolder::RoamingAppData) + '/' + below;
    }
    QString local(const QString& below) const
    {
        return platform::knownFolderPath(KnownFolder::LocalAppData) + '/' + below;
    }
    QString cookies(const QString& name) const { return roaming("Microsoft/Windows/Cookies/" + name); }
    QString cache(const QString& name) const { return local("Microsoft/Windows/Temporary Internet Files/" + name); }
    void makeFile(const QString& path) const { ASSERT_TRUE(qortest::writeFile(path, "trace")); }
    void seed(const QString& url, const QString& file, win::DWORD type) const
    {
        // An ASSERT inside a void helper ends only the helper, so a failed seed lets the test go
        // on with a missing entry.
        ASSERT_TRUE(platform::addUrlCacheEntry({url, file, type}));
    }
    // The URLs come back in index order, so the expectations check that order as well.
    QStringList cachedUrls() const
    {
        QStringList urls;
        for (const UrlCacheEntry& entry : platform::urlCacheEntries())
            urls << entry.sourceUrl;
        return urls;
    }
    void setControl(const char* name, const QByteArray& bytes) const
    {
        ASSERT_TRUE(qortest::writeFile(control.path() + '/' + name, bytes));
    }
    QByteArray controlFile(const char* name) const { return qortest::readFile(control.path() + '/' + name); }
    bool exchangeFolderExists() const
    {
        return QFileInfo::exists(platform::knownFolderPath(KnownFolder::LocalAppDataLow) + "/QOR");
    }

    qortest::ScopedTestEnvironment env;
    QTemporaryDir control;
    // The wipe switch is held false for every test; one test raises it to true in its own scope.
    wipetest::ScopedWipeSwitch deleteOnly{false};
};

TEST_F(IeTraces, CookiesKeepTheExcludedOneAndWipeOnlyListedFilesInsideTheCookieFolder)
{
    const QString ini = iniFilePath();
    // ieCount 1 with ie0 names the one cookie to keep; the same entry reaches the agent as the
    // exclusion file.
    platform::writeProfileString(ini, "Settings", "ieCount", "1");
    platform::writeProfileString(ini, "Settings", "ie0", "user@keep.example/");
    makeFile(cookies("keep@example.txt"));
    makeFile(cookies("other@example.txt"));
    makeFile(cookies("Low/agent@example.txt"));
    makeFile(roaming("Elsewhere/agent.txt"));
    makeFile(roaming("Elsewhere/far.txt"));
    seed("cookie:user@keep.example/", platform::toWindowsPath(cookies("keep@example.txt")), win::COOKIE_CACHE_ENTRY);
    seed("cookie:user@other.example/", platform::toWindowsPath(cookies("other@example.txt")), win::COOKIE_CACHE_ENTRY);
    // A cookie entry without a file: it stays in the index after the clean.
    seed("cookie:", QString(), win::COOKIE_CACHE_ENTRY);
    // A cache entry whose file lies outside the cookie folder loses its
    // entry, never the file (D15).
    seed("cookie:user@far.example/", platform::toWindowsPath(roaming("Elsewhere/far.txt")), win::COOKIE_CACHE_ENTRY);
    // A plain page entry shows that the cookie kind leaves other kinds' entries alone.
    seed("http://page.example/", QString(), win::NORMAL_CACHE_ENTRY);
    // The agent lists one file in the cookie folder and one outside it (D14).
    setControl("936ui736", utf16le(platform::toWindowsPath(cookies("Low/agent@example.txt")) + "\r\n" +
                                   platform::toWindowsPath(roaming("Elsewhere/agent.txt")) + "\r\n"));

    // Bit 0 is the cookie kind. Worked outcome: the kept cookie keeps both its file and entry, the
    // other cookie loses both, "far" loses only its entry, and of the agent's list only the file
    // inside the cookie folder goes.
    const QStringList lines = clean(0);

    EXPECT_EQ(controlFile("calls"), "/LoaiKuc\n");
    EXPECT_EQ(controlFile("819ui752.seen"), utf16le("user@keep.example/\r\n"));
    EXPECT_FALSE(QFileInfo::exists(cookies("Low/agent@example.txt")));
    EXPECT_TRUE(QFileInfo::exists(roaming("Elsewhere/agent.txt")));
    EXPECT_TRUE(QFileInfo::exists(cookies("keep@example.txt")));
    EXPECT_FALSE(QFileInfo::exists(cookies("other@example.txt")));
    EXPECT_TRUE(QFileInfo::exists(roaming("Elsewhere/far.txt")));
    EXPECT_EQ(cachedUrls(), QStringList({"cookie:user@keep.example/", "cookie:", "http://page.example/"}));
    EXPECT_FALSE(exchangeFolderExists());
    // Each file left in place gets its own line after the heading: first the one from the agent's
    // list, then the one from the cache walk.
    EXPECT_EQ(lines.join('\n'),
              QStringList({"2|Deleting Cookies (Internet Explorer)",
                           "2|not removed: " + roaming("Elsewhere/agent.txt") + " (not inside the cookie folder)",
                           "2|not removed: " + roaming("Elsewhere/far.txt") + " (not inside the cookie folder)"})
                  .join('\n'));
}

TEST_F(IeTraces, CookieFileReachedThroughALinkStays)
{
    QTemporaryDir outside;
    ASSERT_TRUE(qortest::writeFile(outside.path() + "/victim.txt", "keep"));
    ASSERT_TRUE(QDir().mkpath(cookies("")));
    // Low is a link to a folder outside, so the listed path seems to lie inside the cookie folder
    // while its file is elsewhere.
    ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(), QFile::encodeName(cookies("Low")).constData()),
              0);
    seed("cookie:user@link.example/", platform::toWindowsPath(cookies("Low/victim.txt")), win::COOKIE_CACHE_ENTRY);

    clean(0);

    // The file behind the link keeps its bytes, yet the entry is still removed from the index.
    EXPECT_EQ(qortest::readFile(outside.path() + "/victim.txt"), "keep");
    EXPECT_TRUE(cachedUrls().isEmpty());
}

TEST_F(IeTraces, ListedNameThatIsNoValidTextTouchesNoLookalike)
{
    // An unpaired surrogate would become the bytes of U+FFFD: the file of
    // that name is another one and stays (D51).
    const QString lookalike = cookies(QStringLiteral("Low/a\uFFFD.txt"));
    makeFile(lookalike);
    // A lone high surrogate, 0xD800, cannot be encoded as UTF-8, so the listed name is refused
    // rather than turned into the lookalike's name.
    const QString listed = cookies("Low/a") + QChar(0xD800) + ".txt";
    setControl("936ui736", utf16le(platform::toWindowsPath(listed)));

    const QStringList lines = clean(0);

    EXPECT_TRUE(QFileInfo::exists(lookalike));
    // Two lines: the heading, then the refusal of the listed name.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(1).startsWith("2|not overwritten: ")) << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(1).endsWith("(the name is not valid UTF-8)")) << lines.at(1).toStdString();
}

TEST_F(IeTraces, UnreadableExclusionListSkipsTheCookiesAndTheAgent)
{
    // A folder in the INI file's place: chmod would not stop root.
    ASSERT_TRUE(QDir().mkpath(iniFilePath()));
    makeFile(cookies("other@example.txt"));
    seed("cookie:user@other.example/", platform::toWindowsPath(cookies("other@example.txt")), win::COOKIE_CACHE_ENTRY);

    const QStringList lines = clean(0);

    // The whole kind is skipped with one line: the agent is not started, and neither the cookie
    // file nor its entry is touched.
    EXPECT_EQ(lines, QStringList({"2|Skipping Cookies (Internet Explorer): the exclusion list cannot be read"}));
    EXPECT_FALSE(QFileInfo::exists(control.path() + "/calls"));
    EXPECT_TRUE(QFileInfo::exists(cookies("other@example.txt")));
    EXPECT_EQ(cachedUrls(), QStringList({"cookie:user@other.example/"}));
}

// Runs the history clean twice, once with the URL history object created and once with its
// creation failing.
class IeHistory : public IeTraces, public ::testing::WithParamInterface<bool>
{
};

TEST_P(IeHistory, ClearsTheHistoryEntriesRemovesMfvAndRunsTheAgent)
{
    const bool creationFails = GetParam();
    platform::setUrlHistoryCreationFails(creationFails);
    platform::RegistrySettings tabs(kIeKey + "\\TabbedBrowsing\\NewTabPage");
    tabs.setValue("MFV", QByteArray("\x01\x02", 2));
    tabs.setValue("Sibling", 1);
    seed("Visited: user@http://page.example/", QString(), win::URLHISTORY_CACHE_ENTRY);
    seed("http://page.example/", QString(), win::NORMAL_CACHE_ENTRY);

    // Bit 4 is the history kind; even when creation fails the log holds only the heading.
    const QStringList lines = clean(4);

    EXPECT_EQ(lines, QStringList({"2|Wiping History (Internet Explorer)"}));
    // Only the MFV value goes; its sibling under the same key stays.
    EXPECT_FALSE(tabs.contains("MFV"));
    EXPECT_TRUE(tabs.contains("Sibling"));
    EXPECT_EQ(controlFile("calls"), "/LoaiSih\n");
    // When creation fails the Visited entry stays, and in both cases the plain page entry is kept.
    if (creationFails)
        EXPECT_EQ(cachedUrls(), QStringList({"Visited: user@http://page.example/", "http://page.example/"}));
    else
        EXPECT_EQ(cachedUrls(), QStringList({"http://page.example/"}));
    EXPECT_FALSE(exchangeFolderExists());
}

INSTANTIATE_TEST_SUITE_P(UrlHistoryObject, IeHistory, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Gives each case a readable suffix instead of the parameter's index.
                             return info.param ? "CreationFails" : "Created";
                         });

TEST_F(IeTraces, TypedAddressesAndFormDataKeysAreEmptiedAndKept)
{
    for (const char* name : {"TypedURLs", "IntelliForms"}) {
        platform::RegistrySettings key(kIeKey + '\\' + name);
        key.setValue("url1", "http://a.example/");
        key.setValue("Storage2/entry", QByteArray("x"));
    }
    platform::RegistrySettings main(kIeKey + "\\Main");
    main.setValue("Start Page", "http://home.example/");

    // Bit 2 empties TypedURLs and bit 3 empties IntelliForms, each with its own heading.
    EXPECT_EQ(clean(2), QStringList({"2|Cleaning Entered Site Addresses History (Internet Explorer)"}));
    EXPECT_EQ(clean(3), QStringList({"2|Deleting Form Data and Passwords (Internet Explorer)"}));

    for (const char* name : {"TypedURLs", "IntelliForms"}) {
        // The keys are emptied of every value, the one under Storage2 included, yet the keys
        // themselves remain, and the Main key is not touched.
        EXPECT_TRUE(platform::RegistrySettings(kIeKey + '\\' + name).allKeys().isEmpty()) << name;
        EXPECT_TRUE(platform::RegistrySettings(kIeKey).childGroups().contains(name)) << name;
    }
    EXPECT_EQ(main.value("Start Page").toString(), "http://home.example/");
}

TEST_F(IeTraces, DownloadHistoryFileGoes)
{
    makeFile(roaming("Microsoft/Windows/IEDownloadHistory/index.dat"));
    makeFile(roaming("Microsoft/Windows/IEDownloadHistory/other.dat"));

    // Bit 1 removes only index.dat in the download history folder; other.dat stays.
    EXPECT_EQ(clean(1), QStringList({"2|Deleting Download History (Internet Explorer)"}));

    EXPECT_FALSE(QFileInfo::exists(roaming("Microsoft/Windows/IEDownloadHistory/index.dat")));
    EXPECT_TRUE(QFileInfo::exists(roaming("Microsoft/Windows/IEDownloadHistory/other.dat")));
}

TEST_F(IeTraces, TemporaryFilesTakeOnlyEntriesThatAreNeitherCookieNorHistory)
{
    makeFile(cookies("user@example.txt"));
    makeFile(cache("Content.IE5/AB12/page.htm"));
    makeFile(cache("Low/Content.IE5/CD34/image.png"));
    makeFile(cache("Low/Content.IE5/EF56/listed.js"));
    seed("cookie:user@example/", platform::toWindowsPath(cookies("user@example.txt")), win::COOKIE_CACHE_ENTRY);
    seed("Visited: user@http://a.example/", QString(), win::URLHISTORY_CACHE_ENTRY);
    seed("http://a.example/page.htm", platform::toWindowsPath(cache("Content.IE5/AB12/page.htm")),
         win::NORMAL_CACHE_ENTRY);
    seed("http://a.example/image.png", platform::toWindowsPath(cache("Low/Content.IE5/CD34/image.png")),
         win::NORMAL_CACHE_ENTRY);
    seed("http://a.example/gone.css", QString(), win::NORMAL_CACHE_ENTRY);
    // The agent's list names a file under Low that has no cache entry, and it must go as well.
    setControl("874ui123", utf16le(platform::toWindowsPath(cache("Low/Content.IE5/EF56/listed.js"))));

    // Bit 5 keeps cookie and Visited entries with their files, and takes every other entry: those
    // with files, the one without a file and the agent-listed file.
    EXPECT_EQ(clean(5), QStringList({"2|Deleting Temporary Internet Files (Internet Explorer)"}));

    EXPECT_EQ(controlFile("calls"), "/LoaiFIT\n");
    EXPECT_EQ(cachedUrls(), QStringList({"cookie:user@example/", "Visited: user@http://a.example/"}));
    EXPECT_TRUE(QFileInfo::exists(cookies("user@example.txt")));
    EXPECT_FALSE(QFileInfo::exists(cache("Content.IE5/AB12/page.htm")));
    EXPECT_FALSE(QFileInfo::exists(cache("Low/Content.IE5/CD34/image.png")));
    EXPECT_FALSE(QFileInfo::exists(cache("Low/Content.IE5/EF56/listed.js")));
    EXPECT_FALSE(exchangeFolderExists());
}

// An index entry whose file name holds NUL: read up to the NUL it would
// name another file of the folder. The entry is told and kept, that file
// stays, and the other entries are cleaned as ever.
TEST_F(IeTraces, ACacheEntryWithNulInItsNameIsToldAndNothingIsGuessed)
{
    // keep.txt is the name that the damaged entry would give if it were read up to its NUL.
    makeFile(cookies("keep.txt"));
    makeFile(cookies("other.txt"));
    seed("cookie:user@other.example/", platform::toWindowsPath(cookies("other.txt")), win::COOKIE_CACHE_ENTRY);
    QJsonArray index = QJsonDocument::fromJson(qortest::readFile(platform::urlCacheIndexPath())).array();
    QJsonObject damaged;
    damaged.insert("url", "cookie:user@nul.example/");
    damaged.insert("file", platform::toWindowsPath(cookies("keep.txt")) + QChar(0) + "x.txt");
    damaged.insert("type", qint64(win::COOKIE_CACHE_ENTRY));
    // Prepended, the damaged entry is the first in the index, which the refusal line reports as
    // entry 1.
    index.prepend(damaged);
    ASSERT_TRUE(qortest::writeFile(platform::urlCacheIndexPath(), QJsonDocument(index).toJson()));

    EXPECT_EQ(clean(0),
              QStringList({"2|Deleting Cookies (Internet Explorer)", "2|not removed: " + platform::urlCacheIndexPath() +
                                                                         " (entry 1 refused: a name holding NUL)"}));

    EXPECT_TRUE(QFileInfo::exists(cookies("keep.txt")));
    EXPECT_FALSE(QFileInfo::exists(cookies("other.txt")));
    const QJsonArray left = QJsonDocument::fromJson(qortest::readFile(platform::urlCacheIndexPath())).array();
    // Only the damaged entry is left in the index: the "other" entry went with its file.
    EXPECT_EQ(left, QJsonArray{damaged});
}

// The walk removes its entries together at its end: a stop keeps that end,
// so every entry whose file went goes too, and the others stay whole.
TEST_F(IeTraces, AStoppedCacheWalkRemovesTheEntriesOfTheFilesItWiped)
{
    // Here the wipe switch is raised to true for this test alone.
    wipetest::ScopedWipeSwitch wipe{true};
    QStringList files;
    for (int i = 0; i < 4; ++i) {
        files << cookies(QStringLiteral("c%1@example.txt").arg(i));
        makeFile(files.last());
        seed(QStringLiteral("cookie:user@c%1.example/").arg(i), platform::toWindowsPath(files.last()),
             win::COOKIE_CACHE_ENTRY);
    }
    enginetest::WorkerRecorder recorder;
    wipetest::RecordingSink sink;
    // The stop is asked for on the thread once the first file is gone, while the sink itself
    // returns false, so the walk has to notice the stop through the thread.
    sink.stopWhen = [&] {
        if (!QFileInfo::exists(files.at(0)))
            recorder.thread()->setStopRequested(true);
        return false;
    };
    BrowserRun run;
    run.thread = recorder.thread();
    run.sink = &sink;

    cleanInternetExplorerKind(0, run);

    const QStringList left = cachedUrls();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // For each cookie, its file exists exactly when its entry remains; at least the first file
        // went and the last one stayed.
        EXPECT_EQ(QFileInfo::exists(files.at(i)), left.contains(QStringLiteral("cookie:user@c%1.example/").arg(i)));
    }
    EXPECT_FALSE(QFileInfo::exists(files.at(0)));
    EXPECT_TRUE(QFileInfo::exists(files.at(3)));
}

// The entries go in one replace of the index; when it fails, the files
// are gone but their entries stay, and the clean says so.
TEST_F(IeTraces, AnIndexThatCannotBeWrittenIsToldAndKeepsItsEntries)
{
    makeFile(cookies("a@example.txt"));
    seed("cookie:user@a.example/", platform::toWindowsPath(cookies("a@example.txt")), win::COOKIE_CACHE_ENTRY);
    // A second cookie entry without a file, so the failed write covers more than one entry.
    seed("cookie:user@b.example/", QString(), win::COOKIE_CACHE_ENTRY);
    const QByteArray index = qortest::readFile(platform::urlCacheIndexPath());

    // The replace fails after 3 bytes, and the setting is put back to -1 at once, so a failed
    // check cannot carry it into later tests.
    platform::setAtomicReplaceFailAfterBytesForTest(3);
    const QStringList lines = clean(0);
    platform::setAtomicReplaceFailAfterBytesForTest(-1);

    EXPECT_EQ(lines, QStringList({"2|Deleting Cookies (Internet Explorer)",
                                  "2|not removed: " + platform::urlCacheIndexPath() +
                                      " (the index could not be written)"}));
    EXPECT_FALSE(QFileInfo::exists(cookies("a@example.txt")));
    // The index bytes are unchanged, which shows that the failed replace left the old index whole.
    EXPECT_EQ(qortest::readFile(platform::urlCacheIndexPath()), index);
}

TEST_F(IeTraces, OnXpOnlyTheHistoryRunsTheAgentAndNoExchangeFolderIsMade)
{
    env.setVar("QOR_WINVER", "xp");
    makeFile(cookies("other@example.txt"));
    seed("cookie:user@other.example/", platform::toWindowsPath(cookies("other@example.txt")), win::COOKIE_CACHE_ENTRY);
    // A list is waiting for the cookie run, yet on xp that run must not start the agent.
    setControl("936ui736", utf16le("C:\\x\r\n"));

    // All six kinds run; only the history kind, bit 4, starts the agent.
    for (int bit = 0; bit < 6; ++bit)
        clean(bit);

    EXPECT_EQ(controlFile("calls"), "/LoaiSih\n");
    EXPECT_FALSE(exchangeFolderExists());
    // The cache itself is cleaned on every version.
    EXPECT_FALSE(QFileInfo::exists(cookies("other@example.txt")));
    EXPECT_TRUE(cachedUrls().isEmpty());
}

TEST_F(IeTraces, StopDuringTheCookieAgentEndsItAndLeavesTheCacheAlone)
{
    setControl("hang", "");
    makeFile(cookies("other@example.txt"));
    seed("cookie:user@other.example/", platform::toWindowsPath(cookies("other@example.txt")), win::COOKIE_CACHE_ENTRY);
    enginetest::WorkerRecorder recorder;
    wipetest::RecordingSink sink;
    // The stop is asked for once the agent has noted its call, and the sink reports the thread's
    // stop flag, which ends the hung agent.
    sink.stopWhen = [&] {
        if (QFileInfo::exists(control.path() + "/calls"))
            recorder.thread()->setStopRequested(true);
        return recorder.thread()->isStopRequested();
    };
    BrowserRun run;
    run.thread = recorder.thread();
    run.sink = &sink;

    cleanInternetExplorerKind(0, run);

    EXPECT_EQ(controlFile("calls"), "/LoaiKuc\n");
    EXPECT_FALSE(exchangeFolderExists());
    // The cookie file and its entry remain, so no cache walk followed the stopped agent.
    EXPECT_TRUE(QFileInfo::exists(cookies("other@example.txt")));
    EXPECT_EQ(cachedUrls(), QStringList({"cookie:user@other.example/"}));
}

}  // namespace
