// The Run key's autostart entries: Windows command lines split as a Windows
// program gets them, re-quoted for a desktop entry's Exec key, and the
// entries following every change of the Run key, whichever door it came
// through.

#include "RegistryTestUtil.h"

#include "platform/AutostartEntries.h"
#include "platform/RegistrySettings.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <ostream>

using namespace regtest;

namespace {

// The key whose values the tests expect as desktop entries in the autostart folder; values in its
// subkeys, or in any other key, make no entry (see
// ValuesOutsideTheRunKeyOrWithoutACommandMakeNoEntry).
const QString kRunKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");

// One split case: `why` names the case and is printed by PrintTo, `line` is the raw UTF-8 command
// line, and `arguments` is the list expected back in order.
struct SplitRow
{
    const char* why;
    const char* line;
    QStringList arguments;
};

// Worked example for the backslash rows: in `a\\"b c"` the two backslashes before the quote are
// even, so they halve to one and the quote opens, giving `a\b c`; in `a\\\"b` one pair halves to
// one backslash and the third escapes the quote, giving `a\"b`. The program name has no escape: in
// `"C:\dir\"x y` the quote after `dir\` closes and `x` joins the name, giving `C:\dir\x`.
const SplitRow kSplitRows[] = {
    {"quoted program with a blank", R"("/opt/my apps/Fendrel" -autorun)", {"/opt/my apps/Fendrel", "-autorun"}},
    {"bare program, blanks and tabs between", "C:\\x\\a.exe  one\ttwo  ", {"C:\\x\\a.exe", "one", "two"}},
    {"the program takes no backslash escape", R"("C:\dir\"x y)", {"C:\\dir\\x", "y"}},
    {"quoted argument", R"(p "a b" c)", {"p", "a b", "c"}},
    {"quoted part inside an argument", R"(p a"b c"d)", {"p", "ab cd"}},
    {"odd backslashes before a quote: literal quote", R"(p a\\\"b)", {"p", "a\\\"b"}},
    {"even backslashes before a quote: the quote opens", R"(p a\\"b c")", {"p", "a\\b c"}},
    {"backslashes elsewhere are plain", R"(p a\\b\)", {"p", "a\\\\b\\"}},
    {"empty quoted argument", R"(p "")", {"p", ""}},
    {"doubled quote inside quotes", R"(p "a""b")", {"p", "a\"b"}},
    {"leading blanks", "   p", {"p"}},
    {"nothing but blanks", "  \t ", {}},
};

// Rows show as their reason (test names that stay the same from run to run).
void PrintTo(const SplitRow& row, std::ostream* os)
{
    *os << row.why;
}

// Holds no state of its own; each instance reads its row through GetParam.
class WindowsCommandLine : public ::testing::TestWithParam<SplitRow>
{
};

}  // namespace

// The comparison covers the whole list, so an extra empty argument or a missing trailing one fails
// the row.
TEST_P(WindowsCommandLine, SplitsAsTheCRuntimeDoes)
{
    const SplitRow& row = GetParam();
    EXPECT_EQ(platform::splitWindowsCommandLine(QString::fromUtf8(row.line)), row.arguments) << row.why;
}

// One instance of SplitsAsTheCRuntimeDoes for each row of kSplitRows.
INSTANTIATE_TEST_SUITE_P(Rows, WindowsCommandLine, ::testing::ValuesIn(kSplitRows));

