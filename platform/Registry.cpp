/*
 * Implements the Win32 registry calls over the hives that RegistryStore holds. Each call looks up
 * its handle, checks its arguments and the access right it needs, and resolves the key against a
 * snapshot of the hives into places (a hive and a path). Reads use the resolved nodes. Writes go
 * through RegistryStore::modify on one hive and find the node again inside the closure, because
 * the hive may have changed since the snapshot. Names and data are copied into the caller's
 * buffers; a buffer that is too small gets ERROR_MORE_DATA and the size it needs.
 */
#include "platform/Registry.h"

#include "platform/KnownFolders.h"
#include "platform/RegistryKeys.h"
#include "platform/RegistryStore.h"
#include "platform/RegistryText.h"
#include "platform/SystemFacts.h"

#include <algorithm>
#include <cstring>
#include <vector>

using platform::RegistryNode;
using platform::RegistryStore;
using platform::RegistryValue;

namespace win {

using namespace keys;

namespace {

// The buffer must hold the name plus its NUL. For "Run", *chars must be at least 4; with 3, *chars
// becomes 3 (no NUL counted) and nothing is copied.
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

// A null dataSize reports only the type. Null data with a dataSize is a size query: the size is
// written and the call succeeds. A buffer that is too short gets the size and ERROR_MORE_DATA,
// with nothing copied.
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
    // Asking for any write right checks, at open time, the place that writes would go to.
    if ((child.sam & kWriteRights) && !mayWrite(r.writePlace()))
        return ERROR_ACCESS_DENIED;
    *result = newHandle(child);
    return ERROR_SUCCESS;
}

// What every call on an open key starts with: the handle looked up, the
// arguments and the right the call needs checked, and the key found in the
// hives as they are now (ERROR_KEY_DELETED when it is gone).
struct OpenKey
{
    RegKey key;
    Snapshot snap;
    Resolved resolved;
};

// The checks run in a fixed order: a bad handle wins over bad arguments, and bad arguments win
// over a missing right. Only then are the hives resolved.
LONG openKey(HKEY handle, bool argumentsValid, REGSAM right, OpenKey* out)
{
    if (!lookup(handle, &out->key))
        return ERROR_INVALID_HANDLE;
    if (!argumentsValid)
        return ERROR_INVALID_PARAMETER;
    if (!(out->key.sam & right))
        return ERROR_ACCESS_DENIED;
    return resolveHandle(out->snap, out->key, &out->resolved);
}

LONG deleteKey(HKEY key, const QString& subKey, REGSAM viewFlags, bool tree)
{
    RegKey parent;
    if (!lookup(key, &parent))
        return ERROR_INVALID_HANDLE;
    const QStringList sub = splitKeyPath(subKey);
    // An empty subKey on a predefined root would delete the root itself.
    if (sub.isEmpty() && parent.predefined)
        return ERROR_ACCESS_DENIED;
    Snapshot snap;
    LONG rc = checkParent(snap, parent);
    if (rc != ERROR_SUCCESS)
        return rc;
    // A name that cannot be valid names no existing key, so the result is "not found".
    if (!validKeyNames(sub))
        return ERROR_FILE_NOT_FOUND;
    // Only the WOW64 view bits of viewFlags are kept.
    const RegKey target = childKey(parent, sub, viewFlags & (KEY_WOW64_64KEY | KEY_WOW64_32KEY));
    Resolved r;
    rc = resolve(snap, target, &r);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (r.valuesIndex < 0)
        return ERROR_FILE_NOT_FOUND;
    // Through HKCR the HKCU key goes when there is one, else the HKLM key.
    const Place place = r.places[size_t(r.valuesIndex)];
    // An empty path is the hive's root, which cannot be deleted.
    if (place.path.isEmpty())
        return ERROR_ACCESS_DENIED;
    // Checked against the snapshot first, then again inside modify, because children may have been
    // added in between.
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
    // Unlike RegCreateKeyExW, invalid names here give ERROR_FILE_NOT_FOUND.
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
    // Any result other than "not found" ends the call: success means the key already existed, and
    // other errors pass through unchanged.
    if (rc != ERROR_FILE_NOT_FOUND) {
        if (rc == ERROR_SUCCESS && disposition)
            *disposition = REG_OPENED_EXISTING_KEY;
        return rc;
    }
    // Making a key below a handle needs KEY_CREATE_SUB_KEY on that handle; predefined roots need
    // no right.
    if (!parent.predefined && !(parent.sam & KEY_CREATE_SUB_KEY))
        return ERROR_ACCESS_DENIED;
    // A new key under HKCR goes to HKLM\Software\Classes.
    const Place place = placesOf(child).back();
    // The hive reader refuses a deeper key, so none is made.
    if (place.path.size() > platform::kMaxRegistryKeyDepth)
        return ERROR_INVALID_PARAMETER;
    if (!mayWrite(place))
        return ERROR_ACCESS_DENIED;
    bool created = false;
    // ensurePath makes every missing key along the path. `created` stays false if another writer
    // made the key after the snapshot, and then the disposition says "opened existing".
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
    // Predefined handles are never freed; closing one succeeds and does nothing.
    if (isPredefined(key))
        return ERROR_SUCCESS;
    return closeHandle(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExW(HKEY key, const QString& valueName, DWORD* type, BYTE* data, DWORD* dataSize)
{
    OpenKey k;
    // data given without dataSize is invalid; dataSize without data asks for the size.
    const LONG rc = openKey(key, !(data && !dataSize), KEY_QUERY_VALUE, &k);
    if (rc != ERROR_SUCCESS)
        return rc;
    // The index of the resolved node that holds the value; negative when no node holds it.
    const int at = valuePlace(k.resolved, valueName);
    if (at < 0)
        return ERROR_FILE_NOT_FOUND;
    return copyData(*k.resolved.nodes[size_t(at)]->value(valueName), type, data, dataSize);
}

LONG RegSetValueExW(HKEY key, const QString& valueName, DWORD type, const BYTE* data, DWORD dataSize)
{
    OpenKey k;
    // Null data with a nonzero size is invalid, and so is a value name the store refuses.
    const LONG rc =
        openKey(key, !(!data && dataSize) && platform::isValidRegistryValueName(valueName), KEY_SET_VALUE, &k);
    if (rc != ERROR_SUCCESS)
        return rc;
    const Place place = k.resolved.writePlace();
    if (!mayWrite(place))
        return ERROR_ACCESS_DENIED;
    const bool isRoot = k.key.path.isEmpty();
    // A dataSize of 0 gives empty data, even when data is null.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(dataSize));
    return RegistryStore::instance().modify(place.hive, [&](RegistryNode& root, bool* changed) {
        // A root is always there (HKCR's Classes key may have to be made);
        // any other key must still exist: setting a value never creates it.
        RegistryNode* node = isRoot ? &root.ensurePath(place.path) : root.find(place.path);
        if (!node)
            return ERROR_KEY_DELETED;
        *changed = node->setValue(valueName, type, bytes);
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValueW(HKEY key, const QString& valueName)
{
    OpenKey k;
    const LONG rc = openKey(key, true, KEY_SET_VALUE, &k);
    if (rc != ERROR_SUCCESS)
        return rc;
    const int at = valuePlace(k.resolved, valueName);
    if (at < 0)
        return ERROR_FILE_NOT_FOUND;
    // The value is deleted where it was found; through HKCR that may be the HKLM place rather than
    // HKCU.
    const Place place = k.resolved.places[size_t(at)];
    if (!mayWrite(place))
        return ERROR_ACCESS_DENIED;
    return RegistryStore::instance().modify(place.hive, [&](RegistryNode& root, bool* changed) {
        RegistryNode* target = root.find(place.path);
        if (!target)
            return ERROR_KEY_DELETED;
        *changed = target->removeValue(valueName);
        // A value removed by someone else after the snapshot gives ERROR_FILE_NOT_FOUND.
        return *changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

// Default view, and a key with subkeys is refused; SHDeleteKeyW below takes the whole tree.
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
    OpenKey k;
    const LONG rc = openKey(key, name && nameChars, KEY_ENUMERATE_SUB_KEYS, &k);
    if (rc != ERROR_SUCCESS)
        return rc;
    const std::vector<const RegistryNode*> subkeys = subkeysOf(k.resolved);
    // Indexes past the merged subkey list end the enumeration.
    if (index >= subkeys.size())
        return ERROR_NO_MORE_ITEMS;
    return copyName(subkeys[index]->name, name, nameChars);
}

LONG RegEnumValueW(HKEY key, DWORD index, WCHAR* name, DWORD* nameChars, DWORD* type, BYTE* data, DWORD* dataSize)
{
    OpenKey k;
    LONG rc = openKey(key, name && nameChars && !(data && !dataSize), KEY_QUERY_VALUE, &k);
    if (rc != ERROR_SUCCESS)
        return rc;
    const std::vector<RegistryValue> values = valuesOf(k.resolved);
    if (index >= values.size())
        return ERROR_NO_MORE_ITEMS;
    const RegistryValue& v = values[index];
    // The name is copied first: if its buffer is too small, the data buffer is left untouched.
    rc = copyName(v.name, name, nameChars);
    if (rc != ERROR_SUCCESS)
        return rc;
    return copyData(v, type, data, dataSize);
}

// The maximum lengths are in characters for names and in bytes for data. Null out-pointers are
// skipped.
LONG RegQueryInfoKeyW(HKEY key, DWORD* subKeys, DWORD* maxSubKeyLen, DWORD* values, DWORD* maxValueNameLen,
                      DWORD* maxValueLen)
{
    OpenKey k;
    const LONG rc = openKey(key, true, KEY_QUERY_VALUE, &k);
    if (rc != ERROR_SUCCESS)
        return rc;
    const std::vector<const RegistryNode*> subkeys = subkeysOf(k.resolved);
    DWORD longestKey = 0;
    for (const RegistryNode* s : subkeys)
        longestKey = qMax(longestKey, DWORD(s->name.size()));
    DWORD longestName = 0;
    DWORD largestData = 0;
    const std::vector<RegistryValue> valueList = valuesOf(k.resolved);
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

// The fallback builds the path from the login name, so the hive still resolves when the profile
// folder lookup gives nothing.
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

// Calls `call` with indexes 0, 1, 2, … and collects names until a result other than success or
// ERROR_MORE_DATA.
QStringList registryNames(const RegistryNameCall& call)
{
    // The most a counted UTF-16 text can hold; enough for any name. The
    // buffer at least doubles with each try, so a name is asked for only a
    // few times before it is passed over.
    constexpr size_t kMostChars = 32768;
    std::vector<win::WCHAR> buffer(size_t(kMaxRegistryKeyNameChars) + 1);
    QStringList names;
    for (win::DWORD index = 0;;) {
        win::DWORD chars = win::DWORD(buffer.size());
        const win::LONG rc = call(index, buffer.data(), &chars);
        if (rc == win::ERROR_SUCCESS) {
            // min keeps the length inside the buffer, even if the call reports a larger count.
            names << QString::fromUtf16(buffer.data(), qsizetype(std::min<size_t>(chars, buffer.size())));
        } else if (rc != win::ERROR_MORE_DATA) {
            break;
        } else if (buffer.size() < kMostChars) {
            // For example, a 256-character buffer and a reported 300 grow to max(301, 512) = 512,
            // capped at kMostChars. Once the buffer is at the cap, ERROR_MORE_DATA skips that
            // index.
            buffer.resize(std::min(std::max(size_t(chars) + 1, 2 * buffer.size()), kMostChars));
            continue;  // the same index again
        }
        ++index;
    }
    return names;
}

QStringList registrySubkeyNames(win::HKEY key)
{
    return registryNames([key](win::DWORD index, win::WCHAR* name, win::DWORD* chars) {
        return win::RegEnumKeyExW(key, index, name, chars);
    });
}

QStringList registryValueNames(win::HKEY key)
{
    return registryNames([key](win::DWORD index, win::WCHAR* name, win::DWORD* chars) {
        return win::RegEnumValueW(key, index, name, chars, nullptr, nullptr, nullptr);
    });
}

}  // namespace platform
