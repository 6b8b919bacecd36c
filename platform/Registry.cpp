#include "platform/Registry.h"

#include "platform/KnownFolders.h"
#include "platform/RegistryStore.h"
#include "platform/RegistryText.h"
#include "platform/SystemFacts.h"

#include <QMutex>
#include <QMutexLocker>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_set>
#include <vector>

using platform::RegistryHiveId;
using platform::RegistryNode;
using platform::RegistryStore;
using platform::RegistryValue;

namespace win {

enum class RootKind { CurrentUser, LocalMachine, ClassesRoot };

// What a handle stands for. For HKCU and HKLM the path is the key's place in
// the hive with the registry view already applied; for HKCR it is the path
// below HKCR, mapped to both hives on each use.
struct RegKey
{
    RootKind root;
    QStringList path;
    REGSAM sam;
    bool view32;      // opened in the 32-bit view (WOW64)
    bool predefined;  // one of the three roots: never closed, always there
};

namespace {

RegKey g_classesRoot{RootKind::ClassesRoot, {}, KEY_ALL_ACCESS, false, true};
RegKey g_currentUser{RootKind::CurrentUser, {}, KEY_ALL_ACCESS, false, true};
RegKey g_localMachine{RootKind::LocalMachine, {}, KEY_ALL_ACCESS, false, true};

// The open handles. On Windows a key handle is valid in every module of the
// process; here each module that links the layer has its own copy of this
// code, so a program that hands keys to modules it loads (a shell extension's
// host passes the clicked item's class key) exports QorRegistryHandleTable,
// and every copy then shares that program's table.
struct HandleTable
{
    QMutex mutex;
    std::unordered_set<const RegKey*> handles;
};

HandleTable& ownHandleTable()
{
    static HandleTable table;
    return table;
}

}  // namespace
}  // namespace win

extern "C" __attribute__((visibility("default"))) void* QorRegistryHandleTable() { return &win::ownHandleTable(); }

