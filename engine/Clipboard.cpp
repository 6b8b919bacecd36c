#include "engine/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>

namespace {

std::atomic<bool> g_openFails{false};

// Runs on the GUI thread only.
void emptyNow()
{
    if (g_openFails.load() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->clear(QClipboard::Clipboard);
}

}  // namespace

void Clipboard::empty()
{
    QGuiApplication* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    if (QThread::currentThread() == app->thread()) {
        emptyNow();
        return;
    }
    // The application object is the receiver: should it go first, the call
    // goes with it instead of reaching a clipboard that no longer exists.
    QMetaObject::invokeMethod(app, &emptyNow, Qt::QueuedConnection);
}

void Clipboard::setOpenFailsForTest(bool fails)
{
    g_openFails.store(fails);
}
