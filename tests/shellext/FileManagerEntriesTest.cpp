// The desktop's file managers reach the shortcut menu through the entries
// that registering writes: a Files script and a KDE service menu, each run
// here as its file manager would run it. The hidden "Open With" entry of
// earlier registrations is only ever removed.

#include "ShellExtTestSupport.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <sys/stat.h>

#include <memory>

#include <gtest/gtest.h>

using namespace shellexttest;

namespace {

struct EntryFile
{
    const char* what;
    QString relative;  // below XDG_DATA_HOME
    mode_t mode;
};

const QList<EntryFile> kEntries = {
    {"Files script", QStringLiteral("nautilus/scripts/Wipe with Norquill"), 0700},
    {"KDE service menu", QStringLiteral("kio/servicemenus/qorsh64-wipe.desktop"), 0700},
};
const QString kOpenWith = QStringLiteral("applications/qorsh64-wipe.desktop");

mode_t modeOf(const QString& path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// The value of key in a desktop entry's group, as written (still escaped).
QString desktopValue(const QString& path, const QString& group, const QString& key)
{
    const QStringList lines = QString::fromUtf8(qortest::readFile(path)).split(QLatin1Char('\n'));
    bool inGroup = false;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1Char('[') + group + QLatin1Char(']');
        else if (inGroup && line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return QString();
}

// An Exec value as a launcher runs it for these files: the string escapes
// undone, split into arguments by the quoting rules, "%F" replaced by the
// files and "%%" by "%".
QList<QByteArray> expandExec(const QString& value, const QStringList& files)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            text += c;
            continue;
        }
        const QChar next = value.at(++i);
        text += next == QLatin1Char('s')   ? QChar(' ')
                : next == QLatin1Char('n') ? QChar('\n')
                : next == QLatin1Char('t') ? QChar('\t')
                : next == QLatin1Char('r') ? QChar('\r')
                                           : next;
    }
    QList<QByteArray> arguments;
    QString argument;
    bool inArgument = false;
    bool quoted = false;
    bool wasQuoted = false;
    auto finish = [&] {
        if (!wasQuoted && argument == QLatin1String("%F")) {
            for (const QString& file : files)
                arguments << QFile::encodeName(file);
        } else {
            arguments << QFile::encodeName(argument.replace(QLatin1String("%%"), QLatin1String("%")));
        }
        argument.clear();
        inArgument = wasQuoted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
            else if (c == QLatin1Char('\\') && i + 1 < text.size())
                argument += text.at(++i);
            else
                argument += c;
        } else if (c == QLatin1Char(' ')) {
            if (inArgument)
                finish();
        } else {
            inArgument = true;
            if (c == QLatin1Char('"'))
                quoted = wasQuoted = true;
            else
                argument += c;
        }
    }
    if (inArgument)
        finish();
    return arguments;
}

class FileManagerEntries : public ::testing::Test
{
protected:
    void SetUp() override { env.setVar("QOR_ELEVATED", "1"); }

    QString data() const { return env.path() + QStringLiteral("/data"); }
    QString entry(int i) const { return data() + QLatin1Char('/') + kEntries.at(i).relative; }

    qortest::ScopedTestEnvironment env;
};

}  // namespace

