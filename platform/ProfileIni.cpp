#include "platform/ProfileIni.h"

#include "platform/AtomicReplace.h"
#include "platform/KnownFolders.h"
#include "platform/LastError.h"
#include "platform/WinError.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLockFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace platform {

namespace {

// How long a writer waits for another process's lock before it gives up.
constexpr int kLockTimeoutMs = 5000;

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f'; }

QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString stripQuotes(const QString& value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

enum class LineKind { Blank, Comment, Section, Entry };

struct ParsedLine
{
    LineKind kind = LineKind::Blank;
    QString name;   // section or key name, trimmed
    QString value;  // entry value, trimmed, quotes removed
};

ParsedLine parseLine(const QString& text)
{
    ParsedLine p;
    qsizetype i = 0;
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    if (i == text.size())
        return p;
    if (text.at(i) == u'[') {
        p.kind = LineKind::Section;
        const qsizetype close = text.indexOf(u']', i + 1);
        p.name = trimBlanks(text.mid(i + 1, close < 0 ? -1 : close - i - 1));
        return p;
    }
    if (text.at(i) == u';') {
        p.kind = LineKind::Comment;
        return p;
    }
    p.kind = LineKind::Entry;
    const qsizetype eq = text.indexOf(u'=', i);
    if (eq < 0) {
        p.name = trimBlanks(text.mid(i));
    } else {
        p.name = trimBlanks(text.mid(i, eq - i));
        p.value = stripQuotes(trimBlanks(text.mid(eq + 1)));
    }
    return p;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool hasLineEnd(const QString& text) { return text.contains(u'\r') || text.contains(u'\n'); }

// Whether the line format can hold this write so that it reads back as
// written and leaves every other line's meaning alone (D50). Nothing is
// escaped: the shell extension's reader and QSettings read the file as it
// stands. A line end would start lines of its own (a second [Settings] with
// any key in it); "]" ends a header early; the reader splits an entry at its
// first "="; and a key that begins, after blanks, with "[" or ";" would be
// read as a section header (hiding the real section of that name) or as a
// comment. Null parts select a removal and are not text.
bool isWritable(const QString& section, const QString& key, const QString& value)
{
    if (hasLineEnd(section) || section.contains(u']'))
        return false;
    if (!key.isNull()) {
        const QString name = trimBlanks(key);
        if (hasLineEnd(key) || key.contains(u'=') || name.startsWith(u'[') || name.startsWith(u';'))
            return false;
    }
    return value.isNull() || !hasLineEnd(value);
}

enum class Encoding { Utf8, Utf8Bom, Utf16Le };

struct IniLine
{
    QByteArray raw;  // the line's bytes as read, without its end (UTF-8 files)
    QByteArray eol;  // "\n", "\r\n", or empty for a last line without one
    QString text;    // the decoded line
    bool changed = false;
};

// The file as a list of lines; lines that are not changed are written back
// with their original bytes, so text that is not valid UTF-8 survives an
// edit elsewhere in the file.
class IniDocument
{
public:
    bool read(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        parse(file.readAll());
        return true;
    }

    void parse(QByteArray data)
    {
        if (data.startsWith("\xFF\xFE")) {
            m_encoding = Encoding::Utf16Le;
            QStringDecoder decode(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
            const QString all = decode(data.mid(2));
            qsizetype start = 0;
            while (start < all.size()) {
                const qsizetype nl = all.indexOf(u'\n', start);
                IniLine line;
                QString text = all.mid(start, nl < 0 ? -1 : nl - start);
                if (nl >= 0) {
                    line.eol = "\n";
                    if (text.endsWith(u'\r')) {
                        text.chop(1);
                        line.eol = "\r\n";
                    }
                }
                line.text = text;
                m_lines.append(line);
                start = nl < 0 ? all.size() : nl + 1;
            }
            return;
        }
        if (data.startsWith("\xEF\xBB\xBF")) {
            m_encoding = Encoding::Utf8Bom;
            data.remove(0, 3);
        }
        qsizetype start = 0;
        while (start < data.size()) {
            const qsizetype nl = data.indexOf('\n', start);
            IniLine line;
            line.raw = data.mid(start, nl < 0 ? -1 : nl - start);
            if (nl >= 0) {
                line.eol = "\n";
                if (line.raw.endsWith('\r')) {
                    line.raw.chop(1);
                    line.eol = "\r\n";
                }
            }
            line.text = QString::fromUtf8(line.raw);
            m_lines.append(line);
            start = nl < 0 ? data.size() : nl + 1;
        }
    }

    QByteArray serialize() const
    {
        if (m_encoding == Encoding::Utf16Le) {
            QString all;
            for (const IniLine& line : m_lines)
                all += line.text + QString::fromLatin1(line.eol);
            QStringEncoder encode(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless);
            return QByteArray("\xFF\xFE", 2) + QByteArray(encode(all));
        }
        QByteArray out = m_encoding == Encoding::Utf8Bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
        for (const IniLine& line : m_lines)
            out += (line.changed ? line.text.toUtf8() : line.raw) + line.eol;
        return out;
    }

    qsizetype findSection(const QString& name) const
    {
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            const ParsedLine p = parseLine(m_lines.at(i).text);
            if (p.kind == LineKind::Section && sameName(p.name, name))
                return i;
        }
        return -1;
    }

    // The index of the next section header after header, or the line count.
    qsizetype sectionEnd(qsizetype header) const
    {
        for (qsizetype i = header + 1; i < m_lines.size(); ++i) {
            if (parseLine(m_lines.at(i).text).kind == LineKind::Section)
                return i;
        }
        return m_lines.size();
    }

    qsizetype findKey(qsizetype header, const QString& key, ParsedLine* found = nullptr) const
    {
        const qsizetype end = sectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i) {
            const ParsedLine p = parseLine(m_lines.at(i).text);
            if (p.kind == LineKind::Entry && sameName(p.name, key)) {
                if (found)
                    *found = p;
                return i;
            }
        }
        return -1;
    }

    bool lookup(const QString& section, const QString& key, QString* value) const
    {
        const qsizetype header = findSection(section);
        if (header < 0)
            return false;
        ParsedLine p;
        if (findKey(header, key, &p) < 0)
            return false;
        *value = p.value;
        return true;
    }

    QStringList sectionNames() const
    {
        QStringList names;
        for (const IniLine& line : m_lines) {
            const ParsedLine p = parseLine(line.text);
            if (p.kind == LineKind::Section)
                names.append(p.name);
        }
        return names;
    }

    QStringList keyNames(const QString& section) const
    {
        QStringList names;
        const qsizetype header = findSection(section);
        if (header < 0)
            return names;
        const qsizetype end = sectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i) {
            const ParsedLine p = parseLine(m_lines.at(i).text);
            if (p.kind == LineKind::Entry)
                names.append(p.name);
        }
        return names;
    }

    // Applies one WritePrivateProfileString edit; false when nothing changes.
    bool edit(const QString& section, const QString& key, const QString& value)
    {
        const qsizetype header = findSection(section);
        if (key.isNull()) {
            if (header < 0)
                return false;
            m_lines.remove(header, sectionEnd(header) - header);
            return true;
        }
        if (header < 0) {
            if (value.isNull())
                return false;
            if (!m_lines.isEmpty() && parseLine(m_lines.constLast().text).kind != LineKind::Blank)
                insertLine(m_lines.size(), QString());
            insertLine(m_lines.size(), QLatin1Char('[') + section + QLatin1Char(']'));
            insertLine(m_lines.size(), key + QLatin1Char('=') + value);
            return true;
        }
        ParsedLine p;
        const qsizetype at = findKey(header, key, &p);
        if (value.isNull()) {
            if (at < 0)
                return false;
            m_lines.remove(at);
            return true;
        }
        if (at >= 0) {
            IniLine& line = m_lines[at];
            line.text = p.name + QLatin1Char('=') + value;
            line.changed = true;
            return true;
        }
        qsizetype after = header;
        const qsizetype end = sectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i) {
            if (parseLine(m_lines.at(i).text).kind == LineKind::Entry)
                after = i;
        }
        insertLine(after + 1, key + QLatin1Char('=') + value);
        return true;
    }

private:
    // New lines take the file's first line end ("\n" in a new file).
    QByteArray newEol() const
    {
        for (const IniLine& line : m_lines) {
            if (!line.eol.isEmpty())
                return line.eol;
        }
        return "\n";
    }