TEST(DesktopExec, QuotesWhatTheDesktopEntryRulesAskAndEscapesTheString)
{
    struct Row
    {
        const char* why;
        QStringList arguments;
        const char* exec;
    };
    // The `exec` strings are raw, so what is shown is the exact text of the Exec key. For example,
    // `b\c` must be quoted, its backslash becomes `\\` inside the quotes, and the string rule
    // doubles that again to four. A program path holding `%` cannot stay in the first word, so it
    // is handed to `/bin/sh -c` as `$0` with its `%` doubled.
    const Row rows[] = {
        {"nothing reserved", {"/usr/bin/fendrel", "-autorun"}, "/usr/bin/fendrel -autorun"},
        {"a blank makes one quoted argument",
         {"/opt/my apps/Fendrel", "-autorun"},
         R"("/opt/my apps/Fendrel" -autorun)"},
        {"percent is doubled, quoted or not", {"/a", "50%", "x y%"}, R"(/a 50%% "x y%%")"},
        // Inside quotes \" and \$; each backslash then doubled by the string rule.
        {"quote and dollar", {"/a", "x\"y$z"}, R"(/a "x\\"y\\$z")"},
        {"a backslash becomes four", {"/a", "b\\c"}, R"(/a "b\\\\c")"},
        {"empty argument", {"/a", ""}, R"(/a "")"},
        {"line break inside quotes", {"/a", "x\ny"}, R"(/a "x\ny")"},
        {"shell characters are quoted", {"/a", "a;b", "~", "*"}, R"(/a "a;b" "~" "*")"},
        {"a percent in the program: started through the shell",
         {"/opt/50%/Fendrel", "-autorun"},
         R"(/bin/sh -c "exec \\"\\$0\\" \\"\\$@\\"" /opt/50%%/Fendrel -autorun)"},
    };
    // Each row is checked even after a failure, and `why` tells which row went wrong.
    for (const Row& row : rows)
        EXPECT_EQ(platform::desktopExecValue(row.arguments), QString::fromUtf8(row.exec)) << row.why;
}

namespace {

// Every test gets a fresh test world from `env`; the autostart folder under it starts missing,
// which is what the tests that expect no folder rely on.
class AutostartMirror : public ::testing::Test
{
protected:
    QString folder() const { return env.path() + "/config/autostart"; }
    QString entry(const QString& name) const { return folder() + "/" + name + ".desktop"; }
    QByteArray entryText(const QString& name) const { return qortest::readFile(entry(name)); }
    // The exact, complete text of an entry. Any key added or reordered by the mirror fails the
    // comparison, and the entry's Name is the Run value's name.
    static QByteArray expected(const char* name, const char* exec)
    {
        return QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\nExec=" + exec + "\n";
    }
    // Sets a text value directly in the Run key, the registry-call route the mirror must follow.
    static LONG setRun(const QString& name, const QString& command)
    {
        return putText(HKEY_CURRENT_USER, kRunKey, name, command);
    }
    // Opens the key with only KEY_SET_VALUE and deletes one value. Returns the first failing code,
    // or the delete's result; the key is closed whether or not the delete succeeds.
    static LONG removeRun(const QString& name)
    {
        HKEY key = nullptr;
        LONG rc = RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key);
        if (rc != ERROR_SUCCESS)
            return rc;
        rc = RegDeleteValueW(key, name);
        RegCloseKey(key);
        return rc;
    }

    qortest::ScopedTestEnvironment env;
};

}  // namespace

TEST_F(AutostartMirror, EntryFollowsItsValueThroughSetChangeAndRemove)
{
    ASSERT_EQ(setRun("Hallowmere", R"("/opt/my apps/Fendrel" -autorun)"), ERROR_SUCCESS);
    // The value is split and re-quoted; the program holds a blank, so it comes back quoted and the
    // text is unchanged.
    EXPECT_EQ(entryText("Hallowmere"), expected("Hallowmere", R"("/opt/my apps/Fendrel" -autorun)"));
    // The entry must not be readable or writable by others.
    EXPECT_EQ(QFileInfo(entry("Hallowmere")).permissions() & (QFile::ReadOther | QFile::WriteOther), 0);

    ASSERT_EQ(setRun("Hallowmere", "/usr/bin/other"), ERROR_SUCCESS);
    EXPECT_EQ(entryText("Hallowmere"), expected("Hallowmere", "/usr/bin/other"));

    ASSERT_EQ(setRun("Second", "/bin/true"), ERROR_SUCCESS);
    // Only the entry named by the value goes; Second must survive the removal.
    ASSERT_EQ(removeRun("hallowmere"), ERROR_SUCCESS);  // names ignore case
    EXPECT_FALSE(QFileInfo::exists(entry("Hallowmere")));
    EXPECT_TRUE(QFileInfo::exists(entry("Second")));
}

