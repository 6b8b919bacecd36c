#include "core/Controller.h"
#include "core/ProgressController.h"
#include "platform/InstanceChannel.h"
#include "platform/session/DesktopSessionEnd.h"
#include "ui/ClarvexApp.h"
#include "ui/DesktopUserInterface.h"
#include "ui/MissingImageMessages.h"
#include "ui/TestHooks.h"

#include <QString>

#include <unistd.h>
#include <cstdio>

namespace {

// True when a running copy (this program file, this user) was found and asked
// to show itself; the answer is waited for, up to 20 times 100 ms.
bool activateRunningInstance()
{
    return platform::requestActivation() != platform::ActivationAnswer::NoCopy;
}

// The program from its application object to the controller's deletion.
int runProgram(int argc, char* argv[])
{
    MissingImageMessages::install();
    ClarvexApp app(argc, argv);
    const bool autorun = argc >= 2 && QString::fromLocal8Bit(argv[1]) == QLatin1String("-autorun");
    TestHooks::install(&app);
    platform::installDesktopSessionEnd(&app);
    DesktopUserInterface ui;
    ProgressController::setUserInterface(&ui);
    Controller* controller = Controller::createInstance(&app, &ui);
    int result = 0;
    if (controller->start(autorun)) {
        TestHooks::afterStart(autorun);
        if (!app.isQuitRequested())
            result = app.exec();
    }
    // A quit request of the operating system ends no window and asks
    // nothing: what the other ways out save is saved here, after the worker
    // has stopped, so that its run counts too.
    if (app.isQuitRequested() && Controller::instance()) {
        const bool saved = Controller::instance()->saveForQuitRequest();
        TestHooks::print(saved ? QStringLiteral("settings saved") : QStringLiteral("settings not saved"));
    }
    // Whichever way led here, a running worker is stopped and waited for
    // before the program ends.
    Controller::deleteInstance();
    ProgressController::setUserInterface(nullptr);
    TestHooks::print(QStringLiteral("controller deleted"));
    return result;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (activateRunningInstance())
        return 0;
    const int result = runProgram(argc, argv);
    // Everything of the program's own is done. A system bus that has not
    // answered yet holds Qt's D-Bus thread, which the process's static data
    // would wait for: the end must not hang on it.
    if (platform::systemBusConnectPending()) {
        std::fflush(nullptr);
        ::_exit(result);
    }
    return result;
}