namespace win {
namespace {

HandleTable& handleTable()
{
    static HandleTable* const table = [] {
        using Getter = void* (*)();
        auto getter = reinterpret_cast<Getter>(::dlsym(RTLD_DEFAULT, "QorRegistryHandleTable"));
        void* shared = getter ? getter() : nullptr;
        return shared ? static_cast<HandleTable*>(shared) : &ownHandleTable();
    }();
    return *table;
}

const REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | DELETE_ACCESS | 0x00040000 /* WRITE_DAC */
                            | 0x00080000 /* WRITE_OWNER */;

bool isPredefined(const RegKey* key)
{
    return key == &g_classesRoot || key == &g_currentUser || key == &g_localMachine;
}

// Copies what a handle stands for, so a concurrent RegCloseKey cannot pull
// it away mid-call. The roots take the process's view afresh each time.
bool lookup(HKEY key, RegKey* out)
{
    if (!key)
        return false;
    if (isPredefined(key)) {
        *out = *key;
        out->view32 = platform::isWow64Process();
        return true;
    }
    HandleTable& table = handleTable();
    QMutexLocker lock(&table.mutex);
    if (table.handles.count(key) == 0)
        return false;
    *out = *key;
    return true;
}

HKEY newHandle(const RegKey& key)
{
    auto* handle = new RegKey(key);
    handle->predefined = false;
    HandleTable& table = handleTable();
    QMutexLocker lock(&table.mutex);
    table.handles.insert(handle);
    return handle;
}

bool sameName(const QString& a, const QString& b)
{
    return platform::registryFoldName(a) == platform::registryFoldName(b);
}

QStringList splitKeyPath(const QString& subKey) { return subKey.split(QLatin1Char('\\'), Qt::SkipEmptyParts); }

bool validKeyNames(const QStringList& parts)
{
    return std::all_of(parts.begin(), parts.end(), platform::isValidRegistryKeyName);
}

// The 32-bit view: HKLM\Software\... lives under HKLM\Software\Wow6432Node,
// HKCU\Software\Classes\CLSID\... under HKCU\Software\Classes\Wow6432Node\CLSID.
// A path that already names Wow6432Node stays as it is.
QStringList applyView(RegistryHiveId hive, QStringList path, bool view32)
{
    if (!view32)
        return path;
    if (hive == RegistryHiveId::LocalMachine) {
        if (!path.isEmpty() && sameName(path.at(0), QStringLiteral("Software"))
            && !(path.size() > 1 && sameName(path.at(1), QStringLiteral("Wow6432Node"))))
            path.insert(1, QStringLiteral("Wow6432Node"));
    } else if (path.size() >= 3 && sameName(path.at(0), QStringLiteral("Software"))
               && sameName(path.at(1), QStringLiteral("Classes")) && sameName(path.at(2), QStringLiteral("CLSID"))) {
        path.insert(2, QStringLiteral("Wow6432Node"));
    }
    return path;
}

RegistryHiveId hiveOf(RootKind root)
{
    return root == RootKind::LocalMachine ? RegistryHiveId::LocalMachine : RegistryHiveId::CurrentUser;
}

// The view a key is opened in. KEY_WOW64_64KEY always means the native view.
// KEY_WOW64_32KEY means the 32-bit view only under WOW64: the 32-bit view is
// in force nowhere else in the stand-in, so a native process asking for it
// gets the native keys (as on 32-bit Windows). Without a flag, a key keeps
// the view of the handle it is opened from (the roots: the process's own).
bool viewFor(REGSAM sam, bool inherited)
{
    if (sam & KEY_WOW64_64KEY)
        return false;
    if (sam & KEY_WOW64_32KEY)
        return platform::isWow64Process();
    return inherited;
}

// A key below parent, its path mapped to the view it is opened in.
RegKey childKey(const RegKey& parent, const QStringList& sub, REGSAM sam)
{
    RegKey k{parent.root, parent.path + sub, sam, viewFor(sam, parent.view32), false};
    if (k.root != RootKind::ClassesRoot)
        k.path = applyView(hiveOf(k.root), k.path, k.view32);
    return k;
}

struct Place
{
    RegistryHiveId hive;
    QStringList path;
};

// Where a key lives: its hive place, or for HKCR the HKCU place first and
// then the HKLM one.
std::vector<Place> placesOf(const RegKey& k)
{
    if (k.root != RootKind::ClassesRoot)
        return {Place{hiveOf(k.root), k.path}};
    const QStringList base = QStringList{QStringLiteral("Software"), QStringLiteral("Classes")} + k.path;
    return {Place{RegistryHiveId::CurrentUser, applyView(RegistryHiveId::CurrentUser, base, k.view32)},
            Place{RegistryHiveId::LocalMachine, applyView(RegistryHiveId::LocalMachine, base, k.view32)}};
}

// The hives as they are at the start of one call, read on first need.
class Snapshot
{
public:
    LONG find(const Place& place, const RegistryNode** node)
    {
        const int i = place.hive == RegistryHiveId::CurrentUser ? 0 : 1;
        if (!m_trees[i]) {
            LONG rc = ERROR_SUCCESS;
            m_trees[i] = RegistryStore::instance().read(place.hive, &rc);
            if (!m_trees[i])
                return rc;
        }
        *node = m_trees[i]->find(place.path);
        return ERROR_SUCCESS;
    }

private:
    std::array<std::shared_ptr<const RegistryNode>, 2> m_trees;
};

// A key as the hives hold it now.
struct Resolved
{
    std::vector<Place> places;              // every place the key may live in
    std::vector<const RegistryNode*> nodes;  // the node at each place, or null
    bool exists = false;
    int valuesIndex = -1;  // the place whose values the key shows

