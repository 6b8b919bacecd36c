#pragma once

// Text rules every part of the registry stand-in shares: how long key and
// value names may be, which names a hive file can hold, and REG_SZ data as
// UTF-16LE bytes.

#include <QByteArray>
#include <QString>

namespace platform {

// The system's limits, in UTF-16 units without the NUL.
constexpr int kMaxRegistryKeyNameChars = 255;
constexpr int kMaxRegistryValueNameChars = 16383;
// How many keys deep a path below a hive's root may go.
constexpr int kMaxRegistryKeyDepth = 512;

// No high surrogate without a low one after it, and no low one alone. A hive
// file is UTF-8, which cannot hold a lone half: such a name would come back
// as U+FFFD, a different name.
bool isWellFormedUtf16(const QString& text);

// One key name (one step of a path): not longer than the limit, no control
// character (the hive file puts it on one line), no lone surrogate.
bool isValidRegistryKeyName(const QString& name);
// A value name: not longer than the limit, no NUL, CR or LF, no lone
// surrogate. "\" is allowed, and the empty name is the default value.
bool isValidRegistryValueName(const QString& name);
// Which of those rules a name breaks ("a control character", ...); null
// when it keeps them all.
const char* registryKeyNameFault(const QString& name);
const char* registryValueNameFault(const QString& name);

// The UTF-16LE bytes of text, with the terminating NUL when withNul (as
// REG_SZ data holds it).
QByteArray registryUtf16(const QString& text, bool withNul = true);

}  // namespace platform
