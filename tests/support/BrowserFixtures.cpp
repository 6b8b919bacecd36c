/*
 * Builds a browser-profile tree on disk from fixture sources compiled in as Qt resources, adds
 * generated cache files, and copies Chrome's Default profile to a second profile.
 * writeBrowserFixtures walks the resources first, writing text files as bytes and running each
 * ".sql" script into a SQLite database, then writes the filler files, then makes the copy. The
 * first failure stops the build with a warning. browserFixtures builds the tree once per process
 * into a temporary folder held by a function-local static.
 */
#include "support/BrowserFixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtGlobal>

#include <sqlite3.h>

#include <memory>

namespace qortest {

namespace {

// The checked-in tree: text files as they are, "<name>.sql" as the script
// that builds the database <name>.
const QString kSourceRoot = QStringLiteral(":/browser-fixtures");
// Relative to the target folder and ending in a slash, so a profile name can be appended directly.
const QString kChromeProfiles = QStringLiteral("AppData/Local/Google/Chrome/User Data/");

// Files whose content no test reads: only their names and sizes matter.
struct FillerFile
{
    const char* path;
    int size;
};

// These are written before the Chrome profile is copied, so the Default cache files also appear in
// "Profile 1".
const FillerFile kFillerFiles[] = {
    {"AppData/Local/Mozilla/Firefox/Profiles/abcd1234.default/Cache/0/1A/2B3C4d01", 300},
    {"AppData/Local/Mozilla/Firefox/Profiles/abcd1234.default/Cache/7/F0/1E2D3d01", 200},
    {"AppData/Local/Mozilla/Firefox/Profiles/abcd1234.default/Cache/C/05/99AA0d01", 100},
    {"AppData/Local/Mozilla/Firefox/Profiles/abcd1234.default/Cache/_CACHE_001_", 512},
    {"AppData/Local/Mozilla/Firefox/Profiles/abcd1234.default/Cache/_CACHE_002_", 512},
    {"AppData/Local/Mozilla/Firefox/Profiles/abcd1234.default/Cache/_CACHE_003_", 512},
    {"AppData/Local/Mozilla/Firefox/Profiles/abcd1234.default/Cache/_CACHE_MAP_", 1024},
    {"AppData/Local/Mozilla/Firefox/Profiles/efgh5678.work/Cache/3/3C/4D5E6d01", 120},
    {"AppData/Local/Mozilla/Firefox/Profiles/efgh5678.work/Cache/_CACHE_MAP_", 1024},
    {"AppData/Local/Google/Chrome/User Data/Default/Cache/data_0", 512},
    {"AppData/Local/Google/Chrome/User Data/Default/Cache/data_1", 512},
    {"AppData/Local/Google/Chrome/User Data/Default/Cache/data_2", 256},
    {"AppData/Local/Google/Chrome/User Data/Default/Cache/data_3", 256},
    {"AppData/Local/Google/Chrome/User Data/Default/Cache/f_000001", 300},
    {"AppData/Local/Google/Chrome/User Data/Default/Cache/f_000002", 180},
    {"AppData/Local/Google/Chrome/User Data/Default/Cache/index", 1024},
    // Only its presence matters (the browser's discovery looks for it).
    {"AppData/Local/Google/Chrome/Application/chrome.exe", 0},
};

// Returns false so a caller can report and bail out in one statement, as in "return fail(...)".
bool fail(const QString& what)
{
    qWarning("browser fixtures: %s", qPrintable(what));
    return false;
}

bool writeBytes(const QString& path, const QByteArray& data)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return fail(QStringLiteral("cannot create the folder of ") + path);
    QFile file(path);
    // NewOnly makes the open fail if the file already exists, so a second write to the same target
    // is reported instead of overwriting it. A short write also counts as a failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(data) != data.size())
        return fail(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString());
    return true;
}

bool writeDatabase(const QString& path, const QByteArray& script)
{
    // Checked up front because SQLite would otherwise open an existing database and run the script
    // on top of it.
    if (QFileInfo::exists(path))
        return fail(path + QStringLiteral(" exists already"));
    if (!QDir().mkpath(QFileInfo(path).path()))
        return fail(QStringLiteral("cannot create the folder of ") + path);
    sqlite3* db = nullptr;
    char* error = nullptr;
    // The && means sqlite3_exec runs only after a successful open. It runs every statement of the
    // script in order.
    const bool built = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
                       sqlite3_exec(db, script.constData(), nullptr, nullptr, &error) == SQLITE_OK;
    // Taken before closing, because sqlite3_errmsg needs the open handle. The exec error comes
    // first, then the handle's own error after a failed open. A null handle means SQLite could not
    // allocate one.
    const QString message = QString::fromUtf8(error ? error : db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_free(error);
    // Closing checkpoints a WAL database and removes its side files.
    if (sqlite3_close(db) != SQLITE_OK || !built)
        return fail(QStringLiteral("cannot build ") + path + QStringLiteral(": ") + message);
    return true;
}

// Deterministic pseudo-random bytes, different for each file name.
QByteArray filler(const char* name, int size)
{
    quint32 state = 2166136261u;  // FNV-1a of the name seeds a xorshift generator
    for (const char* c = name; *c; ++c)
        state = (state ^ quint8(*c)) * 16777619u;
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Each byte is the top 8 bits of the state after one xorshift step, so the same name and
        // size always give the same bytes.
        byte = char(state >> 24);
    }
    return bytes;
}

}  // namespace

bool writeBrowserFixtures(const QString& folder)
{
    QDirIterator it(kSourceRoot, QDir::Files, QDirIterator::Subdirectories);
    if (!it.hasNext())
        return fail(QStringLiteral("no fixture sources built into this program"));
    while (it.hasNext()) {
        const QString source = it.next();
        // For the source ":/browser-fixtures/AppData/x.sql", the target is folder +
        // "/AppData/x.sql".
        const QString target = folder + source.mid(kSourceRoot.size());
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read ") + source);
        const QByteArray content = file.readAll();
        // A ".sql" target loses its last four characters, so "…/x.sql" becomes the database "…/x".
        const bool ok = target.endsWith(QLatin1String(".sql")) ? writeDatabase(target.chopped(4), content)
                                                               : writeBytes(target, content);
        if (!ok)
            return false;
    }
    for (const FillerFile& file : kFillerFiles) {
        if (!writeBytes(folder + '/' + QLatin1String(file.path), filler(file.path, file.size)))
            return false;
    }
    // The second Chrome profile is the default one, byte for byte.
    const QString from = folder + '/' + kChromeProfiles + QStringLiteral("Default");
    const QString to = folder + '/' + kChromeProfiles + QStringLiteral("Profile 1");
    // Hidden files are included as well, so anything SQLite or the fixtures left hidden is copied
    // too.
    QDirIterator files(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        const QString target = to + source.mid(from.size());
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target))
            return fail(QStringLiteral("cannot copy ") + source);
    }
    return true;
}

QString browserFixtures()
{
    // The lambda runs only once, so a failed build is not retried. Resetting the pointer turns
    // that failure into an empty path on every later call.
    static const std::unique_ptr<QTemporaryDir> pristine = [] {
        auto dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid() || !writeBrowserFixtures(dir->path()))
            dir.reset();
        return dir;
    }();
    return pristine ? pristine->path() : QString();
}

}  // namespace qortest
