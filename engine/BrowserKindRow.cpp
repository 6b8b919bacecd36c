#include "engine/BrowserKindRow.h"

#include "engine/BrowserTraces.h"
#include "engine/CookieExclusions.h"
#include "engine/wipe/FileRemoval.h"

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
        case BrowserAction::Cookies:
            if (row.cookies && exclusions) {
                BrowserDatabase db(root, relative, run.sink, BrowserDatabase::Access::ReadWrite, run.options);
                deleteCookies(db, *row.cookies, *exclusions);
            }
            break;
    }
}

const BrowserKindRow* startKindRow(const BrowserKindRow* rows, std::size_t count, int bit, const QString& browser,
                                   const QString& exclusionPrefix, const BrowserRun& run,
                                   CookieExclusions* exclusions)
{
    const BrowserKindRow* row = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        if (rows[i].bit == bit)
            row = &rows[i];
    }
    if (!row)
        return nullptr;
    const bool cookies = row->action == BrowserAction::Cookies;
    return startBrowserKind(run, browser, bit, cookies ? exclusionPrefix : QString(), exclusions) ? row : nullptr;
}
