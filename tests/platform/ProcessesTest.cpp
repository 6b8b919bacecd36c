/*
 * Tests processList. The real list, read from /proc, must hold this process with its program path,
 * file name and user id. setProcessListSource can put a list of its own, or a failure, in place
 * until resetSystemFactOverrides.
 */
#include "platform/Processes.h"
#include "platform/SystemFacts.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

TEST(Processes, ListIncludesThisProcessWithItsProgramAndOwner)
{
    const QString self = platform::currentProgramPath();
    ASSERT_FALSE(self.isEmpty());
    bool found = false;
    for (const platform::ProcessEntry& e : platform::processList()) {
        if (e.pid != platform::currentProcessId())
            continue;
        found = true;
        EXPECT_EQ(e.exePath, self);
        EXPECT_EQ(e.exeName, QFileInfo(self).fileName());
        EXPECT_EQ(e.uid, quint32(::getuid()));
    }
    EXPECT_TRUE(found);
}

TEST(Processes, ASetSourceStandsInForProcAndCanFail)
{
    qortest::ScopedTestEnvironment env;
    platform::ProcessEntry firefox;
    firefox.pid = 42;
    firefox.exeName = QStringLiteral("firefox");
    firefox.exePath = QStringLiteral("/usr/lib/firefox/firefox");
    // The source gives one made-up entry, and the list is exactly that entry.
    platform::setProcessListSource([&] { return std::optional<QList<platform::ProcessEntry>>({firefox}); });
    bool ok = false;
    const QList<platform::ProcessEntry> list = platform::processList(&ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0).exePath, firefox.exePath);

    // nullopt from the source is a failure: an empty list, and ok set false.
    platform::setProcessListSource([] { return std::nullopt; });
    EXPECT_TRUE(platform::processList(&ok).isEmpty());
    EXPECT_FALSE(ok);

    // The world's reset brings /proc back.
    platform::resetSystemFactOverrides();
    // The real list holds this process and at least one more.
    EXPECT_GT(platform::processList(&ok).size(), 1);
    EXPECT_TRUE(ok);
}
