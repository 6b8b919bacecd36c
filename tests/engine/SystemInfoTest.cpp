// The system items: their fixed list, the once-only scan, and a walk of all
// twenty over an empty world, where no item finds anything and each clean
// writes its one line and changes nothing.

#include "EngineTestSupport.h"

#include "engine/SystemInfo.h"
#include "engine/wipe/FileRemoval.h"
#include "engine/wipe/WipeTestSupport.h"
#include "platform/KnownFolders.h"
#include "support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

using enginetest::LogCapture;
using enginetest::WorkerRecorder;
using qortest::ScopedTestEnvironment;

TEST(SystemInfoList, TwentyItemsInTheirFixedOrder)
{
    EXPECT_EQ(SystemInfo::itemCount(), 20);
    EXPECT_EQ(SystemInfo::itemName(6), QStringLiteral("Clipboard Content"));
    EXPECT_TRUE(SystemInfo::itemName(-1).isEmpty());
    EXPECT_TRUE(SystemInfo::itemName(20).isEmpty());
    // Positions are 1-based.
    EXPECT_EQ(SystemInfo(7).name(), QStringLiteral("Clipboard Content"));
    EXPECT_EQ(SystemInfo(1).name(), QStringLiteral("Application Compatibility Cache"));
    EXPECT_TRUE(SystemInfo(0).name().isEmpty());
    EXPECT_TRUE(SystemInfo(21).name().isEmpty());
}

// The list must equal what a fresh item scans at the same moment; once the
// folders hold what the item lists, a second scan or a missing one shows.
TEST(SystemInfoScan, EntriesScanOnceUntilResetScan)
{
    ScopedTestEnvironment world;
    const QString temp = platform::ensureKnownFolder(platform::KnownFolder::Temp);
    ASSERT_FALSE(temp.isEmpty());
    ASSERT_TRUE(qortest::writeFile(temp + QStringLiteral("/a.txt"), "a"));
    const int position = 18;
    SystemInfo item(position);
    ASSERT_EQ(item.name(), QStringLiteral("User's Temporary Files"));
    EXPECT_FALSE(item.isScanned());

    const QStringList& list = item.entries();
    EXPECT_TRUE(item.isScanned());
    const QStringList first = list;
    EXPECT_EQ(first, SystemInfo(position).entries());
    // Scanning twice lists each trace once.
    item.scan();
    item.scan();
    EXPECT_EQ(item.entries(), first);

    // Neither a change on disk nor a clean makes entries() scan again.
    ASSERT_TRUE(qortest::writeFile(temp + QStringLiteral("/b.txt"), "b"));
    EXPECT_EQ(item.entries(), first);
    {
        LogCapture log;
        item.clean(nullptr, WipeOptions());
    }
    EXPECT_TRUE(item.isScanned());
    EXPECT_EQ(&item.entries(), &list);
    EXPECT_EQ(item.entries(), first);

    item.resetScan();
    EXPECT_FALSE(item.isScanned());
    const QStringList now = SystemInfo(position).entries();
    EXPECT_EQ(item.entries(), now);
    EXPECT_TRUE(item.isScanned());
}

// A count's list is taken only while it is the item's latest ask: a later
// count or a scan here overtakes it.
TEST(SystemInfoScan, OnlyTheLatestCountsListIsTaken)
{
    SystemInfo item(18);
    const QStringList stale = {"stale"};
    const QStringList fresh = {"a", "b"};

    const quint64 first = item.startCount();
    EXPECT_TRUE(item.isCounting());
    EXPECT_FALSE(item.isScanned());
    const quint64 second = item.startCount();
    EXPECT_FALSE(item.takeCount(first, stale));
    EXPECT_TRUE(item.isCounting());
    EXPECT_TRUE(item.takeCount(second, fresh));
    EXPECT_FALSE(item.isCounting());
    EXPECT_TRUE(item.isScanned());
    EXPECT_EQ(item.listedEntries(), fresh);
    EXPECT_FALSE(item.takeCount(second, stale));  // taken once

    ScopedTestEnvironment world;
    const quint64 overtaken = item.startCount();
    item.scan();
    EXPECT_FALSE(item.isCounting());
    EXPECT_FALSE(item.takeCount(overtaken, stale));
    EXPECT_TRUE(item.listedEntries().isEmpty());
}

