// The wipe list on its page: the two models and how they show, the INI keys
// read and written (read back with the profile functions), and the five
// buttons with the entry dialog scripted and the boxes answered.
// Over our usual length: the cases share the page fixture and its scripted
// dialog, and read best together.

#include "CategoryTestSupport.h"

#include "categories/CategoryWipelist.h"
#include "core/ControllerFakes.h"
#include "core/RunSnapshot.h"
#include "core/SettingsStore.h"
#include "platform/ProfileIni.h"
#include "ui/ModalAnswer.h"

#include <QFileDialog>
#include <QIcon>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTreeView>

#include <memory>

using qortest::FakeMainWindow;
using qortest::ModalAnswer;

namespace {

const QString kWarningText =
    QStringLiteral("Enter at least one Wipe mask. Specify *.* to wipe all files in the folders.");

// A folder entry as short text: "folder [wipe,masks|keep,masks] flags",
// the flags as three digits, e.g. "/data [*.tmp|keep*] 001".
QString entryText(const WipeListEntry& e)
{
    return QStringLiteral("%1 [%2|%3] %4%5%6")
        .arg(e.folder, e.wipeMasks.join(QLatin1Char(',')), e.keepMasks.join(QLatin1Char(',')))
        .arg(int(e.flag1))
        .arg(int(e.flag2))
        .arg(int(e.flag3));
}

QStringList entryTexts(const QList<WipeListEntry>& entries)
{
    QStringList texts;
    for (const WipeListEntry& e : entries)
        texts << entryText(e);
    return texts;
}

// What the warning boxes showed, each answered with its OK button.
struct WarningBoxes
{
    WarningBoxes()
    {
        answer = ModalAnswer::to<QMessageBox>([this](QMessageBox* box) {
            ++shown;
            title = box->windowTitle();
            text = box->text();
            buttons = int(box->buttons().size());
            hasParent = box->parentWidget() != nullptr;
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
        });
    }
    std::unique_ptr<ModalAnswer> answer;
    int shown = 0;
    QString title;
    QString text;
    int buttons = 0;
    bool hasParent = false;
};

// The page of a fake window with real widgets, the two tasks as fakes, a
// fresh settings file.
class WipelistPage : public qortest::CategoryFixture
{
protected:
    void SetUp() override
    {
        CategoryFixture::SetUp();
        files.setSelectionMode(QAbstractItemView::MultiSelection);
        masks.setSelectionMode(QAbstractItemView::SingleSelection);
        window.filesView = &files;
        window.masksView = &masks;
        for (int i = 0; i < 5; ++i)
            window.wipeButtons[size_t(i)] = &buttons[i];
    }

    std::unique_ptr<CategoryWipelist> makeList(int task)
    {
        auto list = std::make_unique<CategoryWipelist>(task);
        list->mainWindow = &window;
        return list;
    }

