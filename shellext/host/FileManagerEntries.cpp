#include "shellext/host/FileManagerEntries.h"

#include "platform/AtomicReplace.h"
#include "platform/AutostartEntries.h"
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace filemanagers {

namespace {

const QByteArray kMarker = QByteArrayLiteral("X-QorShellHost-Entry=QorSh64");
const QString kItemText = QStringLiteral("Wipe with Norquill");
// An entry is a few hundred bytes: anything much larger is not one of ours.
const qint64 kLargestEntry = 64 * 1024;

// Withdrawn: an entry that earlier registrations wrote and that is now only
// removed.
enum class Format { Script, ServiceMenu, Withdrawn };

struct Entry
{
    const char* what;
    QStringList folder;  // below the data folder
    QString name;
    mode_t mode;
    Format format;
};

const QList<Entry>& entries()
{
    // Files and Dolphin start only what the user may execute.
    static const QList<Entry> list = {
        {"Files script", {QStringLiteral("nautilus"), QStringLiteral("scripts")}, kItemText, 0700, Format::Script},
        {"KDE service menu",
         {QStringLiteral("kio"), QStringLiteral("servicemenus")},
         QStringLiteral("qorsh64-wipe.desktop"),
         0700,
         Format::ServiceMenu},
        // A hidden "Open With" entry is offered only for the types a MIME
        // cache lists it under, and for those types GIO then makes it the
        // application that opens the file when no default is set: a double
        // click, or xdg-open on a folder, would start a wipe.
        {"Open With entry",
         {QStringLiteral("applications")},
         QStringLiteral("qorsh64-wipe.desktop"),
         0600,
         Format::Withdrawn},
    };
    return list;
}

// Where the data folder is reached from, taken as given, and the folders
// below it.
struct DataHome
{
    QString anchor;
    QStringList below;
};

DataHome dataHome()
{
    const QString configured = QFile::decodeName(qgetenv("XDG_DATA_HOME"));
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return {configured, {}};
    const QString home = QFile::decodeName(qgetenv("HOME"));
    return {home.isEmpty() ? QDir::homePath() : home, {QStringLiteral(".local"), QStringLiteral("share")}};
}

QString entryPath(const DataHome& data, const Entry& entry)
{
    return QDir::cleanPath(data.anchor + QLatin1Char('/') + (data.below + entry.folder).join(QLatin1Char('/'))) +
           QLatin1Char('/') + entry.name;
}

void complain(const Entry& entry, const QString& path, const QString& reason)
{
    std::fprintf(stderr, "QorShellHost: %s %s: %s\n", entry.what, qPrintable(path), qPrintable(reason));
}

QString folderError(int err)
{
    if (err == ELOOP || err == ENOTDIR)
        return QStringLiteral("a folder on the way is a symbolic link or not a folder");
    return QString::fromLocal8Bit(std::strerror(err));
}

QString shellQuoted(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The entry's text, or empty when its format cannot hold the host's path.
QByteArray entryText(Format format, const QString& host)
{
    if (format == Format::Script) {
        const QString quotedHost = shellQuoted(host);
        // Files starts a script through GLib's command-line parsing, which
        // turns "%%" in the names it passes into "%" and drops other
        // "%"-codes, and passes search results, Recent and expanded folders
        // as paths of other folders: its true selection is the list of URIs
        // it puts in the environment, one a line (a line break in a name is
        // escaped there). Other file managers give paths, absolute or
        // relative to the working folder, as arguments.
        return (QStringLiteral("#!/bin/sh\n"
                               "# %1: the selection, to QorShellHost's shortcut menu.\n"
                               "# Written by \"QorShellHost regsvr\", removed by \"QorShellHost regsvr -u\".\n"
                               "# %2\n"
                               "if [ \"${NAUTILUS_SCRIPT_SELECTED_URIS+set}\" = set ]; then\n"
                               "\tIFS='\n"
                               "'\n"
                               "\tset -f\n"
                               "\tset -- $NAUTILUS_SCRIPT_SELECTED_URIS\n"
                               "\texec %3 menu --uris -- \"$@\"\n"
                               "fi\n"
                               "exec %3 menu -- \"$@\"\n")
                    .arg(kItemText, QString::fromLatin1(kMarker), quotedHost))
            .toUtf8();
    }
    if (!platform::desktopStringCanHold(host))
        return QByteArray();
    const QString exec =
        platform::desktopExecValue({host, QStringLiteral("menu"), QStringLiteral("--")}) + QLatin1String(" %F");
    return (QStringLiteral("[Desktop Entry]\n"
                           "Type=Service\n"
                           "MimeType=all/all;\n"
                           "Actions=wipeWithNorquill;\n"
                           "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
                           "%1\n"
                           "\n"
                           "[Desktop Action wipeWithNorquill]\n"
                           "Name=%2\n"
                           "Exec=%3\n")
                .arg(QString::fromLatin1(kMarker), kItemText, exec))
        .toUtf8();
}

enum class Found { Nothing, Ours, Foreign, Error };

// What stands at name in the folder: one of our entries (a regular file
// holding the marker line), something else, or nothing.
Found examine(int dirFd, const QByteArray& name)
{
    const int fd = ::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Found::Nothing : (errno == ELOOP ? Found::Foreign : Found::Error);
    struct stat st;
    Found found = Found::Foreign;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kLargestEntry) {
        QFile file;
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            const QList<QByteArray> lines = file.readAll().split('\n');
            if (lines.contains(kMarker) || lines.contains(QByteArrayLiteral("# ") + kMarker))
                found = Found::Ours;
        } else {
            found = Found::Error;
        }
    }
    ::close(fd);
    return found;
}

// Removes the entry when it is ours. False when one of ours, or something
// that cannot be read, stays.
bool removeEntry(const DataHome& data, const Entry& entry, const Print& print)
{
    const QString path = entryPath(data, entry);
    const int dirFd = platform::openFolderBelowNoLink(data.anchor, data.below + entry.folder, false);
    if (dirFd < 0) {
        // A folder that is missing holds no entry; one reached through a
        // link never got one.
        if (errno == ENOENT || errno == ELOOP || errno == ENOTDIR)
            return true;
        complain(entry, path, QStringLiteral("not removed: ") + folderError(errno));
        return false;
    }
    const QByteArray name = QFile::encodeName(entry.name);
    bool removed = true;
    const Found found = examine(dirFd, name);
    if (found == Found::Ours) {
        if (::unlinkat(dirFd, name.constData(), 0) == 0 || errno == ENOENT) {
            print(QStringLiteral("file manager entry removed: ") + path);
        } else {
            complain(entry, path, QStringLiteral("not removed: ") + QString::fromLocal8Bit(std::strerror(errno)));
            removed = false;
        }
    } else if (found == Found::Error) {
        complain(entry, path, QStringLiteral("not removed: it cannot be read"));
        removed = false;
    }
    ::close(dirFd);
    return removed;
}

}  // namespace

