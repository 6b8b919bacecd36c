// The shortcut menu through QorShellHost, as a person meets it in Explorer.

#include "ShellExtTestSupport.h"

#include "support/BusyProgram.h"
#include "support/TestEnvironment.h"

#include "platform/KnownFolders.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace shellexttest;

namespace {

// The exact question text the host prints for a file selection; tests append "\nanswer: Yes\n" or
// "\nanswer: No\n" so that the question and the answer must appear together and in that order.
const QString kFilesQuestion = QStringLiteral(
    "question: \"Norquill\": \"Do you really want to burn (wipe) these files/folders? You won't be able to recover "
    "it!\"");

// Each test gets a fresh environment with the extension registered, a Qor folder and an empty
// selection folder; contents maps each path made by makeFiles to its bytes, so a test can compare
// files afterwards.
class HostMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        env.setVar("QOR_ELEVATED", "1");
        QString output;
        // Registration must succeed before any menu can be asked for; its output is printed when
        // it fails.
        ASSERT_EQ(runHost({QStringLiteral("regsvr"), QStringLiteral(QOR_SHELLEXT_LIBRARY)}, &output), 0)
            << output.toStdString();
        makeQorFolder();
        selection = env.path() + QStringLiteral("/selection");
        QDir().mkpath(selection);
    }

    // All files go into the selection folder with a ".bin" suffix and seed 1, and their bytes are
    // recorded in contents under their paths.
    QStringList makeFiles(int count, int size)
    {
        return makeRandomFiles(selection, count, size, QStringLiteral(".bin"), 1, &contents);
    }

    // Every call is headless and starts with "menu", so options such as --answer and the paths
    // always come after those two words.
    int menu(const QStringList& arguments, QString* output)
    {
        return runHost(QStringList{QStringLiteral("menu"), QStringLiteral("--headless")} + arguments, output);
    }

    qortest::ScopedTestEnvironment env;
    QString selection;
    QMap<QString, QByteArray> contents;
};

}  // namespace

// The zero codes from InvokeCommand and DllCanUnloadNow are S_OK. The last check catches anything
// the wipe left behind in the folder, not only the three named files.
TEST_F(HostMenu, YesWipesTheThreeSelectedFiles)
{
    const QStringList files = makeFiles(3, 5000);
    QString output;
    EXPECT_EQ(menu(QStringList{QStringLiteral("--answer"), QStringLiteral("yes")} + files, &output), 0);
    EXPECT_TRUE(output.contains(QStringLiteral("item: \"Wipe with Norquill\" id 1 picture 14x14")));
    EXPECT_TRUE(output.contains(kFilesQuestion + QStringLiteral("\nanswer: Yes\n")));
    EXPECT_TRUE(output.contains(QStringLiteral("InvokeCommand: 0x00000000")));
    EXPECT_TRUE(output.contains(QStringLiteral("DllCanUnloadNow: 0x00000000")));
    for (const QString& file : files)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_TRUE(QDir(selection).isEmpty()) << output.toStdString();
}

// A No must show no progress window and must leave every file's bytes as makeFiles wrote them.
TEST_F(HostMenu, NoChangesNothing)
{
    const QStringList files = makeFiles(3, 5000);
    QString output;
    EXPECT_EQ(menu(QStringList{QStringLiteral("--answer"), QStringLiteral("no")} + files, &output), 0);
    EXPECT_TRUE(output.contains(kFilesQuestion + QStringLiteral("\nanswer: No\n")));
    EXPECT_FALSE(output.contains(QStringLiteral("window:")));
    EXPECT_TRUE(output.contains(QStringLiteral("InvokeCommand: 0x00000000")));
    for (const QString& file : files)
        EXPECT_EQ(qortest::readFile(file), contents[file]) << file.toStdString();
}

