#pragma once

// Small helpers for the registry tests: whole-key operations in one call.

#include "platform/Registry.h"
#include "support/TestEnvironment.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <vector>

namespace regtest {

using namespace win;

// UTF-16LE text with its terminating NUL, as callers hand REG_SZ to Windows.
inline QByteArray sz(const QString& text)
{
    QByteArray bytes((text.size() + 1) * 2, '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text.at(i).unicode(), bytes.data() + 2 * i);
    return bytes;
}

inline QByteArray multiSz(const QStringList& items)
{
    QByteArray bytes;
    for (const QString& s : items)
        bytes += sz(s);
    return bytes + QByteArray(2, '\0');
}

inline QByteArray dword(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

inline QByteArray qword(quint64 v)
{
    QByteArray b(8, '\0');
    qToLittleEndian<quint64>(v, b.data());
    return b;
}

// Creates the key (and its parents) and sets one value.
inline LONG put(HKEY root, const QString& key, const QString& name, DWORD type, const QByteArray& data,
                REGSAM view = 0)
{
    HKEY h = nullptr;
    LONG rc = RegCreateKeyExW(root, key, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE | view, &h, nullptr);
    if (rc != ERROR_SUCCESS)
        return rc;
    rc = RegSetValueExW(h, name, type, reinterpret_cast<const BYTE*>(data.constData()), DWORD(data.size()));
    RegCloseKey(h);
    return rc;
}

inline LONG putText(HKEY root, const QString& key, const QString& name, const QString& text, REGSAM view = 0)
{
    return put(root, key, name, REG_SZ, sz(text), view);
}

inline LONG get(HKEY root, const QString& key, const QString& name, DWORD* type, QByteArray* data, REGSAM view = 0)
{
    HKEY h = nullptr;
    LONG rc = RegOpenKeyExW(root, key, 0, KEY_QUERY_VALUE | view, &h);
    if (rc != ERROR_SUCCESS)
        return rc;
    DWORD size = 0;
    rc = RegQueryValueExW(h, name, type, nullptr, &size);
    if (rc == ERROR_SUCCESS) {
        data->resize(size);
        rc = RegQueryValueExW(h, name, type, reinterpret_cast<BYTE*>(data->data()), &size);
    }
    RegCloseKey(h);
    return rc;
}

// The text of a REG_SZ value, or a null text when it cannot be read.
inline QString getText(HKEY root, const QString& key, const QString& name, REGSAM view = 0)
{
    DWORD type = 0;
    QByteArray data;
    if (get(root, key, name, &type, &data, view) != ERROR_SUCCESS || data.size() < 2)
        return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData()), data.size() / 2 - 1);
}

inline bool exists(HKEY root, const QString& key, REGSAM view = 0)
{
    HKEY h = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_READ | view, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

// UTF-16LE with its byte-order mark, unit by unit: the only form of a hive
// that holds a NUL or half a surrogate pair as it is.
inline QByteArray utf16Bom(const QString& text)
{
    return "\xFF\xFE" + qortest::utf16le(text);
}

inline QStringList subkeys(HKEY root, const QString& key, REGSAM view = 0)
{
    HKEY h = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_READ | view, &h) != ERROR_SUCCESS)
        return {};
    const QStringList names = platform::registrySubkeyNames(h);
    RegCloseKey(h);
    return names;
}

inline QStringList valueNames(HKEY root, const QString& key, REGSAM view = 0)
{
    HKEY h = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_READ | view, &h) != ERROR_SUCCESS)
        return {};
    const QStringList names = platform::registryValueNames(h);
    RegCloseKey(h);
    return names;
}

}  // namespace regtest