    void insertLine(qsizetype at, const QString& text)
    {
        const QByteArray eol = newEol();
        if (at > 0 && m_lines.at(at - 1).eol.isEmpty())
            m_lines[at - 1].eol = eol;
        IniLine line;
        line.text = text;
        line.eol = eol;
        line.changed = true;
        m_lines.insert(at, line);
    }

    QList<IniLine> m_lines;
    Encoding m_encoding = Encoding::Utf8;
};

QString resolveProfilePath(const QString& fileName)
{
    if (fileName.isEmpty())
        return QString();
    if (fileName.startsWith(u'/'))
        return fileName;
    if (fileName.size() >= 2 && fileName.at(1) == u':')
        return toHostPath(fileName);
    if (!fileName.contains(u'\\') && !fileName.contains(u'/')) {
        const QString windows = knownFolderPath(KnownFolder::Windows);
        return windows.isEmpty() ? QString() : windows + QLatin1Char('/') + fileName;
    }
    return QString();
}

IniDocument readDocument(const QString& fileName)
{
    IniDocument doc;
    const QString path = resolveProfilePath(fileName);
    if (!path.isEmpty())
        doc.read(path);
    return doc;
}

bool writeValue(const QString& fileName, const QString& section, const QString& key, const QString& value)
{
    const QString path = resolveProfilePath(fileName);
    if (path.isEmpty() || section.isNull())
        return false;
    QLockFile lock(path + QLatin1String(".lock"));
    if (!lock.tryLock(kLockTimeoutMs))
        return false;
    IniDocument doc;
    if (!doc.read(path) && QFileInfo::exists(path))
        return false;  // there but unreadable: rewriting would lose it
    if (!doc.edit(section, key, value))
        return true;
    // A new file is owner-only; an existing one keeps its mode.
    return replaceFileAtomically(path, doc.serialize()) == 0;
}

