/*
 * Writes or removes the per-user keys whose default value names CLSID_QorShellExt as a
 * context-menu handler. The files and folders keys use the default registry view. The Recycle Bin
 * key uses the 64-bit view when the process runs under WOW64, on both install and removal.
 */
#include "shellext/ContextMenuHandlers.h"

#include "shellext/QorShellIds.h"

#include "platform/Registry.h"
#include "platform/SystemFacts.h"

namespace qorshell {

bool IsWow64() { return platform::isWow64Process(); }

void RegisterContextMenuHandlers(bool install)
{
    const bool wow64 = IsWow64();
    if (!install) {
        win::RegDeleteKeyW(win::HKEY_CURRENT_USER, kFilesHandlerKey);
        win::RegDeleteKeyW(win::HKEY_CURRENT_USER, kFoldersHandlerKey);
        if (wow64)
            win::RegDeleteKeyExW(win::HKEY_CURRENT_USER, kRecycleBinHandlerKey, win::KEY_WOW64_64KEY, 0);
        else
            win::RegDeleteKeyW(win::HKEY_CURRENT_USER, kRecycleBinHandlerKey);
        return;
    }

    char16_t text[260] = {};
    // A result of one character or less writes no key. The REG_SZ size in bytes is the written
    // count times two, so 10 characters give 20 bytes.
    const int written = CLSID_QorShellExt.toBuffer(text, 260);
    if (written <= 1)
        return;
    const auto* data = reinterpret_cast<const win::BYTE*>(text);
    const win::DWORD size = win::DWORD(written) * sizeof(char16_t);

    // Pairs each key with the view flag that is OR-ed into the access mask.
    const struct
    {
        const QString& key;
        win::REGSAM view;
    } keys[] = {
        {kFilesHandlerKey, 0},
        {kFoldersHandlerKey, 0},
        {kRecycleBinHandlerKey, wow64 ? win::KEY_WOW64_64KEY : 0},
    };
    for (const auto& entry : keys) {
        win::HKEY key = nullptr;
        // A key that cannot be created or opened is skipped, and the remaining keys are still
        // written.
        if (win::RegCreateKeyExW(win::HKEY_CURRENT_USER, entry.key, win::REG_OPTION_NON_VOLATILE,
                                 win::KEY_SET_VALUE | entry.view, &key, nullptr)
            != win::ERROR_SUCCESS)
            continue;
        win::RegSetValueExW(key, QString(), win::REG_SZ, data, size);
        win::RegCloseKey(key);
    }
}

}  // namespace qorshell
