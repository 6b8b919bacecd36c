#include "platform/RegistryHive.h"

#include <QtEndian>

#include <cstring>

namespace platform {

namespace {

const char kHeader[] = "Windows Registry Editor Version 5.00";
const char kHeader4[] = "REGEDIT4";
// regedit breaks hex data once a line reaches this width.
const int kHexLineWidth = 76;

QString decodeText(const QByteArray& data)
{
    if (data.size() >= 2 && quint8(data[0]) == 0xFF && quint8(data[1]) == 0xFE) {
        const qsizetype units = (data.size() - 2) / 2;
        QString text(units, Qt::Uninitialized);
        for (qsizetype i = 0; i < units; ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(data.constData() + 2 + 2 * i));
        return text;
    }
    if (data.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(data.constData() + 3, data.size() - 3);
    return QString::fromUtf8(data);
}

QString shortRootName(const QString& rootName)
{
    if (rootName.compare(QLatin1String("HKEY_CURRENT_USER"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("HKCU");
    if (rootName.compare(QLatin1String("HKEY_LOCAL_MACHINE"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("HKLM");
    if (rootName.compare(QLatin1String("HKEY_CLASSES_ROOT"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("HKCR");
    return rootName;
}

// Reads a quoted text starting at text[*pos] == '"'. Only \\ and \" are
// escapes (as regedit has it); a backslash before anything else stays.
bool readQuoted(const QString& text, int* pos, QString* out)
{
    out->clear();
    int i = *pos + 1;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            *pos = i + 1;
            return true;
        }
        if (c == QLatin1Char('\\') && i + 1 < text.size()
            && (text.at(i + 1) == QLatin1Char('\\') || text.at(i + 1) == QLatin1Char('"'))) {
            out->append(text.at(i + 1));
            i += 2;
            continue;
        }
        out->append(c);
        ++i;
    }
    return false;
}

QString quoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

QByteArray utf16WithNul(const QString& text)
{
    QByteArray bytes((text.size() + 1) * 2, '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text.at(i).unicode(), bytes.data() + 2 * i);
    return bytes;
}

// The text of a REG_SZ when its bytes are exactly one line of text in UTF-16
// with a single terminating NUL; anything else must be kept as hex so that
// the bytes come back unchanged.
bool cleanText(const QByteArray& data, QString* text)
{
    if (data.size() < 2 || data.size() % 2 != 0)
        return false;
    const qsizetype units = data.size() / 2;
    QString s(units - 1, Qt::Uninitialized);
    for (qsizetype i = 0; i < units; ++i) {
        const quint16 u = qFromLittleEndian<quint16>(data.constData() + 2 * i);
        if (i == units - 1) {
            if (u != 0)
                return false;
            *text = s;
            return true;
        }
        if (u == 0 || u == '\r' || u == '\n')
            return false;
        s[i] = QChar(u);
    }
    return false;
}

bool wellFormedUtf16(const QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= s.size() || !s.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

void appendHex(QString& out, QString line, const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        line += QStringLiteral("%1").arg(quint8(bytes[i]), 2, 16, QLatin1Char('0'));
        if (i + 1 < bytes.size()) {
            line += QLatin1Char(',');
            if (line.size() >= kHexLineWidth) {
                out += line;
                out += QLatin1String("\\\n");
                line = QStringLiteral("  ");
            }
        }
    }
    out += line;
    out += QLatin1Char('\n');
}

void appendValue(QString& out, const RegistryValue& v)
{
    const QString name = v.name.isEmpty() ? QStringLiteral("@") : quoted(v.name);
    QString text;
    if (v.type == win::REG_SZ && cleanText(v.data, &text) && wellFormedUtf16(text)) {
        out += name + QLatin1Char('=') + quoted(text) + QLatin1Char('\n');
        return;
    }
    if (v.type == win::REG_DWORD && v.data.size() == 4) {
        out += name + QStringLiteral("=dword:%1\n").arg(qFromLittleEndian<quint32>(v.data.constData()), 8, 16,
                                                         QLatin1Char('0'));
        return;
    }
    const QString tag = v.type == win::REG_BINARY ? QStringLiteral("hex:")
                                                   : QStringLiteral("hex(%1):").arg(v.type, 0, 16);
    appendHex(out, name + QLatin1Char('=') + tag, v.data);
}

void appendNode(QString& out, const RegistryNode& node, const QString& path, bool isRoot)
{
    if (!isRoot || !node.values.empty()) {
        out += QLatin1Char('[') + path + QLatin1String("]\n");
        for (const RegistryValue& v : node.values)
            appendValue(out, v);
        out += QLatin1Char('\n');
    }
    for (const RegistryNode& child : node.children)
        appendNode(out, child, path + QLatin1Char('\\') + child.name, false);
}

bool parseHexBytes(const QString& text, QByteArray* out)
{
    out->clear();
    const QStringList parts = text.split(QLatin1Char(','));
    for (int i = 0; i < parts.size(); ++i) {
        const QString p = parts.at(i).trimmed();
        if (p.isEmpty()) {
            // "hex:" with no data, or a trailing comma.
            if (i + 1 == parts.size())
                continue;
            return false;
        }
        bool ok = false;
        const uint b = p.toUInt(&ok, 16);
        if (!ok || p.size() > 2 || b > 0xFF)
            return false;
        out->append(char(b));
    }
    return true;
}

class Parser
{
public:
    Parser(const QString& rootName, QStringList* warnings)
        : m_rootName(rootName), m_shortRoot(shortRootName(rootName)), m_warnings(warnings)
    {}

    RegistryNode run(const QString& text)
    {
        m_lines = text.split(QLatin1Char('\n'));
        for (QString& line : m_lines) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
        }
        for (m_index = 0; m_index < m_lines.size(); ++m_index) {
            const QString line = m_lines.at(m_index).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
                continue;
            if (m_index == firstContentLine() && (line == QLatin1String(kHeader) || line == QLatin1String(kHeader4)))
                continue;
            if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
                section(line.mid(1, line.size() - 2));
            else if (line.startsWith(QLatin1Char('"')) || line.startsWith(QLatin1Char('@')))
                value(line);
            else
                warn(QStringLiteral("not understood"));
        }
        return std::move(m_root);
    }

private:
    int firstContentLine()
    {
        if (m_firstContent < 0) {
            m_firstContent = 0;
            while (m_firstContent < m_lines.size() && m_lines.at(m_firstContent).trimmed().isEmpty())
                ++m_firstContent;
        }
        return m_firstContent;
    }

    void warn(const QString& why)
    {
        if (m_warnings)
            m_warnings->append(QStringLiteral("line %1: %2").arg(m_index + 1).arg(why));
    }

    void section(QString inner)
    {
        m_current = nullptr;
        m_inSection = true;
        const bool remove = inner.startsWith(QLatin1Char('-'));
        if (remove)
            inner.remove(0, 1);
        QStringList parts = inner.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
        if (parts.isEmpty()
            || (parts.first().compare(m_rootName, Qt::CaseInsensitive) != 0
                && parts.first().compare(m_shortRoot, Qt::CaseInsensitive) != 0)) {
            warn(QStringLiteral("key outside %1 skipped").arg(m_rootName));
            return;
        }
        parts.removeFirst();
        if (remove) {
            if (parts.isEmpty())
                return;
            const QString last = parts.takeLast();
            if (RegistryNode* parent = m_root.find(parts))
                parent->removeChild(last);
            return;
        }
        m_current = &m_root.ensurePath(parts);
    }

    void value(const QString& line)
    {
        QString name;
        int pos = 0;
        if (line.at(0) == QLatin1Char('@')) {
            pos = 1;
        } else if (!readQuoted(line, &pos, &name)) {
            warn(QStringLiteral("unterminated value name"));
            return;
        }
        while (pos < line.size() && line.at(pos).isSpace())
            ++pos;
        if (pos >= line.size() || line.at(pos) != QLatin1Char('=')) {
            warn(QStringLiteral("value without '='"));
            return;
        }
        QString data = line.mid(pos + 1).trimmed();
        if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
            // Continuation lines: a trailing "\" joins the next line.
            while (data.endsWith(QLatin1Char('\\')) && m_index + 1 < m_lines.size()) {
                data.chop(1);
                data += m_lines.at(++m_index).trimmed();
            }
        }
        if (!m_current) {
            // Values of a skipped section go with it.
            if (!m_inSection)
                warn(QStringLiteral("value outside a key"));
            return;
        }
        if (data.startsWith(QLatin1Char('"'))) {
            int p = 0;
            QString text;
            if (!readQuoted(data, &p, &text)) {
                warn(QStringLiteral("unterminated text"));
                return;
            }
            m_current->setValue(name, win::REG_SZ, utf16WithNul(text));
            return;
        }
        if (data == QLatin1String("-")) {
            m_current->removeValue(name);
            return;
        }
        if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
            const QString digits = data.mid(6).trimmed();
            bool ok = false;
            const quint32 n = digits.toUInt(&ok, 16);
            if (!ok || digits.size() > 8) {
                warn(QStringLiteral("bad dword"));
                return;
            }
            QByteArray bytes(4, '\0');
            qToLittleEndian<quint32>(n, bytes.data());
            m_current->setValue(name, win::REG_DWORD, bytes);
            return;
        }
        if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
            hexValue(name, data);
            return;
        }
        warn(QStringLiteral("unknown data form"));
    }

    void hexValue(const QString& name, const QString& data)
    {
        win::DWORD type = win::REG_BINARY;
        int colon = data.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            warn(QStringLiteral("bad hex data"));
            return;
        }
        const QString tag = data.left(colon).trimmed();
        if (tag.size() > 3) {
            if (!tag.startsWith(QLatin1String("hex("), Qt::CaseInsensitive) || !tag.endsWith(QLatin1Char(')'))) {
                warn(QStringLiteral("bad hex type"));
                return;
            }
            bool ok = false;
            type = tag.mid(4, tag.size() - 5).toUInt(&ok, 16);
            if (!ok) {
                warn(QStringLiteral("bad hex type"));
                return;
            }
        }
        QByteArray bytes;
        if (!parseHexBytes(data.mid(colon + 1), &bytes)) {
            warn(QStringLiteral("bad hex data"));
            return;
        }
        m_current->setValue(name, type, bytes);
    }

    QString m_rootName;
    QString m_shortRoot;
    QStringList* m_warnings;
    QStringList m_lines;
    int m_index = 0;
    int m_firstContent = -1;
    RegistryNode m_root;
    RegistryNode* m_current = nullptr;
    bool m_inSection = false;
};

}  // namespace

RegistryNode RegistryHive::parse(const QByteArray& fileData, const QString& rootName, QStringList* warnings)
{
    return Parser(rootName, warnings).run(decodeText(fileData));
}

QByteArray RegistryHive::serialize(const RegistryNode& root, const QString& rootName)
{
    QString out = QLatin1String(kHeader) + QLatin1String("\n\n");
    appendNode(out, root, rootName, true);
    return out.toUtf8();
}

}  // namespace platform
