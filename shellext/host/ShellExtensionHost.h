#pragma once

// What Explorer does with shell extensions, step by step: it registers and
// unregisters a server, finds the shortcut-menu handlers of what was
// clicked in the registry, loads each handler's library from its class's
// InprocServer32, and drives IShellExtInit, IContextMenu and InvokeCommand.

#include "shellext/host/ConsoleHostServices.h"

#include "platform/com/ComTypes.h"

#include <QStringList>

class ShellExtensionHost
{
public:
    enum class Target { Files, Folders, RecycleBin };

    struct MenuRequest
    {
        Target target = Target::Files;
        QStringList paths;
        com::UINT flags = 0;         // QueryContextMenu flags
        bool invoke = true;          // choose the handler's first item when it adds one
        int verbOffset = -1;         // a numeric verb to invoke whatever the menu shows
        QString verbName;            // a string verb to invoke instead
        bool unicodeInfo = true;     // CMINVOKECOMMANDINFOEX with CMIC_MASK_UNICODE, as Explorer sends
    };

    ShellExtensionHost(ConsoleHostServices& services);

    // DllRegisterServer / DllUnregisterServer of a library; 0 when they
    // succeeded. A library that serves the files' or folders' shortcut menu
    // also gets the desktop's file managers' entries, or loses them.
    int registerServer(const QString& library, bool unregister);
    // The shortcut menu of the request's target; 0 when every step worked.
    int showMenu(const MenuRequest& request);

private:
    // Whether a files' or folders' menu handler's class is served by library.
    bool servesFileMenu(const QString& library) const;
    int runHandler(const QString& handlerName, const QString& classText, const MenuRequest& request);

    ConsoleHostServices& m_services;
};