// The trash keeps each item under files/ and a matching .trashinfo under info/; one item is a
// folder with a file inside, so emptying must handle both kinds and leave both folders empty.
TEST_F(HostMenu, SecurelyEmptiesTheRecycleBin)
{
    const QString trash = env.path() + QStringLiteral("/data/Trash");
    qortest::writeFile(trash + QStringLiteral("/files/old.txt"), "old");
    qortest::writeFile(trash + QStringLiteral("/info/old.txt.trashinfo"),
                       "[Trash Info]\nPath=/home/u/old.txt\nDeletionDate=2024-01-01T10:00:00\n");
    qortest::writeFile(trash + QStringLiteral("/files/folder/inner.txt"), "inner");
    qortest::writeFile(trash + QStringLiteral("/info/folder.trashinfo"),
                       "[Trash Info]\nPath=/home/u/folder\nDeletionDate=2024-01-01T10:00:00\n");
    // The clicked class key's default differs from the Recycle Bin's own only
    // in letter case.
    setRegistryDefault(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\") + kRecycleBinClass,
                       QStringLiteral("Recycle Bin"));
    setRegistryDefault(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Classes\\") + kRecycleBinClass,
                       QStringLiteral("RECYCLE bin"));

    QString output;
    // No paths are given: --recycle-bin makes the menu the Recycle Bin's own.
    EXPECT_EQ(menu({QStringLiteral("--recycle-bin"), QStringLiteral("--answer"), QStringLiteral("yes")}, &output), 0);
    EXPECT_TRUE(output.contains(QStringLiteral("item: \"Securely Empty with Norquill\"")));
    EXPECT_TRUE(output.contains(
        QStringLiteral("question: \"Norquill\": \"Do you really want to empty securely Recycle Bin?\"\nanswer: Yes")));
    EXPECT_TRUE(QDir(trash + QStringLiteral("/files")).isEmpty()) << output.toStdString();
    EXPECT_TRUE(QDir(trash + QStringLiteral("/info")).isEmpty());
}

