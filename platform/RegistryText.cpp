#include "platform/RegistryText.h"

#include <QtEndian>

namespace platform {

bool isWellFormedUtf16(const QString& text)
{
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

bool isValidRegistryKeyName(const QString& name)
{
    if (name.size() > kMaxRegistryKeyNameChars)
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20)
            return false;
    }
    return isWellFormedUtf16(name);
}

bool isValidRegistryValueName(const QString& name)
{
    return name.size() <= kMaxRegistryValueNameChars && !name.contains(QLatin1Char('\r'))
           && !name.contains(QLatin1Char('\n')) && !name.contains(QChar(0)) && isWellFormedUtf16(name);
}

QByteArray registryUtf16(const QString& text, bool withNul)
{
    QByteArray bytes((text.size() + (withNul ? 1 : 0)) * 2, '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text.at(i).unicode(), bytes.data() + 2 * i);
    return bytes;
}

}  // namespace platform
