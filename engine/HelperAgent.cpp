/*
 * Runs QorAgent.exe from the program's folder with one switch and exchanges UTF-16 little-endian
 * lists with it through files in a private folder under LocalAppDataLow. exchangeWithHelperAgent
 * fixes the order: result file name and agent found, folder made, stale result removed, the
 * exclusion file rewritten for cookies, agent run, result read only when the agent ended by
 * itself, then files removed and the folder removed if empty. The wait limit is one process-wide
 * atomic set by setHelperAgentTimeout.
 */
#include "engine/HelperAgent.h"

#include "engine/wipe/WipeProgressSink.h"

#include "platform/PrivateFiles.h"
#include "platform/Processes.h"
#include "platform/SystemFacts.h"
#include "platform/WinError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>

namespace {

constexpr int kDefaultTimeoutMs = 60 * 1000;
// Zero means the 60 s default; stored values are never negative.
std::atomic<int> g_timeoutMs{0};

const char16_t kCr = 0x000D;
const char16_t kLf = 0x000A;

const QString kExclusionFile = QStringLiteral("819ui752");

// The agent's result file of each switch that has one.
QString resultFileOf(const QString& switchText)
{
    // Any other switch, "/LoaiSih" included, gives an empty name, and exchangeWithHelperAgent then
    // stops before making the folder.
    if (switchText == QLatin1String("/LoaiKuc"))
        return QStringLiteral("936ui736");
    if (switchText == QLatin1String("/LoaiFIT"))
        return QStringLiteral("874ui123");
    if (switchText == QLatin1String("/Duoc"))
        return QStringLiteral("456ui123");
    return QString();
}

// The whole file, or nothing when it is missing, a link, not a regular file
// or cannot be read whole.
QByteArray readResultFile(const QString& path)
{
    const QFileInfo info(path);
    // isFile follows links, so a link to a regular file has to be refused by isSymLink first.
    if (info.isSymLink() || !info.isFile())
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const qint64 size = file.size();
    const QByteArray bytes = file.readAll();
    // A read shorter or longer than the size seen at open gives nothing, not a partial list.
    return bytes.size() == size ? bytes : QByteArray();
}

}  // namespace

QString helperAgentProgram()
{
    const QString folder = platform::programFolder();
    if (folder.isEmpty())
        return QString();
    const QString program = folder + QStringLiteral("/QorAgent.exe");
    return QFileInfo(program).isFile() ? program : QString();
}

platform::ChildOutcome runHelperAgent(const QString& switchText, WipeProgressSink* sink)
{
    if (switchText.isEmpty() || platform::loginName().isEmpty() || (sink && sink->isStopRequested()))
        return platform::ChildOutcome::NotStarted;
    const QString program = QStringLiteral("QorAgent.exe");
    // "QorAgent.exe" is 12 characters, so the switch may have at most 187 (12 + 1 + 187 = 200).
    if (program.size() + 1 + switchText.size() > 200)
        return platform::ChildOutcome::NotStarted;
    const QString folder = platform::programFolder();
    if (folder.isEmpty())
        return platform::ChildOutcome::NotStarted;
    const int timeout = g_timeoutMs.load() > 0 ? g_timeoutMs.load() : kDefaultTimeoutMs;
    // With no sink the stop check is always false, so only the time-out ends the wait early.
    return platform::runChildAndWait(folder + '/' + program, {switchText}, timeout,
                                     [sink] { return sink && sink->isStopRequested(); });
}

int launchHelperAgent(const QString& switchText, WipeProgressSink* sink)
{
    // The outcome is dropped.
    runHelperAgent(switchText, sink);
    return 0;
}

long getKnownFolderPath(platform::KnownFolder folder, quint32 flags, void* token, QString* path)
{
    Q_UNUSED(flags);
    Q_UNUSED(token);
    path->clear();
    // Before Vista/7 the result is 1 and *path stays empty.
    if (!platform::isVistaOr7())
        return 1;
    *path = platform::knownFolderPath(folder);
    return path->isEmpty() ? long(win::E_FAIL) : long(win::S_OK);
}