// The offscreen platform shows no one a window: the question is asked on the
// terminal (whose end of input is a No) instead of waiting for ever.
TEST_F(HostMenu, OnTheOffscreenPlatformTheQuestionIsAskedOnTheTerminal)
{
    env.setVar("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
    const QStringList files = makeFiles(1, 100);
    const QString trashed = env.path() + QStringLiteral("/data/Trash/files/old.txt");
    qortest::writeFile(trashed, "old");
    qortest::writeFile(env.path() + QStringLiteral("/data/Trash/info/old.txt.trashinfo"),
                       "[Trash Info]\nPath=/home/u/old.txt\nDeletionDate=2024-01-01T10:00:00\n");
    // The same check runs twice, once for a file selection and once for the Recycle Bin.
    for (const QStringList& arguments : {files, QStringList{QStringLiteral("--recycle-bin")}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        // The program is run directly rather than through menu(), so there is no --headless and no
        // --answer, and the host itself has to choose the terminal for its question.
        QList<QByteArray> command{QByteArrayLiteral(QOR_SHELL_HOST), QByteArrayLiteral("menu")};
        for (const QString& argument : arguments)
            command << QFile::encodeName(argument);
        QString output;
        EXPECT_EQ(runProgram(command, false, &output), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("Norquill [y/N] answer: No\n"))) << output.toStdString();
    }
    // Both answers were No, so the selected file and the trashed item keep their content.
    EXPECT_EQ(qortest::readFile(files.first()), contents[files.first()]);
    EXPECT_EQ(qortest::readFile(trashed), "old");
}

TEST_F(HostMenu, AHandlerKeyNamedByItsClassNeedsNoDefaultValue)
{
    const QString handlers = QStringLiteral("SOFTWARE\\Classes\\*\\shellex\\ContextMenuHandlers");
    // The usual handler key is removed first, so only the key created below can add the item.
    ASSERT_EQ(win::RegDeleteKeyW(win::HKEY_CURRENT_USER, handlers + QStringLiteral("\\Norquill")), win::ERROR_SUCCESS);
    win::HKEY key = nullptr;
    // The key is named by kClassId in lower case, so its name also differs from the class id in
    // letter case. It is created with no values at all.
    ASSERT_EQ(win::RegCreateKeyExW(win::HKEY_CURRENT_USER, handlers + QLatin1Char('\\') + kClassId.toLower(), 0,
                                   win::KEY_SET_VALUE, &key, nullptr),
              win::ERROR_SUCCESS);
    win::RegCloseKey(key);

    QString output;
    // --no-invoke stops after the menu is built; only the item's presence is checked.
    EXPECT_EQ(menu(QStringList{QStringLiteral("--no-invoke")} + makeFiles(1, 100), &output), 0);
    EXPECT_TRUE(output.contains(QStringLiteral("item: \"Wipe with Norquill\""))) << output.toStdString();
}

TEST_F(HostMenu, DefaultOnlyAddsNoItem)
{
    const QStringList files = makeFiles(1, 100);
    QString output;
    // Flags 1 is CMF_DEFAULTONLY: the query must still succeed, but it adds no item, asks nothing
    // and wipes nothing.
    EXPECT_EQ(menu(QStringList{QStringLiteral("--flags"), QStringLiteral("1")} + files, &output), 0);
    EXPECT_TRUE(output.contains(QStringLiteral("QueryContextMenu: 0x00000000")));
    EXPECT_FALSE(output.contains(QStringLiteral("item:")));
    EXPECT_FALSE(output.contains(QStringLiteral("question:")));
    EXPECT_TRUE(QFileInfo::exists(files.first()));
}

TEST_F(HostMenu, RefusesEveryVerbButOffsetZero)
{
    const QStringList files = makeFiles(1, 100);
    // Offset 1 and the verb name "wipe" are each tried in both the wide and the ANSI form of the
    // invoke information.
    const QList<QStringList> verbs = {
        {QStringLiteral("--verb"), QStringLiteral("1")},
        {QStringLiteral("--verb-name"), QStringLiteral("wipe")},
        {QStringLiteral("--verb-name"), QStringLiteral("wipe"), QStringLiteral("--ansi-info")},
        {QStringLiteral("--verb"), QStringLiteral("1"), QStringLiteral("--ansi-info")},
    };
    for (const QStringList& verb : verbs) {
        SCOPED_TRACE(verb.join(' ').toStdString());
        QString output;
        // Each form must fail with E_FAIL (0x80004005) and exit code 1 before any question, and
        // the file must keep its bytes.
        EXPECT_EQ(menu(verb + QStringList{QStringLiteral("--answer"), QStringLiteral("yes")} + files, &output), 1);
        EXPECT_TRUE(output.contains(QStringLiteral("InvokeCommand: 0x80004005")));
        EXPECT_FALSE(output.contains(QStringLiteral("question:")));
        EXPECT_EQ(qortest::readFile(files.first()), contents[files.first()]);
    }
}

TEST_F(HostMenu, WipesAPathLongerThan260CharactersWhole)
{
    // The path is the selection, a 200-character folder and a 150-character name, so it is always
    // longer than 260 characters.
    const QString folder = selection + QLatin1Char('/') + QString(200, QLatin1Char('d'));
    const QString longPath = folder + QLatin1Char('/') + QString(150, QLatin1Char('f'));
    ASSERT_GT(longPath.size(), 260);
    // The decoy's path is the long path cut to 259 characters, so a wipe that shortened the path
    // would hit it instead.
    const QString decoy = longPath.left(259);
    ASSERT_TRUE(qortest::writeFile(longPath, "long"));
    ASSERT_TRUE(qortest::writeFile(decoy, "decoy"));

    QString output;
    EXPECT_EQ(menu({QStringLiteral("--answer"), QStringLiteral("yes"), longPath}, &output), 0);
    // The host must report the whole long path, not a shortened one.
    EXPECT_TRUE(output.contains(QStringLiteral("file: ") + longPath)) << output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(longPath));
    EXPECT_EQ(qortest::readFile(decoy), QByteArray("decoy"));
}

