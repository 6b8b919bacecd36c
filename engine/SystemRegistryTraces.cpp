// The system items whose traces are registry values, and the clipboard. Each
// row names a key, which of its values it visits, what the scan reads from a
// value and what the clean does. The scan and the clean find the values the
// same way (find()); only the last step differs.
//
// Values are visited by their own names. The settings object's listing shows
// a "\" inside a name as "/", so a listed name is turned back (every "/" into
// "\" and every "\" into "/") before the registry is asked about it; only
// the rows that work on whole listings go through listed paths at all.
// Data is parsed within the size the read returned: text without its
// terminating zero there, or a malformed item-ID list, gives no entry (D17).

#include "engine/SystemTraces.h"

#include "core/SystemUtils.h"
#include "engine/Clipboard.h"
#include "engine/RegistryValues.h"
#include "engine/SystemInfo.h"
#include "platform/Registry.h"
#include "platform/RegistrySettings.h"
#include "platform/com/ItemIdList.h"

#include <QList>

#include <algorithm>
#include <iterator>
#include <vector>

using namespace win;
using platform::RegistrySettings;
using regvalues::joinKey;
using regvalues::listedName;
using regvalues::swapSeparators;
using regvalues::valueNames;

namespace {

enum class Hive {
    User,     // HKEY_CURRENT_USER
    Machine,  // HKEY_LOCAL_MACHINE
};

// Which values a row visits.
enum class Scope {
    Nothing,       // none: the row is about the clipboard
    Values,        // the values of the key
    SubkeyValues,  // the values of each direct subkey of the key
    ControlSets,   // the values of the key below each control set of HKLM\SYSTEM
    // Every path of the key's whole listing. For the scan, a path that holds
    // "@" names the value that starts there, in the key that the part before
    // it names; other paths name no value.
    ListingSplitAtSign,
    // Likewise; a path that ends in a decimal digit and holds "/" names the
    // value after its last "/"; other paths name no value.
    ListingSplitLastPart,
};

// What the scan makes of a visited value; each reading may give no entry.
enum class Reading {
    None,
    ListedName,        // the name as the settings object lists it
    TaggedName,        // "[R]  ", the control set and "\" when there is one, the listed name
    ClassDescription,  // the "} {" cut: the class's description, else the class identifier
    LeadingText,       // the zero-terminated text at the start of the data
    TextThenIdList,    // a zero-terminated text, then an item-ID list: the list's path
    IdList,            // an item-ID list: its path
    RunCommand,        // the Run History cut: the text before its first "\" (unless it starts with one)
    ShortText,         // a zero-terminated text whose data fits in 520 bytes
    BagFolderName,     // the last component of the path of an item-ID list
};

// What the clean does with the row.
enum class Action {
    RemoveValues,  // every visited value, by its own name
    DeleteKey,     // the key with everything below it
    EmptyClipboard,
    RemoveTopLevel,     // everything the listing shows directly in the key: subkeys with what they hold, values
    RemoveListedPaths,  // every listed path, as a setting (the value and the subkey of that path)
};

struct RegistryRow
{
    SystemItem item;
    Hive hive;
    // Below the hive's root; for control sets, below the control set.
    const char* key;
    Scope scope;
    // When set, the only value name the row is about (scan and clean).
    const char* onlyValue;
    // When set, a value name the scan passes over (the clean removes it too).
    const char* passOver;
    Reading reading;
    Action action;
};

#define QOR_EXPLORER "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\"
#define QOR_USER_ASSIST QOR_EXPLORER "UserAssist\\"
#define QOR_COMDLG32 QOR_EXPLORER "ComDlg32\\"
#define QOR_LOCAL_SETTINGS "Software\\Classes\\Local Settings\\"
#define QOR_SHELL QOR_LOCAL_SETTINGS "Software\\Microsoft\\Windows\\Shell\\"

// In the order the scans list them; an item's rows follow each other.
using Id = SystemItem;
const RegistryRow kRows[] = {
    {Id::ApplicationCompatibilityCache, Hive::Machine, "Control\\Session Manager\\AppCompatCache", Scope::ControlSets,
     "AppCompatCache", nullptr, Reading::TaggedName, Action::RemoveValues},
    {Id::ShellExtensionCache, Hive::User, "Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Cached",
     Scope::Values, nullptr, nullptr, Reading::ClassDescription, Action::RemoveValues},
    {Id::ClipboardContent, Hive::User, "", Scope::Nothing, nullptr, nullptr, Reading::None, Action::EmptyClipboard},
    {Id::MfuRegistryTraces, Hive::User, QOR_USER_ASSIST "{CEBFF5CD-ACE2-4F4F-9178-9926F41749EA}\\Count", Scope::Values,
     nullptr, nullptr, Reading::ListedName, Action::DeleteKey},
    {Id::MfuRegistryTraces, Hive::User, QOR_USER_ASSIST "{F4E57C4B-2036-45F0-A9AB-443BCFE33D9F}\\Count", Scope::Values,
     nullptr, nullptr, Reading::ListedName, Action::DeleteKey},
    {Id::RecentlyOpenedFiles, Hive::User, QOR_COMDLG32 "CIDSizeMRU", Scope::Values, nullptr, "MRUListEx",
     Reading::LeadingText, Action::RemoveValues},
    {Id::RecentlyOpenedFiles, Hive::User, QOR_COMDLG32 "FirstFolder", Scope::Values, nullptr, "MRUListEx",
     Reading::TaggedName, Action::RemoveValues},
    {Id::RecentlyOpenedFiles, Hive::User, QOR_COMDLG32 "LastVisitedPidlMRU", Scope::Values, nullptr, "MRUListEx",
     Reading::TextThenIdList, Action::RemoveValues},
    // Values placed directly in OpenSavePidlMRU are not the item's.
    {Id::RecentlyOpenedFiles, Hive::User, QOR_COMDLG32 "OpenSavePidlMRU", Scope::SubkeyValues, nullptr, "MRUListEx",
     Reading::IdList, Action::RemoveValues},
    {Id::RunHistory, Hive::User, QOR_EXPLORER "RunMRU", Scope::Values, nullptr, "MRUList", Reading::RunCommand,
     Action::RemoveValues},
    {Id::ApplicationDescriptionList, Hive::User, QOR_LOCAL_SETTINGS "MuiCache", Scope::ListingSplitAtSign, nullptr,
     nullptr, Reading::ShortText, Action::RemoveTopLevel},
    {Id::ApplicationDescriptionList, Hive::User, QOR_SHELL "MuiCache", Scope::Values, nullptr, nullptr,
     Reading::ShortText, Action::RemoveValues},
    {Id::FolderViewSettings, Hive::User, QOR_SHELL "BagMRU", Scope::ListingSplitLastPart, nullptr, nullptr,
     Reading::BagFolderName, Action::RemoveListedPaths},
};

#undef QOR_SHELL
#undef QOR_LOCAL_SETTINGS
#undef QOR_COMDLG32
#undef QOR_USER_ASSIST
#undef QOR_EXPLORER

// Items whose entries are shown sorted (text order).
const SystemItem kSortedItems[] = {Id::ShellExtensionCache, Id::ApplicationDescriptionList, Id::FolderViewSettings};

HKEY rootOf(Hive hive)
{
    return hive == Hive::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

QString settingsPath(Hive hive, const QString& subKey)
{
    return (hive == Hive::Machine ? QStringLiteral("HKEY_LOCAL_MACHINE\\") : QStringLiteral("HKEY_CURRENT_USER\\")) +
           subKey;
}

// One value a row visits, or one listed path.
struct Visit
{
    HKEY root = nullptr;
    QString subKey;        // the key that holds the value, below root
    QString name;          // the value's own name
    bool located = false;  // whether subKey and name name a value (a listed path may name none)
    QString controlSet;    // the control set the key lies in, or empty
    QString listed;        // for a listing: the path as listed
};

bool isControlSet(const QString& name)
{
    return name.size() >= 11 && name.startsWith(QLatin1String("ControlSet"), Qt::CaseSensitive);
}

bool isDecimalDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Locates the value a listed path names, as the row's scope reads paths.
void locateListed(Scope scope, Visit* visit)
{
    const QString& path = visit->listed;
    if (scope == Scope::ListingSplitAtSign) {
        const qsizetype at = path.indexOf(QLatin1Char('@'));
        if (at < 0)
            return;
        QString key = swapSeparators(path.left(at));
        key.chop(1);  // the separator before the value name
        visit->subKey = joinKey(visit->subKey, key);
        visit->name = swapSeparators(path.mid(at));
        visit->located = true;
    } else if (scope == Scope::ListingSplitLastPart) {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (path.isEmpty() || !isDecimalDigit(path.back()) || slash < 0)
            return;
        visit->subKey = joinKey(visit->subKey, swapSeparators(path.left(slash)));
        visit->name = swapSeparators(path.mid(slash + 1));
        visit->located = true;
    }
}

// What the row is about right now. The scan and the clean both start here.
QList<Visit> find(const RegistryRow& row)
{
    QList<Visit> visits;
    const HKEY root = rootOf(row.hive);
    const QString key = QString::fromLatin1(row.key);

    auto addValuesOf = [&](const QString& subKey, const QString& controlSet) {
        for (const QString& name : valueNames(root, subKey)) {
            if (row.onlyValue && name != QLatin1String(row.onlyValue))
                continue;
            Visit visit;
            visit.root = root;
            visit.subKey = subKey;
            visit.name = name;
            visit.located = true;
            visit.controlSet = controlSet;
            visits << visit;
        }
    };

    switch (row.scope) {
        case Scope::Nothing:
            break;
        case Scope::Values:
            addValuesOf(key, QString());
            break;
        case Scope::SubkeyValues: {
            QStringList subkeys;
            regEnumSubkeys(settingsPath(row.hive, key), &subkeys);
            std::sort(subkeys.begin(), subkeys.end());
            for (const QString& sub : subkeys)
                addValuesOf(joinKey(key, sub), QString());
            break;
        }
        case Scope::ControlSets: {
            const QStringList sets = RegistrySettings(QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM")).childGroups();
            for (const QString& set : sets) {
                if (isControlSet(set))
                    addValuesOf(QStringLiteral("SYSTEM\\") + set + QLatin1Char('\\') + key, set);
            }
            break;
        }
        case Scope::ListingSplitAtSign:
        case Scope::ListingSplitLastPart:
            for (const QString& path : RegistrySettings(settingsPath(row.hive, key)).allKeys()) {
                Visit visit;
                visit.root = root;
                visit.subKey = key;
                visit.listed = path;
                locateListed(row.scope, &visit);
                visits << visit;
            }
            break;
    }
    return visits;
}

// A value's data, in a block of exactly its size: a parser that strays past
// the end is seen by the sanitizer build.
using Bytes = std::vector<BYTE>;

// The value's data, read into a buffer of `capacity` bytes (D17).
bool readValue(const Visit& visit, DWORD capacity, Bytes* data)
{
    return regvalues::readData(visit.root, visit.subKey, visit.name, capacity, false, data);
}

// The key's largest value size plus `extra` bytes: a buffer any value read
// now fits in.
DWORD keyBufferSize(const Visit& visit, DWORD extra)
{
    DWORD largest = 0;
    if (regMaxValueSize(visit.root, visit.subKey, &largest) != ERROR_SUCCESS)
        return 0;
    return largest + extra;
}

// The path of the item-ID list in `data`, parsed within its size (D17), as
// the shell gives it into a buffer of MAX_PATH characters.
bool idListPath(const Bytes& data, std::size_t offset, QString* path)
{
    if (offset > data.size())
        return false;
    return com::pathFromIdList(data.data() + offset, data.size() - offset, path) &&
           path->size() < qsizetype(com::MAX_PATH);
}

// The description of a class, from its key's default value.
QString classDescription(const QString& classId)
{
    return RegistrySettings(QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\") + classId)
        .value(QStringLiteral("Default"))
        .toString();
}

// The entry a scan lists for a visited value; false for none.
bool read(const RegistryRow& row, const Visit& visit, QString* entry)
{
    if (!visit.located || (row.passOver && visit.name == QLatin1String(row.passOver)))
        return false;
    Bytes data;
    QString text;
    std::size_t end = 0;
    switch (row.reading) {
        case Reading::None:
            return false;
        case Reading::ListedName:
            *entry = listedName(visit.name);
            return true;
        case Reading::TaggedName:
            *entry = QStringLiteral("[R]  ") +
                     (visit.controlSet.isEmpty() ? QString() : visit.controlSet + QLatin1Char('\\')) +
                     listedName(visit.name);
            return true;
        case Reading::ClassDescription: {
            const qsizetype cut = visit.name.indexOf(QLatin1String("} {"));
            if (cut < 0)
                return false;
            const QString classId = visit.name.left(cut + 1);
            const QString description = classDescription(classId);
            *entry = description.isEmpty() ? classId : description;
            return true;
        }
        case Reading::LeadingText:
            if (!readValue(visit, keyBufferSize(visit, 2), &data) || !regvalues::terminatedText(data, &text) ||
                text.isEmpty())
                return false;
            *entry = text;
            return true;
        case Reading::TextThenIdList:
            if (!readValue(visit, keyBufferSize(visit, 0), &data) || !regvalues::terminatedText(data, &text, &end) ||
                !idListPath(data, end, entry))
                return false;
            return true;
        case Reading::IdList:
            return readValue(visit, keyBufferSize(visit, 0), &data) && idListPath(data, 0, entry);
        case Reading::RunCommand: {
            if (!readValue(visit, keyBufferSize(visit, 0), &data) || !regvalues::terminatedText(data, &text))
                return false;
            const qsizetype slash = text.indexOf(QLatin1Char('\\'));
            *entry = slash > 0 ? text.left(slash) : text;
            return true;
        }
        case Reading::ShortText:
            if (!readValue(visit, regvalues::kShortTextBytes, &data) || !regvalues::terminatedText(data, &text) ||
                text.isEmpty())
                return false;
            *entry = text;
            return true;
        case Reading::BagFolderName: {
            if (!readValue(visit, keyBufferSize(visit, 1), &data) || !idListPath(data, 0, &text))
                return false;
            const qsizetype slash = text.lastIndexOf(QLatin1Char('\\'));
            if (slash < 0)
                return false;
            *entry = text.mid(slash + 1);
            return true;
        }
    }
    return false;
}

void clean(const RegistryRow& row)
{
    switch (row.action) {
        case Action::EmptyClipboard:
            Clipboard::empty();
            return;
        case Action::DeleteKey:
            SHDeleteKeyW(rootOf(row.hive), QString::fromLatin1(row.key));
            return;
        case Action::RemoveValues:
            for (const Visit& visit : find(row))
                regDeleteValue(visit.root, visit.subKey, visit.name);
            return;
        case Action::RemoveTopLevel: {
            const QString key = QString::fromLatin1(row.key);
            RegistrySettings settings(settingsPath(row.hive, key));
            for (const Visit& visit : find(row)) {
                // The subkey (or value) the path begins with, and everything below.
                settings.remove(visit.listed.section(QLatin1Char('/'), 0, 0));
                // A value placed directly in the key whose name holds a "\" is
                // listed whole with "/" in it, and has no subkey to go with.
                if (visit.listed.contains(QLatin1Char('/')))
                    regDeleteValue(rootOf(row.hive), key, swapSeparators(visit.listed));
            }
            return;
        }
        case Action::RemoveListedPaths: {
            RegistrySettings settings(settingsPath(row.hive, QString::fromLatin1(row.key)));
            for (const Visit& visit : find(row))
                settings.remove(visit.listed);
            return;
        }
    }
}

bool isSorted(int item)
{
    return std::any_of(std::begin(kSortedItems), std::end(kSortedItems),
                       [&](SystemItem sorted) { return item == int(sorted); });
}

}  // namespace

bool scanRegistryTraces(const QString& itemName, QStringList* entries)
{
    const int item = SystemInfo::itemIndex(itemName);
    const qsizetype first = entries->size();
    bool known = false;
    for (const RegistryRow& row : kRows) {
        if (item != int(row.item))
            continue;
        known = true;
        for (const Visit& visit : find(row)) {
            QString entry;
            if (read(row, visit, &entry))
                entries->append(entry);
        }
    }
    if (isSorted(item))
        std::sort(entries->begin() + first, entries->end());
    return known;
}

bool cleanRegistryTraces(const QString& itemName, const SystemTraceRun&)
{
    const int item = SystemInfo::itemIndex(itemName);
    bool known = false;
    for (const RegistryRow& row : kRows) {
        if (item != int(row.item))
            continue;
        known = true;
        clean(row);
    }
    return known;
}
