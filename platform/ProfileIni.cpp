// The profile functions over INI files. Somewhat over our usual length: the
// line model, the parser and the editor (IniDocument) are private to this
// file, and the Win32-shaped entry points at its end are thin wrappers over
// them; splitting would only publish the document class for one caller.

#include "platform/ProfileIni.h"

#include "platform/AtomicReplace.h"
#include "platform/FsStatus.h"
#include "platform/KnownFolders.h"
#include "platform/LastError.h"
#include "platform/WinError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLockFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

namespace platform {

namespace {

// How long a writer waits for another process's lock before it gives up.
constexpr int kLockTimeoutMs = 5000;
int g_lockTimeoutMs = kLockTimeoutMs;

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

// Half of a UTF-16 pair on its own has no form in UTF-8 (it would be written
// as "?", so that two different keys became one) and is no text in UTF-16
// either.
bool hasUnpairedSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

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
    if (hasLineEnd(section) || section.contains(u']') || hasUnpairedSurrogate(section))
        return false;
    if (!key.isNull()) {
        const QString name = trimBlanks(key);
        if (hasLineEnd(key) || key.contains(u'=') || name.startsWith(u'[') || name.startsWith(u';') ||
            hasUnpairedSurrogate(key))
            return false;
    }
    return value.isNull() || (!hasLineEnd(value) && !hasUnpairedSurrogate(value));
}

enum class Encoding { Utf8, Utf8Bom, Utf16Le, Utf16Be };

struct IniLine
{
    QByteArray raw;  // the line's bytes as read, without its end
    QByteArray eol;  // "\n", "\r\n" (in the file's encoding), or empty for a last line without one
    QString text;    // the decoded line
    bool changed = false;
};

// The file as a list of lines; lines that are not changed are written back
// with their original bytes, so text that is not valid in the file's
// encoding survives an edit elsewhere in the file. A UTF-16 file is split
// and written in its own byte order.
class IniDocument
{
public:
    // 0, or the errno value of the failed open or read.
    int read(const QString& path)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return errno;
        QByteArray data;
        char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                const int error = errno;
                ::close(fd);
                return error;
            }
            if (n == 0)
                break;
            data.append(buffer, qsizetype(n));
        }
        ::close(fd);
        parse(data);
        return 0;
    }

    void parse(QByteArray data)
    {
        if (data.startsWith("\xFF\xFE"))
            m_encoding = Encoding::Utf16Le;
        else if (data.startsWith("\xFE\xFF"))
            m_encoding = Encoding::Utf16Be;
        else if (data.startsWith("\xEF\xBB\xBF"))
            m_encoding = Encoding::Utf8Bom;
        data.remove(0, bom().size());
        // The size of one character of the encoding: lines end at a whole one.
        const qsizetype unit = isUtf16() ? 2 : 1;
        m_whole = data.size() % unit == 0;
        const QByteArray lf = encode(QStringLiteral("\n"));
        const QByteArray cr = encode(QStringLiteral("\r"));
        qsizetype start = 0;
        while (start < data.size()) {
            qsizetype nl = data.indexOf(lf, start);
            while (nl >= 0 && (nl - start) % unit != 0)
                nl = data.indexOf(lf, nl + 1);
            IniLine line;
            line.raw = data.mid(start, nl < 0 ? -1 : nl - start);
            if (nl >= 0) {
                line.eol = lf;
                if (line.raw.endsWith(cr) && (line.raw.size() - cr.size()) % unit == 0) {
                    line.raw.chop(cr.size());
                    line.eol = cr + lf;
                }
            }
            line.text = decode(line.raw);
            m_lines.append(line);
            start = nl < 0 ? data.size() : nl + lf.size();
        }
    }

    QByteArray serialize() const
    {
        QByteArray out = bom();
        for (const IniLine& line : m_lines)
            out += (line.changed ? encode(line.text) : line.raw) + line.eol;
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

    QList<ProfileEntry> entries(const QString& section) const
    {
        QList<ProfileEntry> entries;
        const qsizetype header = findSection(section);
        if (header < 0)
            return entries;
        const qsizetype end = sectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i) {
            const ParsedLine p = parseLine(m_lines.at(i).text);
            if (p.kind == LineKind::Entry)
                entries.append({p.name, p.value});
        }
        return entries;
    }

    QStringList keyNames(const QString& section) const
    {
        QStringList names;
        for (const ProfileEntry& entry : entries(section))
            names.append(entry.key);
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

    // False for a UTF-16 file cut inside a character: read as far as it
    // goes, but an edit would write its new lines one byte out of step,
    // where no reader finds them.
    bool isWhole() const { return m_whole; }

private:
    bool isUtf16() const { return m_encoding == Encoding::Utf16Le || m_encoding == Encoding::Utf16Be; }

    QByteArray bom() const
    {
        switch (m_encoding) {
            case Encoding::Utf8Bom:
                return QByteArray("\xEF\xBB\xBF");
            case Encoding::Utf16Le:
                return QByteArray("\xFF\xFE");
            case Encoding::Utf16Be:
                return QByteArray("\xFE\xFF");
            case Encoding::Utf8:
                break;
        }
        return QByteArray();
    }

    QByteArray encode(const QString& text) const
    {
        if (!isUtf16())
            return text.toUtf8();
        QStringEncoder encoder(m_encoding == Encoding::Utf16Le ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
                               QStringEncoder::Flag::Stateless);
        return encoder(text);
    }

    QString decode(const QByteArray& bytes) const
    {
        if (!isUtf16())
            return QString::fromUtf8(bytes);
        QStringDecoder decoder(m_encoding == Encoding::Utf16Le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless);
        return decoder(bytes);
    }

    // New lines take the file's first line end ("\n" in a new file).
    QByteArray newEol() const
    {
        for (const IniLine& line : m_lines) {
            if (!line.eol.isEmpty())
                return line.eol;
        }
        return encode(QStringLiteral("\n"));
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
    bool m_whole = true;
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

// False with the last error set, as the system's writer leaves it.
bool failWith(win::LONG error)
{
    win::SetLastError(win::DWORD(error));
    return false;
}

bool writeValue(const QString& fileName, const QString& section, const QString& key, const QString& value)
{
    if (section.isNull())
        return failWith(win::ERROR_INVALID_PARAMETER);
    const QString path = resolveProfilePath(fileName);
    if (path.isEmpty() || !QFileInfo(path).absoluteDir().exists())
        return failWith(win::ERROR_PATH_NOT_FOUND);
    QLockFile lock(path + QLatin1String(".lock"));
    if (!lock.tryLock(g_lockTimeoutMs)) {
        switch (lock.error()) {
            case QLockFile::LockFailedError:
                return failWith(win::ERROR_SHARING_VIOLATION);
            case QLockFile::PermissionError:
                return failWith(win::ERROR_ACCESS_DENIED);
            default:
                return failWith(win::ERROR_GEN_FAILURE);
        }
    }
    IniDocument doc;
    // There but unreadable: rewriting would lose it.
    if (const int error = doc.read(path); error != 0 && error != ENOENT)
        return failWith(win32ErrorFromErrno(error));
    if (!doc.isWhole())
        return failWith(win::ERROR_INVALID_DATA);
    if (!doc.edit(section, key, value))
        return true;
    // A new file is owner-only; an existing one keeps its mode.
    if (const int error = replaceFileAtomically(path, doc.serialize()); error != 0)
        return failWith(win32ErrorFromErrno(error));
    return true;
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
    if (!doc.lookup(section, key, &value))
        return quint32(defaultValue);
    return profileIntOfValue(value, defaultValue);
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
    if (!doc.isWhole()) {
        win::SetLastError(win::ERROR_INVALID_DATA);
        return false;
    }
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

QList<ProfileEntry> profileSectionInText(const QByteArray& text, const QString& section)
{
    IniDocument doc;
    doc.parse(text);
    return doc.entries(section);
}

quint32 profileIntOfValue(const QString& value, qint32 defaultValue)
{
    return value.isEmpty() ? quint32(defaultValue) : leadingInteger(value);
}

bool writeProfileString(const QString& fileName, const QString& section, const QString& key, const QString& value)
{
    if (!isWritable(section, key, value)) {
        win::SetLastError(win::ERROR_INVALID_PARAMETER);
        return false;
    }
    return writeValue(fileName, section, key, value);
}

void setProfileLockTimeoutForTest(int milliseconds)
{
    g_lockTimeoutMs = milliseconds < 0 ? kLockTimeoutMs : milliseconds;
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
    if (!appName) {
        if (!keyName && !string)
            return 1;
        SetLastError(DWORD(ERROR_INVALID_PARAMETER));
        return 0;
    }
    return platform::writeProfileString(platform::fromWide(fileName), platform::fromWide(appName),
                                        platform::fromWide(keyName), platform::fromWide(string))
               ? 1
               : 0;
}

}  // namespace win