TEST_F(FileManagerEntries, RegisteringWritesTheEntriesAndUnregisteringRemovesOnlyThem)
{
    // A user who never had XDG_DATA_HOME made.
    ASSERT_TRUE(QDir(data()).removeRecursively());
    QString output;
    ASSERT_EQ(regsvr(false, &output), 0) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("not written"))) << output.toStdString();
    for (int i = 0; i < kEntries.size(); ++i) {
        SCOPED_TRACE(kEntries.at(i).what);
        EXPECT_TRUE(output.contains(QStringLiteral("file manager entry: ") + entry(i))) << output.toStdString();
        EXPECT_EQ(modeOf(entry(i)), kEntries.at(i).mode);
        EXPECT_TRUE(qortest::readFile(entry(i)).contains(QOR_SHELL_HOST));
    }
    EXPECT_EQ(modeOf(data() + QStringLiteral("/kio")), 0700u);
    EXPECT_EQ(desktopValue(entry(1), QStringLiteral("Desktop Action wipeWithNorquill"), QStringLiteral("Name")),
              QStringLiteral("Wipe with Norquill"));
    EXPECT_FALSE(QFileInfo::exists(data() + QLatin1Char('/') + kOpenWith));

    qortest::writeFile(data() + QStringLiteral("/applications/someone-else.desktop"), "[Desktop Entry]\n");
    qortest::writeFile(data() + QStringLiteral("/nautilus/scripts/Wipe with Norquill (mine)"), "#!/bin/sh\n");
    // Registering again replaces the entries, and one a person opened up to
    // others is the user's alone again.
    ASSERT_EQ(::chmod(QFile::encodeName(entry(0)).constData(), 0755), 0);
    ASSERT_EQ(regsvr(false, &output), 0) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("not written"))) << output.toStdString();
    EXPECT_EQ(modeOf(entry(0)), 0700u);

    ASSERT_EQ(regsvr(true, &output), 0) << output.toStdString();
    for (int i = 0; i < kEntries.size(); ++i)
        EXPECT_FALSE(QFileInfo::exists(entry(i))) << kEntries.at(i).what;
    EXPECT_EQ(qortest::readFile(data() + QStringLiteral("/applications/someone-else.desktop")), "[Desktop Entry]\n");
    EXPECT_EQ(qortest::readFile(data() + QStringLiteral("/nautilus/scripts/Wipe with Norquill (mine)")), "#!/bin/sh\n");
}

// A folder on the way that is a link gets no entry (nothing lands where it
// points) and one line; a file of the entry's name that is not one of ours
// is neither replaced nor removed. The other entries are written as usual.
// An old "Open With" entry is removed, but never through a linked folder.
TEST_F(FileManagerEntries, ALinkedFolderOrSomeoneElsesFileGetsNoEntry)
{
    constexpr int kAll = -1;
    constexpr int kNone = -2;
    struct Case
    {
        const char* name;
        bool xdgDataHome;     // false: unset, so the entries go below HOME
        QString linked;       // a folder made a link to an outside folder
        QString foreignFile;  // a file of an entry's name, not ours
        int refused;          // the entry that is not written, kAll or kNone
    };
    const QList<Case> cases = {
        {"the scripts folder", true, QStringLiteral("nautilus/scripts"), QString(), 0},
        {"the applications folder", true, QStringLiteral("applications"), QString(), kNone},
        {".local below HOME", false, QStringLiteral(".local"), QString(), kAll},
        {"someone else's service menu", true, QString(), kEntries.at(1).relative, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qortest::ScopedTestEnvironment world;
        world.setVar("QOR_ELEVATED", "1");
        QString base = world.path() + QStringLiteral("/data");
        if (!c.xdgDataHome) {
            world.setVar("XDG_DATA_HOME", QString());
            base = world.path() + QStringLiteral("/home");
        }
        const QString outside = world.path() + QStringLiteral("/outside");
        QDir().mkpath(outside);
        // What an entry of ours looks like, where only a link leads.
        const QByteArray outsideEntry = "X-QorShellHost-Entry=QorSh64\n";
        qortest::writeFile(outside + QStringLiteral("/qorsh64-wipe.desktop"), outsideEntry);
        if (!c.linked.isEmpty()) {
            QDir().mkpath(QFileInfo(base + QLatin1Char('/') + c.linked).absolutePath());
            ASSERT_TRUE(QFile::link(outside, base + QLatin1Char('/') + c.linked));
        }
        if (!c.foreignFile.isEmpty())
            qortest::writeFile(base + QLatin1Char('/') + c.foreignFile, "mine");
        const QString entriesBase = c.xdgDataHome ? base : base + QStringLiteral("/.local/share");

        QString output;
        ASSERT_EQ(regsvr(false, &output), 0) << output.toStdString();
        int refusedLines = 0;
        for (const QString& line : output.split(QLatin1Char('\n')))
            refusedLines += line.contains(QStringLiteral(": not written: ")) ? 1 : 0;
        EXPECT_EQ(refusedLines, c.refused == kAll ? kEntries.size() : c.refused == kNone ? 0 : 1)
            << output.toStdString();
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("qorsh64-wipe.desktop")});
        for (int i = 0; i < kEntries.size(); ++i) {
            const QString path = entriesBase + QLatin1Char('/') + kEntries.at(i).relative;
            if (c.refused == kAll || i == c.refused) {
                EXPECT_TRUE(output.contains(
                    QStringLiteral("QorShellHost: %1 %2: not written").arg(QLatin1String(kEntries.at(i).what), path)))
                    << output.toStdString();
            } else {
                EXPECT_EQ(modeOf(path), kEntries.at(i).mode) << kEntries.at(i).what;
            }
        }

        ASSERT_EQ(regsvr(true, &output), 0) << output.toStdString();
        if (!c.foreignFile.isEmpty()) {
            EXPECT_EQ(qortest::readFile(base + QLatin1Char('/') + c.foreignFile), "mine");
        }
        EXPECT_EQ(qortest::readFile(outside + QStringLiteral("/qorsh64-wipe.desktop")), outsideEntry);
        for (int i = 0; i < kEntries.size(); ++i)
            EXPECT_FALSE(i != c.refused && QFileInfo::exists(entriesBase + QLatin1Char('/') + kEntries.at(i).relative))
                << kEntries.at(i).what;
    }
}

