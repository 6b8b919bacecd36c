// A browser object reads its entry of the settings store's browser list by
// index, and knows only the five browser names, exactly as written; its
// clean writes one line per ticked kind, in bit order.

#include "core/SettingsStore.h"
#include "engine/WipeInternet.h"
#include "engine/wipe/WipeTestSupport.h"

#include "platform/KnownFolders.h"

#include "EngineTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QIconEngine>

#include <functional>
#include <ostream>

namespace {

struct NameRow
{
    const char* entryName;
    const char* name;  // what the object shows; empty for an unknown name
    const char* processName;
    const char* typeIcon;
};

void PrintTo(const NameRow& row, std::ostream* os)
{
    *os << '"' << row.entryName << '"';
}

class BrowserName : public ::testing::TestWithParam<NameRow>
{
protected:
    void SetUp() override { g_settingsStore = new SettingsStore(); }
    void TearDown() override
    {
        delete g_settingsStore;
        g_settingsStore = nullptr;
    }
};

TEST_P(BrowserName, GivesTheKnownBrowsersDataOnAnExactMatchOnly)
{
    const NameRow& row = GetParam();
    // The object at index 1 must read its own entry, not the first one.
    g_settingsStore->addBrowser(QStringLiteral("Opera"), QStringLiteral("C:\\Opera\\Opera.exe"));
    g_settingsStore->addBrowser(QString::fromUtf8(row.entryName), QStringLiteral("C:\\x\\x.exe"));

    const WipeInternet browser(1);

    EXPECT_EQ(browser.browserIndex(), 1);
    EXPECT_EQ(browser.name().toStdString(), row.name);
    EXPECT_EQ(browser.processNames().join(',').toStdString(), row.processName);
    EXPECT_EQ(browser.typeIconPath().toStdString(), row.typeIcon);
    EXPECT_FALSE(browser.wasRunning());
}

INSTANTIATE_TEST_SUITE_P(Names, BrowserName,
                         ::testing::Values(NameRow{"Internet Explorer", "Internet Explorer", "iexplore.exe",
                                                   ":/icons/types/res/icon_types_ie.png"},
                                           NameRow{"Mozilla Firefox", "Mozilla Firefox", "firefox.exe,firefox-esr",
                                                   ":/icons/types/res/icon_types_firefox.png"},
                                           NameRow{"Google Chrome", "Google Chrome", "chrome.exe",
                                                   ":/icons/types/res/icon_types_chrome.png"},
                                           NameRow{"Safari", "Safari", "safari.exe",
                                                   ":/icons/types/res/icon_types_safari.png"},
                                           NameRow{"google chrome", "", "", ""}, NameRow{"Safari ", "", "", ""},
                                           NameRow{"Firefox", "", "", ""}, NameRow{"", "", "", ""}));

TEST(BrowserIndex, OutsideTheListOrWithoutAStoreGivesAnUnknownBrowser)
{
    EXPECT_TRUE(WipeInternet(0).name().isEmpty());  // no store
    g_settingsStore = new SettingsStore();
    g_settingsStore->addBrowser(QStringLiteral("Safari"), QString());
    EXPECT_EQ(WipeInternet(0).name(), QStringLiteral("Safari"));
    EXPECT_TRUE(WipeInternet(1).name().isEmpty());
    EXPECT_TRUE(WipeInternet(-1).processNames().isEmpty());
    delete g_settingsStore;
    g_settingsStore = nullptr;
}

// A settings store with the given browser entries while it lives; the store
// it stands in front of (another one's, or none) comes back afterwards.
class ScopedBrowsers
{
public:
    explicit ScopedBrowsers(const QList<QPair<QString, QString>>& entries)
        : m_previous(g_settingsStore), m_store(new SettingsStore())
    {
        g_settingsStore = m_store;
        for (const auto& [name, path] : entries)
            g_settingsStore->addBrowser(name, path);
    }
    ~ScopedBrowsers()
    {
        if (g_settingsStore == m_store)
            g_settingsStore = m_previous;
        delete m_store;
    }
    ScopedBrowsers(const ScopedBrowsers&) = delete;
    ScopedBrowsers& operator=(const ScopedBrowsers&) = delete;

private:
    SettingsStore* m_previous;
    SettingsStore* m_store;
};

// An icon that names the file it was asked for.
class NamedIconEngine : public QIconEngine
{
public:
    explicit NamedIconEngine(const QString& name) : m_name(name) {}
    void paint(QPainter*, const QRect&, QIcon::Mode, QIcon::State) override {}
    QIconEngine* clone() const override { return new NamedIconEngine(m_name); }
    QString iconName() override { return m_name; }
    bool isNull() override { return false; }

private:
    QString m_name;
};

// Stands in for the platform's file icons while it lives.
class NamingIconProvider : public QAbstractFileIconProvider
{
public:
    NamingIconProvider() { WipeInternet::setIconProviderForTest(this); }
    ~NamingIconProvider() override { WipeInternet::setIconProviderForTest(nullptr); }
    QIcon icon(const QFileInfo& file) const override { return QIcon(new NamedIconEngine(file.filePath())); }
    using QAbstractFileIconProvider::icon;
};

// The program icon is the platform's icon of the program file, asked by its
// host path (the entry holds the Windows form), and only for a path that
// ends with ".exe" in any case.
TEST(BrowserIcon, OnlyAProgramPathEndingWithExeGivesTheFilesIcon)
{
    NamingIconProvider provider;
    const QString folder = platform::systemRoot() + "/Program Files/Opera";
    const struct
    {
        const char* path;
        QString icon;  // the host path asked for; empty for a null icon
    } rows[] = {
        {"C:\\Program Files\\Opera\\Opera.exe", folder + "/Opera.exe"},
        {"C:\\Program Files\\Opera\\OPERA.EXE", folder + "/OPERA.EXE"},
        {"C:\\Program Files\\Opera\\opera", QString()},
        {"C:\\Program Files\\Opera\\Opera.exe.lnk", QString()},
        {"C:\\Program Files\\Opera\\Opera.exe ", QString()},
        {"", QString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        ScopedBrowsers browsers({{"Opera", QString::fromUtf8(row.path)}});
        const WipeInternet browser(0);
        EXPECT_EQ(browser.icon().isNull(), row.icon.isEmpty());
        EXPECT_EQ(browser.icon().name(), row.icon);
    }
}

// Without a stand-in the platform itself is asked, also in a process
// without a GUI application (which gives no icon theme).
TEST(BrowserIcon, ThePlatformsOwnProviderServesWithoutAGuiApplication)
{
    ASSERT_TRUE(qortest::writeFile(platform::systemRoot() + "/Program Files/Opera/Opera.exe", "MZ"));
    ScopedBrowsers browsers({{"Opera", QStringLiteral("C:\\Program Files\\Opera\\Opera.exe")}});
    EXPECT_EQ(WipeInternet(0).name(), QStringLiteral("Opera"));
}

// What the clean writes: the lines through the worker, in order, as
// "<level>|<text>", and any problem line as "<level>|<problem>: <detail>".
class CleanLines
{
public:
    CleanLines()
    {
        WipingThread* t = worker.thread();
        QObject::connect(
            t, &WipingThread::signalWriteToLogSimple, t,
            [this](const QString& text, int level) {
                lines << QString::number(level) + '|' + text;
                if (onLine)
                    onLine();
            },
            Qt::DirectConnection);
        QObject::connect(
            t, &WipingThread::signalWriteToLog, t,
            [this](const QString& subject, const QString& detail, int level) {
                lines << QString::number(level) + '|' + subject + ": " + detail;
            },
            Qt::DirectConnection);
    }
    enginetest::WorkerRecorder worker;
    QStringList lines;
    std::function<void()> onLine;
};

// Every entry below the test's world.
QStringList treeOf(const QString& folder)
{
    QStringList all;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all << it.next();
    all.sort();
    return all;
}

// The verbs of the six kinds in bit order; "W" is "Wiping" while the switch
// is on and "Deleting" while it is off.
struct VerbRow
{
    const char* browser;
    const char* verbs[6];
};

void PrintTo(const VerbRow& row, std::ostream* os)
{
    *os << '"' << row.browser << '"';
}

class KindLines : public ::testing::TestWithParam<VerbRow>
{
};

// On an empty profile each kind writes its line and nothing else: no problem
// line, and nothing is made or removed.
TEST_P(KindLines, EachTickedKindWritesItsOwnLineInBitOrderAndChangesNothing)
{
    const char* const kinds[6] = {"Cookies", "Download History", "Entered Site Addresses History",
                                  "Form Data and Passwords", "History", "Temporary Internet Files"};
    const VerbRow& row = GetParam();
    qortest::ScopedTestEnvironment env;
    platform::systemRoot();  // made on first use, as the program's start makes it
    const QStringList before = treeOf(env.path());
    ScopedBrowsers browsers({{"Safari", QString()}, {QString::fromUtf8(row.browser), QString()}});
    WipeInternet browser(1);
    for (const bool wiping : {true, false}) {
        SCOPED_TRACE(wiping ? "wiping" : "deleting");
        wipetest::ScopedWipeSwitch wipe(wiping);
        QStringList all;
        for (int bit = 0; bit < 6; ++bit) {
            QString verb = QString::fromLatin1(row.verbs[bit]);
            if (verb == "W")
                verb = wiping ? QStringLiteral("Wiping") : QStringLiteral("Deleting");
            const QString line = "2|" + verb + ' ' + kinds[bit] + " (" + row.browser + ')';
            all << line;
            CleanLines alone;
            EXPECT_TRUE(browser.clean(alone.worker.thread(), 1 << bit));
            EXPECT_EQ(alone.lines, QStringList({line}));
        }
        CleanLines every;
        EXPECT_TRUE(browser.clean(every.worker.thread(), 0x3F));
        EXPECT_EQ(every.lines, all);
        CleanLines some;
        EXPECT_TRUE(browser.clean(some.worker.thread(), 0x29));
        EXPECT_EQ(some.lines, QStringList({all[0], all[3], all[5]}));
    }
    EXPECT_EQ(treeOf(env.path()).join('\n').toStdString(), before.join('\n').toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Browsers, KindLines,
    ::testing::Values(VerbRow{"Internet Explorer", {"W", "W", "Cleaning", "Deleting", "Wiping", "W"}},
                      VerbRow{"Mozilla Firefox", {"Deleting", "W", "Cleaning", "W", "Wiping", "W"}},
                      VerbRow{"Google Chrome", {"Deleting", "Wiping", "Cleaning", "Deleting", "Wiping", "W"}},
                      VerbRow{"Opera", {"W", "W", "W", "Deleting", "W", "W"}},
                      VerbRow{"Safari", {"W", "W", "Cleaning", "W", "W", "W"}}));

// Nothing to clean: no kind ticked, a stop asked before the call, a name that
// is none of the five (the entry is read again at each clean, so a renamed
// entry counts as well). The clean still succeeds.
TEST(BrowserClean, NoMaskAnEarlierStopOrAnUnknownNameWriteNothing)
{
    qortest::ScopedTestEnvironment env;
    wipetest::ScopedWipeSwitch wipe(true);
    {
        ScopedBrowsers browsers({{"Opera", QString()}, {"opera", QString()}});
        CleanLines none;
        EXPECT_TRUE(WipeInternet(0).clean(none.worker.thread(), 0));
        CleanLines stopped;
        stopped.worker.thread()->setStopRequested(true);
        EXPECT_TRUE(WipeInternet(0).clean(stopped.worker.thread(), 0x3F));
        CleanLines unknown;
        EXPECT_TRUE(WipeInternet(1).clean(unknown.worker.thread(), 0x3F));
        EXPECT_EQ(none.lines + stopped.lines + unknown.lines, QStringList());
    }
    ScopedBrowsers before({{"Safari", QString()}});
    WipeInternet browser(0);
    ScopedBrowsers after({{"Safari (old)", QString()}});
    CleanLines renamed;
    EXPECT_TRUE(browser.clean(renamed.worker.thread(), 0x3F));
    EXPECT_EQ(renamed.lines, QStringList());
}

// A stop asked while a kind runs lets that kind end and starts no other.
TEST(BrowserClean, AStopDuringARunStartsNoFurtherKind)
{
    qortest::ScopedTestEnvironment env;
    wipetest::ScopedWipeSwitch wipe(false);
    const QString roaming = platform::knownFolderPath(platform::KnownFolder::RoamingAppData);
    ASSERT_TRUE(qortest::writeFile(roaming + "/Opera/Opera/download.dat", "d"));
    ScopedBrowsers browsers({{"Opera", QString()}});
    CleanLines run;
    run.onLine = [&run] { run.worker.thread()->setStopRequested(true); };
    EXPECT_TRUE(WipeInternet(0).clean(run.worker.thread(), 0x3F));
    EXPECT_EQ(run.lines, QStringList({"2|Deleting Cookies (Opera)"}));
    EXPECT_TRUE(QFile::exists(roaming + "/Opera/Opera/download.dat"));
}

}  // namespace