TEST_F(HostMenu, StopDuringTheFirstFileLeavesItAndTheOthers)
{
    constexpr int kWrite = 1 << 20;  // a pass goes out in writes of up to 1 MiB
    // Three writes' worth, so a stop after the first write leaves two thirds of the file
    // untouched.
    constexpr int kSize = 3 * kWrite;
    const QStringList files = makeFiles(3, kSize);
    QString output;
    EXPECT_EQ(menu(QStringList{QStringLiteral("--answer"), QStringLiteral("yes"), QStringLiteral("--stop-at-file"),
                               QStringLiteral("1")} +
                       files,
                   &output),
              0);
    EXPECT_TRUE(output.contains(QStringLiteral(
        "stop: pressed\nquestion: \"Norquill\": \"Are you sure you want to cancel deleting/wiping?\"\nanswer: Yes")))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("InvokeCommand: 0x00000000")));

    // The first file keeps its name; its first write was overwritten (zeros,
    // as no INI chooses a method), the rest is as it was.
    const QByteArray first = qortest::readFile(files.at(0));
    // The file may have grown, but never shrunk, so at least kSize bytes are checked.
    ASSERT_GE(first.size(), kSize);
    EXPECT_EQ(first.left(kWrite), QByteArray(kWrite, '\0'));
    // Bytes from 1 MiB to 3 MiB must match the original, which proves that the stop came after
    // exactly one write.
    EXPECT_EQ(first.mid(kWrite, kSize - kWrite), contents[files.at(0)].mid(kWrite));
    EXPECT_EQ(qortest::readFile(files.at(1)), contents[files.at(1)]);
    EXPECT_EQ(qortest::readFile(files.at(2)), contents[files.at(2)]);
    // None of the three files was renamed or removed: the folder still holds exactly three files.
    EXPECT_EQ(QDir(selection).entryList(QDir::Files).size(), 3);
    // The person hears of the file the stop left partly overwritten.
    EXPECT_TRUE(output.contains(QStringLiteral("message: \"Norquill\": \"1 item(s) could not be wiped completely:\n\n"
                                               "not overwritten: ") +
                                files.at(0) + QStringLiteral(" (stopped)\"\n")))
        << output.toStdString();
}

// A running program's file cannot be opened for writing: with logging off
// (the program's default) it still goes, unwiped, and the host shows the
// box that says so, as it prints its other boxes without a display.
TEST_F(HostMenu, ABusyFileIsToldWithLoggingOff)
{
    const QString busyPath = selection + QStringLiteral("/busy");
    qortest::BusyProgram busy(busyPath);
    ASSERT_TRUE(busy.running()) << busy.error.toStdString();
    QString output;
    EXPECT_EQ(menu({QStringLiteral("--answer"), QStringLiteral("yes"), busyPath}, &output), 0);
    EXPECT_TRUE(output.contains(QStringLiteral("message: \"Norquill\": \"1 item(s) could not be wiped completely:\n\n"
                                               "not overwritten: ") +
                                busyPath + QStringLiteral(" (Text file busy)\"\n")))
        << output.toStdString();
    // With logging off, the message box is the only report; no log file may appear.
    EXPECT_FALSE(QFileInfo::exists(makeQorFolder() + QStringLiteral("/Fendrel.log")));
}

namespace {

// Names as raw bytes, which QString cannot always hold.
bool writeRawFile(const QByteArray& path, const QByteArray& content)
{
    // O_EXCL makes the call fail when the name already exists, which is why the test unlinks each
    // name before writing it.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // One write call; a short write counts as failure.
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    ::close(fd);
    return written;
}

QByteArray readRawFile(const QByteArray& path)
{
    QByteArray content;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    // The "(missing)" marker is what the checks below expect for a wiped file.
    if (fd < 0)
        return "(missing)";
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        content.append(buffer, n);
    ::close(fd);
    return content;
}

}  // namespace

