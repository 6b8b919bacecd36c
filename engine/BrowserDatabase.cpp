#include "engine/BrowserDatabase.h"

#include "engine/wipe/WipeProgressSink.h"

#include "platform/FileSystem.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

// Long enough for a browser's own short writes to pass, short enough that a
// browser holding its database does not hold up the run.
constexpr int kBusyTimeoutMs = 250;

}  // namespace

BrowserDatabase::BrowserDatabase(const QString& root, const QString& relative, WipeProgressSink* sink, Access access)
    : m_path(platform::joinBelowRoot(root, relative)), m_sink(sink)
{
    const QFileInfo file(m_path);
    if (!file.exists() && !file.isSymLink())
        return;
    // Links in the root's own path are the user's; only those below it
    // are refused, which SQLITE_OPEN_NOFOLLOW does for the whole path.
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    if (realRoot.isEmpty() || relative.isEmpty()) {
        fail();
        return;
    }
    const QByteArray name = QFile::encodeName(platform::joinBelowRoot(realRoot, relative));
    const int mode = access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (sqlite3_open_v2(name.constData(), &m_db, mode | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
        fail();
        return;
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
}

BrowserDatabase::~BrowserDatabase()
{
    if (m_db && m_inTransaction)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Also on a failed open, which may still have made a handle.
    sqlite3_close_v2(m_db);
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

bool BrowserDatabase::begin()
{
    if (!usable())
        return false;
    // Rows deleted with it off stay readable in free space of the file.
    if (sqlite3_exec(m_db, "PRAGMA secure_delete = ON", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail();
        return false;
    }
    m_inTransaction = true;
    return true;
}

bool BrowserDatabase::edit(const char* sql, std::initializer_list<QByteArray> values)
{
    if (!usable())
        return false;
    sqlite3_stmt* statement = nullptr;
    bool ok = sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) == SQLITE_OK && statement;
    int index = 1;
    for (const QByteArray& value : values) {
        if (!ok)
            break;
        ok = sqlite3_bind_text(statement, index++, value.constData(), int(value.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    if (ok)
        ok = sqlite3_step(statement) == SQLITE_DONE;
    if (!ok) {
        // The message of the failing step, not of the finalize.
        fail();
    }
    sqlite3_finalize(statement);
    return ok;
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
    return true;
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
