#include "engine/CoreController.h"

#include "engine/WipeInternet.h"

CoreController* CoreController::instance()
{
    // Lives until the program ends, like the objects it will hold.
    static CoreController* const controller = new CoreController();
    return controller;
}

CoreController::CoreController() = default;

CoreController::~CoreController() = default;

WipeInternet* CoreController::browser(int index) const
{
    return index >= 0 && index < browserCount() ? m_browsers[size_t(index)].get() : nullptr;
}

void CoreController::rescan(int) {}

WipeInternet* CoreController::addBrowserForTest(const QString& name)
{
    m_browsers.push_back(std::make_unique<WipeInternet>(name));
    return m_browsers.back().get();
}

void CoreController::clearBrowsersForTest()
{
    m_browsers.clear();
}
