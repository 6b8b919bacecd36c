/*
 * Gives the registry a Qt-settings style interface on top of the Win32-shaped registry calls. The
 * stored path names a root and a subkey, and a settings key such as "a/b" names value b of subkey
 * a. Each call that touches the registry parses the path again and opens a Key (a handle closed
 * when it goes out of scope) with only the rights it needs, in the object's view. It then records
 * NoError, AccessError or FormatError in m_status. Values go to and from registry types through
 * toVariant and toRegistry, and listings pass through a QMap so that names come back sorted and
 * each appears once.
 */
#include "platform/RegistrySettings.h"

#include "platform/RegistryText.h"

#include <QMap>
#include <QtEndian>

#include <vector>

namespace platform {

using namespace win;

namespace {

// A root and the path below it; root stays null when the first part names no known root.
struct Location
{
    HKEY root = nullptr;
    QString sub;  // "\"-separated, no empty parts
};

struct RootName
{
    const char* longName;
    const char* shortName;
    HKEY root;
};

// Long and short names both match case-insensitively when read; normalizedPath always writes the
// long one.
const std::vector<RootName>& rootNames()
{
    static const std::vector<RootName> names{
        {"HKEY_CURRENT_USER", "HKCU", HKEY_CURRENT_USER},
        {"HKEY_LOCAL_MACHINE", "HKLM", HKEY_LOCAL_MACHINE},
        {"HKEY_CLASSES_ROOT", "HKCR", HKEY_CLASSES_ROOT},
    };
    return names;
}

// "HKEY_CURRENT_USER\Software\X" (or with "/") into root and subkey; an
// unknown root gives no root.
Location parseLocation(const QString& keyPath)
{
    // Both separators are accepted and empty parts are dropped, so "hkcu//Software/X" gives root
    // HKEY_CURRENT_USER and sub "Software\X".
    QString p = keyPath;
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QStringList parts = p.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    Location loc;
    if (parts.isEmpty())
        return loc;
    const QString first = parts.takeFirst();
    // The loop does not break, but the six names are distinct, so at most one row matches.
    for (const RootName& r : rootNames()) {
        if (first.compare(QLatin1String(r.longName), Qt::CaseInsensitive) == 0
            || first.compare(QLatin1String(r.shortName), Qt::CaseInsensitive) == 0)
            loc.root = r.root;
    }
    loc.sub = parts.join(QLatin1Char('\\'));
    return loc;
}

// A path with an unknown root is kept as given, so every later call on it ends in AccessError.
QString normalizedPath(const QString& keyPath)
{
    const Location loc = parseLocation(keyPath);
    for (const RootName& r : rootNames()) {
        if (r.root == loc.root)
            return loc.sub.isEmpty() ? QString::fromLatin1(r.longName)
                                     : QString::fromLatin1(r.longName) + QLatin1Char('\\') + loc.sub;
    }
    return keyPath;
}

// Leaves out the "\" when either side is empty, so joining onto the root key itself gives no
// leading separator.
QString joinKey(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1Char('\\') + b;
}

// A settings key as Qt normalises it: "/" between names, none doubled, none
// at either end.
QString normalizedKey(const QString& key)
{
    return key.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

// Settings keys and registry paths trade their separators: a "/" of a key is
// a "\" of the registry and the other way round, which is how a "\" inside a
// value name comes to be listed as "/".
QString swapSeparators(QString s)
{
    for (QChar& c : s) {
        if (c == QLatin1Char('\\'))
            c = QLatin1Char('/');
        else if (c == QLatin1Char('/'))
            c = QLatin1Char('\\');
    }
    return s;
}

// "a/b" names value "b" of subkey "a"; "." and "Default" name the default value.
void splitSettingsKey(const QString& key, QString* subPath, QString* valueName)
{
    // Example: key "a/b\c" swaps to "a\b/c", giving subPath "a" and value name "b/c"; with no "\"
    // lastIndexOf is -1 and the whole string is the name.
    const QString r = swapSeparators(normalizedKey(key));
    const int slash = r.lastIndexOf(QLatin1Char('\\'));
    *subPath = slash < 0 ? QString() : r.left(slash);
    *valueName = r.mid(slash + 1);
    if (*valueName == QLatin1String(".") || *valueName == QLatin1String("Default"))
        valueName->clear();
}

// Owns one open handle and closes it on destruction; copying is deleted so that no handle is
// closed twice.
class Key
{
public:
    Key() = default;
    ~Key()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    LONG open(HKEY root, const QString& sub, REGSAM sam) { return RegOpenKeyExW(root, sub, 0, sam, &m_key); }
    LONG create(HKEY root, const QString& sub, REGSAM sam)
    {
        return RegCreateKeyExW(root, sub, REG_OPTION_NON_VOLATILE, sam, &m_key, nullptr);
    }
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// The default value is listed as ".", which splitSettingsKey maps back to the empty name.
QString listedValueName(const QString& name) { return name.isEmpty() ? QStringLiteral(".") : name; }

// Walks the tree depth first, building "\"-joined paths and swapping separators only when
// inserting, so value "v" of subkey "g" is listed as "g/v". A subkey that fails to open is skipped
// without a status change.
void collectAll(HKEY key, const QString& prefix, REGSAM sam, QMap<QString, bool>* out)
{
    for (const QString& name : registryValueNames(key))
        out->insert(swapSeparators(joinKey(prefix, listedValueName(name))), true);
    for (const QString& group : registrySubkeyNames(key)) {
        Key child;
        if (child.open(key, group, sam) == ERROR_SUCCESS)
            collectAll(child.get(), joinKey(prefix, group), sam, out);
    }
}

// Reads little-endian UTF-16 up to the first NUL unit; an odd last byte is ignored.
QString utf16Text(const QByteArray& data)
{
    const qsizetype units = data.size() / 2;
    QString s;
    s.reserve(units);
    for (qsizetype i = 0; i < units; ++i) {
        const quint16 u = qFromLittleEndian<quint16>(data.constData() + 2 * i);
        if (u == 0)
            break;
        s.append(QChar(u));
    }
    return s;
}

QVariant toVariant(DWORD type, const QByteArray& data)
{
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: return utf16Text(data);
    // Items end at each NUL, and an empty item (two NULs in a row) ends the list: "a\0b\0\0" gives
    // ["a","b"].
    case REG_MULTI_SZ: {
        QStringList list;
        const qsizetype units = data.size() / 2;
        QString current;
        for (qsizetype i = 0; i < units; ++i) {
            const quint16 u = qFromLittleEndian<quint16>(data.constData() + 2 * i);
            if (u != 0) {
                current.append(QChar(u));
                continue;
            }
            if (current.isEmpty())
                break;
            list.append(current);
            current.clear();
        }
        if (!current.isEmpty())
            list.append(current);  // a list whose final NULs are missing
        return list;
    }
    // Short data is zero-padded and longer data cut to four bytes: bytes 0a 00 read as 10.
    case REG_DWORD: {
        QByteArray b = data.left(4);
        b.append(QByteArray(4 - b.size(), '\0'));
        return qFromLittleEndian<qint32>(b.constData());
    }
    case REG_QWORD: {
        QByteArray b = data.left(8);
        b.append(QByteArray(8 - b.size(), '\0'));
        return qFromLittleEndian<qint64>(b.constData());
    }
    default: return data;
    }
}

// False when the value has no registry form (a list with an empty or
// NUL-holding item: REG_MULTI_SZ would end it there).
bool toRegistry(const QVariant& value, DWORD* type, QByteArray* data)
{
    switch (value.typeId()) {
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        const QStringList list = value.toStringList();
        data->clear();
        for (const QString& s : list) {
            if (s.isEmpty() || s.contains(QChar(0)))
                return false;
            data->append(registryUtf16(s, true));
        }
        data->append(2, '\0');
        *type = REG_MULTI_SZ;
        return true;
    }
    // Written through toUInt, so the bit pattern is kept: -1 is stored as ff ff ff ff and reads
    // back as the qint32 -1.
    case QMetaType::Int:
    case QMetaType::UInt: {
        *data = QByteArray(4, '\0');
        qToLittleEndian<quint32>(value.toUInt(), data->data());
        *type = REG_DWORD;
        return true;
    }
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: {
        *data = QByteArray(8, '\0');
        qToLittleEndian<quint64>(value.toULongLong(), data->data());
        *type = REG_QWORD;
        return true;
    }
    case QMetaType::QByteArray:
        *data = value.toByteArray();
        *type = REG_BINARY;
        return true;
    // Any other type is stored as its toString text.
    default: {
        // A text holding a NUL cannot be a REG_SZ; Qt stores it as binary.
        const QString text = value.toString();
        const bool binary = text.contains(QChar(0));
        *data = registryUtf16(text, !binary);
        *type = binary ? REG_BINARY : REG_SZ;
        return true;
    }
    }
}

// Removes a key with its whole tree, in the view of the settings object:
// through its parent, opened in that view. Missing is no error.
LONG deleteTree(HKEY root, const QString& sub, REGSAM view)
{
    // An empty sub would mean deleting the root itself, which is refused.
    QStringList parts = sub.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return ERROR_ACCESS_DENIED;
    const QString last = parts.takeLast();
    Key parent;
    // Opening the parent in the view makes SHDeleteKeyW remove the key of that view.
    // ERROR_FILE_NOT_FOUND from either the open or the delete counts as success.
    LONG rc = parent.open(root, parts.join(QLatin1Char('\\')), KEY_READ | view);
    if (rc == ERROR_SUCCESS)
        rc = SHDeleteKeyW(parent.get(), last);
    return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
}

}  // namespace

// Only the view bits of viewFlags are kept; they are OR'ed into every access mask.
RegistrySettings::RegistrySettings(const QString& keyPath, REGSAM viewFlags)
    : m_path(normalizedPath(keyPath)), m_view(viewFlags & (KEY_WOW64_64KEY | KEY_WOW64_32KEY))
{}

QString RegistrySettings::path() const { return m_path; }

RegistrySettings::Status RegistrySettings::status() const { return m_status; }

QStringList RegistrySettings::childKeys() const { return listing(Listing::Values); }

QStringList RegistrySettings::childGroups() const { return listing(Listing::Subkeys); }

QStringList RegistrySettings::allKeys() const { return listing(Listing::All); }

// A key that does not exist gives an empty list with status NoError; only an unknown root sets
// AccessError.
QStringList RegistrySettings::listing(Listing what) const
{
    const Location loc = parseLocation(m_path);
    m_status = loc.root ? NoError : AccessError;
    Key key;
    if (!loc.root || key.open(loc.root, loc.sub, KEY_READ | m_view) != ERROR_SUCCESS)
        return {};
    // Sorted and each name once, as Qt lists them.
    QMap<QString, bool> names;
    switch (what) {
    case Listing::Values:
        for (const QString& name : registryValueNames(key.get()))
            names.insert(swapSeparators(listedValueName(name)), true);
        break;
    case Listing::Subkeys:
        for (const QString& name : registrySubkeyNames(key.get()))
            names.insert(swapSeparators(name), true);
        break;
    case Listing::All:
        collectAll(key.get(), QString(), KEY_READ | m_view, &names);
        break;
    }
    return names.keys();
}

bool RegistrySettings::contains(const QString& key) const
{
    const Location loc = parseLocation(m_path);
    m_status = loc.root ? NoError : AccessError;
    QString subPath;
    QString name;
    splitSettingsKey(key, &subPath, &name);
    Key k;
    if (!loc.root || k.open(loc.root, joinKey(loc.sub, subPath), KEY_QUERY_VALUE | m_view) != ERROR_SUCCESS)
        return false;
    // With null type, data and size, the query only tests whether the value exists.
    return RegQueryValueExW(k.get(), name, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

QVariant RegistrySettings::value(const QString& key, const QVariant& defaultValue) const
{
    const Location loc = parseLocation(m_path);
    m_status = loc.root ? NoError : AccessError;
    QString subPath;
    QString name;
    splitSettingsKey(key, &subPath, &name);
    Key k;
    if (!loc.root || k.open(loc.root, joinKey(loc.sub, subPath), KEY_QUERY_VALUE | m_view) != ERROR_SUCCESS)
        return defaultValue;
    DWORD type = REG_NONE;
    DWORD size = 0;
    // This first query only learns the type and size.
    if (RegQueryValueExW(k.get(), name, &type, nullptr, &size) != ERROR_SUCCESS)
        return defaultValue;
    QByteArray data;
    LONG rc = ERROR_MORE_DATA;
    // Another process may grow the value between the two calls.
    while (rc == ERROR_MORE_DATA) {
        // On ERROR_MORE_DATA, size holds the new size, so the buffer is grown to it and the read
        // tried again.
        data.resize(qsizetype(size));
        rc = RegQueryValueExW(k.get(), name, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    }
    if (rc != ERROR_SUCCESS)
        return defaultValue;
    // Shrinks the buffer to the bytes actually written.
    data.resize(qsizetype(size));
    return toVariant(type, data);
}

void RegistrySettings::setValue(const QString& key, const QVariant& value)
{
    const Location loc = parseLocation(m_path);
    m_status = NoError;
    if (!loc.root) {
        m_status = AccessError;
        return;
    }
    if (normalizedKey(key).isEmpty())
        return;  // as Qt: an empty key names nothing
    DWORD type = REG_NONE;
    QByteArray data;
    if (!toRegistry(value, &type, &data)) {
        m_status = FormatError;
        return;
    }
    QString subPath;
    QString name;
    splitSettingsKey(key, &subPath, &name);
    Key k;
    // Creating rather than opening adds any missing subkeys along the path before the value is
    // set.
    LONG rc = k.create(loc.root, joinKey(loc.sub, subPath), KEY_SET_VALUE | m_view);
    if (rc == ERROR_SUCCESS)
        rc = RegSetValueExW(k.get(), name, type, reinterpret_cast<const BYTE*>(data.constData()), DWORD(data.size()));
    // A name the registry cannot hold is refused like a value it cannot hold.
    if (rc != ERROR_SUCCESS)
        m_status = rc == ERROR_INVALID_PARAMETER ? FormatError : AccessError;
}

void RegistrySettings::remove(const QString& key)
{
    // An empty key removes everything under the settings key, as remove("") does in Qt.
    const QString normalized = normalizedKey(key);
    if (normalized.isEmpty()) {
        clearKey();
        return;
    }
    const Location loc = parseLocation(m_path);
    m_status = NoError;
    if (!loc.root) {
        m_status = AccessError;
        return;
    }
    QString subPath;
    QString name;
    splitSettingsKey(normalized, &subPath, &name);
    const QString valueKey = joinKey(loc.sub, subPath);
    // The value first; only a key that holds it is opened for writing, so a
    // removal of something absent asks for no rights and changes nothing.
    Key reader;
    if (reader.open(loc.root, valueKey, KEY_QUERY_VALUE | m_view) == ERROR_SUCCESS
        && RegQueryValueExW(reader.get(), name, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
        Key writer;
        LONG rc = writer.open(loc.root, valueKey, KEY_SET_VALUE | m_view);
        if (rc == ERROR_SUCCESS)
            rc = RegDeleteValueW(writer.get(), name);
        if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND)
            m_status = AccessError;
    }
    // A subkey of the same path goes too: remove("a/b") deletes value b of subkey a and then the
    // subtree a\b.
    if (deleteTree(loc.root, joinKey(loc.sub, swapSeparators(normalized)), m_view) != ERROR_SUCCESS)
        m_status = AccessError;
}

void RegistrySettings::clearKey()
{
    // A missing key is left alone with status NoError.
    const Location loc = parseLocation(m_path);
    m_status = NoError;
    if (!loc.root) {
        m_status = AccessError;
        return;
    }
    Key key;
    if (key.open(loc.root, loc.sub, KEY_READ | m_view) != ERROR_SUCCESS)
        return;
    // Subkeys are deleted through the read handle. The values need a second handle with
    // KEY_SET_VALUE, opened only when there are values, so clearing a key that holds none asks for
    // no write rights.
    for (const QString& group : registrySubkeyNames(key.get())) {
        const LONG rc = SHDeleteKeyW(key.get(), group);
        if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND)
            m_status = AccessError;
    }
    const QStringList names = registryValueNames(key.get());
    if (names.isEmpty())
        return;
    Key writer;
    if (writer.open(loc.root, loc.sub, KEY_SET_VALUE | m_view) != ERROR_SUCCESS) {
        m_status = AccessError;
        return;
    }
    for (const QString& name : names) {
        const LONG rc = RegDeleteValueW(writer.get(), name);
        if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND)
            m_status = AccessError;
    }
}

void RegistrySettings::deleteKey()
{
    const Location loc = parseLocation(m_path);
    m_status = NoError;
    // An empty sub (the root itself) is refused by deleteTree and so ends in AccessError.
    if (!loc.root || deleteTree(loc.root, loc.sub, m_view) != ERROR_SUCCESS)
        m_status = AccessError;
}

}  // namespace platform