// A missing entry comes back with the next write of its value, even an
// unchanged one; an entry others could change is rewritten for the user alone.
TEST_F(AutostartMirror, AMissingOrLooseEntryIsWrittenAgainByTheSameValue)
{
    const QString command = R"("/opt/Fendrel" -autorun)";
    ASSERT_EQ(setRun("Hallowmere", command), ERROR_SUCCESS);
    ASSERT_TRUE(QFile::remove(entry("Hallowmere")));
    ASSERT_EQ(setRun("Hallowmere", command), ERROR_SUCCESS);
    // An unchanged value still rewrites the missing entry. Its Exec is re-quoted, and the quotes
    // around `/opt/Fendrel` drop because nothing in it needs them.
    EXPECT_EQ(entryText("Hallowmere"), expected("Hallowmere", R"(/opt/Fendrel -autorun)"));

    // 0x6666 is read and write for owner, user, group and other in Qt's permission flags; the next
    // write must narrow that back to the user.
    ASSERT_TRUE(QFile::setPermissions(entry("Hallowmere"), QFileDevice::Permissions(0x6666)));
    ASSERT_EQ(setRun("Hallowmere", "/usr/bin/other"), ERROR_SUCCESS);
    EXPECT_EQ(entryText("Hallowmere"), expected("Hallowmere", "/usr/bin/other"));
    EXPECT_EQ(QFileInfo(entry("Hallowmere")).permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              0);
}

TEST_F(AutostartMirror, TheQSettingsLikeDoorAndWholeKeyRemovalMirrorToo)
{
    // The second route into the key, through the settings-style interface with a full key path.
    platform::RegistrySettings run("HKEY_CURRENT_USER\\" + kRunKey);
    run.setValue("A", "/bin/a");
    run.setValue("B", "/bin/b");
    EXPECT_EQ(entryText("A"), expected("A", "/bin/a"));
    // Clearing the key removes every value, so both entries must go.
    run.clearKey();
    EXPECT_FALSE(QFileInfo::exists(entry("A")));
    EXPECT_FALSE(QFileInfo::exists(entry("B")));

    ASSERT_EQ(setRun("C", "/bin/c"), ERROR_SUCCESS);
    // Deleting an ancestor two levels up removes the Run key with it, and the entry must follow.
    ASSERT_EQ(SHDeleteKeyW(HKEY_CURRENT_USER, QStringLiteral("Software\\Microsoft")), ERROR_SUCCESS);
    EXPECT_FALSE(QFileInfo::exists(entry("C")));
}

TEST_F(AutostartMirror, ValuesOutsideTheRunKeyOrWithoutACommandMakeNoEntry)
{
    // Four writes that must make nothing: a value in a subkey, a value in another key, a number,
    // and an empty command. The folder itself must not even be created.
    ASSERT_EQ(putText(HKEY_CURRENT_USER, kRunKey + "\\Sub", "Deep", "/bin/deep"), ERROR_SUCCESS);
    ASSERT_EQ(putText(HKEY_CURRENT_USER, "Software\\Other", "X", "/bin/x"), ERROR_SUCCESS);
    ASSERT_EQ(put(HKEY_CURRENT_USER, kRunKey, "Number", REG_DWORD, dword(1)), ERROR_SUCCESS);
    ASSERT_EQ(setRun("Empty", ""), ERROR_SUCCESS);
    EXPECT_FALSE(QFileInfo::exists(folder()));

    // A command that turns into a number takes its entry away.
    ASSERT_EQ(setRun("Turns", "/bin/t"), ERROR_SUCCESS);
    ASSERT_TRUE(QFileInfo::exists(entry("Turns")));
    // Overwriting a command with a number removes the entry made for the command.
    ASSERT_EQ(put(HKEY_CURRENT_USER, kRunKey, "Turns", REG_DWORD, dword(1)), ERROR_SUCCESS);
    EXPECT_FALSE(QFileInfo::exists(entry("Turns")));
}

TEST_F(AutostartMirror, RemovingWhatIsNotThereCreatesNothing)
{
    platform::RegistrySettings run("HKEY_CURRENT_USER\\" + kRunKey);
    // Removing a value that does not exist must not create the autostart folder as a side effect.
    run.remove("Hallowmere");
    EXPECT_FALSE(QFileInfo::exists(folder()));
    EXPECT_FALSE(QFileInfo::exists(env.path() + "/config/autostart"));
}

