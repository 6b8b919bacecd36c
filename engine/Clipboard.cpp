#include "engine/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QThread>

namespace {

// Runs on the GUI thread only.
void emptyNow()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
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
