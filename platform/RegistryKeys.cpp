#include "platform/RegistryKeys.h"

#include "platform/RegistryText.h"
#include "platform/SystemFacts.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <dlfcn.h>

#include <algorithm>
#include <unordered_set>

using platform::RegistryHiveId;
using platform::RegistryNode;
using platform::RegistryStore;
using platform::RegistryValue;

namespace win {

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

extern "C" __attribute__((visibility("default"))) void* QorRegistryHandleTable()
{
    return &win::ownHandleTable();
}

namespace win {

const HKEY HKEY_CLASSES_ROOT = &g_classesRoot;
const HKEY HKEY_CURRENT_USER = &g_currentUser;
const HKEY HKEY_LOCAL_MACHINE = &g_localMachine;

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

bool sameName(const QString& a, const QString& b)
{
    return platform::registryFoldName(a) == platform::registryFoldName(b);
}

// The 32-bit view: HKLM\Software\... lives under HKLM\Software\Wow6432Node,
// HKCU\Software\Classes\CLSID\... under HKCU\Software\Classes\Wow6432Node\CLSID.
// A path that already names Wow6432Node stays as it is.
QStringList applyView(RegistryHiveId hive, QStringList path, bool view32)
{
    if (!view32)
        return path;
    if (hive == RegistryHiveId::LocalMachine) {
        if (!path.isEmpty() && sameName(path.at(0), QStringLiteral("Software")) &&
            !(path.size() > 1 && sameName(path.at(1), QStringLiteral("Wow6432Node"))))
            path.insert(1, QStringLiteral("Wow6432Node"));
    } else if (path.size() >= 3 && sameName(path.at(0), QStringLiteral("Software")) &&
               sameName(path.at(1), QStringLiteral("Classes")) && sameName(path.at(2), QStringLiteral("CLSID"))) {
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

}  // namespace

namespace keys {

bool isPredefined(const RegKey* key)
{
    return key == &g_classesRoot || key == &g_currentUser || key == &g_localMachine;
}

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

bool closeHandle(HKEY key)
{
    {
        HandleTable& table = handleTable();
        QMutexLocker lock(&table.mutex);
        if (table.handles.erase(key) == 0)
            return false;
    }
    delete key;
    return true;
}

QStringList splitKeyPath(const QString& subKey)
{
    return subKey.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

bool validKeyNames(const QStringList& parts)
{
    return std::all_of(parts.begin(), parts.end(), platform::isValidRegistryKeyName);
}

RegKey childKey(const RegKey& parent, const QStringList& sub, REGSAM sam)
{
    RegKey k{parent.root, parent.path + sub, sam, viewFor(sam, parent.view32), false};
    if (k.root != RootKind::ClassesRoot)
        k.path = applyView(hiveOf(k.root), k.path, k.view32);
    return k;
}

std::vector<Place> placesOf(const RegKey& k)
{
    if (k.root != RootKind::ClassesRoot)
        return {Place{hiveOf(k.root), k.path}};
    const QStringList base = QStringList{QStringLiteral("Software"), QStringLiteral("Classes")} + k.path;
    return {Place{RegistryHiveId::CurrentUser, applyView(RegistryHiveId::CurrentUser, base, k.view32)},
            Place{RegistryHiveId::LocalMachine, applyView(RegistryHiveId::LocalMachine, base, k.view32)}};
}

bool mayWrite(const Place& place)
{
    return place.hive == RegistryHiveId::CurrentUser || platform::isElevated();
}

LONG Snapshot::find(const Place& place, const RegistryNode** node)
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

LONG resolveHandle(Snapshot& snap, const RegKey& k, Resolved* r)
{
    const LONG rc = resolve(snap, k, r);
    if (rc != ERROR_SUCCESS)
        return rc;
    return r->exists ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

LONG checkParent(Snapshot& snap, const RegKey& parent)
{
    if (parent.predefined)
        return ERROR_SUCCESS;
    Resolved r;
    return resolveHandle(snap, parent, &r);
}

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

std::vector<RegistryValue> valuesOf(const Resolved& r)
{
    std::vector<RegistryValue> out;
    // A key of many values must not cost the square of their number per call.
    QSet<QString> shown;
    for (const RegistryNode* node : r.nodes) {
        if (!node)
            continue;
        const bool first = out.empty();
        for (const RegistryValue& v : node->values) {
            if (first || !shown.contains(v.folded)) {
                shown.insert(v.folded);
                out.push_back(v);
            }
        }
    }
    return out;
}

int valuePlace(const Resolved& r, const QString& valueName)
{
    for (size_t i = 0; i < r.nodes.size(); ++i) {
        if (r.nodes[i] && r.nodes[i]->value(valueName))
            return int(i);
    }
    return -1;
}

}  // namespace keys
}  // namespace win
