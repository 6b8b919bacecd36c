#include "engine/BrowserDatabase.h"

#include "engine/WipingSqliteVfs.h"
#include "engine/wipe/WipeProgressSink.h"

#include "platform/AnchoredRoot.h"
#include "platform/FileSystem.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

// Long enough for a browser's own short writes to pass, short enough that a
// browser holding its database does not hold up the run.
constexpr int kBusyTimeoutMs = 250;

}  // namespace

BrowserDatabase::BrowserDatabase(const QString& root, const QString& relative, WipeProgressSink* sink, Access access,
                                 const WipeOptions& options)
    : m_path(platform::joinBelowRoot(root, relative)), m_sink(sink)
{
    const QFileInfo file(m_path);
    if (!file.exists() && !file.isSymLink())
        return;
    // The root is a folder the program built (a profile, app data): only
    // its drive's root is resolved, and SQLITE_OPEN_NOFOLLOW refuses a link
    // anywhere after that, the root's own components included (D52).
    const QString realRoot = platform::anchoredRealPath(root);
    if (realRoot.isEmpty() || relative.isEmpty()) {
        fail();
        return;
    }
    const QByteArray name = QFile::encodeName(platform::joinBelowRoot(realRoot, relative));
    const int mode = access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    const char* vfs = nullptr;
    if (access == Access::ReadWrite) {
        m_vfs = std::make_unique<WipingSqliteVfs>(sink, options);
        vfs = m_vfs->name();
        if (!vfs) {
            fail();
            return;
        }
    }
    if (sqlite3_open_v2(name.constData(), &m_db, mode | SQLITE_OPEN_NOFOLLOW, vfs) != SQLITE_OK) {
        fail();
        return;
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // The vacuum's copy of the database stays in memory: a temporary file
    // would leave the user's remaining history in the temporary folder.
    if (access == Access::ReadWrite &&
        sqlite3_exec(m_db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
}

BrowserDatabase::~BrowserDatabase()
{
    if (m_db && m_inTransaction)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Also on a failed open, which may still have made a handle.
    sqlite3_close_v2(m_db);
}

void BrowserDatabase::tellNotOverwritten(const QString& path, const QString& reason)
{
    if (m_sink)
        m_sink->reportProblem(QString::fromLatin1(WipeProgressSink::NotOverwritten), path, reason);
}

void BrowserDatabase::fail()
{
    if (m_failed)
        return;
    m_failed = true;
    if (m_sink) {
        const QString reason = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
        m_sink->reportProblem(QString::fromLatin1(WipeProgressSink::NotRemoved), m_path, reason);
    }
}

bool BrowserDatabase::select(const char* sql, SqlRowCallback callback, SqlRow* head)
{
    if (!usable())
        return false;
    if (sqlite3_exec(m_db, sql, callback, head, nullptr) != SQLITE_OK) {
        fail();
        return false;
    }
    return true;
}

namespace {

// A value as stored: a BLOB's bytes or a text's, whole.
std::optional<QByteArray> storedValue(sqlite3_stmt* statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return std::nullopt;
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
    return QByteArray(bytes, sqlite3_column_bytes(statement, column));
}

}  // namespace

bool BrowserDatabase::selectKeyed(const char* sql, QList<KeyedRow>* rows)
{
    sqlite3_stmt* statement = prepare(sql);
    if (!statement)
        return false;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW)
        rows->append({sqlite3_column_int64(statement, 0), storedValue(statement, 1), storedValue(statement, 2)});
    if (step != SQLITE_DONE)
        fail();
    sqlite3_finalize(statement);
    return step == SQLITE_DONE;
}

bool BrowserDatabase::begin()
{
    if (!usable())
        return false;
    // Rows deleted with it off stay readable in free space of the file. The
    // database's own foreign keys take what its schema hangs on a deleted
    // row with it, as the browser, which runs with them on, expects (D37);
    // the setting only takes effect outside a transaction.
    if (sqlite3_exec(m_db, "PRAGMA secure_delete = ON", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(m_db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail();
        return false;
    }
    m_inTransaction = true;
    return true;
}

sqlite3_stmt* BrowserDatabase::prepare(const char* sql)
{
    if (!usable())
        return nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK || !statement) {
        fail();
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

bool BrowserDatabase::finish(sqlite3_stmt* statement)
{
    const bool ok = sqlite3_step(statement) == SQLITE_DONE;
    // The message of the failing step, not of the finalize.
    if (!ok)
        fail();
    sqlite3_finalize(statement);
    return ok;
}

bool BrowserDatabase::edit(const char* sql)
{
    sqlite3_stmt* statement = prepare(sql);
    return statement && finish(statement);
}

bool BrowserDatabase::editRow(const char* sql, qint64 rowid)
{
    sqlite3_stmt* statement = prepare(sql);
    if (!statement)
        return false;
    if (sqlite3_bind_int64(statement, 1, rowid) != SQLITE_OK) {
        fail();
        sqlite3_finalize(statement);
        return false;
    }
    return finish(statement);
}

bool BrowserDatabase::edit(const SqlEdit& edit)
{
    if (edit.tables) {
        for (const QByteArray& table : QByteArray(edit.tables).split(' ')) {
            if (!hasTable(table))
                return usable();
        }
    }
    return this->edit(edit.sql);
}

bool BrowserDatabase::commit()
{
    if (!usable() || !m_inTransaction)
        return false;
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail();
        return false;
    }
    m_inTransaction = false;
    clearSideCopies();
    return true;
}

void BrowserDatabase::clearSideCopies()
{
    // Rows deleted while secure delete was off (by the browser itself) stay
    // in free pages and in the free space of pages in use; a vacuum writes
    // the file anew from the rows that are left.
    if (sqlite3_exec(m_db, "VACUUM", nullptr, nullptr, nullptr) != SQLITE_OK)
        tellNotOverwritten(m_path, QStringLiteral("not vacuumed: ") + QString::fromUtf8(sqlite3_errmsg(m_db)));
    // The log holds the pages as they were until it is copied into the file
    // and emptied, which a browser still reading from it blocks. Without a
    // log this does nothing.
    if (sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK) {
        tellNotOverwritten(m_path + QStringLiteral("-wal"),
                           QStringLiteral("not checkpointed: ") + QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
}

bool BrowserDatabase::hasTable(const QByteArray& table)
{
    if (!usable())
        return false;
    sqlite3_stmt* statement = nullptr;
    bool found = false;
    bool ok = sqlite3_prepare_v2(m_db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &statement,
                                 nullptr) == SQLITE_OK &&
              sqlite3_bind_text(statement, 1, table.constData(), int(table.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    if (ok) {
        const int step = sqlite3_step(statement);
        found = step == SQLITE_ROW;
        ok = step == SQLITE_ROW || step == SQLITE_DONE;
    }
    if (!ok)
        fail();
    sqlite3_finalize(statement);
    return found;
}
