// What the shredder is given for a folder: the entries below it by their raw
// paths, each folder after what it holds, no link entered; for a folder a
// person chose or dropped, everything below it and the folder itself last.

#include "engine/ShredList.h"

#include "EngineTestSupport.h"
#include "support/TestEnvironment.h"

#include "platform/TreeLister.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

class ShredListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = env.path() + "/R";
        outside = env.path() + "/O";
        enginetest::buildTree({"R/b.txt", "R/.hid", "R/a/x", "R/a/c/y", "R/z/", "R/.d/q", "O/out.txt", "O/dir/in.txt",
                               "R/lf -> O/out.txt", "R/ln -> O/dir", "R/dead -> O/none"},
                              [this](const QString& text) { return env.path() + "/" + text; });
        ASSERT_EQ(::mkfifo(QFile::encodeName(root + "/p").constData(), 0600), 0);
    }
    // The items' raw paths below the root, "<picked path>" for a picked one.
    static QStringList relatives(const QList<ShredItem>& items)
    {
        QStringList out;
        for (const ShredItem& item : items)
            out << (item.isPicked() ? "<" + item.path + ">" : QString::fromUtf8(item.relative));
        return out;
    }

    qortest::ScopedTestEnvironment env;
    QString root;
    QString outside;
};

const QDir::Filters kEverything = QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System;

// Post-order by the lister's order (in each folder its other entries, then
// its folders, by raw name); links are listed as themselves and never
// entered; every item is reached below the root and shows root + "/" +
// relative.
TEST_F(ShredListTest, ListsEachFolderAfterItsContentsWithoutEnteringLinks)
{
    platform::FsStatus status;
    const QList<ShredItem> items = listForShredding(root, kEverything, true, {}, &status);
    EXPECT_TRUE(status.ok());
    EXPECT_EQ(relatives(items),
              QStringList({".hid", "b.txt", "dead", "lf", "ln", "p", ".d/q", ".d", "a/x", "a/c/y", "a/c", "a", "z"}));
    for (const ShredItem& item : items) {
        EXPECT_EQ(item.root, root);
        EXPECT_EQ(item.path, root + "/" + QString::fromUtf8(item.relative));
    }
}

// A filter leaves entries out but not the walk through refused folders;
// without recursion only the folder's own entries come.
TEST_F(ShredListTest, FilterAndDepthChooseTheEntries)
{
    const auto notA = [](const platform::ListedEntry& entry) { return entry.name != "a" && entry.name != "c"; };
    EXPECT_EQ(relatives(listForShredding(root, QDir::Files | QDir::Dirs, true, notA)),
              QStringList({"b.txt", "lf", "ln", "a/x", "a/c/y", "z"}));
    EXPECT_EQ(relatives(listForShredding(root, QDir::Files | QDir::Dirs, false)),
              QStringList({"b.txt", "lf", "ln", "a", "z"}));
}

// The folder itself is opened as a picked path: a link in its place (or no
// folder there) lists nothing and says why.
TEST_F(ShredListTest, FolderThatIsALinkIsNotListed)
{
    ASSERT_TRUE(QFile::link(root, env.path() + "/alias"));
    for (const QString& folder : {env.path() + "/alias", env.path() + "/alias/", env.path() + "/none"}) {
        platform::FsStatus status;
        EXPECT_TRUE(listForShredding(folder, kEverything, true, {}, &status).isEmpty()) << folder.toStdString();
        EXPECT_FALSE(status.ok()) << folder.toStdString();
    }
    // Links above the folder are the path's own and followed.
    EXPECT_EQ(listForShredding(env.path() + "/alias/a", kEverything, true).size(), 3);
}

// A chosen or dropped folder: everything below it, hidden and system entries
// included, then the folder itself as picked; a link (or a file) in the
// folder's place is the whole list.
TEST_F(ShredListTest, ChosenFolderComesLastAfterEverythingBelowIt)
{
    EXPECT_EQ(relatives(shredListOfFolder(root)), QStringList({".hid", "b.txt", "dead", "lf", "ln", "p", ".d/q", ".d",
                                                               "a/x", "a/c/y", "a/c", "a", "z", "<" + root + ">"}));
    ASSERT_TRUE(QFile::link(root, env.path() + "/alias"));
    for (const QString& alone : {env.path() + "/alias", root + "/ln", root + "/b.txt"})
        EXPECT_EQ(relatives(shredListOfFolder(alone)), QStringList{"<" + alone + ">"});
}

}  // namespace

// A text path holding half of a UTF-16 pair turns into the bytes of U+FFFD
// on its way to the file system: the name of another entry, never its own.
TEST_F(ShredListTest, AChosenPathWithALoneSurrogateIsNotExact)
{
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/d\uFFFD")));
    const QString lone = root + QStringLiteral("/d") + QChar(0xD800);
    EXPECT_FALSE(chosenPathIsExact(lone));
    EXPECT_FALSE(chosenPathIsExact(lone + QStringLiteral("/x")));
    EXPECT_TRUE(chosenPathIsExact(root + QStringLiteral("/a/x")));
}
