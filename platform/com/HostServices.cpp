#include "platform/com/HostServices.h"

#include <dlfcn.h>

namespace com {

HostServices* hostServices()
{
    // Looked up on every call (cheap): a host may be the program itself or a
    // test that sets its services up after this module was loaded.
    using Getter = HostServices* (*)();
    void* symbol = ::dlsym(RTLD_DEFAULT, kHostServicesSymbol);
    if (!symbol)
        return nullptr;
    return reinterpret_cast<Getter>(symbol)();
}

int messageBox(HWND owner, const QString& text, const QString& caption, UINT type)
{
    HostServices* host = hostServices();
    return host ? host->messageBox(owner, text, caption, type) : 0;
}

int MessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type)
{
    return messageBox(owner, text ? QString::fromUtf16(text) : QString(),
                      caption ? QString::fromUtf16(caption) : QStringLiteral("Error"), type);
}

void notifyWindowEvent(HWND window, WindowEvent event, int controlId)
{
    if (HostServices* host = hostServices())
        host->windowEvent(window, event, controlId);
}

}  // namespace com