// The leading integer of a value: blanks, an optional sign, decimal digits.
quint32 leadingInteger(const QString& value)
{
    qsizetype i = 0;
    while (i < value.size() && isBlank(value.at(i)))
        ++i;
    bool negative = false;
    if (i < value.size() && (value.at(i) == u'-' || value.at(i) == u'+')) {
        negative = value.at(i) == u'-';
        ++i;
    }
    quint32 result = 0;
    while (i < value.size() && value.at(i) >= u'0' && value.at(i) <= u'9') {
        result = result * 10u + quint32(value.at(i).unicode() - u'0');
        ++i;
    }
    return negative ? 0u : result;
}

// A null pointer stays a null text (it selects another operation); an empty
// text stays empty but not null.
QString fromWide(const win::WCHAR* text)
{
    if (!text)
        return QString();
    if (!*text)
        return QStringLiteral("");
    return QString::fromUtf16(text);
}

win::DWORD copyString(const QString& text, win::WCHAR* out, win::DWORD size)
{
    const win::DWORD length = win::DWORD(text.size());
    const win::DWORD n = length < size ? length : size - 1;
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), n, out);
    out[n] = 0;
    return n;
}

// A list of NUL-ended names followed by one more NUL.
win::DWORD copyList(const QStringList& names, win::WCHAR* out, win::DWORD size)
{
    QString all;
    for (const QString& name : names)
        all += name + QChar(0);
    const win::DWORD needed = win::DWORD(all.size()) + 1;
    if (needed <= size) {
        std::copy_n(reinterpret_cast<const char16_t*>(all.utf16()), all.size(), out);
        out[all.size()] = 0;
        if (all.isEmpty() && size > 1)
            out[1] = 0;
        return win::DWORD(all.size());
    }
    if (size < 2) {
        out[0] = 0;
        return 0;
    }
    std::copy_n(reinterpret_cast<const char16_t*>(all.utf16()), size - 2, out);
    out[size - 2] = 0;
    out[size - 1] = 0;
    return size - 2;
}

