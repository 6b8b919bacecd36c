#pragma once

// What a registry handle stands for, and where its key lives: the open
// handles, the three roots, the registry views and the merged
// HKEY_CLASSES_ROOT. The Win32-shaped calls (Registry.cpp) are built on
// these; nothing outside the registry stand-in uses them.

#include "platform/Registry.h"
#include "platform/RegistryNode.h"
#include "platform/RegistryStore.h"

#include <QStringList>

#include <array>
#include <memory>
#include <vector>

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

namespace keys {

// The rights that change a key or what is below it.
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | DELETE_ACCESS | 0x00040000 /* WRITE_DAC */
                                | 0x00080000 /* WRITE_OWNER */;

bool isPredefined(const RegKey* key);
// Copies what a handle stands for, so a concurrent RegCloseKey cannot pull
// it away mid-call. The roots take the process's view afresh each time.
// False for a handle that is not open.
bool lookup(HKEY key, RegKey* out);
HKEY newHandle(const RegKey& key);
// False when the handle was not open.
bool closeHandle(HKEY key);

QStringList splitKeyPath(const QString& subKey);
bool validKeyNames(const QStringList& parts);
// A key below parent, its path mapped to the view it is opened in
// (KEY_WOW64_64KEY / KEY_WOW64_32KEY of sam, else the parent's).
RegKey childKey(const RegKey& parent, const QStringList& sub, REGSAM sam);

struct Place
{
    platform::RegistryHiveId hive;
    QStringList path;
};

// Where a key lives: its hive place, or for HKCR the HKCU place first and
// then the HKLM one.
std::vector<Place> placesOf(const RegKey& k);
bool mayWrite(const Place& place);

// The hives as they are at the start of one call, read on first need.
class Snapshot
{
public:
    LONG find(const Place& place, const platform::RegistryNode** node);

private:
    std::array<std::shared_ptr<const platform::RegistryNode>, 2> m_trees;
};

// A key as the hives hold it now.
struct Resolved
{
    std::vector<Place> places;                         // every place the key may live in
    std::vector<const platform::RegistryNode*> nodes;  // the node at each place, or null
    bool exists = false;
    int valuesIndex = -1;  // the place whose values the key shows

    const platform::RegistryNode* valuesNode() const { return valuesIndex >= 0 ? nodes[size_t(valuesIndex)] : nullptr; }
    // Where a write of a value goes: for HKCR the HKCU key when it exists,
    // else the HKLM one.
    const Place& writePlace() const { return places[size_t(valuesIndex >= 0 ? valuesIndex : int(places.size()) - 1)]; }
};

LONG resolve(Snapshot& snap, const RegKey& k, Resolved* r);
// The key a handle stands for; ERROR_KEY_DELETED when it is gone.
LONG resolveHandle(Snapshot& snap, const RegKey& k, Resolved* r);
// A parent handle that paths are opened below; ERROR_KEY_DELETED when gone.
LONG checkParent(Snapshot& snap, const RegKey& parent);

// The union of the subkeys of every place, each name once (the first
// spelling met, HKCU before HKLM), in case-insensitive order.
std::vector<const platform::RegistryNode*> subkeysOf(const Resolved& r);
// The values a key shows: through HKCR the HKCU key's values over the HKLM
// key's, name by name, so a per-user key (a menu handler registered for one
// user) does not hide the machine's values of the same class.
std::vector<platform::RegistryValue> valuesOf(const Resolved& r);
// The first place (HKCU before HKLM for HKCR) whose key holds the value; -1.
int valuePlace(const Resolved& r, const QString& valueName);

}  // namespace keys
}  // namespace win