bool writeEntries(const QByteArray& hostPath, const Print& print)
{
    const QString host = QFile::decodeName(hostPath);
    // A path that text cannot carry back to the same bytes would start
    // another program or none.
    const bool hostIsText = !hostPath.isEmpty() && QFile::encodeName(host) == hostPath;
    const DataHome data = dataHome();
    // XDG_DATA_HOME is taken as given, and made when missing, as the
    // base-directory rules ask (0700); a missing home is not made.
    if (data.below.isEmpty())
        platform::makePrivateFolder(data.anchor);
    bool all = true;
    for (const Entry& entry : entries()) {
        if (entry.format == Format::Withdrawn) {
            removeEntry(data, entry, print);
            continue;
        }
        const QString path = entryPath(data, entry);
        const QByteArray text = hostIsText ? entryText(entry.format, host) : QByteArray();
        const QByteArray name = QFile::encodeName(entry.name);
        if (text.isEmpty()) {
            complain(entry, path, QStringLiteral("not written: its format cannot hold the host's path"));
            all = false;
            // An entry of an earlier registration would still start the
            // host that registered then.
            removeEntry(data, entry, print);
            continue;
        }
        const int dirFd = platform::openFolderBelowNoLink(data.anchor, data.below + entry.folder, true);
        if (dirFd < 0) {
            complain(entry, path, QStringLiteral("not written: ") + folderError(errno));
            all = false;
            continue;
        }
        const Found found = examine(dirFd, name);
        int err = 0;
        int newFd = -1;
        if (found == Found::Foreign)
            complain(entry, path, QStringLiteral("not written: something else of that name is there; left as it is"));
        else if (found == Found::Error)
            complain(entry, path, QStringLiteral("not written: it cannot be read"));
        else if ((err = platform::replaceFileAtomicallyAt(dirFd, name, text, entry.mode, &newFd)) != 0)
            complain(entry, path, QStringLiteral("not written: ") + QString::fromLocal8Bit(std::strerror(err)));
        // A replace keeps the mode of the file it replaces: the entry
        // starts a wipe, so it is the user's alone whatever the old one was.
        else if (::fchmod(newFd, entry.mode) != 0)
            complain(entry, path, QStringLiteral("written, but its mode could not be set"));
        else
            print(QStringLiteral("file manager entry: ") + path);
        if (newFd >= 0)
            ::close(newFd);
        all = all && found != Found::Foreign && found != Found::Error && err == 0;
        ::close(dirFd);
    }
    return all;
}

bool removeEntries(const Print& print)
{
    const DataHome data = dataHome();
    bool all = true;
    for (const Entry& entry : entries())
        all = removeEntry(data, entry, print) && all;
    return all;
}

}  // namespace filemanagers