// No file type opens with the wiper, nor offers it: GIO takes a type's
// applications from the MIME cache that update-desktop-database builds (many
// installers run it on the user's folder) and makes the first of them the
// type's default where none is set, so an "Open With" entry for every type
// would wipe on a double click. An entry of an earlier registration goes at
// the next one; other applications' entries and cache lines stay.
TEST_F(FileManagerEntries, NoFileTypeOpensWithTheWiper)
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    const QString updater = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    if (gio.isEmpty() || updater.isEmpty())
        GTEST_SKIP() << "gio or update-desktop-database is not installed (tools/install-deps.sh installs them)";
    const QString apps = data() + QStringLiteral("/applications");
    const QString openWith = data() + QLatin1Char('/') + kOpenWith;
    qortest::writeFile(apps + QStringLiteral("/someone-else.desktop"),
                       "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %f\nMimeType=text/plain;\n");
    qortest::writeFile(openWith,
                       "[Desktop Entry]\nType=Application\nName=Wipe with Norquill\nExec=/old/QorShellHost menu -- %F\n"
                       "NoDisplay=true\nMimeType=application/octet-stream;inode/directory;\n"
                       "X-QorShellHost-Entry=QorSh64\n");
    QString output;
    ASSERT_EQ(regsvr(false, &output), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("file manager entry removed: ") + openWith)) << output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(openWith));
    EXPECT_FALSE(QFileInfo::exists(apps + QStringLiteral("/mimeinfo.cache")));

    ASSERT_EQ(runProgram({QFile::encodeName(updater), QFile::encodeName(apps)}, true, &output), 0)
        << output.toStdString();
    const QByteArray cache = qortest::readFile(apps + QStringLiteral("/mimeinfo.cache"));
    EXPECT_TRUE(cache.contains("text/plain=someone-else.desktop;\n")) << cache.toStdString();
    // Only this world's applications.
    env.setVar("XDG_DATA_DIRS", env.path() + QStringLiteral("/system"));
    for (const char* type : {"application/octet-stream", "inode/directory", "text/plain"}) {
        SCOPED_TRACE(type);
        runProgram({QFile::encodeName(gio), "mime", type}, true, &output);
        EXPECT_FALSE(output.contains(QStringLiteral("qorsh64-wipe"))) << output.toStdString();
    }
    EXPECT_TRUE(output.section(QLatin1Char('\n'), 0, 0).endsWith(QStringLiteral(": someone-else.desktop")))
        << output.toStdString();

    ASSERT_EQ(regsvr(true, &output), 0) << output.toStdString();
    EXPECT_EQ(qortest::readFile(apps + QStringLiteral("/mimeinfo.cache")), cache);
    EXPECT_TRUE(QFileInfo::exists(apps + QStringLiteral("/someone-else.desktop")));
}

