// The registry's hive file, both ways: the writer and the reader share the
// text format's escapes and encodings at the top of this file, which is why
// it runs over our usual length; the reader's two classes (Drafts, Parser)
// are private to it.

#include "platform/RegistryHive.h"

#include "platform/RegistryText.h"

#include <QHash>
#include <QPair>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

namespace platform {

namespace {

const char kHeader[] = "Windows Registry Editor Version 5.00";
const char kHeader4[] = "REGEDIT4";
// regedit breaks hex data once a line reaches this width.
const int kHexLineWidth = 76;

QString decodeUtf16(const char* bytes, qsizetype size, bool bigEndian)
{
    const qsizetype units = size / 2;
    QString text(units, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < units; ++i)
        out[i] = QChar(bigEndian ? qFromBigEndian<quint16>(bytes + 2 * i) : qFromLittleEndian<quint16>(bytes + 2 * i));
    return text;
}

// UTF-8 (with or without BOM) and UTF-16 with a BOM are the hive's
// encodings. Anything else is described in *problems and still decoded as
// well as it goes, so that reads give what can be read.
QString decodeText(const QByteArray& data, QStringList* problems)
{
    const bool littleBom = data.startsWith("\xFF\xFE");
    if (littleBom || data.startsWith("\xFE\xFF")) {
        if (data.size() % 2 != 0)
            problems->append(QStringLiteral("UTF-16 text with an odd number of bytes"));
        return decodeUtf16(data.constData() + 2, data.size() - 2, !littleBom);
    }
    if (data.contains('\0')) {
        // UTF-16 without a byte-order mark: which order is only a guess.
        problems->append(QStringLiteral("unknown encoding (NUL bytes and no byte-order mark)"));
        const bool bigEndian = data.size() > 1 && data[0] == '\0' && data[1] != '\0';
        return decodeUtf16(data.constData(), data.size(), bigEndian);
    }
    const qsizetype skip = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(data).sliced(skip));
    if (decoder.hasError())
        problems->append(QStringLiteral("text that is not valid UTF-8"));
    return text;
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
    const QChar* p = text.constData();
    const int size = int(text.size());
    int i = *pos + 1;
    int run = i;  // start of the characters not yet copied
    while (i < size) {
        const QChar c = p[i];
        if (c == QLatin1Char('"')) {
            out->append(p + run, i - run);
            *pos = i + 1;
            return true;
        }
        if (c == QLatin1Char('\\') && i + 1 < size
            && (p[i + 1] == QLatin1Char('\\') || p[i + 1] == QLatin1Char('"'))) {
            out->append(p + run, i - run);
            out->append(p[i + 1]);
            i += 2;
            run = i;
            continue;
        }
        ++i;
    }
    return false;
}

QString quoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    if (!text.contains(QLatin1Char('\\')) && !text.contains(QLatin1Char('"'))) {
        out += text;
    } else {
        for (const QChar c : text) {
            if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
                out += QLatin1Char('\\');
            out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// The text of a REG_SZ when its bytes are exactly one line of text in UTF-16
// with a single terminating NUL; anything else must be kept as hex so that
// the bytes come back unchanged.
bool cleanText(const QByteArray& data, QString* text)
{
    if (data.size() < 2 || data.size() % 2 != 0)
        return false;
    const qsizetype units = data.size() / 2 - 1;
    const char* bytes = data.constData();
    if (qFromLittleEndian<quint16>(bytes + 2 * units) != 0)
        return false;
    QString s(units, Qt::Uninitialized);
    QChar* out = s.data();
    for (qsizetype i = 0; i < units; ++i) {
        const quint16 u = qFromLittleEndian<quint16>(bytes + 2 * i);
        if (u == 0 || u == '\r' || u == '\n')
            return false;
        out[i] = QChar(u);
    }
    *text = s;
    return true;
}

const char kHexDigits[] = "0123456789abcdef";

// Enough room for the text of a key's values.
qsizetype valuesEstimate(const RegistryNode& node)
{
    if (!node.valuesText.isNull())
        return node.valuesText.size();
    qsizetype total = 0;
    for (const RegistryValue& v : node.values)
        total += 3 * v.name.size() + 24 + 4 * v.data.size();
    return total;
}

// Visits root and every key below it, parents first and subkeys in order,
// with each key's depth below root: by a list of its own rather than by
// recursion, so that a deep tree cannot exhaust the stack.
template <typename Visit>
void forEachKey(const RegistryNode& root, Visit visit)
{
    struct Step
    {
        const RegistryNode* node;
        size_t next;
    };
    visit(root, 0);
    std::vector<Step> stack{{&root, 0}};
    while (!stack.empty()) {
        Step& top = stack.back();
        if (top.next == top.node->children.size()) {
            stack.pop_back();
            continue;
        }
        const RegistryNode& child = top.node->children[top.next++];
        visit(child, int(stack.size()));
        if (!child.children.empty())
            stack.push_back({&child, 0});
    }
}

// Whether a key gets a section of its own: the root when it holds values,
// any other key when it holds values or has no subkeys (an empty key must
// survive the round trip). A key with subkeys and no values comes back from
// its subkeys' sections, so a deep path is written once, not once a level.
bool hasSection(const RegistryNode& node, int depth)
{
    return !node.values.empty() || (depth > 0 && node.children.empty());
}

// Enough room for the text of the tree, so the output grows only once.
qsizetype sizeEstimate(const RegistryNode& root, qsizetype rootPathBytes)
{
    qsizetype total = 0;
    std::vector<qsizetype> pathBytes;  // by depth
    forEachKey(root, [&](const RegistryNode& node, int depth) {
        pathBytes.resize(size_t(depth) + 1);
        pathBytes[size_t(depth)] = depth == 0 ? rootPathBytes : pathBytes[size_t(depth) - 1] + 1 + 3 * node.name.size();
        if (hasSection(node, depth))
            total += pathBytes[size_t(depth)] + 4 + valuesEstimate(node);
    });
    return total;
}

// Hex data as regedit writes it: comma-separated pairs, the line broken with
// a "\" once it reaches kHexLineWidth characters; column is the width of
// what the line already holds.
void appendHex(QByteArray& out, qsizetype column, const QByteArray& bytes)
{
    const qsizetype n = bytes.size();
    const qsizetype start = out.size();
    out.resize(start + 3 * n + 4 * (n / 8 + 1) + 1);
    char* w = out.data() + start;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    for (qsizetype i = 0; i < n; ++i) {
        *w++ = kHexDigits[p[i] >> 4];
        *w++ = kHexDigits[p[i] & 0xF];
        column += 2;
        if (i + 1 < n) {
            *w++ = ',';
            if (++column >= kHexLineWidth) {
                std::memcpy(w, "\\\n  ", 4);
                w += 4;
                column = 2;
            }
        }
    }
    *w++ = '\n';
    out.resize(w - out.constData());
}

void appendValue(QByteArray& out, const RegistryValue& v)
{
    // The line width counts UTF-16 units, as the name is held.
    const QString name = v.name.isEmpty() ? QStringLiteral("@") : quoted(v.name);
    out += name.toUtf8();
    out += '=';
    QString text;
    if (v.type == win::REG_SZ && cleanText(v.data, &text) && isWellFormedUtf16(text)) {
        out += quoted(text).toUtf8();
        out += '\n';
        return;
    }
    if (v.type == win::REG_DWORD && v.data.size() == 4) {
        const quint32 n = qFromLittleEndian<quint32>(v.data.constData());
        out += "dword:";
        for (int shift = 28; shift >= 0; shift -= 4)
            out += kHexDigits[(n >> shift) & 0xF];
        out += '\n';
        return;
    }
    const QByteArray tag = v.type == win::REG_BINARY ? QByteArray("hex:")
                                                      : "hex(" + QByteArray::number(v.type, 16) + "):";
    out += tag;
    appendHex(out, name.size() + 1 + tag.size(), v.data);
}

void appendSection(QByteArray& out, const RegistryNode& node, const QByteArray& path)
{
    out += '[';
    out += path;
    out += "]\n";
    if (node.valuesText.isNull() && !node.values.empty()) {
        QByteArray text;
        text.reserve(valuesEstimate(node));
        for (const RegistryValue& v : node.values)
            appendValue(text, v);
        node.valuesText = text;
    }
    out += node.valuesText;
    out += '\n';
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

bool isSectionHeader(const QString& trimmedLine)
{
    return trimmedLine.startsWith(QLatin1Char('[')) && trimmedLine.endsWith(QLatin1Char(']'));
}

// The keys as the parser gathers them, before they become a tree: each in a
// flat list, found by a hash of (parent, folded name), its values by a hash
// of (key, folded name). Reading costs time in proportion to the text, however
// many keys sit side by side or values in one key, in whatever order they
// come; the subkeys are sorted once at the end.
class Drafts
{
public:
    Drafts() { m_keys.emplace_back(); }

    static constexpr int kRoot = 0;

    // The key at path below the root, made with what is missing of it.
    int ensure(const QStringList& path)
    {
        // Sections mostly follow the tree: the steps a path shares, spelled
        // alike, with the one before lead to the same keys.
        qsizetype step = 0;
        while (step < path.size() && step < m_lastPath.size() && path.at(step) == m_lastPath.at(step))
            ++step;
        int key = step > 0 ? m_lastKeys[size_t(step) - 1] : kRoot;
        m_lastKeys.resize(size_t(path.size()));
        for (; step < path.size(); ++step)
            m_lastKeys[size_t(step)] = key = child(key, path.at(step));
        m_lastPath = path;
        return key;
    }

    // Removes the key at path (never the root) with what is below it.
    void remove(const QStringList& path)
    {
        m_lastPath.clear();
        int key = kRoot;
        for (const QString& name : path) {
            const auto found = m_children.constFind(qMakePair(key, registryFoldName(name)));
            if (found == m_children.cend())
                return;
            key = found.value();
        }
        if (key == kRoot)
            return;
        Key& gone = m_keys[size_t(key)];
        gone.gone = true;
        // What lay below stays in the list, out of reach: a key of the same
        // path made later is a new one.
        m_children.remove(qMakePair(gone.parent, gone.folded));
    }

    // As RegistryNode::setValue: an existing value keeps its place and its
    // first spelling.
    void setValue(int key, const QString& name, win::DWORD type, const QByteArray& data)
    {
        const QString folded = registryFoldName(name);
        Key& draft = m_keys[size_t(key)];
        const auto found = m_values.constFind(qMakePair(key, folded));
        if (found != m_values.cend()) {
            draft.values[size_t(found.value())].type = type;
            draft.values[size_t(found.value())].data = data;
            return;
        }
        m_values.insert(qMakePair(key, folded), int(draft.values.size()));
        draft.values.push_back(RegistryValue{name, folded, type, data});
        draft.valueGone.push_back(false);
    }

    void removeValue(int key, const QString& name)
    {
        const auto found = m_values.find(qMakePair(key, registryFoldName(name)));
        if (found == m_values.end())
            return;
        // Marked, and left out when the tree is made: erasing here would
        // move every later value.
        m_keys[size_t(key)].valueGone[size_t(found.value())] = true;
        m_values.erase(found);
    }

    // The subkey of key with that name, made when missing.
    int child(int key, const QString& name)
    {
        const QString folded = registryFoldName(name);
        const auto found = m_children.constFind(qMakePair(key, folded));
        if (found != m_children.cend())
            return found.value();
        const int made = int(m_keys.size());
        m_keys.emplace_back();
        m_keys.back().name = name;
        m_keys.back().folded = folded;
        m_keys.back().parent = key;
        m_keys[size_t(key)].children.push_back(made);
        m_children.insert(qMakePair(key, folded), made);
        return made;
    }

    // The tree, built level by level (never by recursion).
    RegistryNode take()
    {
        RegistryNode root;
        std::vector<std::pair<RegistryNode*, int>> work{{&root, kRoot}};
        while (!work.empty()) {
            const auto [node, key] = work.back();
            work.pop_back();
            Key& draft = m_keys[size_t(key)];
            node->values.reserve(draft.values.size());
            for (size_t i = 0; i < draft.values.size(); ++i) {
                if (!draft.valueGone[i])
                    node->values.push_back(std::move(draft.values[i]));
            }
            std::vector<int> live;
            live.reserve(draft.children.size());
            for (const int child : draft.children) {
                if (!m_keys[size_t(child)].gone)
                    live.push_back(child);
            }
            std::sort(live.begin(), live.end(),
                      [this](int a, int b) { return m_keys[size_t(a)].folded < m_keys[size_t(b)].folded; });
            node->children.resize(live.size());
            for (size_t i = 0; i < live.size(); ++i) {
                Key& child = m_keys[size_t(live[i])];
                node->children[i].name = std::move(child.name);
                node->children[i].folded = child.folded;
                work.emplace_back(&node->children[i], live[i]);
            }
        }
        return root;
    }

private:
    struct Key
    {
        QString name;
        QString folded;
        int parent = -1;
        std::vector<RegistryValue> values;  // in the order first set
        std::vector<bool> valueGone;        // removed by a "name"=- line
        std::vector<int> children;          // in the order first met
        bool gone = false;                  // removed by a [-path] section
    };

    std::deque<Key> m_keys;       // [0] is the root; a deque never moves what it holds
    QStringList m_lastPath;       // the path last asked for by ensure()
    std::vector<int> m_lastKeys;  // the key of each of its steps
    QHash<QPair<int, QString>, int> m_children;
    QHash<QPair<int, QString>, int> m_values;
};

class Parser
{
public:
    Parser(const QString& rootName, QStringList* problems)
        : m_rootName(rootName), m_shortRoot(shortRootName(rootName)), m_problems(problems)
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
            if (isSectionHeader(line))
                section(line.mid(1, line.size() - 2));
            else if (line.startsWith(QLatin1Char('"')) || line.startsWith(QLatin1Char('@')))
                value(line);
            else
                warn(QStringLiteral("not understood"));
        }
        return m_keys.take();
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
        m_problems->append(QStringLiteral("line %1: %2").arg(m_index + 1).arg(why));
    }

    void section(QString inner)
    {
        m_current = -1;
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
        // A path or a name that a write would refuse: written back, such a
        // key would make a file that reads otherwise, or not at all.
        if (parts.size() > kMaxRegistryKeyDepth) {
            warn(QStringLiteral("key path deeper than %1 levels").arg(kMaxRegistryKeyDepth));
            return;
        }
        for (const QString& part : parts) {
            if (const char* fault = registryKeyNameFault(part)) {
                warn(QStringLiteral("key name with %1").arg(QLatin1String(fault)));
                return;
            }
        }
        if (remove)
            m_keys.remove(parts);
        else
            m_current = m_keys.ensure(parts);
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
        if (const char* fault = registryValueNameFault(name)) {
            warn(QStringLiteral("value name with %1").arg(QLatin1String(fault)));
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
            // Continuation lines: a trailing "\" joins the next line, but
            // never a section header, which would move the next key's values
            // into this one.
            while (data.endsWith(QLatin1Char('\\'))) {
                data.chop(1);
                if (m_index + 1 >= m_lines.size())
                    break;
                if (isSectionHeader(m_lines.at(m_index + 1).trimmed())) {
                    warn(QStringLiteral("value continued into a section header"));
                    break;
                }
                data += m_lines.at(++m_index).trimmed();
            }
        }
        if (m_current < 0) {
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
            m_keys.setValue(m_current, name, win::REG_SZ, registryUtf16(text));
            return;
        }
        if (data == QLatin1String("-")) {
            m_keys.removeValue(m_current, name);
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
            m_keys.setValue(m_current, name, win::REG_DWORD, bytes);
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
        m_keys.setValue(m_current, name, type, bytes);
    }

    QString m_rootName;
    QString m_shortRoot;
    QStringList* m_problems;
    QStringList m_lines;
    int m_index = 0;
    int m_firstContent = -1;
    Drafts m_keys;
    int m_current = -1;  // the key of the section being read; -1 outside one
    bool m_inSection = false;
};

}  // namespace

RegistryNode RegistryHive::parse(const QByteArray& fileData, const QString& rootName, QStringList* problems)
{
    QStringList ignored;
    QStringList* out = problems ? problems : &ignored;
    const QString text = decodeText(fileData, out);
    return Parser(rootName, out).run(text);
}

QByteArray RegistryHive::serialize(const RegistryNode& root, const QString& rootName)
{
    const QByteArray rootPath = rootName.toUtf8();
    QByteArray out;
    out.reserve(qsizetype(sizeof kHeader) + 2 + sizeEstimate(root, rootPath.size()));
    out += kHeader;
    out += "\n\n";
    QByteArray path = rootPath;
    std::vector<qsizetype> pathSizes;  // by depth
    forEachKey(root, [&](const RegistryNode& node, int depth) {
        if (depth > 0) {
            path.truncate(pathSizes[size_t(depth) - 1]);
            path += '\\';
            path += node.name.toUtf8();
        }
        pathSizes.resize(size_t(depth) + 1);
        pathSizes[size_t(depth)] = path.size();
        if (hasSection(node, depth))
            appendSection(out, node, path);
    });
    return out;
}

}  // namespace platform
