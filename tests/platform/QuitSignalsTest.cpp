/*
 * Checks that a QuitSignalWatcher turns SIGTERM, SIGINT and SIGHUP into quitRequested emissions,
 * delivered through the Qt event loop in the order the signals were raised. It also checks that a
 * second watcher stays inactive while one exists, and that a handler installed before the watcher
 * runs again once the watcher is destroyed.
 */
#include "platform/QuitSignals.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <csignal>

using platform::QuitSignalWatcher;

namespace {

QList<int> receivedAfterRaising(QuitSignalWatcher& watcher, const QList<int>& signalNumbers)
{
    QList<int> received;
    QObject::connect(&watcher, &QuitSignalWatcher::quitRequested, [&](int n) { received.append(n); });
    for (int n : signalNumbers)
        ::raise(n);
    QElapsedTimer clock;
    clock.start();
    // The signal reaches quitRequested only through the event loop, so this pumps events in 10 ms
    // slices for at most 5000 ms. It stops early once one delivery per raised signal has arrived.
    while (received.size() < signalNumbers.size() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return received;
}

// Declared volatile sig_atomic_t because previousHandler writes it from inside a signal handler.
volatile sig_atomic_t g_previousHandlerRan = 0;
void previousHandler(int)
{
    g_previousHandlerRan = 1;
}

}  // namespace

TEST(QuitSignals, TermIntAndHupBecomeQuitRequestsInOrder)
{
    QuitSignalWatcher watcher;
    ASSERT_TRUE(watcher.isActive());
    EXPECT_EQ(receivedAfterRaising(watcher, {SIGTERM, SIGINT, SIGHUP}), QList<int>({SIGTERM, SIGINT, SIGHUP}));
}

TEST(QuitSignals, OnlyOneWatcherAtATimeAndPreviousHandlersComeBack)
{
    struct sigaction mine
    {
    };
    mine.sa_handler = previousHandler;
    sigemptyset(&mine.sa_mask);
    struct sigaction saved
    {
    };
    ::sigaction(SIGHUP, &mine, &saved);
    {
        QuitSignalWatcher first;
        QuitSignalWatcher second;
        EXPECT_TRUE(first.isActive());
        EXPECT_FALSE(second.isActive());
        EXPECT_EQ(receivedAfterRaising(first, {SIGHUP}), QList<int>({SIGHUP}));
        // Zero shows that the active watcher took SIGHUP in place of the handler installed before
        // it.
        EXPECT_EQ(g_previousHandlerRan, 0);
    }
    ::raise(SIGHUP);
    EXPECT_EQ(g_previousHandlerRan, 1);
    ::sigaction(SIGHUP, &saved, nullptr);

    // Once the first is gone, a new watcher works again.
    QuitSignalWatcher again;
    EXPECT_TRUE(again.isActive());
}
