#pragma once

// A copy of the browser profiles (Firefox's two profiles, Chrome's default
// and a second profile; support/BrowserFixtures.h) in the test's own user
// folders, a run of a browser's kinds through its WipeInternet object, and a
// look into the databases afterwards.

#include "EngineTestSupport.h"
#include "support/TestEnvironment.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace browsertest {

class BrowserFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The user's roaming and local application-data folders.
    QString roaming() const;
    QString local() const;
    QString firefoxProfile(const char* profile) const;  // "abcd1234.default", "efgh5678.work"
    QString chromeProfile(const char* profile = "Default") const;
    // The same path in the untouched original (written once per process).
    QString originalOf(const QString& copy) const;

    // Runs the kinds of the browser whose entry is `browser` without a
    // worker; the log lines it wrote.
    QStringList clean(const char* browser, int mask);
    // The INI exclusions ("ff", "gc"), count then entries.
    void setExclusions(const char* prefix, int count, const QList<QPair<int, QString>>& entries);

    qortest::ScopedTestEnvironment env;
};

// The rows of a query, columns joined by "|", NULL as "NULL"; rows by "," .
QString query(const QString& database, const char* sql);
// The same for a database named by raw bytes.
QString query(const QByteArray& database, const char* sql);
// Runs statements on a database (test set-up); false on an error.
bool execute(const QString& database, const char* sql);
// The bytes of the database and of the side files beside it (-wal, -shm,
// -journal), one after another.
QByteArray databaseFiles(const QString& database);
// Every file below the folder (relative paths, sorted).
QStringList filesBelow(const QString& folder);
// A level-2 log line.
QString line(const QString& text);

}  // namespace browsertest
