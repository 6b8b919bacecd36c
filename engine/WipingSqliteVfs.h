#pragma once

// An SQLite VFS for one connection that overwrites what SQLite lets go of
// before it goes: a rollback journal or write-ahead log that SQLite deletes
// or truncates to nothing is overwritten first by the flat wiper (the run's
// method), and the bytes cut off the end of any other file (a database that
// a vacuum shrank, a log cut to a size limit) are zeroed and synced first.
// Those files hold the pages a clean deletes from, and SQLite itself never
// writes over them; doing it inside SQLite's own calls means it happens
// under SQLite's locks, so no other connection can be using the bytes.
//
// Everything else goes to the default VFS unchanged. The VFS is registered
// under a name of its own while the object lives: the connection that opens
// with that name must be closed before the object goes.

#include "engine/wipe/WipeOptions.h"

#include <QByteArray>

#include <memory>

class WipeProgressSink;

class WipingSqliteVfs
{
public:
    // Overwrites with `options` and tells `sink` (may be null) what could
    // not be overwritten ("not overwritten: <path> (<reason>)"). A stop
    // request does not cut an overwrite short: SQLite removes the file
    // whatever happens.
    WipingSqliteVfs(WipeProgressSink* sink, const WipeOptions& options);
    ~WipingSqliteVfs();
    WipingSqliteVfs(const WipingSqliteVfs&) = delete;
    WipingSqliteVfs& operator=(const WipingSqliteVfs&) = delete;

    // The name to open with (sqlite3_open_v2's zVfs); null when it could not
    // be registered.
    const char* name() const;

    struct Private;

private:
    std::unique_ptr<Private> d;
};
