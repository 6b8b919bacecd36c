/*
 * Checks key and value names against the length and character rules a hive file can hold, and
 * encodes text as UTF-16LE. The *Fault functions return a fixed reason or null, and the isValid*
 * wrappers test for null. Both fault checks end with the surrogate check.
 */
#include "platform/RegistryText.h"

#include <QtEndian>

namespace platform {

bool isWellFormedUtf16(const QString& text)
{
    // A high surrogate must be followed by a low one, and the pair is skipped together. U+D83D
    // U+DE00 passes, while U+DE00 alone or U+D83D at the end fails.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

const char* registryKeyNameFault(const QString& name)
{
    if (name.size() > kMaxRegistryKeyNameChars)
        return "longer than 255 characters";
    for (const QChar c : name) {
        // Code units below 0x20 cover NUL, tab, CR and LF.
        if (c.unicode() < 0x20)
            return "a control character";
    }
    return isWellFormedUtf16(name) ? nullptr : "a lone surrogate";
}

const char* registryValueNameFault(const QString& name)
{
    if (name.size() > kMaxRegistryValueNameChars)
        return "longer than 16383 characters";
    // Value names may hold a tab or other control characters; only NUL, CR and LF are refused.
    if (name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n')) || name.contains(QChar(0)))
        return "a NUL, CR or LF";
    return isWellFormedUtf16(name) ? nullptr : "a lone surrogate";
}

bool isValidRegistryKeyName(const QString& name)
{
    return !registryKeyNameFault(name);
}

bool isValidRegistryValueName(const QString& name)
{
    return !registryValueNameFault(name);
}

QByteArray registryUtf16(const QString& text, bool withNul)
{
    // Two bytes per code unit, plus two zero bytes for the NUL: "ab" with withNul gives 6 bytes,
    // and 'a' is written as 0x61 0x00 on any host.
    QByteArray bytes((text.size() + (withNul ? 1 : 0)) * 2, '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text.at(i).unicode(), bytes.data() + 2 * i);
    return bytes;
}

}  // namespace platform
