#pragma once

// One of a browser's SQLite databases, opened for the cleaners' edits or,
// read-only, for the exclusion dialog's lists.
//
// - The file is opened read-write (or read-only) and never created; a missing file is no
//   database and nothing is told. No link is followed below the drive's
//   root the folder lies on (D45, D52): that root's own path is resolved
//   first, and any link after it, in the folder's own path too, makes the
//   open fail.
// - A database that exists but cannot be opened, queried or edited (locked
//   by a running browser, damaged, unreadable) is told once as
//   "not removed: <path>" (D7, D22); a lock is waited for only briefly.
// - Edits run in one transaction with secure delete on, so that deleted
//   rows do not stay readable in the file (D13), and with the database's
//   foreign keys on, so that its own cascades take what hangs on a deleted
//   row (D37); values are bound, never written into the statement; what
//   fails midway is rolled back.
// - The copies SQLite keeps beside the file go too (D55): a rollback journal
//   or write-ahead log is overwritten before SQLite deletes or empties it
//   (WipingSqliteVfs); after the edits are kept the database is vacuumed, so
//   that rows the browser deleted earlier leave its free pages, and its log
//   is checkpointed and emptied. What of that cannot be done (a browser
//   holding the log, a vacuum that cannot run) is told as
//   "not overwritten: <path> (<reason>)", the edits being kept all the same.

#include "engine/wipe/WipeOptions.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class SqlRow;
class WipeProgressSink;
class WipingSqliteVfs;
struct sqlite3;
struct sqlite3_stmt;

// A sqlite3_exec row callback (SqlRowCallbacks).
using SqlRowCallback = int (*)(void* head, int count, char** values, char** names);

// One edit of a cleaning; it runs only where all of `tables` (names
// separated by blanks) exist, or always when `tables` is null.
struct SqlEdit
{
    const char* sql;
    const char* tables;
};

// A row of a query whose columns are a rowid and two values, the values as
// they are stored (a BLOB's bytes or a text's, a NUL included); a NULL value
// is absent.
struct KeyedRow
{
    qint64 rowid = 0;
    std::optional<QByteArray> key;
    std::optional<QByteArray> name;
};

class BrowserDatabase
{
public:
    enum class Access { ReadWrite, ReadOnly };

    // The file `relative` ("/"-separated) names below `root`. A read-only
    // database only answers select. Side files are overwritten with
    // `options`' method.
    BrowserDatabase(const QString& root, const QString& relative, WipeProgressSink* sink,
                    Access access = Access::ReadWrite, const WipeOptions& options = WipeOptions());
    ~BrowserDatabase();
    BrowserDatabase(const BrowserDatabase&) = delete;
    BrowserDatabase& operator=(const BrowserDatabase&) = delete;

    // Open and nothing has failed yet.
    bool usable() const { return m_db && !m_failed; }
    // Something was at the path but could not be opened, or a later call
    // failed: a database that exists and cannot be read (D22), unlike a
    // missing one.
    bool failed() const { return m_failed; }

    // Runs a query without values, its rows going to `callback` with `head`.
    bool select(const char* sql, SqlRowCallback callback, SqlRow* head);
    // Runs a query of a rowid and two values (see KeyedRow).
    bool selectKeyed(const char* sql, QList<KeyedRow>* rows);
    // Starts the edits (secure delete and foreign keys on, one write
    // transaction).
    bool begin();
    // One statement without values.
    bool edit(const char* sql);
    // An edit of a list: skipped where one of its tables is missing.
    bool edit(const SqlEdit& edit);
    // One statement with ?1 bound to a rowid.
    bool editRow(const char* sql, qint64 rowid);
    // Ends the edits; false when they could not be kept (then nothing is).
    // Kept edits are followed by the vacuum and the log's checkpoint.
    bool commit();

    QString path() const { return m_path; }

private:
    // Whether the table exists; a failing look-up fails the database.
    bool hasTable(const QByteArray& table);
    // Tells "not removed" once and stops every later call.
    void fail();
    // The statement, prepared; null after failing the database.
    sqlite3_stmt* prepare(const char* sql);
    // One step of a prepared statement to its end, then finalized.
    bool finish(sqlite3_stmt* statement);
    // The vacuum and the checkpoint after kept edits.
    void clearSideCopies();
    // "not overwritten: <path> (<reason>)"; the database stays usable.
    void tellNotOverwritten(const QString& path, const QString& reason);

    QString m_path;
    WipeProgressSink* m_sink;
    // Before the connection, which it must outlive.
    std::unique_ptr<WipingSqliteVfs> m_vfs;
    sqlite3* m_db = nullptr;
    bool m_failed = false;
    bool m_inTransaction = false;
};