TEST_F(AutostartMirror, ANameThatIsNoFileNameStaysInsideTheFolder)
{
    // A "/" would lead out of the folder: no entry anywhere.
    ASSERT_EQ(setRun("../../escape", "/bin/x"), ERROR_SUCCESS);
    EXPECT_FALSE(QFileInfo::exists(env.path() + "/escape.desktop"));
    EXPECT_FALSE(QFileInfo::exists(env.path() + "/config/escape.desktop"));
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The default value has no name to give a file.
    ASSERT_EQ(setRun(QString(), "/bin/x"), ERROR_SUCCESS);
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(AutostartMirror, LinksAreNeverFollowed)
{
    const QString outside = env.path() + "/outside.txt";
    ASSERT_TRUE(qortest::writeFile(outside, "mine"));
    ASSERT_TRUE(QDir().mkpath(folder()));
    // The entry path is already a link pointing outside the folder before the value is set.
    ASSERT_TRUE(QFile::link(outside, entry("Linked")));
    // The registry write still succeeds; only the entry is refused, and the file the link points
    // to must keep its text.
    EXPECT_EQ(setRun("Linked", "/bin/x"), ERROR_SUCCESS);  // the value is set; its entry is refused
    EXPECT_EQ(qortest::readFile(outside), "mine");
    // Removing the value removes the link, not what it points to.
    ASSERT_EQ(removeRun("Linked"), ERROR_SUCCESS);
    // Removing the value takes the link away rather than deleting its target.
    EXPECT_FALSE(QFileInfo(entry("Linked")).isSymLink());
    EXPECT_EQ(qortest::readFile(outside), "mine");

    // The folder itself a link: nothing is written through it.
    const QString elsewhere = env.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir(folder()).removeRecursively());
    // The autostart folder is replaced by a link to another folder, so any write through it would
    // land in `elsewhere`.
    ASSERT_TRUE(QFile::link(elsewhere, folder()));
    ASSERT_EQ(setRun("Through", "/bin/x"), ERROR_SUCCESS);
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

// A launcher finds the program of an entry whose path holds "%" and hands
// it its arguments as the Run value gave them.
TEST_F(AutostartMirror, AProgramWithAPercentInItsPathStartsFromItsEntry)
{
    const QString gio = QStandardPaths::findExecutable("gio");
    if (gio.isEmpty())
        GTEST_SKIP() << "gio is not installed (libglib2.0-bin, tools/install-deps.sh)";
    const QString program = env.path() + "/50% off/Fendrel";
    const QString out = env.path() + "/started.txt";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(program).path()));
    // The script writes `$0` and each argument on its own line to a `.part` file and then renames
    // it, so the file at `out` only ever appears complete.
    ASSERT_TRUE(qortest::writeFile(
        program, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$STARTED.part\" && mv \"$STARTED.part\" \"$STARTED\"\n"));
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The quoted program path holds `%`, so its entry takes the `/bin/sh -c` form; the argument
    // `100%` also has its percent doubled in Exec.
    ASSERT_EQ(setRun("Percent", "\"" + program + "\" -autorun 100%"), ERROR_SUCCESS);

    QProcess launch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("STARTED", out);
    launch.setProcessEnvironment(environment);
    launch.start(gio, {"launch", entry("Percent")});
    // gio may return before the started program has written anything, so the loop below polls for
    // `out` for up to 10 s.
    ASSERT_TRUE(launch.waitForFinished(20000));
    EXPECT_EQ(launch.exitCode(), 0) << launch.readAllStandardError().toStdString();
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(out) && clock.elapsed() < 10000)
        QThread::msleep(20);
    // The launcher must undo every escape: the program path arrives as `$0`, and `100%` arrives as
    // written in the Run value.
    EXPECT_EQ(qortest::readFile(out), (program + "\n-autorun\n100%\n").toUtf8());
}

// In the test world, XDG_CONFIG_HOME resolves to `env.path()/config`, and the home folder is
// `env.path()/home`.
TEST(AutostartFolder, FollowsXdgConfigHomeOrFallsBackToTheHomeFolder)
{
    qortest::ScopedTestEnvironment env;
    EXPECT_EQ(platform::autostartFolder(), env.path() + "/config/autostart");
    env.setVar("XDG_CONFIG_HOME", "relative/config");  // not absolute: ignored
    EXPECT_EQ(platform::autostartFolder(), env.path() + "/home/.config/autostart");
    // An empty value falls back to the home folder, just as a relative one does.
    env.setVar("XDG_CONFIG_HOME", "");
    EXPECT_EQ(platform::autostartFolder(), env.path() + "/home/.config/autostart");
}