    const RegistryNode* valuesNode() const { return valuesIndex >= 0 ? nodes[size_t(valuesIndex)] : nullptr; }
    // Where a write of a value goes: for HKCR the HKCU key when it exists,
    // else the HKLM one.
    const Place& writePlace() const { return places[size_t(valuesIndex >= 0 ? valuesIndex : int(places.size()) - 1)]; }
};

LONG resolve(Snapshot& snap, const RegKey& k, Resolved* r)
{
    r->places = placesOf(k);
    r->nodes.assign(r->places.size(), nullptr);
    for (size_t i = 0; i < r->places.size(); ++i) {
        const LONG rc = snap.find(r->places[i], &r->nodes[i]);
        if (rc != ERROR_SUCCESS)
            return rc;
        if (r->nodes[i] && r->valuesIndex < 0)
            r->valuesIndex = int(i);
    }
    // A root is always there, even when HKCR has no Classes key behind it.
    r->exists = r->valuesIndex >= 0 || k.path.isEmpty();
    return ERROR_SUCCESS;
}

bool mayWrite(const Place& place) { return place.hive == RegistryHiveId::CurrentUser || platform::isElevated(); }

// The union of the subkeys of every place, each name once (the first
// spelling met, HKCU before HKLM), in case-insensitive order.
std::vector<const RegistryNode*> subkeysOf(const Resolved& r)
{
    std::vector<const RegistryNode*> out;
    for (const RegistryNode* node : r.nodes) {
        if (!node)
            continue;
        if (out.empty()) {
            for (const RegistryNode& c : node->children)
                out.push_back(&c);
            continue;
        }
        std::vector<const RegistryNode*> merged;
        merged.reserve(out.size() + node->children.size());
        size_t a = 0;
        size_t b = 0;
        while (a < out.size() || b < node->children.size()) {
            if (b >= node->children.size() || (a < out.size() && out[a]->folded < node->children[b].folded)) {
                merged.push_back(out[a++]);
            } else if (a >= out.size() || node->children[b].folded < out[a]->folded) {
                merged.push_back(&node->children[b++]);
            } else {
                merged.push_back(out[a++]);
                ++b;
            }
        }
        out.swap(merged);
    }
    return out;
}

// The values a key shows: through HKCR the HKCU key's values over the HKLM
// key's, name by name, so a per-user key (a menu handler registered for one
// user) does not hide the machine's values of the same class.
std::vector<RegistryValue> valuesOf(const Resolved& r)
{
    std::vector<RegistryValue> out;
    for (const RegistryNode* node : r.nodes) {
        if (!node)
            continue;
        for (const RegistryValue& v : node->values) {
            const bool shadowed = std::any_of(out.begin(), out.end(),
                                              [&v](const RegistryValue& o) { return o.folded == v.folded; });
            if (!shadowed)
                out.push_back(v);
        }
    }
    return out;
}

// The first place (HKCU before HKLM for HKCR) whose key holds the value.
int valuePlace(const Resolved& r, const QString& valueName)
{
    for (size_t i = 0; i < r.nodes.size(); ++i) {
        if (r.nodes[i] && r.nodes[i]->value(valueName))
            return int(i);
    }
    return -1;
}

LONG copyName(const QString& name, WCHAR* buffer, DWORD* chars)
{
    if (*chars < DWORD(name.size()) + 1) {
        *chars = DWORD(name.size());
        return ERROR_MORE_DATA;
    }
    std::memcpy(buffer, name.utf16(), size_t(name.size()) * sizeof(WCHAR));
    buffer[name.size()] = 0;
    *chars = DWORD(name.size());
    return ERROR_SUCCESS;
}

LONG copyData(const RegistryValue& v, DWORD* type, BYTE* data, DWORD* dataSize)
{
    if (type)
        *type = v.type;
    if (!dataSize)
        return ERROR_SUCCESS;
    const DWORD size = DWORD(v.data.size());
    if (data && *dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    if (data && size)
        std::memcpy(data, v.data.constData(), size);
    *dataSize = size;
    return ERROR_SUCCESS;
}

// Opens an existing key below parent; the checks RegOpenKeyExW and the
// "open existing" half of RegCreateKeyExW share.
LONG openExisting(Snapshot& snap, const RegKey& child, HKEY* result)
{
    Resolved r;
    LONG rc = resolve(snap, child, &r);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (!r.exists)
        return ERROR_FILE_NOT_FOUND;
    if ((child.sam & kWriteRights) && !mayWrite(r.writePlace()))
        return ERROR_ACCESS_DENIED;
    *result = newHandle(child);
    return ERROR_SUCCESS;
}

LONG checkParent(Snapshot& snap, const RegKey& parent)
{
    if (parent.predefined)
        return ERROR_SUCCESS;
    Resolved r;
    const LONG rc = resolve(snap, parent, &r);
    if (rc != ERROR_SUCCESS)
        return rc;
    return r.exists ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// Opens the key a handle stands for; ERROR_KEY_DELETED when it is gone.
LONG resolveHandle(Snapshot& snap, const RegKey& k, Resolved* r)
{
    const LONG rc = resolve(snap, k, r);
    if (rc != ERROR_SUCCESS)
        return rc;
    return r->exists ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

LONG deleteKey(HKEY key, const QString& subKey, REGSAM viewFlags, bool tree)
{
    RegKey parent;
    if (!lookup(key, &parent))
        return ERROR_INVALID_HANDLE;
    const QStringList sub = splitKeyPath(subKey);
    if (sub.isEmpty() && parent.predefined)
        return ERROR_ACCESS_DENIED;
    Snapshot snap;
    LONG rc = checkParent(snap, parent);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (!validKeyNames(sub))
        return ERROR_FILE_NOT_FOUND;
    const RegKey target = childKey(parent, sub, viewFlags & (KEY_WOW64_64KEY | KEY_WOW64_32KEY));
    Resolved r;
    rc = resolve(snap, target, &r);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (r.valuesIndex < 0)
        return ERROR_FILE_NOT_FOUND;
    // Through HKCR the HKCU key goes when there is one, else the HKLM key.
    const Place place = r.places[size_t(r.valuesIndex)];
    if (place.path.isEmpty())
        return ERROR_ACCESS_DENIED;
    if (!tree && !r.valuesNode()->children.empty())
        return ERROR_ACCESS_DENIED;
    if (!mayWrite(place))
        return ERROR_ACCESS_DENIED;
    return RegistryStore::instance().modify(place.hive, [&](RegistryNode& root, bool* changed) {
        QStringList parentPath = place.path;
        const QString last = parentPath.takeLast();
        RegistryNode* parentNode = root.find(parentPath);
        const RegistryNode* node = parentNode ? parentNode->child(last) : nullptr;
        if (!node)
            return ERROR_FILE_NOT_FOUND;
        if (!tree && !node->children.empty())
            return ERROR_ACCESS_DENIED;
        *changed = parentNode->removeChild(last);
        return ERROR_SUCCESS;
    });
}

}  // namespace

const HKEY HKEY_CLASSES_ROOT = &g_classesRoot;
const HKEY HKEY_CURRENT_USER = &g_currentUser;
const HKEY HKEY_LOCAL_MACHINE = &g_localMachine;

LONG RegOpenKeyExW(HKEY root, const QString& subKey, DWORD options, REGSAM sam, HKEY* result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    RegKey parent;
    if (!lookup(root, &parent))
        return ERROR_INVALID_HANDLE;
    Snapshot snap;
    const LONG rc = checkParent(snap, parent);
    if (rc != ERROR_SUCCESS)
        return rc;
    const QStringList sub = splitKeyPath(subKey);
    if (!validKeyNames(sub))
        return ERROR_FILE_NOT_FOUND;
    return openExisting(snap, childKey(parent, sub, sam), result);
}

LONG RegCreateKeyExW(HKEY root, const QString& subKey, DWORD options, REGSAM sam, HKEY* result, DWORD* disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    RegKey parent;
    if (!lookup(root, &parent))
        return ERROR_INVALID_HANDLE;
    const QStringList sub = splitKeyPath(subKey);
    if (!validKeyNames(sub))
        return ERROR_INVALID_PARAMETER;
    Snapshot snap;
    LONG rc = checkParent(snap, parent);
    if (rc != ERROR_SUCCESS)
        return rc;
    const RegKey child = childKey(parent, sub, sam);
    rc = openExisting(snap, child, result);
    if (rc != ERROR_FILE_NOT_FOUND) {
        if (rc == ERROR_SUCCESS && disposition)
            *disposition = REG_OPENED_EXISTING_KEY;
        return rc;
    }
    if (!parent.predefined && !(parent.sam & KEY_CREATE_SUB_KEY))
        return ERROR_ACCESS_DENIED;
    // A new key under HKCR goes to HKLM\Software\Classes.
    const Place place = placesOf(child).back();
    if (!mayWrite(place))
        return ERROR_ACCESS_DENIED;
    bool created = false;
    rc = RegistryStore::instance().modify(place.hive, [&](RegistryNode& hiveRoot, bool* changed) {
        hiveRoot.ensurePath(place.path, &created);
        *changed = created;
        return ERROR_SUCCESS;
    });
    if (rc != ERROR_SUCCESS)
        return rc;
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = newHandle(child);
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
    if (!key)
        return ERROR_INVALID_HANDLE;
    if (isPredefined(key))
        return ERROR_SUCCESS;
    {
        HandleTable& table = handleTable();
        QMutexLocker lock(&table.mutex);
        if (table.handles.erase(key) == 0)
            return ERROR_INVALID_HANDLE;
    }
    delete key;
    return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, const QString& valueName, DWORD* type, BYTE* data, DWORD* dataSize)
{
    RegKey k;
    if (!lookup(key, &k))
        return ERROR_INVALID_HANDLE;
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    if (!(k.sam & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    Snapshot snap;
    Resolved r;
    const LONG rc = resolveHandle(snap, k, &r);
    if (rc != ERROR_SUCCESS)
        return rc;
    const int at = valuePlace(r, valueName);
    if (at < 0)
        return ERROR_FILE_NOT_FOUND;
    return copyData(*r.nodes[size_t(at)]->value(valueName), type, data, dataSize);
}

LONG RegSetValueExW(HKEY key, const QString& valueName, DWORD type, const BYTE* data, DWORD dataSize)
{
    RegKey k;
    if (!lookup(key, &k))
        return ERROR_INVALID_HANDLE;
    if ((!data && dataSize) || !platform::isValidRegistryValueName(valueName))
        return ERROR_INVALID_PARAMETER;
    if (!(k.sam & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    Snapshot snap;
    Resolved r;
    const LONG rc = resolveHandle(snap, k, &r);
    if (rc != ERROR_SUCCESS)
        return rc;
    const Place place = r.writePlace();
    if (!mayWrite(place))
        return ERROR_ACCESS_DENIED;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(dataSize));
    return RegistryStore::instance().modify(place.hive, [&](RegistryNode& root, bool* changed) {
        // A root is always there (HKCR's Classes key may have to be made);
        // any other key must still exist: setting a value never creates it.
        RegistryNode* node = k.path.isEmpty() ? &root.ensurePath(place.path) : root.find(place.path);
        if (!node)
            return ERROR_KEY_DELETED;
        *changed = node->setValue(valueName, type, bytes);
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValueW(HKEY key, const QString& valueName)
{
    RegKey k;
    if (!lookup(key, &k))
        return ERROR_INVALID_HANDLE;
    if (!(k.sam & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    Snapshot snap;
    Resolved r;
    const LONG rc = resolveHandle(snap, k, &r);
    if (rc != ERROR_SUCCESS)
        return rc;
    const int at = valuePlace(r, valueName);
    if (at < 0)
        return ERROR_FILE_NOT_FOUND;
    const Place place = r.places[size_t(at)];
    if (!mayWrite(place))
        return ERROR_ACCESS_DENIED;
    return RegistryStore::instance().modify(place.hive, [&](RegistryNode& root, bool* changed) {
        RegistryNode* target = root.find(place.path);
        if (!target)
            return ERROR_KEY_DELETED;
        *changed = target->removeValue(valueName);
        return *changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LONG RegDeleteKeyW(HKEY key, const QString& subKey) { return deleteKey(key, subKey, 0, false); }

LONG RegDeleteKeyExW(HKEY key, const QString& subKey, REGSAM viewFlags, DWORD reserved)
{
    if (reserved != 0)
        return ERROR_INVALID_PARAMETER;
    return deleteKey(key, subKey, viewFlags, false);
}

LONG SHDeleteKeyW(HKEY key, const QString& subKey) { return deleteKey(key, subKey, 0, true); }

LONG RegEnumKeyExW(HKEY key, DWORD index, WCHAR* name, DWORD* nameChars)
{
    RegKey k;
    if (!lookup(key, &k))
        return ERROR_INVALID_HANDLE;
    if (!name || !nameChars)
        return ERROR_INVALID_PARAMETER;
    if (!(k.sam & KEY_ENUMERATE_SUB_KEYS))
        return ERROR_ACCESS_DENIED;
    Snapshot snap;
    Resolved r;
    const LONG rc = resolveHandle(snap, k, &r);
    if (rc != ERROR_SUCCESS)
        return rc;
    const std::vector<const RegistryNode*> subkeys = subkeysOf(r);
    if (index >= subkeys.size())
        return ERROR_NO_MORE_ITEMS;
    return copyName(subkeys[index]->name, name, nameChars);
}

LONG RegEnumValueW(HKEY key, DWORD index, WCHAR* name, DWORD* nameChars, DWORD* type, BYTE* data, DWORD* dataSize)
{
    RegKey k;
    if (!lookup(key, &k))
        return ERROR_INVALID_HANDLE;
    if (!name || !nameChars || (data && !dataSize))
        return ERROR_INVALID_PARAMETER;
    if (!(k.sam & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    Snapshot snap;
    Resolved r;
    LONG rc = resolveHandle(snap, k, &r);
    if (rc != ERROR_SUCCESS)
        return rc;
    const std::vector<RegistryValue> values = valuesOf(r);
    if (index >= values.size())
        return ERROR_NO_MORE_ITEMS;
    const RegistryValue& v = values[index];
    rc = copyName(v.name, name, nameChars);
    if (rc != ERROR_SUCCESS)
        return rc;
    return copyData(v, type, data, dataSize);
}

LONG RegQueryInfoKeyW(HKEY key, DWORD* subKeys, DWORD* maxSubKeyLen, DWORD* values, DWORD* maxValueNameLen,
                      DWORD* maxValueLen)
{
    RegKey k;
    if (!lookup(key, &k))
        return ERROR_INVALID_HANDLE;
    if (!(k.sam & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    Snapshot snap;
    Resolved r;
    const LONG rc = resolveHandle(snap, k, &r);
    if (rc != ERROR_SUCCESS)
        return rc;
    const std::vector<const RegistryNode*> subkeys = subkeysOf(r);
    DWORD longestKey = 0;
    for (const RegistryNode* s : subkeys)
        longestKey = qMax(longestKey, DWORD(s->name.size()));
    DWORD longestName = 0;
    DWORD largestData = 0;
    const std::vector<RegistryValue> valueList = valuesOf(r);
    for (const RegistryValue& v : valueList) {
        longestName = qMax(longestName, DWORD(v.name.size()));
        largestData = qMax(largestData, DWORD(v.data.size()));
    }
    if (subKeys)
        *subKeys = DWORD(subkeys.size());
    if (maxSubKeyLen)
        *maxSubKeyLen = longestKey;
    if (values)
        *values = DWORD(valueList.size());
    if (maxValueNameLen)
        *maxValueNameLen = longestName;
    if (maxValueLen)
        *maxValueLen = largestData;
    return ERROR_SUCCESS;
}

}  // namespace win

namespace platform {

bool hasRegDeleteKeyEx() { return isVistaOr7() || isWow64Process(); }

QString hkcuHivePath()
{
    // The hive belongs to the user, not to the folder lookup: a test that
    // makes the profile "unknown" still has a registry.
    QString profile = knownFolderPath(KnownFolder::Profile);
    if (profile.isEmpty())
        profile = systemRoot() + QStringLiteral("/Users/") + loginName();
    return profile + QStringLiteral("/NTUSER.reg");
}

QString hklmHivePath() { return systemRoot() + QStringLiteral("/Windows/System32/config/HKLM.reg"); }

}  // namespace platform
