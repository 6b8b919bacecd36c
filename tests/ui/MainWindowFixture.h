#pragma once

#include "core/ProgressController.h"
#include "support/TestEnvironment.h"
#include "ui/MainWindow.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh main window in a private world; the log is attached to it, as the
// start-up does.
class MainWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        env = std::make_unique<qortest::ScopedTestEnvironment>();
        window = std::make_unique<MainWindow>();
        ProgressController::instance()->attachMainWindow(window.get());
    }
    void TearDown() override
    {
        window.reset();
        ProgressController::deleteInstance();
        env.reset();
    }

    std::unique_ptr<qortest::ScopedTestEnvironment> env;
    std::unique_ptr<MainWindow> window;
};