    void writeIni(const QStringList& lines)
    {
        ASSERT_TRUE(qortest::writeFile(iniFilePath(), (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()));
    }

    // A key of group "Tasks" as the system's profile reader gives it; "-"
    // when it is missing.
    static QString profile(const QString& key)
    {
        return platform::profileString(iniFilePath(), QStringLiteral("Tasks"), key, QStringLiteral("-"));
    }
    // The keys of group "Tasks" that match the pattern.
    static QStringList profileKeys(const QString& pattern)
    {
        const QRegularExpression re(pattern);
        QStringList keys;
        for (const QString& key : platform::profileKeyNames(iniFilePath(), QStringLiteral("Tasks"))) {
            if (re.match(key).hasMatch())
                keys << key;
        }
        return keys;
    }

    // The last state the list gave button `which` (1 edit, 2 remove mask,
    // 3 remove file): "on", "off", or "-" when it was never set.
    QString buttonState(int which) const
    {
        for (qsizetype i = window.events.size() - 1; i >= 0; --i) {
            const QString& e = window.events.at(i);
            if (e.startsWith(QStringLiteral("button %1 ").arg(which)))
                return e.endsWith(QLatin1Char('1')) ? QStringLiteral("on") : QStringLiteral("off");
        }
        return QStringLiteral("-");
    }

    void selectFiles(const QList<int>& rows)
    {
        files.selectionModel()->clearSelection();
        for (const int row : rows)
            files.selectionModel()->select(files.model()->index(row, 0), QItemSelectionModel::Select);
    }
    // Entry `entry` of the tree, or its mask `child`, as the user selects a
    // row.
    void selectMaskRow(int entry, int child = -1)
    {
        QModelIndex index = masks.model()->index(entry, 0);
        if (child >= 0)
            index = masks.model()->index(child, 0, index);
        masks.selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    bool modified(int task) const { return task == 0 ? fakeTasks.manual.modified : fakeTasks.scheduled.modified; }

    qortest::FakeTasks fakeTasks;
    FakeMainWindow window;
    QListView files;
    QTreeView masks;
    QPushButton buttons[5];
};

// Two files and two entries as the INI file holds them.
const QStringList kStoredList = {
    QStringLiteral("[Tasks]"),
    QStringLiteral("Task0FilesCount=2"),
    QStringLiteral("Task0File0=/data/a.txt"),
    QStringLiteral("Task0File1=/data/b.txt"),
    QStringLiteral("Task0MasksCount=2"),
    QStringLiteral("Task0Folder0=/data/tmp"),
    QStringLiteral("Task0Folder0Flag1=0"),
    QStringLiteral("Task0Folder0Flag2=1"),
    QStringLiteral("Task0Folder0Flag3=1"),
    QStringLiteral("Task0Folder0WipeCount=2"),
    QStringLiteral("Task0Folder0WipeMask0=*.tmp"),
    QStringLiteral("Task0Folder0WipeMask1=*.bak"),
    QStringLiteral("Task0Folder0KeepCount=1"),
    QStringLiteral("Task0Folder0KeepMask0=keep*"),
    QStringLiteral("Task0Folder1=/data/logs"),
    QStringLiteral("Task0Folder1Flag1=1"),
    QStringLiteral("Task0Folder1Flag2=0"),
    QStringLiteral("Task0Folder1Flag3=0"),
    QStringLiteral("Task0Folder1WipeCount=1"),
    QStringLiteral("Task0Folder1WipeMask0=*.log"),
    QStringLiteral("Task0Folder1KeepCount=0"),
};

// Shown once: built, loaded, on page 1, the models in the views; a second
// show reads nothing again. Nothing exists before the first show.
TEST_F(WipelistPage, ShowLoadsOnceAndShowsBothModels)
{
    writeIni(kStoredList);
    auto list = makeList(0);
    EXPECT_EQ(list->filesModel, nullptr);
    EXPECT_EQ(list->folderModel, nullptr);

    list->show();
    list->show();
    ASSERT_NE(list->filesModel, nullptr);
    ASSERT_NE(list->folderModel, nullptr);
    EXPECT_EQ(window.stackedPages.value(QStringLiteral("stackedWidget_Category")), 1);
    EXPECT_EQ(files.model(), list->filesModel);
    EXPECT_EQ(masks.model(), list->folderModel);
    EXPECT_EQ(list->fileList(), QStringList({QStringLiteral("/data/a.txt"), QStringLiteral("/data/b.txt")}));
    EXPECT_EQ(entryTexts(list->folderEntries()), QStringList({QStringLiteral("/data/tmp [*.tmp,*.bak|keep*] 011"),
                                                              QStringLiteral("/data/logs [*.log|] 100")}));
    EXPECT_EQ(buttonState(1), QStringLiteral("on"));
    EXPECT_EQ(buttonState(2), QStringLiteral("on"));
    EXPECT_EQ(buttonState(3), QStringLiteral("on"));

    // The tree as the page shows it: the header, the folder's icon, the
    // masks' kinds under role 32 (keep masks with the lock), the flags as
    // check states.
    const QStandardItemModel* model = list->folderModel;
    ASSERT_EQ(model->columnCount(), 4);
    const char* headers[] = {"Masks", "Wipe subfolders\nfiles", "Wipe\nsubfolders", "Wipe\nfolder"};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(model->horizontalHeaderItem(c)->text(), QString::fromLatin1(headers[c]));
        EXPECT_EQ(model->horizontalHeaderItem(c)->icon().isNull(), c == 0) << c;
    }
    const QStandardItem* folder = model->item(0, 0);
    EXPECT_FALSE(folder->icon().isNull());
    ASSERT_EQ(folder->rowCount(), 3);
    for (int child = 0; child < 3; ++child) {
        EXPECT_EQ(folder->child(child)->data(Qt::UserRole).toInt(), child == 2 ? 1 : 0) << child;
        EXPECT_EQ(folder->child(child)->icon().isNull(), child != 2) << child;
    }
    EXPECT_EQ(model->item(0, 1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(model->item(0, 2)->checkState(), Qt::Checked);
    EXPECT_EQ(model->item(0, 3)->checkState(), Qt::Checked);
    EXPECT_FALSE(modified(0));
}

// The stored counts bound the reads, and only keys that are there are
// visited: a huge count costs nothing (it would take minutes otherwise); a
// "QorKeyAbsent" value is skipped; a key beyond its count is not read.
TEST_F(WipelistPage, LoadVisitsOnlyStoredKeysBelowTheCounts)
{
    struct Row
    {
        const char* name;
        QStringList ini;
        QStringList files;
        QStringList entries;
    };
    const Row rows[] = {
        {"huge counts",
         {"[Tasks]", "Task0FilesCount=2000000000", "Task0File0=/a", "Task0File7=/b", "Task0MasksCount=2000000000",
          "Task0Folder3=/f", "Task0Folder3WipeCount=2000000000", "Task0Folder3WipeMask0=*.x",
          "Task0Folder3WipeMask1999999999=*.y", "Task0Folder3KeepCount=2147483647", "Task0Folder3KeepMask4=k"},
         {"/a", "/b"},
         {"/f [*.x,*.y|k] 000"}},
        {"absent values",
         {"[Tasks]", "Task0FilesCount=3", "Task0File0=QorKeyAbsent", "Task0File1=/b", "Task0MasksCount=2",
          "Task0Folder0=QorKeyAbsent", "Task0Folder0WipeCount=1", "Task0Folder0WipeMask0=*.z", "Task0Folder1=/g",
          "Task0Folder1WipeCount=2", "Task0Folder1WipeMask0=QorKeyAbsent", "Task0Folder1WipeMask1=*.w"},
         {"/b"},
         {"/g [*.w|] 000"}},
        {"keys beyond the counts",
         {"[Tasks]", "Task0FilesCount=1", "Task0File0=/a", "Task0File1=/b", "Task0MasksCount=1", "Task0Folder0=/f",
          "Task0Folder0WipeCount=1", "Task0Folder0WipeMask0=*.a", "Task0Folder0WipeMask1=*.b", "Task0Folder1=/h",
          "Task0Folder1WipeCount=1", "Task0Folder1WipeMask0=*.c"},
         {"/a"},
         {"/f [*.a|] 000"}},
        {"negative, missing and other tasks' counts",
         {"[Tasks]", "Task0FilesCount=-5", "Task0File0=/a", "Task0Folder0=/f", "Task0Folder0WipeMask0=*.a",
          "Task00File0=/c", "Task01FilesCount=1", "Task01File0=/d", "Task1FilesCount=1", "Task1File0=/e"},
         {},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeIni(row.ini);
        auto list = makeList(0);
        list->show();
        EXPECT_EQ(list->fileList(), row.files);
        EXPECT_EQ(entryTexts(list->folderEntries()), row.entries);
    }
}

// Written back, the keys hold exactly the list, as the system's profile
// reader sees them, and a fresh list reads back the same.
TEST_F(WipelistPage, SaveWritesEveryKeyOfFilesAndEntries)
{
    auto list = makeList(0);
    list->show();
    list->addFiles({QStringLiteral("/data/a.txt"), QStringLiteral("/data/b c.txt")});
    list->setFolderEntry(WipeListEntry{QStringLiteral("/data/tmp"),
                                       {QStringLiteral("*.tmp"), QStringLiteral("*.bak")},
                                       {QStringLiteral("keep*")},
                                       false,
                                       true,
                                       true},
                         false, -1);
    list->setFolderEntry(WipeListEntry{QStringLiteral("C:\\logs"), {QStringLiteral("*.log")}, {}, true}, false, -1);
    list->saveList(QStringLiteral("Task0"));
    ASSERT_TRUE(SettingsStore::saveTasksEdits());

    const struct
    {
        const char* key;
        const char* value;
    } keys[] = {
        {"Task0FilesCount", "2"},           {"Task0File0", "/data/a.txt"},      {"Task0File1", "/data/b c.txt"},
        {"Task0MasksCount", "2"},           {"Task0Folder0", "/data/tmp"},      {"Task0Folder0Flag1", "0"},
        {"Task0Folder0Flag2", "1"},         {"Task0Folder0Flag3", "1"},         {"Task0Folder0WipeCount", "2"},
        {"Task0Folder0WipeMask0", "*.tmp"}, {"Task0Folder0WipeMask1", "*.bak"}, {"Task0Folder0KeepCount", "1"},
        {"Task0Folder0KeepMask0", "keep*"}, {"Task0Folder1Flag1", "1"},         {"Task0Folder1Flag2", "0"},
        {"Task0Folder1Flag3", "0"},         {"Task0Folder1WipeCount", "1"},     {"Task0Folder1WipeMask0", "*.log"},
        {"Task0Folder1KeepCount", "0"},
    };
    for (const auto& k : keys)
        EXPECT_EQ(profile(QString::fromLatin1(k.key)), QString::fromLatin1(k.value)) << k.key;
    EXPECT_EQ(profileKeys(QStringLiteral("^Task0")).size(), qsizetype(std::size(keys)) + 1);

    auto again = makeList(0);
    again->show();
    EXPECT_EQ(again->fileList(), list->fileList());
    EXPECT_EQ(again->folderEntries(), list->folderEntries());
    EXPECT_EQ(again->folderEntries().at(1).folder, QStringLiteral("C:\\logs"));
}

// A list never shown or run is not written: the file keeps its bytes, also
// when the other task's list is saved under its own prefix.
TEST_F(WipelistPage, ListNeverShownKeepsItsKeysBytes)
{
    writeIni(kStoredList + QStringList{QStringLiteral("Task0File5=/beyond/the/count")});
    const QByteArray before = qortest::readFile(iniFilePath());
    auto list = makeList(0);
    list->saveList(QStringLiteral("Task0"));
    ASSERT_TRUE(SettingsStore::saveTasksEdits());
    EXPECT_EQ(qortest::readFile(iniFilePath()), before);
    EXPECT_EQ(list->filesModel, nullptr);

    auto other = makeList(1);
    other->show();
    other->addFiles({QStringLiteral("/other")});
    other->saveList(QStringLiteral("Task1"));
    ASSERT_TRUE(SettingsStore::saveTasksEdits());
    for (const QString& line : kStoredList.mid(1))
        EXPECT_EQ(profile(line.section(QLatin1Char('='), 0, 0)), line.section(QLatin1Char('='), 1))
            << line.toStdString();
    EXPECT_EQ(profile(QStringLiteral("Task0File5")), QStringLiteral("/beyond/the/count"));
    EXPECT_EQ(profile(QStringLiteral("Task1File0")), QStringLiteral("/other"));
}

// D39: what the buttons remove leaves no key beyond the saved counts, and
// the other task's keys stay.
TEST_F(WipelistPage, RemovalsLeaveNoKeyBeyondTheSavedCounts)
{
    struct Row
    {
        const char* name;
        std::function<void()> remove;
        QStringList counts;    // "key=value"
        QString noKeyPattern;  // no key may match
    };
    const Row rows[] = {
        {"every file",
         [this] {
             selectFiles({0, 1});
             buttons[1].click();
         },
         {"Task0FilesCount=0", "Task0MasksCount=2"},
         "^Task0File[0-9]"},
        {"an entry",
         [this] {
             selectMaskRow(0);
             buttons[4].click();
         },
         {"Task0MasksCount=1", "Task0Folder0=/data/logs", "Task0Folder0WipeCount=1", "Task0Folder0KeepCount=0"},
         "^Task0Folder[1-9]|^Task0Folder0KeepMask"},
        {"a wipe mask",
         [this] {
             selectMaskRow(0, 0);
             buttons[4].click();
         },
         {"Task0Folder0WipeCount=1", "Task0Folder0WipeMask0=*.bak", "Task0Folder0KeepCount=1"},
         "^Task0Folder0WipeMask[1-9]"},
        {"a keep mask",
         [this] {
             selectMaskRow(0, 2);
             buttons[4].click();
         },
         {"Task0Folder0WipeCount=2", "Task0Folder0KeepCount=0"},
         "^Task0Folder0KeepMask"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeIni(kStoredList + QStringList{QStringLiteral("Task0File9=/stale"), QStringLiteral("Task1FilesCount=1"),
                                           QStringLiteral("Task1File0=/task1"), QStringLiteral("Task10File3=/task10")});
        auto list = makeList(0);
        list->show();
        row.remove();
        list->saveList(QStringLiteral("Task0"));
        ASSERT_TRUE(SettingsStore::saveTasksEdits());
        for (const QString& count : row.counts)
            EXPECT_EQ(profile(count.section(QLatin1Char('='), 0, 0)), count.section(QLatin1Char('='), 1))
                << count.toStdString();
        EXPECT_EQ(profileKeys(row.noKeyPattern), QStringList());
        EXPECT_EQ(profileKeys(QStringLiteral("^Task0File9")), QStringList());
        EXPECT_EQ(profile(QStringLiteral("Task1File0")), QStringLiteral("/task1"));
        EXPECT_EQ(profile(QStringLiteral("Task10File3")), QStringLiteral("/task10"));
        EXPECT_TRUE(modified(0));
        fakeTasks.manual.modified = false;
    }
}

// Files through the chooser: a path already listed adds no second row;
// several chosen rows removed at once; a cancelled chooser changes nothing.
TEST_F(WipelistPage, FilesAddedOnceAndRemovedBySelection)
{
    const QString folder = world.path() + QStringLiteral("/picked");
    for (const char* name : {"one.txt", "two.txt", "three.txt"})
        ASSERT_TRUE(qortest::writeFile(folder + QLatin1Char('/') + QLatin1String(name), "x"));
    writeIni({QStringLiteral("[Tasks]"), QStringLiteral("Task0FilesCount=1"),
              QStringLiteral("Task0File0=") + folder + QStringLiteral("/one.txt")});
    auto list = makeList(0);
    list->show();

    auto choose = [&](const QStringList& names, bool accept) {
        QString caption;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        bool readOnly = false;
        bool hasParent = true;
        auto answer = ModalAnswer::to<QFileDialog>([&](QFileDialog* dialog) {
            caption = dialog->windowTitle();
            mode = dialog->fileMode();
            readOnly = dialog->testOption(QFileDialog::ReadOnly);
            hasParent = dialog->parentWidget() != nullptr;
            if (!accept) {
                dialog->reject();
                return;
            }
            dialog->setDirectory(folder);
            QStringList quoted;
            for (const QString& n : names)
                quoted << QLatin1Char('"') + n + QLatin1Char('"');
            // Typed, not selectFile(): a selection the file model makes once
            // its folder has loaded would race with it.
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(quoted.join(QLatin1Char(' ')));
            static_cast<QDialog*>(dialog)->accept();
        });
        buttons[0].click();
        EXPECT_TRUE(answer->answered());
        EXPECT_EQ(caption, QStringLiteral("Select one or several files"));
        EXPECT_EQ(mode, QFileDialog::ExistingFiles);
        EXPECT_TRUE(readOnly);
        EXPECT_FALSE(hasParent);
    };

    choose({QStringLiteral("two.txt")}, false);
    EXPECT_EQ(list->fileList().size(), 1);
    EXPECT_FALSE(modified(0));

    choose({QStringLiteral("one.txt")}, true);
    EXPECT_EQ(list->fileList().size(), 1);
    EXPECT_FALSE(modified(0));

    choose({QStringLiteral("one.txt"), QStringLiteral("two.txt"), QStringLiteral("three.txt")}, true);
    QStringList names;
    for (const QString& path : list->fileList())
        names << path.section(QLatin1Char('/'), -1);
    EXPECT_EQ(names.size(), 3);
    EXPECT_EQ(names.first(), QStringLiteral("one.txt"));
    EXPECT_EQ(names.count(QStringLiteral("one.txt")), 1);
    EXPECT_TRUE(modified(0));
    EXPECT_EQ(buttonState(3), QStringLiteral("on"));

    selectFiles({0, 2});
    buttons[1].click();
    EXPECT_EQ(list->fileList(), QStringList({folder + QLatin1Char('/') + names.at(1)}));
    EXPECT_EQ(buttonState(3), QStringLiteral("on"));
    selectFiles({0});
    buttons[1].click();
    EXPECT_TRUE(list->fileList().isEmpty());
    EXPECT_EQ(buttonState(3), QStringLiteral("off"));
}

// Adding an entry: the dialog's entry goes in (wipe masks, then keep masks
// with the lock); one with keep masks only is refused with the warning; a
// cancelled dialog changes nothing.
TEST_F(WipelistPage, AddingAnEntryNeedsAWipeMask)
{
    struct Row
    {
        const char* name;
        bool accepted;
        WipeListEntry entry;
        bool warned;
        QStringList after;
    };
    const Row rows[] = {
        {"wipe and keep masks",
         true,
         WipeListEntry{QStringLiteral("/d"),
                       {QStringLiteral("*.a"), QStringLiteral("*.b")},
                       {QStringLiteral("k*")},
                       true,
                       false,
                       true},
         false,
         {"/d [*.a,*.b|k*] 101"}},
        {"keep masks only", true, WipeListEntry{QStringLiteral("/d"), {}, {QStringLiteral("k*")}}, true, {}},
        {"cancelled", false, WipeListEntry{QStringLiteral("/d"), {QStringLiteral("*.a")}, {}}, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeIni({QStringLiteral("[Tasks]")});
        auto list = makeList(0);
        list->show();
        fakeTasks.manual.modified = false;
        window.events.clear();
        bool editing = true;
        window.wipeListDialog = [&](WipeListEntry* entry, bool edit) {
            editing = edit;
            EXPECT_EQ(*entry, WipeListEntry());
            *entry = row.entry;
            return row.accepted;
        };
        WarningBoxes boxes;
        buttons[2].click();
        EXPECT_FALSE(editing);
        EXPECT_EQ(entryTexts(list->folderEntries()), row.after);
        EXPECT_EQ(boxes.shown, row.warned ? 1 : 0);
        if (row.warned) {
            EXPECT_EQ(boxes.title, QStringLiteral("Warning"));
            EXPECT_EQ(boxes.text, kWarningText);
            EXPECT_EQ(boxes.buttons, 1);
            EXPECT_FALSE(boxes.hasParent);
        }
        EXPECT_EQ(modified(0), !row.after.isEmpty());
        EXPECT_EQ(buttonState(1), row.after.isEmpty() ? QStringLiteral("-") : QStringLiteral("on"));
        if (!row.after.isEmpty()) {
            const QStandardItem* keep = list->folderModel->item(0)->child(2);
            EXPECT_EQ(keep->data(Qt::UserRole).toInt(), 1);
            EXPECT_FALSE(keep->icon().isNull());
        }
    }
}

// Editing with a mask row selected edits that row's entry and replaces it
// in place; an edit that leaves no wipe mask is refused with the warning and
// the entry stays as it was.
TEST_F(WipelistPage, EditingReplacesTheSelectedEntryInPlace)
{
    writeIni(kStoredList);
    auto list = makeList(0);
    list->show();
    const QString second = QStringLiteral("/data/logs [*.log|] 100");

    WipeListEntry seen;
    window.wipeListDialog = [&](WipeListEntry* entry, bool editing) {
        EXPECT_TRUE(editing);
        seen = *entry;
        *entry = WipeListEntry{
            QStringLiteral("/data/new"), {QStringLiteral("*.n")}, {QStringLiteral("k")}, false, false, true};
        return true;
    };
    selectMaskRow(0, 2);  // the keep mask of the first entry
    buttons[3].click();
    EXPECT_EQ(entryText(seen), QStringLiteral("/data/tmp [*.tmp,*.bak|keep*] 011"));
    EXPECT_EQ(entryTexts(list->folderEntries()), QStringList({QStringLiteral("/data/new [*.n|k] 001"), second}));
    EXPECT_TRUE(modified(0));

    fakeTasks.manual.modified = false;
    window.wipeListDialog = [&](WipeListEntry* entry, bool) {
        entry->wipeMasks.clear();
        return true;
    };
    WarningBoxes boxes;
    selectMaskRow(1);
    buttons[3].click();
    EXPECT_EQ(boxes.shown, 1);
    EXPECT_EQ(boxes.text, kWarningText);
    EXPECT_EQ(entryTexts(list->folderEntries()), QStringList({QStringLiteral("/data/new [*.n|k] 001"), second}));
    EXPECT_FALSE(modified(0));

    // Without a selection the dialog does not open.
    masks.selectionModel()->clearSelection();
    const int runs = window.wipeListDialogRuns;
    buttons[3].click();
    EXPECT_EQ(window.wipeListDialogRuns, runs);
}

// Removing masks: one of two wipe masks goes alone and both entry buttons
// stay on; the last wipe mask is refused with the warning; a whole entry
// goes, and with the last one both buttons go off.
TEST_F(WipelistPage, RemovingMasksKeepsAWipeMaskPerEntry)
{
    writeIni(kStoredList);
    auto list = makeList(0);
    list->show();

    selectMaskRow(0, 1);  // "*.bak"
    buttons[4].click();
    EXPECT_EQ(entryTexts(list->folderEntries()),
              QStringList({QStringLiteral("/data/tmp [*.tmp|keep*] 011"), QStringLiteral("/data/logs [*.log|] 100")}));
    EXPECT_EQ(buttonState(1), QStringLiteral("on"));
    EXPECT_EQ(buttonState(2), QStringLiteral("on"));
    EXPECT_TRUE(modified(0));

    fakeTasks.manual.modified = false;
    {
        WarningBoxes boxes;
        selectMaskRow(0, 0);  // "*.tmp", the last wipe mask
        buttons[4].click();
        EXPECT_EQ(boxes.shown, 1);
        EXPECT_EQ(boxes.text, kWarningText);
    }
    EXPECT_EQ(entryTexts(list->folderEntries()).first(), QStringLiteral("/data/tmp [*.tmp|keep*] 011"));
    EXPECT_FALSE(modified(0));

    for (int left = 1; left >= 0; --left) {
        selectMaskRow(0);
        buttons[4].click();
        EXPECT_EQ(list->folderEntries().size(), left);
    }
    EXPECT_EQ(buttonState(1), QStringLiteral("off"));
    EXPECT_EQ(buttonState(2), QStringLiteral("off"));
    EXPECT_TRUE(modified(0));
}

// The buttons act on the list shown (or run) last, and on that list only.
TEST_F(WipelistPage, ButtonsActOnTheListShownLast)
{
    writeIni(kStoredList + QStringList{QStringLiteral("Task1FilesCount=1"), QStringLiteral("Task1File0=/t1/file")});
    auto manual = makeList(0);
    auto scheduled = makeList(1);
    scheduled->show();
    manual->show();
    EXPECT_EQ(files.model(), manual->filesModel);

    window.wipeListDialog = [](WipeListEntry* entry, bool) {
        *entry = WipeListEntry{QStringLiteral("/added"), {QStringLiteral("*")}, {}};
        return true;
    };
    buttons[2].click();
    EXPECT_EQ(window.wipeListDialogRuns, 1);
    EXPECT_EQ(manual->folderEntries().size(), 3);
    EXPECT_EQ(scheduled->folderEntries().size(), 0);

    selectFiles({0});
    buttons[1].click();
    EXPECT_EQ(manual->fileList(), QStringList({QStringLiteral("/data/b.txt")}));
    EXPECT_EQ(scheduled->fileList(), QStringList({QStringLiteral("/t1/file")}));
    EXPECT_TRUE(modified(0));
    EXPECT_FALSE(modified(1));

    // A run's snapshot takes the buttons as well; a selection in another
    // list's model is not this list's to act on.
    RunSnapshot snapshot;
    scheduled->fillRunSnapshot(&snapshot);
    EXPECT_EQ(snapshot.wipeListFiles, QStringList({QStringLiteral("/t1/file")}));
    selectFiles({0});
    buttons[1].click();
    EXPECT_EQ(manual->fileList(), QStringList({QStringLiteral("/data/b.txt")}));
    EXPECT_EQ(scheduled->fileList(), QStringList({QStringLiteral("/t1/file")}));
}

// A run's snapshot loads a list never shown, on the GUI thread, once: the
// files and the entries as plain data, the buttons set from it.
TEST_F(WipelistPage, RunSnapshotLoadsTheListOnce)
{
    writeIni(kStoredList);
    auto list = makeList(0);
    RunSnapshot snapshot;
    list->fillRunSnapshot(&snapshot);
    EXPECT_EQ(snapshot.wipeListFiles, QStringList({QStringLiteral("/data/a.txt"), QStringLiteral("/data/b.txt")}));
    EXPECT_EQ(entryTexts(snapshot.wipeListEntries), QStringList({QStringLiteral("/data/tmp [*.tmp,*.bak|keep*] 011"),
                                                                 QStringLiteral("/data/logs [*.log|] 100")}));
    EXPECT_EQ(buttonState(3), QStringLiteral("on"));

    writeIni({QStringLiteral("[Tasks]")});
    RunSnapshot again;
    list->fillRunSnapshot(&again);
    EXPECT_EQ(again.wipeListFiles, snapshot.wipeListFiles);
    EXPECT_EQ(again.wipeListEntries, snapshot.wipeListEntries);
}

}  // namespace
