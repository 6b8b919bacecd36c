/*
 * Converts a GUID between its four fields and the braced text. `parse` reads the text,
 * `fromString` wraps `parse` and falls back to the null GUID, and `toString` and `toBuffer` write
 * the upper-case braced form.
 */
#include "platform/Guid.h"

#include <QRegularExpression>

namespace platform {

bool Guid::parse(const QString& text, Guid* out)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\{([0-9A-Fa-f]{8})-([0-9A-Fa-f]{4})-([0-9A-Fa-f]{4})-([0-9A-Fa-f]{4})-([0-9A-Fa-f]{12})\\}$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    Guid g;
    // Each group has exactly as many hex digits as its field holds, so none of these conversions
    // can overflow.
    g.data1 = m.captured(1).toUInt(nullptr, 16);
    g.data2 = quint16(m.captured(2).toUInt(nullptr, 16));
    g.data3 = quint16(m.captured(3).toUInt(nullptr, 16));
    // The last two groups hold 4 and 12 digits, 16 in all, which make the 8 bytes of data4 at two
    // digits each: "907F..." gives 0x90, 0x7F, and so on.
    const QString tail = m.captured(4) + m.captured(5);
    for (int i = 0; i < 8; ++i)
        g.data4[size_t(i)] = quint8(tail.mid(i * 2, 2).toUInt(nullptr, 16));
    if (out)
        *out = g;
    return true;
}

Guid Guid::fromString(const QString& text)
{
    Guid g;
    // When the text does not parse, g is left untouched, so the null GUID is returned.
    parse(text, &g);
    return g;
}

QString Guid::toString() const
{
    QString s = QStringLiteral("{%1-%2-%3-")
                    .arg(data1, 8, 16, QChar('0'))
                    .arg(data2, 4, 16, QChar('0'))
                    .arg(data3, 4, 16, QChar('0'));
    for (int i = 0; i < 8; ++i) {
        // The dash after the first two bytes restores the 4-12 split of the last two groups.
        if (i == 2)
            s += '-';
        s += QStringLiteral("%1").arg(data4[size_t(i)], 2, 16, QChar('0'));
    }
    s += '}';
    return s.toUpper();
}

int Guid::toBuffer(char16_t* buffer, int capacity) const
{
    const QString s = toString();
    // The text is 38 characters, so with its NUL 39 are needed.
    const int needed = int(s.size()) + 1;
    if (!buffer || capacity < needed)
        return 0;
    for (int i = 0; i < s.size(); ++i)
        buffer[i] = s.at(i).unicode();
    buffer[s.size()] = 0;
    return needed;
}

bool Guid::isNull() const { return *this == Guid(); }

}  // namespace platform
