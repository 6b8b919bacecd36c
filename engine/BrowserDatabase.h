#pragma once

// One of a browser's SQLite databases, opened for the cleaners' edits or,
// read-only, for the exclusion dialog's lists.
//
// - The file is opened read-write (or read-only) and never created; a missing file is no
//   database and nothing is told. No link is followed below the folder the
//   program knows (D45): the root's own path is resolved first, and any link
//   after it makes the open fail.
// - A database that exists but cannot be opened, queried or edited (locked
//   by a running browser, damaged, unreadable) is told once as
//   "not removed: <path>" (D7, D22); a lock is waited for only briefly.
// - Edits run in one transaction with secure delete on, so that deleted
//   rows do not stay readable in the file (D13), and values are bound, never
//   written into the statement; what fails midway is rolled back.

#include <QByteArray>
#include <QString>

#include <initializer_list>

class SqlRow;
class WipeProgressSink;
struct sqlite3;

// A sqlite3_exec row callback (SqlRowCallbacks).
using SqlRowCallback = int (*)(void* head, int count, char** values, char** names);

// One edit of a cleaning; it runs only where all of `tables` (names
// separated by blanks) exist, or always when `tables` is null.
struct SqlEdit
{
    const char* sql;
    const char* tables;
};

class BrowserDatabase
{
public:
    enum class Access { ReadWrite, ReadOnly };

    // The file `relative` ("/"-separated) names below `root`. A read-only
    // database only answers select.
    BrowserDatabase(const QString& root, const QString& relative, WipeProgressSink* sink,
                    Access access = Access::ReadWrite);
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
    // Starts the edits (secure delete on, one write transaction).
    bool begin();
    // One statement with its ?1, ?2... bound to the values as text, byte for
    // byte.
    bool edit(const char* sql, std::initializer_list<QByteArray> values = {});
    // An edit of a list: skipped where one of its tables is missing.
    bool edit(const SqlEdit& edit);
    // Ends the edits; false when they could not be kept (then nothing is).
    bool commit();

    QString path() const { return m_path; }

private:
    // Whether the table exists; a failing look-up fails the database.
    bool hasTable(const QByteArray& table);
    // Tells "not removed" once and stops every later call.
    void fail();

    QString m_path;
    WipeProgressSink* m_sink;
    sqlite3* m_db = nullptr;
    bool m_failed = false;
    bool m_inTransaction = false;
};
