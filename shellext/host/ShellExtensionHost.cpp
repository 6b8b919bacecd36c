/*
 * Drives shell context-menu extensions from the command line. registerServer loads a library and
 * calls its register or unregister export. When that library serves the files' or folders' menu,
 * it then adds or removes the file managers' entries. showMenu lists the handler keys under the
 * target's shellex\ContextMenuHandlers in HKEY_CLASSES_ROOT and hands each one to runHandler.
 * runHandler resolves the handler's class to an InprocServer32 library, loads it and walks
 * DllGetClassObject, CreateInstance, Initialize, QueryContextMenu and InvokeCommand, printing
 * every HRESULT.
 */
#include "shellext/host/ShellExtensionHost.h"

#include "shellext/host/FileManagerEntries.h"

#include "platform/KnownFolders.h"
#include "platform/Registry.h"
#include "platform/com/DropDataObject.h"
#include "platform/com/IClassFactory.h"
#include "platform/com/IContextMenu.h"
#include "platform/com/IShellExtInit.h"
#include "platform/com/Modules.h"
#include "platform/com/PopupMenu.h"

#include <QFileInfo>

#include <climits>
#include <unistd.h>
#include <vector>

namespace {

using DllRegisterFn = com::HRESULT (*)();
using DllGetClassObjectFn = com::HRESULT (*)(com::REFCLSID, com::REFIID, void**);
using DllCanUnloadNowFn = com::HRESULT (*)();

// Registry class key for the RecycleBin target; classKeyOf returns it, and runHandler opens it for
// Initialize.
const QString kRecycleBinClass = QStringLiteral("CLSID\\{645FF040-5081-101B-9F08-00AA002F954E}");

// Maps a target to the HKEY_CLASSES_ROOT key whose shellex\ContextMenuHandlers lists its handlers.
// Every enumerator returns inside the switch, so the empty string after it only covers a value
// outside the enum.
QString classKeyOf(ShellExtensionHost::Target target)
{
    switch (target) {
    case ShellExtensionHost::Target::Files:
        return QStringLiteral("*");
    case ShellExtensionHost::Target::Folders:
        return QStringLiteral("Directory");
    case ShellExtensionHost::Target::RecycleBin:
        return kRecycleBinClass;
    }
    return QString();
}

// The default value of a key as text (REG_SZ or REG_EXPAND_SZ, expanded).
QString defaultValue(win::HKEY root, const QString& subKey)
{
    win::HKEY key = nullptr;
    if (win::RegOpenKeyExW(root, subKey, 0, win::KEY_QUERY_VALUE, &key) != win::ERROR_SUCCESS)
        return QString();
    win::DWORD type = 0;
    // The first query passes no buffer and only learns the value's type and byte size.
    win::DWORD size = 0;
    QString text;
    if (win::RegQueryValueExW(key, QString(), &type, nullptr, &size) == win::ERROR_SUCCESS
        && (type == win::REG_SZ || type == win::REG_EXPAND_SZ)) {
        // Two extra zero bytes keep a UTF-16 terminator even when the stored data has none.
        std::vector<win::BYTE> data(size + 2, 0);
        if (win::RegQueryValueExW(key, QString(), &type, data.data(), &size) == win::ERROR_SUCCESS) {
            // size now holds the bytes the second query copied, and halving gives UTF-16 units.
            // "abc" stored with its terminator is 8 bytes, so 4 units, "abc\0", which the
            // truncation below turns into "abc".
            text = QString::fromUtf16(reinterpret_cast<const char16_t*>(data.data()), qsizetype(size / 2));
            const qsizetype nul = text.indexOf(QChar(0));
            if (nul >= 0)
                text.truncate(nul);
            if (type == win::REG_EXPAND_SZ)
                text = platform::expandEnvironmentStrings(text, platform::PathForm::Windows);
        }
    }
    // Reached on every path after a successful open, including failed queries, which leave text
    // empty.
    win::RegCloseKey(key);
    return text;
}

// Names of the direct subkeys of root\subKey; empty when the key cannot be opened.
QStringList subKeys(win::HKEY root, const QString& subKey)
{
    win::HKEY key = nullptr;
    if (win::RegOpenKeyExW(root, subKey, 0, win::KEY_READ, &key) != win::ERROR_SUCCESS)
        return {};
    const QStringList names = platform::registrySubkeyNames(key);
    win::RegCloseKey(key);
    return names;
}

// The class a handler key names: its default value, else its own name; the
// text's letter case does not matter.
QString handlerClass(const QString& handlersKey, const QString& handler)
{
    // Example: a handler key named with a GUID and an empty default yields that name, and a key
    // named Foo whose default is a GUID yields the default. When neither parses, the default text
    // comes back unchanged, and runHandler reports it as no class.
    const QString classText = defaultValue(win::HKEY_CLASSES_ROOT, handlersKey + QLatin1Char('\\') + handler).trimmed();
    if (!platform::Guid::parse(classText, nullptr) && platform::Guid::parse(handler, nullptr))
        return handler;
    return classText;
}

// Empty when the class has no InprocServer32 default value.
QString inprocServer(const platform::Guid& clsid)
{
    return defaultValue(win::HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\%1\\InprocServer32").arg(clsid.toString()));
}

// This program's own path, as the bytes the system knows it by.
QByteArray hostProgramPath()
{
    char buffer[PATH_MAX + 1];
    // readlink writes no terminating NUL, so the returned length bounds the copy; a failure (-1)
    // gives an empty array.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    return length > 0 ? QByteArray(buffer, int(length)) : QByteArray();
}

}  // namespace

ShellExtensionHost::ShellExtensionHost(ConsoleHostServices& services) : m_services(services) {}

// Returns 3 when the library will not load or lacks the export, 1 when the export returns a
// failure HRESULT, and 0 on success. The file managers' entries are only touched on 0.
int ShellExtensionHost::registerServer(const QString& library, bool unregister)
{
    com::HMODULE module = com::LoadLibraryW(library);
    if (!module) {
        m_services.print(QStringLiteral("load failed: %1").arg(com::lastModuleError()));
        return 3;
    }
    const char* name = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto entry = reinterpret_cast<DllRegisterFn>(com::GetProcAddress(module, name));
    // The file managers' entries belong to a library that serves the files'
    // or folders' menu: asked before its keys go, after they are written.
    const bool servedBefore = unregister && servesFileMenu(library);
    int status = 0;
    if (!entry) {
        m_services.print(QStringLiteral("%1: not exported").arg(QLatin1String(name)));
        status = 3;
    } else {
        const com::HRESULT result = entry();
        m_services.print(QStringLiteral("%1: %2").arg(QLatin1String(name), com::hresultText(result)));
        status = com::succeeded(result) ? 0 : 1;
    }
    // The library is freed before the entries are handled; the decision below reads only the
    // registry and the file system.
    com::FreeLibrary(module);
    if (status == 0) {
        const auto print = [this](const QString& line) { m_services.print(line); };
        // On unregister, the answer taken before the export ran decides, because the export may
        // already have deleted the handler keys that servesFileMenu reads.
        if (unregister && servedBefore)
            filemanagers::removeEntries(print);
        else if (!unregister && servesFileMenu(library))
            filemanagers::writeEntries(hostProgramPath(), print);
    }
    return status;
}

bool ShellExtensionHost::servesFileMenu(const QString& library) const
{
    // Canonical paths make relative, symlinked or ".." spellings of one file compare equal. A
    // library that does not exist has no canonical path and never matches.
    const QString wanted = QFileInfo(library).canonicalFilePath();
    if (wanted.isEmpty())
        return false;
    // Only the files' and folders' handlers count; the RecycleBin's handlers are not consulted.
    for (const Target target : {Target::Files, Target::Folders}) {
        const QString handlersKey = classKeyOf(target) + QStringLiteral("\\shellex\\ContextMenuHandlers");
        for (const QString& handler : subKeys(win::HKEY_CLASSES_ROOT, handlersKey)) {
            platform::Guid clsid;
            if (!platform::Guid::parse(handlerClass(handlersKey, handler), &clsid))
                continue;
            // Each server path goes through toHostPath before the comparison, the same conversion
            // runHandler applies before loading.
            const QString path = platform::toHostPath(inprocServer(clsid));
            if (!path.isEmpty() && QFileInfo(path).canonicalFilePath() == wanted)
                return true;
        }
    }
    return false;
}

// Returns 2 when the target has no handler keys. Otherwise every handler runs, even after one
// fails, and the status is the last non-zero result: results 0, 3, 1 give 1, and all zeros give 0.
int ShellExtensionHost::showMenu(const MenuRequest& request)
{
    const QString handlersKey = classKeyOf(request.target) + QStringLiteral("\\shellex\\ContextMenuHandlers");
    const QStringList handlers = subKeys(win::HKEY_CLASSES_ROOT, handlersKey);
    if (handlers.isEmpty()) {
        m_services.print(QStringLiteral("no handlers under HKEY_CLASSES_ROOT\\%1").arg(handlersKey));
        return 2;
    }
    int status = 0;
    for (const QString& handler : handlers) {
        const int result = runHandler(handler, handlerClass(handlersKey, handler), request);
        if (result != 0)
            status = result;
    }
    return status;
}

// Returns 2 when the class text is no GUID or the class has no server path. Returns 3 when the
// library will not load or lacks DllGetClassObject or DllCanUnloadNow, 1 when a COM step fails,
// else 0.
int ShellExtensionHost::runHandler(const QString& handlerName, const QString& classText, const MenuRequest& request)
{
    platform::Guid clsid;
    if (!platform::Guid::parse(classText, &clsid)) {
        m_services.print(QStringLiteral("handler %1: no class (\"%2\")").arg(handlerName, classText));
        return 2;
    }
    const QString server = inprocServer(clsid);
    m_services.print(QStringLiteral("handler %1: %2 -> %3").arg(handlerName, clsid.toString(), server));
    const QString library = platform::toHostPath(server);
    if (library.isEmpty()) {
        m_services.print(QStringLiteral("no InprocServer32 for %1").arg(clsid.toString()));
        return 2;
    }
    com::HMODULE module = com::LoadLibraryW(library);
    if (!module) {
        m_services.print(QStringLiteral("load failed: %1").arg(com::lastModuleError()));
        return 3;
    }
    auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(com::GetProcAddress(module, "DllGetClassObject"));
    auto canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(com::GetProcAddress(module, "DllCanUnloadNow"));
    if (!getClassObject || !canUnloadNow) {
        m_services.print(QStringLiteral("not a COM server: %1").arg(library));
        // Freed at once here, since no object from the library exists yet.
        com::FreeLibrary(module);
        return 3;
    }

    int status = 0;
    com::IClassFactory* factory = nullptr;
    // factory is only used when hr succeeded. On failure init stays null, and the handler ends
    // with status 1.
    com::HRESULT hr = getClassObject(clsid, com::IID_IClassFactory, reinterpret_cast<void**>(&factory));
    m_services.print(QStringLiteral("DllGetClassObject: %1").arg(com::hresultText(hr)));
    com::IShellExtInit* init = nullptr;
    if (com::succeeded(hr)) {
        hr = factory->CreateInstance(nullptr, com::IID_IShellExtInit, reinterpret_cast<void**>(&init));
        // The factory's reference is dropped right after CreateInstance, whatever that returned.
        factory->Release();
        m_services.print(QStringLiteral("CreateInstance: %1").arg(com::hresultText(hr)));
    }
    if (init) {
        const bool recycleBin = request.target == Target::RecycleBin;
        // The second argument is false only for the RecycleBin target.
        com::DropDataObject* selection = com::DropDataObject::create(request.paths, !recycleBin);
        win::HKEY classKey = nullptr;
        // The open's result is not checked: if it fails, classKey stays null and Initialize
        // receives null as its key.
        win::RegOpenKeyExW(win::HKEY_CLASSES_ROOT, classKeyOf(request.target), 0, win::KEY_READ, &classKey);
        hr = init->Initialize(nullptr, selection, classKey);
        m_services.print(QStringLiteral("Initialize: %1").arg(com::hresultText(hr)));
        if (classKey)
            win::RegCloseKey(classKey);
        // The host's reference is dropped once Initialize returns; under COM rules, a handler that
        // keeps the selection holds its own reference.
        selection->Release();

        com::IContextMenu* menu = nullptr;
        hr = init->QueryInterface(com::IID_IContextMenu, reinterpret_cast<void**>(&menu));
        // init is released whether or not the query succeeded; on success, menu carries its own
        // reference to the same object.
        init->Release();
        if (com::failed(hr)) {
            m_services.print(QStringLiteral("QueryInterface(IContextMenu): %1").arg(com::hresultText(hr)));
            status = 1;
        } else {
            constexpr com::UINT kFirstCommand = 1;
            com::PopupMenu popup;
            // Commands are numbered from 1 to 0x7FFF at menu position 0, so a command's offset is
            // its id minus kFirstCommand: an item with id 3 has offset 2.
            hr = menu->QueryContextMenu(&popup, 0, kFirstCommand, 0x7FFF, request.flags);
            m_services.print(QStringLiteral("QueryContextMenu: %1").arg(com::hresultText(hr)));
            for (const com::PopupMenu::Item& item : popup.items()) {
                const QString picture = item.unchecked ? QStringLiteral("%1x%2").arg(item.unchecked->width())
                                                             .arg(item.unchecked->height())
                                                       : QStringLiteral("none");
                m_services.print(
                    QStringLiteral("item: \"%1\" id %2 picture %3").arg(item.text).arg(item.commandId).arg(picture));
            }
            // These locals must outlive InvokeCommand, because info points into their buffers.
            QByteArray verbName = request.verbName.toUtf8();
            QString verbNameW = request.verbName;
            int offset = request.verbOffset;
            // The first item is chosen only when no offset or verb name was asked for, invoking is
            // on, and the handler added an item. Otherwise offset stays -1 and nothing is invoked.
            if (offset < 0 && request.verbName.isEmpty() && request.invoke && !popup.items().isEmpty())
                offset = int(popup.items().first().commandId - kFirstCommand);
            // A verb name wins over an offset: when both are set, only the name is sent.
            if (offset >= 0 || !request.verbName.isEmpty()) {
                com::CMINVOKECOMMANDINFOEX info;
                // Without unicodeInfo, cbSize is set to the plain structure's size. With it,
                // CMIC_MASK_UNICODE marks lpVerbW as filled.
                if (!request.unicodeInfo)
                    info.cbSize = sizeof(com::CMINVOKECOMMANDINFO);
                else
                    info.fMask = com::CMIC_MASK_UNICODE;
                if (!request.verbName.isEmpty()) {
                    info.lpVerb = verbName.constData();
                    info.lpVerbW = reinterpret_cast<const com::WCHAR*>(verbNameW.utf16());
                } else {
                    // With no name, both verb fields carry the offset through verbFromOffset,
                    // narrowed to 16 bits.
                    info.lpVerb = com::verbFromOffset<char>(quint16(offset));
                    info.lpVerbW = com::verbFromOffset<com::WCHAR>(quint16(offset));
                }
                hr = menu->InvokeCommand(reinterpret_cast<com::CMINVOKECOMMANDINFO*>(&info));
                m_services.print(QStringLiteral("InvokeCommand: %1").arg(com::hresultText(hr)));
                if (com::failed(hr))
                    status = 1;
            }
            menu->Release();
        }
    } else {
        status = 1;
    }
    // The module is freed only when DllCanUnloadNow answers S_OK; otherwise its handle is dropped
    // and the library stays loaded.
    hr = canUnloadNow();
    m_services.print(QStringLiteral("DllCanUnloadNow: %1").arg(com::hresultText(hr)));
    if (hr == com::S_OK)
        com::FreeLibrary(module);
    return status;
}