// A name that is not valid UTF-8 cannot pass through the selection's text: it
// would come out as another name ("bad\xff.txt" as "bad\xef\xbf\xbd.txt", a
// file of its own). The host refuses it before anything happens; a real name
// holding U+FFFD is still wiped.
TEST_F(HostMenu, RefusesANameThatIsNotUtf8AndWipesNoLookalike)
{
    const QByteArray folder = QFile::encodeName(selection) + '/';
    // The three names are a lone 0xFF byte, U+FFFD in UTF-8 (what the first name would turn into
    // when decoded), and a Latin-1 é byte, which is also not valid UTF-8.
    const QList<QByteArray> names = {"bad\xff.txt", "bad\xef\xbf\xbd.txt", "caf\xe9.txt"};
    struct Row
    {
        QByteArray chosen;
        int exitCode;
        const char* shown;  // as the refusal shows it; none when the name is accepted
    };
    // Both invalid names are refused with exit code 2 and shown with \x escapes; the real U+FFFD
    // name is accepted and wiped with exit code 0.
    const Row rows[] = {
        {"bad\xff.txt", 2, "bad\\xff.txt"},
        {"caf\xe9.txt", 2, "caf\\xe9.txt"},
        {"bad\xef\xbf\xbd.txt", 0, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shown ? row.shown : "U+FFFD");
        // All three files are made afresh for each row, so a wipe in one row cannot change what
        // the next row finds.
        for (const QByteArray& name : names) {
            ::unlink((folder + name).constData());
            ASSERT_TRUE(writeRawFile(folder + name, "content of " + name));
        }
        QString output;
        // runHostWithBytes passes the path as raw bytes, since QString could not hold the invalid
        // names.
        EXPECT_EQ(runHostWithBytes({"menu", "--headless", "--answer", "yes", folder + row.chosen}, &output),
                  row.exitCode)
            << output.toStdString();
        if (row.shown) {
            EXPECT_TRUE(output.contains(QStringLiteral("refused, nothing done: \"") + selection + QLatin1Char('/') +
                                        QLatin1String(row.shown) + QStringLiteral("\" is not valid UTF-8")))
                << output.toStdString();
            EXPECT_FALSE(output.contains(QStringLiteral("question:")));
        }
        for (const QByteArray& name : names) {
            // A file is expected to be gone only when its row was accepted and it is the chosen
            // name; a refused row leaves all three files as they were.
            const bool wiped = row.exitCode == 0 && name == row.chosen;
            EXPECT_EQ(readRawFile(folder + name), wiped ? QByteArray("(missing)") : "content of " + name)
                << name.toHex().constData();
        }
    }
}

// A typed path with ".." after a link names what the system opens for it:
// with a/L a link to real/sub, a/L/../target.txt is real/target.txt, never
// a/target.txt as the text would have it. Typed relative and absolute.
TEST_F(HostMenu, DotDotAfterALinkWipesWhatTheSystemOpens)
{
    const QString world = env.path() + QStringLiteral("/world");
    // The same path is typed twice, once relative to the world folder and once absolute.
    for (const QString& typed : {QStringLiteral("a/L/../target.txt"), world + QStringLiteral("/a/L/../target.txt")}) {
        SCOPED_TRACE(typed.toStdString());
        ASSERT_TRUE(QDir(world).removeRecursively());
        ASSERT_TRUE(qortest::writeFile(world + QStringLiteral("/a/target.txt"), "lookalike"));
        ASSERT_TRUE(qortest::writeFile(world + QStringLiteral("/real/target.txt"), "real"));
        ASSERT_TRUE(qortest::writeFile(world + QStringLiteral("/real/sub/other.txt"), "other"));
        // The link's target is relative to a/, so a/L leads to real/sub; ".." from there is real,
        // whose target.txt is the file that must go.
        ASSERT_EQ(::symlink("../real/sub", QFile::encodeName(world + QStringLiteral("/a/L")).constData()), 0);
        // The working folder is changed so that the relative form resolves inside the world. It is
        // restored right after the run, and no ASSERT comes in between, so no failure can return
        // early and leave it changed.
        const QString saved = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(world));
        QString output;
        const int status = menu({QStringLiteral("--answer"), QStringLiteral("yes"), typed}, &output);
        QDir::setCurrent(saved);
        EXPECT_EQ(status, 0) << output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(world + QStringLiteral("/real/target.txt"))) << output.toStdString();
        EXPECT_EQ(qortest::readFile(world + QStringLiteral("/a/target.txt")), "lookalike");
        EXPECT_EQ(qortest::readFile(world + QStringLiteral("/real/sub/other.txt")), "other");
        // Only the file is wiped: the link itself and the other file behind it stay.
        EXPECT_TRUE(QFileInfo(world + QStringLiteral("/a/L")).isSymLink());
    }
}
