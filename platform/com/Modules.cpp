/*
 * Maps the module calls onto dlopen, dlsym, dlclose and dladdr, and keeps each thread's last load
 * failure for lastModuleError.
 */
#include "platform/com/Modules.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace com {

namespace {
thread_local QString t_lastError;
}

HMODULE LoadLibraryW(const QString& path)
{
    void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        t_lastError = why ? QString::fromLocal8Bit(why) : QStringLiteral("cannot load %1").arg(path);
    }
    return static_cast<HMODULE>(handle);
}

void* GetProcAddress(HMODULE module, const char* name)
{
    if (!module || !name)
        return nullptr;
    ::dlerror();
    return ::dlsym(module, name);
}

BOOL FreeLibrary(HMODULE module)
{
    if (!module)
        return 0;
    return ::dlclose(module) == 0 ? 1 : 0;
}

QString lastModuleError() { return t_lastError; }

QString moduleFileName(const void* address)
{
    Dl_info info{};
    if (!::dladdr(address, &info) || !info.dli_fname || !*info.dli_fname)
        return QString();
    const QFileInfo file(QFile::decodeName(info.dli_fname));
    const QString canonical = file.canonicalFilePath();
    // The canonical path is empty when the file cannot be resolved, so the absolute path is
    // returned instead.
    return canonical.isEmpty() ? file.absoluteFilePath() : canonical;
}

}  // namespace com
