#pragma once

// A QSettings-like view of one registry key, listing the way Qt's native
// registry format does on Windows:
//   - the key's values are its child keys, its subkeys its child groups;
//   - allKeys() lists every value of the key and of all its subkeys as a
//     path of names joined by "/";
//   - a "\" inside a value name is listed as "/", and the unnamed default
//     value as ".";
//   - in a key given to value(), contains(), setValue() or remove(), "/"
//     separates subkeys from the value name ("a/b" is value "b" of subkey
//     "a"), and "." or "Default" names the default value.
// Values map to QVariant as Qt maps them: REG_SZ and REG_EXPAND_SZ to
// QString, REG_MULTI_SZ to QStringList, REG_DWORD and REG_QWORD to
// numbers, REG_BINARY and REG_NONE to QByteArray. setValue() writes
// QString as REG_SZ, QStringList as REG_MULTI_SZ, int/uint as REG_DWORD,
// 64-bit numbers as REG_QWORD, QByteArray as REG_BINARY, anything else as
// its text in REG_SZ.

#include "platform/Registry.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform {

class RegistrySettings
{
public:
    enum Status { NoError, AccessError, FormatError };

    // keyPath: "HKEY_CURRENT_USER\Software\X" (also "HKEY_LOCAL_MACHINE",
    // "HKEY_CLASSES_ROOT"; "/" accepted in place of "\"). viewFlags: 0 (the
    // process's own view) or win::KEY_WOW64_64KEY / KEY_WOW64_32KEY.
    explicit RegistrySettings(const QString& keyPath, win::REGSAM viewFlags = 0);

    QString path() const;
    // The last operation's outcome. FormatError: setValue() was given a
    // value, or a key or value name, the registry cannot hold.
    Status status() const;

    QStringList childKeys() const;    // values of this key
    QStringList childGroups() const;  // its subkeys
    QStringList allKeys() const;      // values of this key and below

    bool contains(const QString& key) const;
    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const;
    void setValue(const QString& key, const QVariant& value);

    // Removes the value of that name and the subkey of the same path with
    // everything below it. remove("") empties the key (as clearKey()).
    // Nothing is created, whatever is missing.
    void remove(const QString& key);
    // Empties the key: every value and subkey goes, the key stays.
    void clearKey();
    // Removes the key itself with everything below it.
    void deleteKey();

private:
    enum class Listing { Values, Subkeys, All };
    QStringList listing(Listing what) const;

    QString m_path;
    win::REGSAM m_view;
    mutable Status m_status = NoError;
};

}  // namespace platform