// A count asked to stop ends within the folder it is listing, keeping what
// it found so far.
TEST(SystemInfoScan, AListingStopsBetweenEntries)
{
    ScopedTestEnvironment world;
    const QString temp = platform::ensureKnownFolder(platform::KnownFolder::Temp);
    ASSERT_FALSE(temp.isEmpty());
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(qortest::writeFile(temp + QStringLiteral("/f%1").arg(i), "x"));
    const QString name = QStringLiteral("User's Temporary Files");
    QStringList all;
    SystemInfo::listEntries(name, &all);
    EXPECT_EQ(all.size(), 50);

    int asked = 0;
    QStringList some;
    SystemInfo::listEntries(name, &some, [&asked] { return ++asked > 5; });
    EXPECT_GE(some.size(), 1);
    EXPECT_LE(some.size(), 6);
}

// ---------------------------------------------------------------- the walk

struct ItemRow
{
    const char* name;
    // The clean's line while wipeBeforeDelete is set, and while it is clear.
    const char* wiping;
    const char* deleting;
};

const ItemRow kItems[] = {
    {"Application Compatibility Cache", "Cleaning Application Compatibility Cache",
     "Cleaning Application Compatibility Cache"},
    {"Font Cache", "Wiping Font Cache", "Deleting Font Cache"},
    {"GDI+ Font Cache", "Wiping GDI+ Font Cache", "Deleting GDI+ Font Cache"},
    {"Icon Cache", "Wiping Icon Cache", "Deleting Icon Cache"},
    {"Shell Extension Cache", "Cleaning Shell Extension Cache", "Cleaning Shell Extension Cache"},
    {"WPF Font Cache", "Wiping WPF Font Cache", "Deleting WPF Font Cache"},
    {"Clipboard Content", "Cleaning Clipboard Content", "Cleaning Clipboard Content"},
    {"Invalid Desktop Shortcuts", "Wiping Invalid Desktop Shortcuts", "Deleting Invalid Desktop Shortcuts"},
    {"Lists of Taskbar/Start menu files", "Wiping Lists of Taskbar/Start menu files",
     "Deleting Lists of Taskbar/Start menu files"},
    {"MFU Registry Traces", "Cleaning MFU Registry Traces", "Cleaning MFU Registry Traces"},
    {".NET Framework Logs", "Wiping .NET Framework Logs", "Deleting .NET Framework Logs"},
    {"Recently Opened Files", "Cleaning Recently Opened Files History", "Cleaning Recently Opened Files History"},
    {"Recent Documents", "Wiping links to Recently Used Documents", "Deleting links to Recently Used Documents"},
    {"Recycle Bin", "Wiping Recycle Bin", "Wiping Recycle Bin"},
    {"Run History", "Cleaning Run History", "Cleaning Run History"},
    {"Application Description List", "Cleaning Application Description List", "Cleaning Application Description List"},
    {"Folder's Explorer View Settings", "Cleaning Stored Folder's Explorer View Settings",
     "Cleaning Stored Folder's Explorer View Settings"},
    {"User's Temporary Files", "Wiping User's Temporary Files", "Deleting User's Temporary Files"},
    {"System Temporary Files", "Wiping System Temporary Files", "Deleting System Temporary Files"},
    {"Thumbnail Cache", "Wiping Thumbnail Cache", "Deleting Thumbnail Cache"},
};

