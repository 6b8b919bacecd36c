#include "engine/BrowserKindRow.h"

#include "engine/BrowserTraces.h"
#include "engine/CookieExclusions.h"
#include "engine/wipe/FileRemoval.h"

#include "platform/FileSystem.h"

namespace {

// Host and name are UTF-8 (D42); the text is the one the exclusion dialog
// lists and saves.
QString cookieText(const char* host, const char* name)
{
    return QString::fromUtf8(host) + QStringLiteral("  (") + QString::fromUtf8(name) + QLatin1Char(')');
}

void deleteCookies(BrowserDatabase& db, const CookieTable& table, const CookieExclusions& exclusions)
{
    QList<KeyedRow> rows;
    // A list that cannot be read deletes nothing; the database is told.
    if (!db.selectKeyed(table.select, &rows) || !db.begin())
        return;
    for (const KeyedRow& row : rows) {
        // Decided on the text up to a NUL, as the exclusion dialog lists
        // it, whether the host is stored as text or as a BLOB.
        if (!row.key || !row.name || exclusions.keeps(cookieText(row.key->constData(), row.name->constData())))
            continue;
        // By its rowid: the stored value, whatever its type or bytes, does
        // not have to compare equal to anything.
        if (!db.editRow(table.deleteOne, row.rowid))
            return;
    }
    db.commit();
}

void runEdits(BrowserDatabase& db, const SqlEdit* edits, std::size_t count)
{
    if (!db.begin())
        return;
    for (std::size_t i = 0; i < count; ++i) {
        if (!db.edit(edits[i]))
            return;
    }
    db.commit();
}

// Whether anything stands at the path below the root, a link included
// (which the wiper then refuses and tells). A folder on the way that cannot
// be opened counts as there too: the wiper tells why, and nothing else is
// done in its place.
bool presentBelow(const QString& root, const QString& relative)
{
    platform::FileSystem& fs = platform::fileSystem();
    platform::Directory folder;
    QByteArray name;
    const platform::FsStatus opened = platform::openContainingFolderBelowRoot(fs, root, relative, &folder, &name);
    if (!opened.ok())
        return !opened.notFound();
    platform::EntryInfo info;
    return !fs.entryInfo(folder, name, &info).notFound();
}

QString besideFile(const QString& relative, const char* name)
{
    const int slash = relative.lastIndexOf(QLatin1Char('/'));
    return (slash < 0 ? QString() : relative.left(slash + 1)) + QLatin1String(name);
}

}  // namespace

void runBrowserKindRow(const BrowserKindRow& row, const QString& root, const QString& relative, const BrowserRun& run,
                       const CookieExclusions* exclusions)
{
    switch (row.action) {
        case BrowserAction::WipeFile:
            wipeAndDeleteFile(root, relative, run.sink, run.options);
            break;
        case BrowserAction::WipeTree:
            wipeFolderTree(root, relative, run.sink, false, run.options);
            break;
        case BrowserAction::Edits: {
            BrowserDatabase db(root, relative, run.sink, BrowserDatabase::Access::ReadWrite, run.options);
            runEdits(db, row.edits, row.editCount);
            break;
        }
        case BrowserAction::WipeFileElseEdits:
            if (presentBelow(root, relative)) {
                wipeAndDeleteFile(root, relative, run.sink, run.options);
            } else if (row.elseDatabase) {
                BrowserDatabase db(root, besideFile(relative, row.elseDatabase), run.sink,
                                   BrowserDatabase::Access::ReadWrite, run.options);
                runEdits(db, row.edits, row.editCount);
            }
            break;
        case BrowserAction::Cookies:
            if (row.cookies && exclusions) {
                BrowserDatabase db(root, relative, run.sink, BrowserDatabase::Access::ReadWrite, run.options);
                deleteCookies(db, *row.cookies, *exclusions);
            }
            break;
    }
}

QList<const BrowserKindRow*> startKindRows(const BrowserKindRow* rows, std::size_t count, int bit,
                                           const QString& browser, const QString& exclusionPrefix,
                                           const BrowserRun& run, CookieExclusions* exclusions)
{
    QList<const BrowserKindRow*> kind;
    bool cookies = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (rows[i].bit == bit) {
            kind.append(&rows[i]);
            cookies = cookies || rows[i].action == BrowserAction::Cookies;
        }
    }
    if (kind.isEmpty() || !startBrowserKind(run, browser, bit, cookies ? exclusionPrefix : QString(), exclusions))
        return {};
    return kind;
}
