// The program's entries in the shell's menus: files and folders, and the
// Recycle Bin.

#include "core/Controller.h"

#include "core/SystemUtils.h"
#include "platform/Guid.h"
#include "platform/Registry.h"

using namespace win;

namespace {

const char* const kShellExtClassId = "{8F43D7A6-4DA3-40CA-907F-67D02A38B2B1}";

const char* const kFileMenuKey = "SOFTWARE\\Classes\\*\\shellex\\ContextMenuHandlers\\Norquill";
const char* const kFolderMenuKey = "SOFTWARE\\Classes\\Directory\\shellex\\ContextMenuHandlers\\Norquill";
const char* const kRecycleBinMenuKey =
    "SOFTWARE\\Classes\\CLSID\\{645FF040-5081-101B-9F08-00AA002F954E}\\shellex\\ContextMenuHandlers\\Norquill";

// The class identifier in its registry text form, as StringFromGUID2 writes
// it into a buffer of 260 characters; empty when that fails.
QString classIdText()
{
    char16_t buffer[260];
    const int written = platform::Guid::fromString(QLatin1String(kShellExtClassId)).toBuffer(buffer, 260);
    if (written <= 1)
        return QString();
    return QString::fromUtf16(buffer, written - 1);
}

// Creates the key and sets its default value to text; a key that cannot be
// created is skipped.
void writeDefaultValue(const QString& subKey, const QString& text, REGSAM extraAccess)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, subKey, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE | extraAccess, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    const DWORD bytes = DWORD((text.size() + 1) * 2);
    RegSetValueExW(key, QString(), REG_SZ, reinterpret_cast<const BYTE*>(text.utf16()), bytes);
    RegCloseKey(key);
}

}  // namespace

void Controller::enableExplorerIntegration(bool on)
{
    if (!on) {
        RegDeleteKeyW(HKEY_CURRENT_USER, QLatin1String(kFileMenuKey));
        RegDeleteKeyW(HKEY_CURRENT_USER, QLatin1String(kFolderMenuKey));
        return;
    }
    const QString text = classIdText();
    if (text.isEmpty())
        return;
    writeDefaultValue(QLatin1String(kFileMenuKey), text, 0);
    writeDefaultValue(QLatin1String(kFolderMenuKey), text, 0);
}

void Controller::enableRecycleBinIntegration(bool on)
{
    if (!on) {
        if (isWow64())
            regDeleteKey64(HKEY_CURRENT_USER, QLatin1String(kRecycleBinMenuKey), KEY_WOW64_64KEY, 0);
        else
            RegDeleteKeyW(HKEY_CURRENT_USER, QLatin1String(kRecycleBinMenuKey));
        return;
    }
    const QString text = classIdText();
    if (text.isEmpty())
        return;
    writeDefaultValue(QLatin1String(kRecycleBinMenuKey), text, isWow64() ? KEY_WOW64_64KEY : 0);
}
