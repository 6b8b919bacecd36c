#pragma once

// Hooks for the tests that start the real program. They do nothing unless
// the environment asks for them, and each acts by itself:
//   QOR_TEST_EVENTS=1  prints what happens to the windows (the main
//                      window's first paint too), the activation channel,
//                      quit requests and runs, one "qor: <event>" line each,
//                      on standard output;
//   QOR_TEST_RUN=1     task 0 becomes a job that runs until it is stopped,
//                      and it is started once start-up is done, so a test
//                      can end the program during a run;
//   QOR_TEST_TIPS=hide ticks "Don't show again" in the tips and accepts them;
//   QOR_TEST_LOGGING=1 ticks "Enable Logging" once the start-up is done;
//   QOR_TEST_START=1   then presses the Manual task's Start, answers OK to
//                      its question and reports the run's start and end and
//                      the panel's buttons;
//   QOR_TEST_CLOSE=1   closes the main window once the start-up is done
//                      (after the two above);
//   QOR_TEST_QUIT=1    picks "&Quit" in the notification-area menu once the
//                      start-up is done (last of all);
//   QOR_TEST_SESSION_END=logoff|shutdown announces the end of the session
//                      once the tasks are loaded (with QOR_TEST_RUN: once
//                      the run is on).
// The tips hold the start-up until they are answered: a hook that waits for
// it closes them unanswered, unless QOR_TEST_TIPS=hide answers them.

#include <QObject>
#include <QString>

class QApplication;

class TestHooks : public QObject
{
public:
    static bool enabled();
    static void print(const QString& event);

    // Before the controller starts: watches the windows and prepares the run.
    static void install(QApplication* app);
    // After the controller's start: reports the state and starts the run.
    static void afterStart(bool autorun);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
