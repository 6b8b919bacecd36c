// The Files script, started as Files 43 starts it: through GLib's own
// command-line launching (which turns "%%" into "%" and drops other
// "%"-codes in the names it passes), in the folder Files shows or, for search
// results, wherever Files itself runs, with the variables Files sets. Only
// what the person selected is wiped, or, when the selection cannot be taken
// whole, nothing, and a message says why.

#include "ShellExtTestSupport.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace shellexttest;

namespace {

// A file: URI as GLib's g_filename_to_uri writes one: the unreserved bytes
// and "/'()!*$&+,=:@" as they are, every other byte percent-escaped, so a
// line break in a name never breaks the list.
QByteArray fileUri(const QByteArray& path) { return "file://" + path.toPercentEncoding("/'()!*$&+,=:@"); }

// Every file below folder, by the bytes of its path, with its content: names
// that are not valid UTF-8 included, which QDir would show as lookalikes.
void collectFiles(const QByteArray& folder, QMap<QByteArray, QByteArray>* files)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name;
        struct stat st
        {
        };
        if (::lstat(path.constData(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            collectFiles(path, files);
            continue;
        }
        QByteArray content;
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        char buffer[4096];
        ssize_t got = 0;
        while (fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0)
            content.append(buffer, int(got));
        if (fd >= 0)
            ::close(fd);
        files->insert(path, content);
    }
    ::closedir(dir);
}

// The paths of a listing, one a line, for a failure's message.
std::string pathsOf(const QMap<QByteArray, QByteArray>& files)
{
    return files.keys().isEmpty() ? std::string("(none)") : QByteArrayList(files.keys()).join('\n').toStdString();
}

// Writes a file by the bytes of its path; its folder's path is text.
void writeBytes(const QByteArray& path, const QByteArray& content)
{
    QDir().mkpath(QFile::decodeName(path.left(path.lastIndexOf('/'))));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << path.toStdString();
    EXPECT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
    ::close(fd);
}

class FilesScript : public ::testing::Test
{
protected:
    void SetUp() override
    {
        env.setVar("QOR_ELEVATED", "1");
        QString output;
        ASSERT_EQ(regsvr(false, &output), 0) << output.toStdString();
        makeQorFolder();
        QDir().mkpath(world());
    }

    // Where the files of a test live; only they are listed afterwards.
    QByteArray world() const { return QFile::encodeName(env.path()) + "/world"; }

    // Runs the script as Files runs it, answering Yes on the terminal: the
    // selection's URIs as the lines of NAUTILUS_SCRIPT_SELECTED_URIS (the
    // local ones' paths in NAUTILUS_SCRIPT_SELECTED_FILE_PATHS), these
    // parameters, started in workingFolder.
    int runAsFiles(const QList<QByteArray>& uris, const QList<QByteArray>& parameters, const QByteArray& workingFolder,
                   QString* output)
    {
        QByteArray lines;
        QByteArray paths;
        for (const QByteArray& uri : uris) {
            lines += uri + '\n';
            if (uri.startsWith("file://"))
                paths += QByteArray::fromPercentEncoding(uri.mid(7)) + '\n';
        }
        env.setVar("NAUTILUS_SCRIPT_SELECTED_URIS", QString());
        env.setVar("NAUTILUS_SCRIPT_SELECTED_FILE_PATHS", QString());
        env.setVar("NAUTILUS_SCRIPT_CURRENT_URI", QString());
        env.setVar("NAUTILUS_SCRIPT_WINDOW_GEOMETRY", QStringLiteral("890x550+0+0"));
        ::setenv("NAUTILUS_SCRIPT_SELECTED_URIS", lines.constData(), 1);
        ::setenv("NAUTILUS_SCRIPT_SELECTED_FILE_PATHS", paths.constData(), 1);
        ::setenv("NAUTILUS_SCRIPT_CURRENT_URI", fileUri(workingFolder).constData(), 1);
        return runProgram(QList<QByteArray>{QOR_FILES_SCRIPT_LAUNCHER, QFile::encodeName(script())} + parameters,
                          true, output, "y\n", workingFolder);
    }

