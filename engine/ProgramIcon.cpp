/*
 * Gives a file's icon from a fresh platform icon provider, or from the provider a test has set.
 */
#include "engine/ProgramIcon.h"

#include <QAbstractFileIconProvider>
#include <QFileInfo>

namespace {

const QAbstractFileIconProvider* g_testIconProvider = nullptr;

}  // namespace

QIcon programIcon(const QString& hostPath)
{
    const QFileInfo file(hostPath);
    if (g_testIconProvider)
        return g_testIconProvider->icon(file);
    // No provider is kept between calls.
    return QAbstractFileIconProvider().icon(file);
}

void setProgramIconProviderForTest(const QAbstractFileIconProvider* provider)
{
    g_testIconProvider = provider;
}