// A host whose path a desktop entry cannot carry (a control character) gets
// no desktop entries, one line for each, and loses those of an earlier
// registration, which would start the host registered then; a shell script
// carries any path.
TEST_F(FileManagerEntries, AHostPathADesktopEntryCannotHoldGetsNoDesktopEntry)
{
    QString output;
    ASSERT_EQ(regsvr(false, &output), 0) << output.toStdString();
    const QByteArray host = QFile::encodeName(env.path()) + "/bad\x01host/QorShellHost";
    QDir().mkpath(QFileInfo(QFile::decodeName(host)).absolutePath());
    ASSERT_TRUE(QFile::copy(QStringLiteral(QOR_SHELL_HOST), QFile::decodeName(host)));
    ASSERT_EQ(runProgram({host, "regsvr", QOR_SHELLEXT_LIBRARY}, true, &output), 0) << output.toStdString();
    EXPECT_TRUE(qortest::readFile(entry(0)).contains(host));
    for (int i = 1; i < kEntries.size(); ++i) {
        EXPECT_EQ(
            output.count(QStringLiteral("QorShellHost: %1 %2: not written: its format cannot hold the host's path")
                             .arg(QLatin1String(kEntries.at(i).what), entry(i))),
            1)
            << output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(entry(i))) << kEntries.at(i).what;
    }
}

// The entries belong to the library the files' and folders' handler keys
// name: unregistering another one (here a copy of the extension, whose
// unregistration still removes those keys) leaves them.
TEST_F(FileManagerEntries, UnregisteringAnotherLibraryLeavesTheEntries)
{
    QString output;
    ASSERT_EQ(regsvr(false, &output), 0) << output.toStdString();
    const QString copy = env.path() + QStringLiteral("/Other.so");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QOR_SHELLEXT_LIBRARY), copy));
    EXPECT_EQ(runHost({QStringLiteral("regsvr"), QStringLiteral("-u"), copy}, &output), 0) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("file manager entry"))) << output.toStdString();
    for (int i = 0; i < kEntries.size(); ++i)
        EXPECT_TRUE(QFileInfo::exists(entry(i))) << kEntries.at(i).what;
}