QString lookupOrDefault(const IniDocument& doc, const QString& section, const QString& key,
                        const QString& defaultValue)
{
    QString value;
    if (doc.lookup(section, key, &value))
        return value;
    QString fallback = defaultValue.isNull() ? QString(QLatin1String("")) : defaultValue;
    while (!fallback.isEmpty() && fallback.back() == u' ')
        fallback.chop(1);
    return fallback;
}

quint32 intOrDefault(const IniDocument& doc, const QString& section, const QString& key, qint32 defaultValue)
{
    QString value;
    if (!doc.lookup(section, key, &value) || value.isEmpty())
        return quint32(defaultValue);
    return leadingInteger(value);
}

}  // namespace

QString profileString(const QString& fileName, const QString& section, const QString& key,
                      const QString& defaultValue)
{
    return lookupOrDefault(readDocument(fileName), section, key, defaultValue);
}

QString profileStringInText(const QByteArray& text, const QString& section, const QString& key,
                            const QString& defaultValue)
{
    IniDocument doc;
    doc.parse(text);
    return lookupOrDefault(doc, section, key, defaultValue);
}

bool editProfileText(QByteArray* text, const QString& section, const QString& key, const QString& value)
{
    if (!isWritable(section, key, value)) {
        win::SetLastError(win::ERROR_INVALID_PARAMETER);
        return false;
    }
    IniDocument doc;
    doc.parse(*text);
    if (doc.edit(section, key, value))
        *text = doc.serialize();
    return true;
}

quint32 profileInt(const QString& fileName, const QString& section, const QString& key, qint32 defaultValue)
{
    return intOrDefault(readDocument(fileName), section, key, defaultValue);
}

quint32 profileIntInText(const QByteArray& text, const QString& section, const QString& key, qint32 defaultValue)
{
    IniDocument doc;
    doc.parse(text);
    return intOrDefault(doc, section, key, defaultValue);
}

QStringList profileKeyNamesInText(const QByteArray& text, const QString& section)
{
    IniDocument doc;
    doc.parse(text);
    return doc.keyNames(section);
}

bool writeProfileString(const QString& fileName, const QString& section, const QString& key, const QString& value)
{
    if (!isWritable(section, key, value)) {
        win::SetLastError(win::ERROR_INVALID_PARAMETER);
        return false;
    }
    return writeValue(fileName, section, key, value);
}

QStringList profileSectionNames(const QString& fileName) { return readDocument(fileName).sectionNames(); }

QStringList profileKeyNames(const QString& fileName, const QString& section)
{
    return readDocument(fileName).keyNames(section);
}

}  // namespace platform

namespace win {

DWORD GetPrivateProfileStringW(const WCHAR* appName, const WCHAR* keyName, const WCHAR* defaultValue,
                               WCHAR* returnedString, DWORD size, const WCHAR* fileName)
{
    if (!returnedString || size == 0)
        return 0;
    const QString file = platform::fromWide(fileName);
    if (!appName)
        return platform::copyList(platform::profileSectionNames(file), returnedString, size);
    if (!keyName)
        return platform::copyList(platform::profileKeyNames(file, platform::fromWide(appName)), returnedString,
                                  size);
    const QString value = platform::profileString(file, platform::fromWide(appName), platform::fromWide(keyName),
                                                  platform::fromWide(defaultValue));
    return platform::copyString(value, returnedString, size);
}

UINT GetPrivateProfileIntW(const WCHAR* appName, const WCHAR* keyName, INT defaultValue, const WCHAR* fileName)
{
    if (!appName || !keyName)
        return UINT(defaultValue);
    return platform::profileInt(platform::fromWide(fileName), platform::fromWide(appName), platform::fromWide(keyName),
                                defaultValue);
}

BOOL WritePrivateProfileStringW(const WCHAR* appName, const WCHAR* keyName, const WCHAR* string,
                                const WCHAR* fileName)
{
    if (!appName)
        return !keyName && !string ? 1 : 0;
    return platform::writeProfileString(platform::fromWide(fileName), platform::fromWide(appName),
                                        platform::fromWide(keyName), platform::fromWide(string))
               ? 1
               : 0;
}

}  // namespace win
