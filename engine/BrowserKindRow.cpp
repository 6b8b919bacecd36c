#include "engine/BrowserKindRow.h"

#include "engine/BrowserTraces.h"
#include "engine/CookieExclusions.h"
#include "engine/SqlRow.h"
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
    SqlRow rows;
    // A list that cannot be read deletes nothing; the database is told.
    if (!db.select(table.select, table.callback, &rows) || !db.begin())
        return;
    for (const SqlRow* row = &rows; row; row = row->next) {
        if (!row->key || !row->name || exclusions.keeps(cookieText(row->key, row->name)))
            continue;
        // The stored bytes themselves, so that the row found is the row
        // deleted, whatever its text holds.
        if (!db.edit(table.deleteOne, {QByteArray(row->key), QByteArray(row->name)}))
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
            BrowserDatabase db(root, relative, run.sink);
            runEdits(db, row.edits, row.editCount);
            break;
        }
        case BrowserAction::Cookies:
            if (row.cookies && exclusions) {
                BrowserDatabase db(root, relative, run.sink);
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
