#pragma once

// The session-end form of a run: the program started over real tasks on a
// fake window, task 0 run on the GUI thread without a worker, and what the
// window was shown from a category's progress bar on.

#include "categories/Categories.h"
#include "categories/Task.h"
#include "core/Controller.h"
#include "core/ControllerFakes.h"
#include "core/SettingsStore.h"
#include "core/TaskController.h"
#include "engine/CoreController.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace qortest {

class GuiThreadTaskRun
{
public:
    // Discovery starts afresh, over the world the test made before.
    GuiThreadTaskRun() { CoreController::destroyForTest(); }
    // Whatever happened, the next test finds no controller of this one: the
    // controller goes before the window it uses, then the settings and the
    // discovery controller.
    ~GuiThreadTaskRun()
    {
        Controller::deleteInstance();
        TaskController::setTaskFactory(nullptr);
        delete g_settingsStore;
        g_settingsStore = nullptr;
        CoreController::destroyForTest();
    }
    GuiThreadTaskRun(const GuiThreadTaskRun&) = delete;
    GuiThreadTaskRun& operator=(const GuiThreadTaskRun&) = delete;

    // Starts the program and gives task 0, its category models built and
    // nothing ticked (a start without a stored slider position applies the
    // first privacy level; the tests tick their own rows); null (with a
    // failure) when the start did not give it.
    Task* start()
    {
        TaskController::setTaskFactory([](int i, const QString& name) -> AbstractTask* { return new Task(name, i); });
        Controller* controller = Controller::createInstance(nullptr, &ui);
        EXPECT_TRUE(controller->start(true));
        auto* task = dynamic_cast<Task*>(TaskController::instance()->task(0));
        EXPECT_NE(task, nullptr);
        if (task)
            task->categories()->clearAllTicks();
        return task;
    }

    // Runs the task without a worker and gives `count` of the window's events
    // from "bar shown" before `caption`'s bar on (the categories before it
    // show their own bars first); all the events when that bar never came.
    QStringList runFromBar(Task* task, const QString& caption, int count)
    {
        ui.window.events.clear();
        task->run(nullptr);
        const QStringList& events = ui.window.events;
        const qsizetype bar = events.indexOf(QStringLiteral("bar init 0 1 ") + caption) - 1;
        return bar >= 0 ? events.mid(bar, count) : events;
    }

    FakeUserInterface ui;
};

}  // namespace qortest
