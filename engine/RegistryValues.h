#pragma once

// Values of registry keys as the settings facade lists them, each kept with
// its own name so that the registry can be asked about exactly that value.
// The facade shows a "\" inside a value name as "/" (and a "/" as "\") and
// the default value as "."; a listed name cannot always be turned back into a
// value (a name holding "\" reads as a subkey's value), so the cleaners work
// on the values' own names and use the listed form only to order and filter.

#include "platform/Registry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

namespace regvalues {

// Every "\" into "/" and every "/" into "\": listed text into the registry's
// own, and back.
QString swapSeparators(QString text);
// A value name as the facade lists it ("." for the default value).
QString listedName(const QString& name);
// A key path below another ("\" between them); either part may be empty.
QString joinKey(const QString& key, const QString& sub);

// The names of the values of root\subKey, as they are (a "\" stays a "\"),
// in the order the facade lists them (ascending listed name); none when the
// key cannot be opened.
QStringList valueNames(win::HKEY root, const QString& subKey);

// One value of a key or of a key below it.
struct Value
{
    QString subKey;  // the key that holds it, below the root
    QString name;    // its own name
    QString listed;  // as the facade lists it from the top key: "sub/name", "name", "."
};
// The values of root\subKey and of all keys below it, in the facade's
// listing order (ascending listed path).
QList<Value> allValues(win::HKEY root, const QString& subKey);

// The value's data as text, as the facade's QVariant gives it (REG_SZ and
// REG_EXPAND_SZ up to their first NUL within the data, numbers in decimal);
// a null text when it cannot be read.
QString valueText(win::HKEY root, const QString& subKey, const QString& name);
// The size of the buffer a short text (a program path) is read into; a
// longer value is passed over.
constexpr win::DWORD kShortTextBytes = 520;

// The value's data read into a buffer of `capacity` bytes (the 64-bit view
// when view64), then kept in a block of exactly its size, so that a parser
// that strays past the end is seen by the sanitizer build (D17). False when
// the value cannot be read or does not fit.
bool readData(win::HKEY root, const QString& subKey, const QString& name, win::DWORD capacity, bool view64,
              std::vector<win::BYTE>* data);
// The UTF-16LE text at the start of data up to its terminating NUL, which
// must lie within the data (D17); *end, when given, is the byte offset after
// the NUL. False, and text untouched, when there is no NUL.
bool terminatedText(const std::vector<win::BYTE>& data, QString* text, std::size_t* end = nullptr);

// Writes the empty text (REG_SZ) as the value's data, into an existing key
// only. False when the key cannot be opened or the write fails.
bool emptyValue(win::HKEY root, const QString& subKey, const QString& name);

}  // namespace regvalues
