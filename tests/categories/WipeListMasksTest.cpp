// A wipe-list entry's masks take what a folder listing of Qt with the masks
// as its name filters lists (filter 0x6007, case-blind, QDirIterator's own
// descent), save for the list's own two rules (D26): hidden names are
// matched too and "*.*" is every name. Qt's listing is the oracle, on one
// folder whose names each trip a different part of a wildcard.

#include "categories/CategoryWipelist.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A name that is not valid UTF-8, and the valid name that reads as the same
// text (U+FFFD in place of the byte).
const QByteArray kNotUtf8 = "r\xff.tmp";
const QByteArray kItsLookalike = "r\xef\xbf\xbd.tmp";

// The oracle warns at every name it holds against a mask it cannot read.
QtMessageHandler g_previousHandler = nullptr;
void dropInvalidPatternWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!message.contains(QLatin1String("invalid QRegularExpression")) && g_previousHandler)
        g_previousHandler(type, context, message);
}

class WipeListMasksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = env.path() + "/M";
        const QByteArray raw = QFile::encodeName(folder);
        ASSERT_EQ(::mkdir(raw.constData(), 0700), 0);
        for (const char* name : {"sub", ".hid"})
            ASSERT_EQ(::mkdir((raw + "/" + name).constData(), 0700), 0);
        // Each trips a part of a wildcard: sets, the case of letters outside
        // ASCII (the Kelvin sign is another k), brackets, a backslash, braces,
        // one character of four bytes, hidden names.
        QList<QByteArray> names = QByteArray(
                                      "a.c a.h A.C x.[ch] .hidden.c \xc3\x84RGER.txt \xc3\xa4rger.txt a[b ab "
                                      "Makefile 1abc _x [x ]x a\\b a{b} a{b,c} \xc3\xa9mile.txt \xf0\x9f\x98\x80x k "
                                      "\xe2\x84\xaa sub/in.c sub/Makefile .hid/h.c")
                                      .split(' ');
        names << kNotUtf8 << kItsLookalike;
        for (const QByteArray& name : names) {
            const int fd = ::open((raw + "/" + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            ASSERT_GE(fd, 0) << name.constData();
            ::close(fd);
        }
        g_previousHandler = qInstallMessageHandler(dropInvalidPatternWarnings);
    }
    void TearDown() override
    {
        qInstallMessageHandler(g_previousHandler);
        // Qt lists no such name, so the temporary world could not remove it.
        ::unlink((QFile::encodeName(folder) + "/" + kNotUtf8).constData());
    }

    // What the scan with these masks as name filters lists, as raw paths
    // below the folder. Qt does not list a name that is not valid UTF-8; the
    // list matches it as the text it reads as, so it goes with its lookalike.
    QList<QByteArray> listed(QStringList masks, bool descend) const
    {
        std::replace(masks.begin(), masks.end(), QStringLiteral("*.*"), QStringLiteral("*"));
        QList<QByteArray> paths;
        QDirIterator it(folder, masks, QDir::Filters(0x6007) | QDir::Hidden,
                        descend ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
        while (it.hasNext()) {
            const QByteArray path = QFile::encodeName(QDir(folder).relativeFilePath(it.next()));
            paths << path;
            if (path == kItsLookalike)
                paths << kNotUtf8;
        }
        return paths;
    }

    qortest::ScopedTestEnvironment env;
    QString folder;
};

TEST_F(WipeListMasksTest, MasksTakeWhatQtsNameFiltersList)
{
    const struct
    {
        const char* name;
        QStringList wipe;
        QStringList keep;
        bool descend = false;
    } rows[] = {
        // "[...]" is a set: x.[ch] is no match, A.C and the hidden .hidden.c are.
        {"Set", {"*.[ch]"}, {}},
        {"SetDescending", {"*.[ch]"}, {}, true},
        // Names that begin with no letter a to z in either case: ä and É
        // are none; k and the Kelvin sign, whose other case is k, are.
        {"NegatedSet", {"[!a-z]*"}, {}},
        {"CaseOfEveryLetter", {"\u00c4RGER.TXT", "\u00c9mile.txt", "K"}, {}},
        // A mask Qt cannot read lists nothing, not even the name it spells.
        {"InvalidPattern", {"a[b", "[x"}, {}},
        {"Star", {"*"}, {}},
        {"StarDotStarIsEveryName", {"*.*"}, {}, true},
        // "?" is one character, four bytes of UTF-8 or one.
        {"OneCharacter", {"?x*"}, {}},
        {"BracketsInSets", {"[[]x", "[]]x"}, {}},
        {"BackslashAndBracesAreThemselves", {"a\\b", "a{b}", "a{b,c}"}, {}},
        {"NotUtf8", {"R?.TMP"}, {}},
        // A path, or nothing at all, is no name in the folder.
        {"PathAndEmpty", {"sub/*", "sub/in.c", ""}, {}, true},
        {"KeepSet", {"*"}, {"*.[ch]"}},
        {"KeepCaseOfEveryLetter", {"*.*"}, {"\u00c4RGER.txt"}},
        {"KeepNegatedSet", {"*.*"}, {"[!a-z]*"}, true},
        {"KeepInvalidPatternKeepsNothing", {"*"}, {"a[b"}},
        {"KeepNotUtf8", {"*.tmp"}, {"r?.tmp"}},
        {"SeveralMasks", {"*.c", "a[b", "?x*"}, {"[A]*", "*.C"}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QList<QByteArray> expected = listed(row.wipe, row.descend);
        if (!row.keep.isEmpty()) {
            const QList<QByteArray> kept = listed(row.keep, row.descend);
            expected.removeIf([&kept](const QByteArray& path) { return kept.contains(path); });
        }
        QList<QByteArray> found;
        for (const ShredItem& item : CategoryWipelist::collectFolderItems(
                 {WipeListEntry{folder, row.wipe, row.keep, false, false, row.descend}}))
            found << item.relative;
        std::sort(expected.begin(), expected.end());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected);
    }
}

}  // namespace
