#include "platform/AutostartEntries.h"

#include "platform/AtomicReplace.h"
#include "platform/PrivateFiles.h"
#include "platform/RegistryNode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <map>

namespace platform {

namespace {

// The longest file name Linux file systems take, in bytes.
const int kMaxFileNameBytes = 255;

const QString& desktopSuffix()
{
    static const QString suffix = QStringLiteral(".desktop");
    return suffix;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Control characters a desktop-entry string can only carry escaped.
bool isEscapableControl(QChar c)
{
    return c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

bool hasBadControl(const QString& text)
{
    for (const QChar c : text) {
        if ((c.unicode() < 0x20 && !isEscapableControl(c)) || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

// A desktop-entry string value: backslash and the three control characters
// escaped, and a leading blank kept as \s (a reader trims blanks after "=").
QString escapeDesktopString(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (i == 0 && c == QLatin1Char(' '))
            out += QLatin1String("\\s");
        else
            out += c;
    }
    return out;
}

QString quoteExecArgument(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\r\"'\\><~|&;$*?#()`");
    static const QString escapedInQuotes = QStringLiteral("\"`$\\");
    bool quote = argument.isEmpty();
    for (const QChar c : argument)
        quote = quote || reserved.contains(c);
    QString out;
    if (!quote) {
        out = argument;
    } else {
        out += QLatin1Char('"');
        for (const QChar c : argument) {
            if (escapedInQuotes.contains(c))
                out += QLatin1Char('\\');
            out += c;
        }
        out += QLatin1Char('"');
    }
    out.replace(QLatin1Char('%'), QLatin1String("%%"));
    return out;
}

// REG_SZ data as text: UTF-16LE up to the first NUL.
QString registryString(const QByteArray& data)
{
    const qsizetype units = data.size() / 2;
    QString text(units, Qt::Uninitialized);
    qsizetype length = 0;
    for (; length < units; ++length) {
        const auto lo = uchar(data.at(2 * length));
        const auto hi = uchar(data.at(2 * length + 1));
        const char16_t unit = char16_t(lo | (hi << 8));
        if (unit == 0)
            break;
        text[length] = QChar(unit);
    }
    text.truncate(length);
    return text;
}

struct RunEntry
{
    QString name;     // the value's name as spelt
    QString command;  // its command line
};

// The Run key's string values, by folded name.
std::map<QString, RunEntry> runEntries(const RegistryNode& hive)
{
    static const QStringList runKey = {QStringLiteral("Software"), QStringLiteral("Microsoft"),
                                       QStringLiteral("Windows"), QStringLiteral("CurrentVersion"),
                                       QStringLiteral("Run")};
    std::map<QString, RunEntry> entries;
    const RegistryNode* run = hive.find(runKey);
    if (!run)
        return entries;
    for (const RegistryValue& v : run->values) {
        if (v.type == win::REG_SZ || v.type == win::REG_EXPAND_SZ)
            entries[v.folded] = RunEntry{v.name, registryString(v.data)};
    }
    return entries;
}

bool sameEntry(const RunEntry& a, const RunEntry& b)
{
    return a.name == b.name && a.command == b.command;
}

// The entry's file name, or empty when the value's name cannot be one.
QString entryFileName(const QString& valueName)
{
    if (valueName.isEmpty() || valueName.contains(QLatin1Char('/')) || hasBadControl(valueName) ||
        valueName.contains(QLatin1Char('\n')) || valueName.contains(QLatin1Char('\r')))
        return QString();
    const QString file = valueName + desktopSuffix();
    if (QFile::encodeName(file).size() > kMaxFileNameBytes)
        return QString();
    return file;
}

void removeEntry(const RunEntry& entry)
{
    const QString file = entryFileName(entry.name);
    if (file.isEmpty())
        return;
    const QString folder = autostartFolder();
    if (!removePrivateFile(folder, file))
        qWarning("autostart: cannot remove %s/%s", qPrintable(folder), qPrintable(file));
}

// An entry that went missing (removed by hand, or an earlier write failed)
// is written again by the next write of the Run key, even an unchanged one.
bool entryPresent(const RunEntry& entry)
{
    const QString file = entryFileName(entry.name);
    if (file.isEmpty())
        return true;  // never gets a file
    const QFileInfo info(autostartFolder() + QLatin1Char('/') + file);
    return info.exists() || info.isSymLink();
}

void writeEntry(const RunEntry& entry)
{
    const QString file = entryFileName(entry.name);
    const QStringList arguments = splitWindowsCommandLine(entry.command);
    if (file.isEmpty() || arguments.isEmpty() || arguments.constFirst().isEmpty() || hasBadControl(entry.command)) {
        qWarning("autostart: the Run value \"%s\" gets no autostart entry", qPrintable(entry.name));
        removeEntry(entry);  // an entry made for an earlier command would still start that
        return;
    }
    const QString folder = autostartFolder();
    if (!makePrivateFolderNoLink(folder)) {
        qWarning("autostart: cannot create the folder %s", qPrintable(folder));
        return;
    }
    const QString text = QLatin1String("[Desktop Entry]\nType=Application\nName=") + escapeDesktopString(entry.name) +
                         QLatin1String("\nExec=") + desktopExecValue(arguments) + QLatin1Char('\n');
    // The replacement would keep an existing file's mode; a command run at
    // every login must be the user's alone, so the old file goes first.
    removePrivateFile(folder, file);
    const int err = replaceFileAtomically(folder + QLatin1Char('/') + file, text.toUtf8(), 0600);
    if (err != 0)
        qWarning("autostart: cannot write %s/%s: %s", qPrintable(folder), qPrintable(file), std::strerror(err));
}

}  // namespace

QString autostartFolder()
{
    const QString configured = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    QString base;
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured)) {
        base = configured;
    } else {
        const QString home = QFile::decodeName(qgetenv("HOME"));
        base = (home.isEmpty() ? QDir::homePath() : home) + QLatin1String("/.config");
    }
    return QDir::cleanPath(base + QLatin1String("/autostart"));
}

QStringList splitWindowsCommandLine(const QString& commandLine)
{
    QStringList arguments;
    const qsizetype n = commandLine.size();
    qsizetype i = 0;
    while (i < n && isBlank(commandLine.at(i)))
        ++i;
    if (i >= n)
        return arguments;

    QString program;
    bool inQuotes = false;
    for (; i < n; ++i) {
        const QChar c = commandLine.at(i);
        if (c == QLatin1Char('"'))
            inQuotes = !inQuotes;
        else if (!inQuotes && isBlank(c))
            break;
        else
            program += c;
    }
    arguments << program;

    for (;;) {
        while (i < n && isBlank(commandLine.at(i)))
            ++i;
        if (i >= n)
            break;
        QString argument;
        inQuotes = false;
        while (i < n) {
            const QChar c = commandLine.at(i);
            if (!inQuotes && isBlank(c))
                break;
            if (c == QLatin1Char('\\')) {
                qsizetype k = 0;
                while (i + k < n && commandLine.at(i + k) == QLatin1Char('\\'))
                    ++k;
                if (i + k < n && commandLine.at(i + k) == QLatin1Char('"')) {
                    argument += QString(k / 2, QLatin1Char('\\'));
                    if (k % 2 == 1) {
                        argument += QLatin1Char('"');
                        i += k + 1;
                    } else {
                        i += k;  // the quote opens or closes a quoted part
                    }
                } else {
                    argument += QString(k, QLatin1Char('\\'));
                    i += k;
                }
                continue;
            }
            if (c == QLatin1Char('"')) {
                if (inQuotes && i + 1 < n && commandLine.at(i + 1) == QLatin1Char('"')) {
                    argument += QLatin1Char('"');
                    i += 2;
                } else {
                    inQuotes = !inQuotes;
                    ++i;
                }
                continue;
            }
            argument += c;
            ++i;
        }
        arguments << argument;
    }
    return arguments;
}

QString desktopExecValue(const QStringList& arguments)
{
    QStringList run = arguments;
    // A launcher looks the program up before it turns "%%" back into "%":
    // a program whose path holds "%" would never be found. The shell, found
    // at once, starts it with the arguments as the launcher expanded them.
    if (!run.isEmpty() && run.constFirst().contains(QLatin1Char('%')))
        run = QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\"")} + run;
    QStringList quoted;
    for (const QString& argument : run)
        quoted << quoteExecArgument(argument);
    return escapeDesktopString(quoted.join(QLatin1Char(' ')));
}

bool desktopStringCanHold(const QString& text)
{
    return !hasBadControl(text);
}

void mirrorRunKeyChange(const RegistryNode& before, const RegistryNode& after)
{
    const std::map<QString, RunEntry> old = runEntries(before);
    const std::map<QString, RunEntry> now = runEntries(after);
    for (const auto& [folded, entry] : old) {
        const auto it = now.find(folded);
        // A new spelling of the name is a new file: the old one goes.
        if (it == now.end() || it->second.name != entry.name)
            removeEntry(entry);
    }
    for (const auto& [folded, entry] : now) {
        const auto it = old.find(folded);
        if (it == old.end() || !sameEntry(it->second, entry) || !entryPresent(entry))
            writeEntry(entry);
    }
}

}  // namespace platform
