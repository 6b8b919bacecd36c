#pragma once

// The controller started over the two fake tasks and fake panels, with a
// window that also keeps what the Info pane last showed; a test picks the
// task page and then plays the slider or the category tree.

#include "ControllerFakes.h"

#include "core/Controller.h"
#include "core/SettingsStore.h"
#include "core/TaskController.h"
#include "platform/SystemFacts.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qortest {

class InfoPaneWindow : public FakeMainWindow
{
public:
    void setInfoText(const QString& html) override { info = html; }
    QString info;
};

class InfoPaneUserInterface : public FakeUserInterface
{
public:
    MainWindowView* mainWindow(bool create) override
    {
        FakeUserInterface::mainWindow(create);
        return windowCreated ? &infoWindow : nullptr;
    }
    InfoPaneWindow infoWindow;
};

class TaskPageFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TaskController::setPanelFactory([this](MainWindowView*) -> AbstractCategoryPanel* {
            panels.push_back(std::make_unique<FakePanel>());
            return panels.back().get();
        });
        window().slider = &slider;
        controller = Controller::createInstance(nullptr, &ui);
        ASSERT_TRUE(controller->start(true));
        for (FakeTask* task : {&tasks.manual, &tasks.scheduled})
            task->appliedLevels.clear();  // the start-up's own presets
    }
    void TearDown() override
    {
        Controller::deleteInstance();
        TaskController::deleteInstance();
        TaskController::setPanelFactory(nullptr);
        delete g_settingsStore;
        g_settingsStore = nullptr;
        platform::resetSystemFactOverrides();
    }

    // Makes the tool-box page current as a user's page change does.
    void showPage(int page) { TaskController::instance()->slotTaskSwitched(page); }
    InfoPaneWindow& window() { return ui.infoWindow; }
    FakeTask& task(int index) { return index == 0 ? tasks.manual : tasks.scheduled; }
    FakePanel& panel(int index) { return *panels.at(size_t(index)); }

    ScopedTestEnvironment env;
    FakeTasks tasks;
    InfoPaneUserInterface ui;
    FakeSlider slider;
    std::vector<std::unique_ptr<FakePanel>> panels;
    Controller* controller = nullptr;
};

}  // namespace qortest