// Every entry below `folder` (links not followed) with its kind, its mode
// and, for a file, a hash of its content: any change the walk could make.
// One line per entry, sorted, so that a failure shows what changed.
std::string treeOf(const QString& folder)
{
    QStringList tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QString what = QString::number(int(info.permissions()), 16);
        if (info.isSymLink())
            what += QStringLiteral(" link ") + info.symLinkTarget();
        else if (info.isDir())
            what += QStringLiteral(" folder");
        else
            what += QStringLiteral(" file ") +
                    QString::fromLatin1(
                        QCryptographicHash::hash(qortest::readFile(path), QCryptographicHash::Sha1).toHex());
        tree << path.mid(folder.size()) + QLatin1Char(' ') + what;
    }
    tree.sort();
    return tree.join(QLatin1Char('\n')).toStdString();
}

TEST(SystemInfoWalk, EmptyWorldGivesNoEntriesAndEachCleanOnlyWritesItsLine)
{
    ScopedTestEnvironment world;
    // With the rights, nothing holds a clean back that could change something.
    world.setVar("QOR_ELEVATED", QStringLiteral("1"));
    // An empty profile and system: the folders the items look in exist and
    // hold nothing; no hive has been written, so the registry is empty too.
    for (const platform::KnownFolder folder :
         {platform::KnownFolder::Profile, platform::KnownFolder::Public, platform::KnownFolder::RoamingAppData,
          platform::KnownFolder::LocalAppData, platform::KnownFolder::LocalAppDataLow, platform::KnownFolder::Recent,
          platform::KnownFolder::Desktop, platform::KnownFolder::Temp, platform::KnownFolder::Windows,
          platform::KnownFolder::System, platform::KnownFolder::ProgramFiles, platform::KnownFolder::ProgramData})
        ASSERT_FALSE(platform::ensureKnownFolder(folder).isEmpty()) << int(folder);
    const QString windows = platform::knownFolderPath(platform::KnownFolder::Windows);
    ASSERT_TRUE(QDir().mkpath(windows + QStringLiteral("/Temp")));
    {
        // The log makes its own folder when it starts; that is no clean's doing.
        LogCapture log;
    }
    const std::string before = treeOf(world.path());
    ASSERT_NE(before.find("/C/Windows/Temp "), std::string::npos) << before;

    ASSERT_EQ(SystemInfo::itemCount(), int(std::size(kItems)));
    for (int i = 0; i < SystemInfo::itemCount(); ++i) {
        const ItemRow& row = kItems[i];
        SCOPED_TRACE(row.name);
        SystemInfo item(i + 1);
        ASSERT_EQ(item.name(), QString::fromUtf8(row.name));
        EXPECT_TRUE(item.entries().isEmpty());

        for (const bool wipe : {true, false}) {
            SCOPED_TRACE(wipe ? "wipe before delete" : "delete only");
            wipetest::ScopedWipeSwitch setting(wipe);
            const QString line = QString::fromUtf8(wipe ? row.wiping : row.deleting);
            {
                // On the GUI thread: straight to the log, two levels in.
                LogCapture log;
                item.clean(nullptr, WipeOptions());
                EXPECT_EQ(log.lines, QStringList{QStringLiteral("    ") + line});
            }
            {
                // Through a worker: its one line at level 2 and no problem line.
                LogCapture log;
                WorkerRecorder worker;
                QStringList simple;
                QObject::connect(
                    worker.thread(), &WipingThread::signalWriteToLogSimple, worker.thread(),
                    [&simple](const QString& text, int level) {
                        simple << QStringLiteral("%1|%2").arg(level).arg(text);
                    },
                    Qt::DirectConnection);
                item.clean(worker.thread(), WipeOptions());
                EXPECT_EQ(simple, QStringList{QStringLiteral("2|") + line});
                EXPECT_TRUE(worker.lines.isEmpty()) << worker.lines.join(QLatin1Char('\n')).toStdString();
                EXPECT_TRUE(log.lines.isEmpty());
            }
        }
        EXPECT_TRUE(item.entries().isEmpty());
        EXPECT_EQ(treeOf(world.path()), before);
    }
}

}  // namespace
