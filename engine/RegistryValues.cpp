/*
 * Reads registry values for the facade's listings and cleaners, and writes the empty text into
 * one. Most calls open their key through OpenKey, which closes it on return, so no handle outlives
 * a call. allValues walks a key tree with collect, pairing each value's own key and name with its
 * listed path, then sorts by that path. The byte helpers turn little-endian UTF-16 data into text.
 */
#include "engine/RegistryValues.h"

#include "core/SystemUtils.h"
#include "platform/RegistryText.h"

#include <QByteArray>
#include <QVariant>
#include <QtEndian>

#include <algorithm>
#include <vector>

using namespace win;

namespace regvalues {

namespace {

// An open key, closed when it goes.
class OpenKey
{
public:
    // A failed open leaves the handle null, so get() is the success test and the destructor closes
    // only an opened key.
    OpenKey(HKEY root, const QString& subKey, REGSAM sam)
    {
        if (RegOpenKeyExW(root, subKey, 0, sam, &m_key) != ERROR_SUCCESS)
            m_key = nullptr;
    }
    ~OpenKey()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// The values of the key and of every key below it: a key's own values, then
// each subkey's in order, with a list of its own rather than by recursion.
void collect(HKEY root, const QString& top, QList<Value>* out)
{
    struct Pending
    {
        QString subKey;
        QString listedPrefix;
    };
    // A stack of keys to visit; the top key's prefix is empty, so its values list by bare name.
    std::vector<Pending> pending{{top, QString()}};
    while (!pending.empty()) {
        const Pending at = std::move(pending.back());
        pending.pop_back();
        OpenKey key(root, at.subKey, KEY_READ);
        // A key that cannot be opened is skipped with everything below it.
        if (!key.get())
            continue;
        for (const QString& name : platform::registryValueNames(key.get()))
            out->append({at.subKey, name, at.listedPrefix + listedName(name)});
        const QStringList subkeys = platform::registrySubkeyNames(key.get());
        // Pushed in reverse so the first subkey pops next: with subkeys A and B, all of A's tree
        // lists before B.
        for (auto it = subkeys.crbegin(); it != subkeys.crend(); ++it)
            pending.push_back({joinKey(at.subKey, *it), at.listedPrefix + swapSeparators(*it) + QLatin1Char('/')});
    }
}

// UTF-16LE text up to its first NUL, or to the end of the data.
QString utf16Text(const QByteArray& data)
{
    QString text;
    // An odd last byte is no whole unit and is ignored: five bytes give two units.
    const qsizetype units = data.size() / 2;
    for (qsizetype i = 0; i < units; ++i) {
        const quint16 unit = qFromLittleEndian<quint16>(data.constData() + 2 * i);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

QStringList multiText(const QByteArray& data)
{
    QStringList list;
    QString current;
    const qsizetype units = data.size() / 2;
    for (qsizetype i = 0; i < units; ++i) {
        const quint16 unit = qFromLittleEndian<quint16>(data.constData() + 2 * i);
        if (unit != 0) {
            current.append(QChar(unit));
            continue;
        }
        // An empty string ends the list: the data a, NUL, b, NUL, NUL gives a and b.
        if (current.isEmpty())
            break;
        list << current;
        current.clear();
    }
    // Text after the last NUL still counts when the final terminator is missing.
    if (!current.isEmpty())
        list << current;
    return list;
}

}  // namespace

QString swapSeparators(QString text)
{
    for (QChar& c : text) {
        if (c == QLatin1Char('\\'))
            c = QLatin1Char('/');
        else if (c == QLatin1Char('/'))
            c = QLatin1Char('\\');
    }
    return text;
}

QString listedName(const QString& name)
{
    return name.isEmpty() ? QStringLiteral(".") : swapSeparators(name);
}

QString joinKey(const QString& key, const QString& sub)
{
    if (key.isEmpty())
        return sub;
    return sub.isEmpty() ? key : key + QLatin1Char('\\') + sub;
}

QStringList valueNames(HKEY root, const QString& subKey)
{
    OpenKey key(root, subKey, KEY_QUERY_VALUE);
    if (!key.get())
        return {};
    QStringList names = platform::registryValueNames(key.get());
    // Ordered by listed form, not raw name, so the order matches the facade's listing.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return listedName(a) < listedName(b); });
    return names;
}

QList<Value> allValues(HKEY root, const QString& subKey)
{
    QList<Value> values;
    collect(root, subKey, &values);
    // Stable: a value named x\y in the top key and a value y in subkey x both list as x/y, and the
    // top key's stays first.
    std::stable_sort(values.begin(), values.end(), [](const Value& a, const Value& b) { return a.listed < b.listed; });
    return values;
}

QString valueText(HKEY root, const QString& subKey, const QString& name)
{
    OpenKey key(root, subKey, KEY_QUERY_VALUE);
    if (!key.get())
        return QString();
    DWORD type = REG_NONE;
    DWORD size = 0;
    // Without a buffer the call only gives the type and the size.
    if (RegQueryValueExW(key.get(), name, &type, nullptr, &size) != ERROR_SUCCESS)
        return QString();
    QByteArray data;
    LONG rc = ERROR_MORE_DATA;
    // The value may grow between the two calls.
    while (rc == ERROR_MORE_DATA) {
        // Each retry takes the size the last call reported as needed.
        data.resize(qsizetype(size));
        rc = RegQueryValueExW(key.get(), name, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    }
    if (rc != ERROR_SUCCESS)
        return QString();
    // Shrunk to the bytes actually written.
    data.resize(qsizetype(size));
    switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ:
            return utf16Text(data);
        case REG_MULTI_SZ:
            return QVariant(multiText(data)).toString();
        case REG_DWORD: {
            // Short data is zero-padded and read as signed: bytes 01 00 give 1, FF FF FF FF gives
            // -1.
            QByteArray bytes = data.left(4);
            bytes.append(QByteArray(4 - bytes.size(), '\0'));
            return QString::number(qFromLittleEndian<qint32>(bytes.constData()));
        }
        case REG_QWORD: {
            QByteArray bytes = data.left(8);
            bytes.append(QByteArray(8 - bytes.size(), '\0'));
            return QString::number(qFromLittleEndian<qint64>(bytes.constData()));
        }
        default:
            return QVariant(data).toString();
    }
}

bool readData(HKEY root, const QString& subKey, const QString& name, DWORD capacity, bool view64,
              std::vector<BYTE>* data)
{
    // One spare byte, so that the buffer is never empty (an empty buffer
    // would ask only for the size).
    std::vector<BYTE> buffer(std::size_t(capacity) + 1);
    // Only capacity bytes are offered to the read.
    DWORD size = capacity;
    DWORD type = REG_NONE;
    // A size above capacity also fails, so the copy never reads past what was offered.
    if (regReadValue(root, subKey, name, &type, buffer.data(), &size, view64) != ERROR_SUCCESS || size > capacity)
        return false;
    *data = std::vector<BYTE>(buffer.begin(), buffer.begin() + size);
    return true;
}

bool terminatedText(const std::vector<BYTE>& data, QString* text, std::size_t* end)
{
    const std::size_t units = data.size() / 2;
    // The first zero unit ends the text: bytes 41 00 00 00 give A, with *end at 4.
    for (std::size_t i = 0; i < units; ++i) {
        if (qFromLittleEndian<quint16>(data.data() + 2 * i) != 0)
            continue;
        text->clear();
        text->reserve(qsizetype(i));
        for (std::size_t j = 0; j < i; ++j)
            text->append(QChar(qFromLittleEndian<quint16>(data.data() + 2 * j)));
        if (end)
            *end = 2 * (i + 1);
        return true;
    }
    return false;
}

bool emptyValue(HKEY root, const QString& subKey, const QString& name)
{
    // Opening with KEY_SET_VALUE does not create the key: a missing key fails here.
    OpenKey key(root, subKey, KEY_SET_VALUE);
    if (!key.get())
        return false;
    const QByteArray empty = platform::registryUtf16(QString(), true);
    return RegSetValueExW(key.get(), name, REG_SZ, reinterpret_cast<const BYTE*>(empty.constData()),
                          DWORD(empty.size())) == ERROR_SUCCESS;
}

}  // namespace regvalues
