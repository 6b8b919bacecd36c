// Linked into the test binaries that save settings: edits of group "Tasks"
// wait in the process for the next save (a category's ticks, the wipe
// list), so one test's unsaved edits would reach the next test's file. Each
// test starts with none.

#include "core/SettingsStore.h"

#include <gtest/gtest.h>

namespace {

class TasksEditsReset : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override { SettingsStore::discardTasksEditsForTest(); }
};

const bool g_registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TasksEditsReset);
    return true;
}();

}  // namespace