    QString script() const { return env.path() + QStringLiteral("/data/nautilus/scripts/Wipe with Norquill"); }

    // Every file below the world, by its path, with its content.
    QMap<QByteArray, QByteArray> filesOfWorld() const
    {
        QMap<QByteArray, QByteArray> files;
        collectFiles(world(), &files);
        return files;
    }

    // Makes a file (or, with a trailing "/", a folder holding one) at a path
    // below the world and returns its full path.
    QByteArray make(const QByteArray& relative, quint32 seed)
    {
        const QByteArray path = world() + '/' + relative;
        writeBytes(relative.endsWith('/') ? path + "inner.bin" : path, randomBytes(2000, seed));
        return relative.endsWith('/') ? path.chopped(1) : path;
    }

    qortest::ScopedTestEnvironment env;
};

// The selection is wiped exactly: the files that the mangled arguments
// name, and the files of the same names where the script runs, stay
// byte for byte.
TEST_F(FilesScript, WipesExactlyTheSelectionFilesMade)
{
    enum class Given { Names, AbsolutePaths };
    struct Case
    {
        const char* name;
        QList<QByteArray> selected;  // below the world; a trailing "/" makes a folder
        Given given;                 // what Files passes as parameters
        QByteArray workingFolder;    // below the world
        QList<QByteArray> others;    // files that must stay
    };
    const QList<Case> cases = {
        {"names in the folder shown",
         {"view/50%%off.bin", "view/10%off.bin", "view/two  words 'single' \"double\".bin", "view/line\nbreak.bin",
          "view/-leading.bin", "view/%F %U folder/", "view/a+b&c=d@e(f)!;g.bin"},
         Given::Names,
         "view",
         {"view/50%off.bin", "view/10ff.bin", "view/line", "view/break.bin", "view/kept.bin",
          "view/a b&c=d@e(f)!;g.bin"}},
        {"search results, Files running elsewhere",
         {"view/sub1/report 50%%.txt", "view/sub2/x.bin", "view/sub2/folder/"},
         Given::AbsolutePaths,
         "elsewhere",
         {"view/sub1/report 50%.txt", "elsewhere/view/sub1/report 50%%.txt", "elsewhere/sub2/x.bin",
          "elsewhere/x.bin", "elsewhere/folder/inner.bin"}},
        {"an expanded folder in list view, with a file and a folder of the view",
         {"view/top 5%%.bin", "view/sub/deep %d.bin", "view/sub/deeper/"},
         Given::Names,
         "view",
         {"view/top 5%.bin", "view/sub/deep .bin", "view/sub/kept.bin"}},
    };
    quint32 seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(QFile::decodeName(world())).removeRecursively();
        QList<QByteArray> selection;
        QList<QByteArray> parameters;
        for (const QByteArray& relative : c.selected) {
            selection << make(relative, seed++);
            // Files passes a name relative to the folder it shows, else the
            // whole path.
            parameters << (c.given == Given::Names ? selection.last().mid(world().size() + c.workingFolder.size() + 2)
                                                   : selection.last());
        }
        for (const QByteArray& relative : c.others)
            make(relative, seed++);
        QMap<QByteArray, QByteArray> kept = filesOfWorld();
        for (auto it = kept.begin(); it != kept.end();) {
            bool selected = false;
            for (const QByteArray& path : selection)
                selected = selected || it.key() == path || it.key().startsWith(path + '/');
            it = selected ? kept.erase(it) : std::next(it);
        }
        ASSERT_EQ(kept.size(), c.others.size());

        QList<QByteArray> uris;
        for (const QByteArray& path : selection)
            uris << fileUri(path);
        QString output;
        EXPECT_EQ(runAsFiles(uris, parameters, world() + '/' + c.workingFolder, &output), 0)
            << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("answer: Yes"))) << output.toStdString();
        const QString lines = QLatin1Char('\n') + output;
        EXPECT_EQ(lines.count(QStringLiteral("\nselected: ")), selection.size()) << output.toStdString();
        for (const QByteArray& path : selection) {
            QString shown = QFile::decodeName(path);
            shown.replace(QLatin1Char('\n'), QLatin1String("\\x0a"));
            EXPECT_TRUE(lines.contains(QStringLiteral("\nselected: ") + shown + QLatin1Char('\n')))
                << path.toStdString() << "\n" << output.toStdString();
        }
        const QMap<QByteArray, QByteArray> after = filesOfWorld();
        EXPECT_TRUE(after == kept) << "left:\n" << pathsOf(after) << "\nto be kept byte for byte:\n" << pathsOf(kept)
                                   << "\n" << output.toStdString();
        for (const QByteArray& path : selection)
            EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(path))) << path.toStdString();
    }
}

