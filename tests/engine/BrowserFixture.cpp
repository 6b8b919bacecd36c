/*
 * Copies the browser fixture trees into the test's own roaming and local application-data folders.
 * SetUp also makes a fresh global settings store, which TearDown deletes. The class helpers turn
 * copied paths back into fixture paths and run one browser's clean through that store. The free
 * functions read or change a SQLite database by its encoded file name and collect the files and
 * bytes a clean left behind.
 */
#include "BrowserFixture.h"

#include "core/IniFilePath.h"
#include "core/SettingsStore.h"
#include "engine/WipeInternet.h"

#include "platform/KnownFolders.h"
#include "platform/ProfileIni.h"
#include "support/BrowserFixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace browsertest {

namespace {

QString fixtureAppData()
{
    return qortest::browserFixtures() + "/AppData";
}

}  // namespace

void BrowserFixture::SetUp()
{
    // The copies are writable, so a clean can change or remove them while the fixture originals
    // stay as they are.
    ASSERT_TRUE(qortest::copyTreeWritable(fixtureAppData() + "/Roaming", roaming()));
    ASSERT_TRUE(qortest::copyTreeWritable(fixtureAppData() + "/Local", local()));
    g_settingsStore = new SettingsStore();
}

void BrowserFixture::TearDown()
{
    delete g_settingsStore;
    g_settingsStore = nullptr;
}

QString BrowserFixture::roaming() const
{
    return platform::knownFolderPath(platform::KnownFolder::RoamingAppData);
}

QString BrowserFixture::local() const
{
    return platform::knownFolderPath(platform::KnownFolder::LocalAppData);
}

QString BrowserFixture::firefoxProfile(const char* profile) const
{
    return roaming() + "/Mozilla/Firefox/Profiles/" + QString::fromUtf8(profile);
}

QString BrowserFixture::chromeProfile(const char* profile) const
{
    return local() + "/Google/Chrome/User Data/" + QString::fromUtf8(profile);
}

QString BrowserFixture::originalOf(const QString& copy) const
{
    // Dropping the last part of the local folder gives the user root; e.g.
    // ".../AppData/Local/Google/x" minus the length of ".../AppData" leaves "/Local/Google/x",
    // which is then put under the fixture's AppData.
    const QString userRoot = QFileInfo(local()).path();  // .../AppData
    return fixtureAppData() + copy.mid(userRoot.size());
}

QStringList BrowserFixture::clean(const char* browser, int mask)
{
    enginetest::LogCapture log;
    // Each call adds another entry with an empty second argument; the new entry is the last one,
    // so its index is browserCount() - 1.
    g_settingsStore->addBrowser(QString::fromUtf8(browser), QString());
    WipeInternet object(g_settingsStore->browserCount() - 1);
    // The run has no worker and uses default wipe options; only the lines the capture saw during
    // this call are returned.
    EXPECT_TRUE(object.clean(nullptr, mask, WipeOptions()));
    return log.lines;
}

void BrowserFixture::setExclusions(const char* prefix, int count, const QList<QPair<int, QString>>& entries)
{
    const QString ini = iniFilePath();
    const QString p = QString::fromLatin1(prefix);
    // The count is written first, then each entry under the prefix plus its index, e.g. prefix
    // "ff" and index 2 give key "ff2", all in the "Settings" section.
    ASSERT_TRUE(platform::writeProfileString(ini, "Settings", p + "Count", QString::number(count)));
    for (const auto& [index, text] : entries)
        ASSERT_TRUE(platform::writeProfileString(ini, "Settings", p + QString::number(index), text));
}

QString query(const QString& database, const char* sql)
{
    return query(QFile::encodeName(database), sql);
}

QString query(const QByteArray& database, const char* sql)
{
    sqlite3* db = nullptr;
    QStringList rows;
    // Failures do not stop the test; they become the returned text ("cannot open" or "error: "
    // plus SQLite's message), so a comparison with the expected rows shows them.
    if (sqlite3_open_v2(database.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                QStringList columns;
                for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                    columns << (text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
                }
                rows << columns.join('|');
            }
        } else {
            rows << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
        }
        sqlite3_finalize(statement);
    } else {
        rows << QStringLiteral("cannot open");
    }
    // The handle is closed even when the open failed, since SQLite can still allocate one then.
    sqlite3_close(db);
    return rows.join(',');
}

bool execute(const QString& database, const char* sql)
{
    sqlite3* db = nullptr;
    // The && stops before the statements when the open fails; the close below runs either way.
    bool ok =
        sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

QByteArray databaseFiles(const QString& database)
{
    QByteArray all;
    // Missing side files are skipped and the rest are joined with no separator, so a byte string
    // is found whether it sits in the main file or in a side file.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        QFile file(database + suffix);
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

QStringList filesBelow(const QString& folder)
{
    QStringList files;
    // Hidden and system files are listed too; folders themselves are not.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

QString line(const QString& text)
{
    // Four spaces of indent make the level-2 form a log line takes.
    return QStringLiteral("    ") + text;
}

}  // namespace browsertest
