#include "platform/Processes.h"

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
