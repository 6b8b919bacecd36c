/*
 * Registers and unregisters the COM server by walking two trees of ScriptKey under
 * HKEY_CLASSES_ROOT: the registrar script and the type library's keys. registerKey writes depth
 * first: it clears ForceRemove keys, then writes the default value, the named values and the
 * children, expanding the module placeholders in every string. unregisterKey walks children in
 * reverse and removes each key by its mode. Both trees are rebuilt on every call from the identity
 * constants, so writing and removing always see the same shape.
 */
#include "shellext/QorRegistrar.h"

#include "shellext/QorShellIds.h"
#include "shellext/QorShellModule.h"

#include "platform/Registry.h"

#include <QFileInfo>
#include <QList>

namespace qorshell {

namespace {

// One key of a registrar script. ForceRemove keys are deleted whole before
// they are written and when unregistering; NoRemove keys are never deleted;
// plain keys are deleted when unregistering unless something foreign is
// left in them.
struct ScriptKey
{
    enum Mode { Plain, NoRemove, ForceRemove };
    Mode mode = Plain;
    QString name;
    // A null string writes no default value, while an empty string would write an empty one;
    // registerKey tests isNull.
    QString defaultValue;  // null: none
    QList<QPair<QString, QString>> values;
    QList<ScriptKey> children;
};

// expand replaces this with the module's path.
const QString kModulePlaceholder = QStringLiteral("%MODULE%");

// There is no parameter for named values; callers add them afterwards, as inproc does.
ScriptKey key(const QString& name, const QString& defaultValue = QString(), QList<ScriptKey> children = {},
              ScriptKey::Mode mode = ScriptKey::Plain)
{
    ScriptKey k;
    k.mode = mode;
    k.name = name;
    k.defaultValue = defaultValue;
    k.children = std::move(children);
    return k;
}

// Script 101, under HKEY_CLASSES_ROOT.
QList<ScriptKey> registrarScript()
{
    const QString typeLib = LIBID_QorShellLib.toString();
    ScriptKey inproc = key(QStringLiteral("InprocServer32"), kModulePlaceholder);
    inproc.values << qMakePair(QStringLiteral("ThreadingModel"), kThreadingModel);
    // An empty key; as ForceRemove, it is deleted whole on each registration and removal.
    ScriptKey programmable = key(QStringLiteral("Programmable"), QString(), {}, ScriptKey::ForceRemove);

    // As ForceRemove, the class key loses any stale subkeys on re-registration and goes whole on
    // removal, while its parent "CLSID" is NoRemove.
    ScriptKey classKey = key(kClassKeyText, kClassName,
                             {key(QStringLiteral("ProgID"), kProgId),
                              key(QStringLiteral("VersionIndependentProgID"), kVersionIndependentProgId),
                              programmable, inproc, key(QStringLiteral("TypeLib"), typeLib)},
                             ScriptKey::ForceRemove);
    // The ProgIDs are written before the class key, and unregisterAll removes them in reverse,
    // class key first.
    return {
        key(kProgId, kClassName, {key(QStringLiteral("CLSID"), kClassKeyText)}),
        key(kVersionIndependentProgId, kClassName,
            {key(QStringLiteral("CLSID"), kClassKeyText), key(QStringLiteral("CurVer"), kProgId)}),
        key(QStringLiteral("CLSID"), QString(), {classKey}, ScriptKey::NoRemove),
    };
}

// The keys RegisterTypeLib writes for a 64-bit type library held in the
// module itself, under HKEY_CLASSES_ROOT.
QList<ScriptKey> typeLibraryKeys()
{
    const QString version = QStringLiteral("%1.%2").arg(kTypeLibMajor).arg(kTypeLibMinor);
    // The class of the standard automation marshaler, named for both the 64-bit and the 32-bit
    // proxy entries.
    const QString proxyStub = QStringLiteral("{00020424-0000-0000-C000-000000000046}");
    ScriptKey typeLibOfInterface = key(QStringLiteral("TypeLib"), LIBID_QorShellLib.toString());
    typeLibOfInterface.values << qMakePair(QStringLiteral("Version"), version);
    return {
        key(QStringLiteral("TypeLib"), QString(),
            {key(LIBID_QorShellLib.toString(), QString(),
                 {key(version, kTypeLibHelpText,
                      {key(QStringLiteral("0"), QString(), {key(QStringLiteral("win64"), kModulePlaceholder)}),
                       key(QStringLiteral("FLAGS"), QStringLiteral("0")),
                       key(QStringLiteral("HELPDIR"), QStringLiteral("%MODULEDIR%"))},
                      ScriptKey::ForceRemove)})},
            ScriptKey::NoRemove),
        key(QStringLiteral("Interface"), QString(),
            {key(IID_IQorShellExt.toString(), kInterfaceName,
                 {key(QStringLiteral("ProxyStubClsid"), proxyStub), key(QStringLiteral("ProxyStubClsid32"), proxyStub),
                  typeLibOfInterface},
                 ScriptKey::ForceRemove)},
            ScriptKey::NoRemove),
    };
}

QString expand(const QString& text, const QString& module)
{
    QString result = text;
    result.replace(QStringLiteral("%MODULEDIR%"), QFileInfo(module).absolutePath());
    result.replace(kModulePlaceholder, module);
    return result;
}

win::LONG setString(win::HKEY key, const QString& name, const QString& text)
{
    // The size is in bytes and counts the terminating null: "abc" gives (3 + 1) × 2 = 8.
    return win::RegSetValueExW(key, name, win::REG_SZ, reinterpret_cast<const win::BYTE*>(text.utf16()),
                               win::DWORD(text.size() + 1) * 2);
}

win::LONG registerKey(win::HKEY parent, const ScriptKey& node, const QString& module)
{
    // Deleting first means a rewrite keeps nothing from an earlier registration; a missing key is
    // no failure.
    if (node.mode == ScriptKey::ForceRemove) {
        const win::LONG removed = win::SHDeleteKeyW(parent, node.name);
        if (removed != win::ERROR_SUCCESS && removed != win::ERROR_FILE_NOT_FOUND)
            return removed;
    }
    win::HKEY key = nullptr;
    win::LONG error = win::RegCreateKeyExW(parent, node.name, win::REG_OPTION_NON_VOLATILE,
                                           win::KEY_SET_VALUE | win::KEY_CREATE_SUB_KEY, &key, nullptr);
    if (error != win::ERROR_SUCCESS)
        return error;
    // The first failed write skips the rest, but the key is still closed below.
    if (!node.defaultValue.isNull())
        error = setString(key, QString(), expand(node.defaultValue, module));
    for (const auto& value : node.values) {
        if (error != win::ERROR_SUCCESS)
            break;
        error = setString(key, value.first, expand(value.second, module));
    }
    for (const ScriptKey& child : node.children) {
        if (error != win::ERROR_SUCCESS)
            break;
        error = registerKey(key, child, module);
    }
    win::RegCloseKey(key);
    return error;
}

win::LONG unregisterKey(win::HKEY parent, const ScriptKey& node)
{
    if (node.mode == ScriptKey::ForceRemove) {
        const win::LONG removed = win::SHDeleteKeyW(parent, node.name);
        // The whole subtree goes without looking inside; a missing key counts as success.
        return removed == win::ERROR_FILE_NOT_FOUND ? win::ERROR_SUCCESS : removed;
    }
    win::HKEY key = nullptr;
    win::LONG error = win::RegOpenKeyExW(parent, node.name, 0, win::KEY_READ | win::KEY_SET_VALUE | win::DELETE_ACCESS,
                                         &key);
    if (error == win::ERROR_FILE_NOT_FOUND)
        return win::ERROR_SUCCESS;
    if (error != win::ERROR_SUCCESS)
        return error;
    // Children are visited in reverse of the order they were written, stopping at the first error.
    for (qsizetype i = node.children.size() - 1; i >= 0 && error == win::ERROR_SUCCESS; --i)
        error = unregisterKey(key, node.children.at(i));
    win::DWORD subKeys = 0;
    // If the query fails, the key counts as not empty and is kept.
    const bool empty = win::RegQueryInfoKeyW(key, &subKeys, nullptr, nullptr, nullptr, nullptr) == win::ERROR_SUCCESS
                       && subKeys == 0;
    win::RegCloseKey(key);
    // Only subkeys are counted: values added by others to a plain key are deleted with it.
    if (error != win::ERROR_SUCCESS || node.mode == ScriptKey::NoRemove || !empty)
        return error;
    // A plain key goes with its own values once nothing foreign is below it.
    error = win::RegDeleteKeyW(parent, node.name);
    return error == win::ERROR_FILE_NOT_FOUND ? win::ERROR_SUCCESS : error;
}

win::LONG registerAll(const QList<ScriptKey>& keys, const QString& module)
{
    for (const ScriptKey& node : keys) {
        // The first failure stops the walk; keys already written stay in place.
        const win::LONG error = registerKey(win::HKEY_CLASSES_ROOT, node, module);
        if (error != win::ERROR_SUCCESS)
            return error;
    }
    return win::ERROR_SUCCESS;
}

win::LONG unregisterAll(const QList<ScriptKey>& keys)
{
    for (qsizetype i = keys.size() - 1; i >= 0; --i) {
        const win::LONG error = unregisterKey(win::HKEY_CLASSES_ROOT, keys.at(i));
        if (error != win::ERROR_SUCCESS)
            return error;
    }
    return win::ERROR_SUCCESS;
}

}  // namespace

com::HRESULT registerServer()
{
    const QString module = modulePath();
    // With no module path, nothing is written.
    if (module.isEmpty())
        return com::E_UNEXPECTED;
    win::LONG error = registerAll(registrarScript(), module);
    if (error != win::ERROR_SUCCESS)
        return com::hresultFromWin32(error);
    error = registerAll(typeLibraryKeys(), module);
    // ERROR_SUCCESS maps to S_OK.
    return com::hresultFromWin32(error);
}

com::HRESULT unregisterServer()
{
    // The two trees are removed in the same order they are written, script first; only the keys
    // within each tree are reversed.
    win::LONG error = unregisterAll(registrarScript());
    if (error != win::ERROR_SUCCESS)
        return com::hresultFromWin32(error);
    error = unregisterAll(typeLibraryKeys());
    return com::hresultFromWin32(error);
}

}  // namespace qorshell
