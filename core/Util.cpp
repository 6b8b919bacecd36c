#include "core/Util.h"

#include <QCoreApplication>
#include <QThread>

namespace {
Util* utilInstance = nullptr;
}

Util* Util::instance()
{
    if (!utilInstance)
        utilInstance = new Util;
    return utilInstance;
}

Util::Util() = default;

void Util::processEvents()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents();
}