// Each entry's command, run as its file manager runs it, wipes exactly the
// selection (two files whose names hold blanks and quotes, one spelt like
// an option, and a folder) as one wipe, after the question is answered on
// the terminal.
TEST_F(FileManagerEntries, EachEntryWipesExactlyTheSelection)
{
    // The host where a person may keep it: its path has a blank, a quote
    // and a "%", which the desktop entries must carry through their Exec.
    const QString host = env.path() + QStringLiteral("/the host's %d/QorShellHost");
    QDir().mkpath(QFileInfo(host).absolutePath());
    ASSERT_TRUE(QFile::copy(QStringLiteral(QOR_SHELL_HOST), host));
    QString output;
    ASSERT_EQ(runProgram({QFile::encodeName(host), "regsvr", QOR_SHELLEXT_LIBRARY}, true, &output), 0)
        << output.toStdString();
    makeQorFolder();
    const QString folder = env.path() + QStringLiteral("/my files");
    const QStringList names = {QStringLiteral("--answer=no it's \"one\".bin"),
                               QStringLiteral("two  words $HOME %F.bin"), QStringLiteral("a folder")};
    enum Run { ScriptWithNames, ScriptWithUris, ServiceMenu };
    for (const Run run : {ScriptWithNames, ScriptWithUris, ServiceMenu}) {
        SCOPED_TRACE(int(run));
        QDir(folder).removeRecursively();
        QStringList selection;
        for (const QString& name : names)
            selection << folder + QLatin1Char('/') + name;
        qortest::writeFile(selection.at(0), randomBytes(3000, 1));
        qortest::writeFile(selection.at(1), randomBytes(3000, 2));
        qortest::writeFile(selection.at(2) + QStringLiteral("/inner.bin"), randomBytes(3000, 3));
        const QByteArray kept = randomBytes(3000, 4);
        qortest::writeFile(folder + QStringLiteral("/kept.bin"), kept);

        QList<QByteArray> command;
        QByteArray workingFolder;
        if (run == ScriptWithNames || run == ScriptWithUris) {
            // Files passes the names and, as its true selection, their URIs;
            // another file manager only the names.
            command << QFile::encodeName(entry(0));
            QStringList uris;
            for (int i = 0; i < names.size(); ++i) {
                command << QFile::encodeName(names.at(i));
                uris << QString::fromLatin1(QUrl::fromLocalFile(selection.at(i)).toEncoded()) + QLatin1Char('\n');
            }
            workingFolder = QFile::encodeName(folder);
            env.setVar("NAUTILUS_SCRIPT_SELECTED_URIS", uris.join(QString()));
            if (run == ScriptWithNames)
                qunsetenv("NAUTILUS_SCRIPT_SELECTED_URIS");
        } else {
            command = expandExec(desktopValue(entry(1), QStringLiteral("Desktop Action wipeWithNorquill"),
                                              QStringLiteral("Exec")),
                                 selection);
        }
        ASSERT_EQ(runProgram(command, true, &output, "y\n", workingFolder), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("Norquill [y/N] answer: Yes\n"))) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("InvokeCommand: 0x00000000"))) << output.toStdString();
        EXPECT_EQ(output.count(QStringLiteral("question:")), 1) << output.toStdString();
        for (const QString& path : selection)
            EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString() << "\n" << output.toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("kept.bin")});
        EXPECT_EQ(qortest::readFile(folder + QStringLiteral("/kept.bin")), kept);
    }
}

// URIs a Files script may be given name local files only, by names that are
// text; anything else is refused before the question, in a message as well
// as on stderr, and nothing is wiped.
TEST_F(FileManagerEntries, TheHostRefusesAUriThatNamesNoLocalFile)
{
    QString output;
    ASSERT_EQ(regsvr(false, &output), 0) << output.toStdString();
    const QString file = env.path() + QStringLiteral("/x.bin");
    qortest::writeFile(file, "keep");
    const QByteArray local = QUrl::fromLocalFile(file).toEncoded();
    const QString notLocal = QStringLiteral("names no local file");
    const QList<QPair<QByteArray, QString>> cases = {
        {QByteArray("sftp://server") + QUrl::fromLocalFile(file).path().toUtf8(), notLocal},
        {QByteArray("file://elsewhere") + QUrl::fromLocalFile(file).path().toUtf8(), notLocal},
        {QByteArray(file.toUtf8()), notLocal},
        {QByteArray(local + "%FF"), QStringLiteral("x.bin\\xff\" is not valid UTF-8")},
        {QByteArray(local + "%00"), notLocal},
    };
    for (const auto& [uri, reason] : cases) {
        SCOPED_TRACE(uri.toStdString());
        EXPECT_EQ(runHostWithBytes({"menu", "--answer", "yes", "--uris", "--", local, uri}, &output), 2);
        EXPECT_TRUE(output.contains(QStringLiteral("QorShellHost: refused, nothing done: "))) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("message: \"Norquill\": \"Nothing was wiped: ")))
            << output.toStdString();
        EXPECT_EQ(output.count(reason), 2) << output.toStdString();
        EXPECT_FALSE(output.contains(QStringLiteral("question:")));
        EXPECT_EQ(qortest::readFile(file), "keep");
    }
}