// One item the host cannot take refuses the whole selection before the
// question: nothing is wiped, and the person is told why in a message, not
// only on stderr, which Files sends nowhere they look.
TEST_F(FilesScript, ASelectionItCannotTakeWholeIsRefusedWhole)
{
    struct Case
    {
        const char* name;
        QList<QByteArray> uris;  // the lines; "" for the file x.bin, "NOTUTF8" for bad\xff.bin
        QString reason;
    };
    const QList<Case> cases = {
        {"a file on a server", {"", "sftp://server/home/x.bin"}, QStringLiteral("\"sftp://server/home/x.bin\" names no local file")},
        {"an item of Recent that is no file", {"recent:///a1b2", ""}, QStringLiteral("\"recent:///a1b2\" names no local file")},
        {"a name that is not valid UTF-8",
         {"", "NOTUTF8"},
         QStringLiteral("the name \"%1/bad\\xff.bin\" is not valid UTF-8").arg(QString::fromUtf8(world()))},
        {"nothing selected", {}, QStringLiteral("no file or folder was named")},
    };
    const QByteArray local = make("x.bin", 1);
    const QByteArray bad = make("bad\xff.bin", 2);
    const QMap<QByteArray, QByteArray> before = filesOfWorld();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QByteArray> uris;
        QList<QByteArray> parameters;
        for (const QByteArray& uri : c.uris) {
            uris << (uri.isEmpty() ? fileUri(local) : uri == "NOTUTF8" ? fileUri(bad) : uri);
            parameters << (uri.isEmpty() ? QByteArray("x.bin") : uri == "NOTUTF8" ? QByteArray("bad\xff.bin") : uri);
        }
        QString output;
        EXPECT_EQ(runAsFiles(uris, parameters, world(), &output), 2) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("message: \"Norquill\": \"Nothing was wiped: ") + c.reason))
            << output.toStdString();
        EXPECT_FALSE(output.contains(QStringLiteral("question:"))) << output.toStdString();
        const QMap<QByteArray, QByteArray> after = filesOfWorld();
        EXPECT_TRUE(after == before) << "left:\n" << pathsOf(after);
    }    // QTemporaryDir would look for this name by its lookalike.
    ::unlink(bad.constData());
}

// Without Files' variables (another file manager, or a person at a
// terminal) the arguments are the selection: paths relative to the working
// folder, absolute ones, and names spelt like options.
TEST_F(FilesScript, WithoutFilesVariablesTheArgumentsAreTheSelection)
{
    const QList<QByteArray> selection = {make("view/50%off.bin", 1), make("view/-n.bin", 2), make("view/sub/x.bin", 3),
                                         make("other/y.bin", 4), make("other/folder/", 5)};
    const QByteArray kept = randomBytes(2000, 6);
    writeBytes(world() + "/view/kept.bin", kept);
    QString output;
    EXPECT_EQ(runProgram({QFile::encodeName(script()), "50%off.bin", "-n.bin", "sub/x.bin", selection.at(3),
                          selection.at(4)},
                         true, &output, "y\n", world() + "/view"),
              0)
        << output.toStdString();
    for (const QByteArray& path : selection)
        EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(path))) << path.toStdString() << "\n" << output.toStdString();
    const QMap<QByteArray, QByteArray> left = filesOfWorld();
    EXPECT_EQ(pathsOf(left), (world() + "/view/kept.bin").toStdString());
    EXPECT_TRUE(left.value(world() + "/view/kept.bin") == kept);
}

}  // namespace