QString helperAgentFolder()
{
    QString low;
    // Only S_OK with a non-empty path counts as known.
    if (getKnownFolderPath(platform::KnownFolder::LocalAppDataLow, 0, nullptr, &low) != long(win::S_OK) ||
        low.isEmpty())
        return QString();
    return low + QStringLiteral("/QOR");
}

QStringList parseAgentList(const QByteArray& bytes)
{
    const qsizetype count = bytes.size() / 2;
    // One extra NUL unit makes every scan stop at the end even when the data holds no NUL; an odd
    // last byte is dropped by the division. Example: bytes a 0 CR 0 LF 0 b 0 give units a, CR, LF,
    // b, NUL and the entries "a" and "b".
    std::u16string units(size_t(count) + 1, u'\0');
    for (qsizetype i = 0; i < count; ++i)
        units[size_t(i)] = char16_t(quint8(bytes[2 * i]) | (quint8(bytes[2 * i + 1]) << 8));
    QStringList entries;
    size_t i = 0;
    while (units[i] != 0) {
        const size_t start = i;
        // Only CR or NUL ends an entry; an LF not after a CR stays inside it.
        while (units[i] != 0 && units[i] != kCr)
            ++i;
        if (i > start)
            entries << QString::fromUtf16(units.data() + start, qsizetype(i - start));
        while (units[i] == kCr || units[i] == kLf)
            ++i;
    }
    return entries;
}

QByteArray agentExclusionBytes(const QStringList& exclusions)
{
    QByteArray bytes;
    for (const QString& exclusion : exclusions) {
        for (const QChar unit : exclusion + QStringLiteral("\r\n")) {
            // Low byte first, no byte-order mark; the last entry also ends in CR LF, and an empty
            // list gives no bytes.
            bytes.append(char(unit.unicode() & 0xFF));
            bytes.append(char(unit.unicode() >> 8));
        }
    }
    return bytes;
}

bool exchangeWithHelperAgent(const QString& switchText, const QStringList& exclusions, WipeProgressSink* sink,
                             QStringList* entries, platform::ChildOutcome* outcome)
{
    entries->clear();
    platform::ChildOutcome ran = platform::ChildOutcome::NotStarted;
    if (outcome)
        *outcome = ran;
    const QString result = resultFileOf(switchText);
    // Without an agent there is nothing to exchange, and no folder is made.
    if (result.isEmpty() || helperAgentProgram().isEmpty())
        return false;
    const QString folder = helperAgentFolder();
    if (folder.isEmpty() || !platform::makePrivateFolderNoLink(folder))
        return false;
    const bool cookies = switchText == QLatin1String("/LoaiKuc");
    // A list left by an earlier run must not pass for this run's.
    bool ready = platform::removePrivateFile(folder, result);
    // Rewritten at every cookie run, empty without exclusions (D14): an old
    // file would make the agent keep cookies no longer chosen.
    if (ready && cookies) {
        // Removed before appending, so the file holds only this run's exclusions.
        ready = platform::removePrivateFile(folder, kExclusionFile) &&
                platform::appendToPrivateFile(folder, kExclusionFile, agentExclusionBytes(exclusions));
    }
    if (ready)
        ran = runHelperAgent(switchText, sink);
    if (outcome)
        *outcome = ran;
    // A time-out or a stop leaves *entries empty even when the agent left a file.
    if (ran == platform::ChildOutcome::Ended)
        *entries = parseAgentList(readResultFile(folder + '/' + result));
    // Clean-up runs whether or not the agent ran; rmdir only removes an empty folder, so one
    // holding other files stays.
    platform::removePrivateFile(folder, result);
    if (cookies)
        platform::removePrivateFile(folder, kExclusionFile);
    QDir().rmdir(folder);
    // True only says the files were prepared: the agent may still not have started (a stop
    // request, no login name), which *outcome tells.
    return ready;
}

void setHelperAgentTimeout(int milliseconds)
{
    // A negative value is stored as 0 and so restores the default.
    g_timeoutMs.store(qMax(0, milliseconds));
}
