// Emptying the clipboard: at once on the GUI thread, and through a queued call
// from another thread (the worker never waits for the GUI thread).

#include "engine/Clipboard.h"
#include "engine/SystemTraces.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

// Runs `work` on a thread of its own and waits for it, without running the
// GUI thread's events meanwhile. False when it did not finish within 5 s (it
// waits for the GUI thread itself).
bool runOnWorker(const std::function<void()>& work)
{
    std::unique_ptr<QThread> worker(QThread::create(work));
    worker->start();
    if (worker->wait(5000))
        return true;
    // Let a blocked call through so the thread can end before it goes.
    while (!worker->wait(10))
        QCoreApplication::processEvents();
    return false;
}

struct Row
{
    const char* label;
    bool fromWorker;
    std::function<void()> empty;
};

const Row kRows[] = {
    {"GuiThread", false, Clipboard::empty},
    {"Worker", true, Clipboard::empty},
    {"ItemOnGuiThread", false, [] { cleanRegistryTraces(QStringLiteral("Clipboard Content"), {}); }},
    {"ItemOnWorker", true, [] { cleanRegistryTraces(QStringLiteral("Clipboard Content"), {}); }},
};

TEST(Clipboard, EmptiedOnTheGuiThreadOnly)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.label);
        QGuiApplication::clipboard()->setText(QStringLiteral("secret"));
        ASSERT_EQ(clipboardText(), QStringLiteral("secret"));

        if (row.fromWorker) {
            ASSERT_TRUE(runOnWorker(row.empty)) << "the worker waited for the GUI thread";
            // Nothing has touched the clipboard yet: only the GUI thread may.
            EXPECT_EQ(clipboardText(), QStringLiteral("secret"));
            QCoreApplication::sendPostedEvents();
        } else {
            row.empty();
        }
        EXPECT_EQ(clipboardText(), QString());
    }
    QGuiApplication::clipboard()->clear();
}

}  // namespace
