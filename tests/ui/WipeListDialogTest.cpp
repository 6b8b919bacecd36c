/*
 * Tests WipeListDialog, the form that takes a folder, an ordered list of wipe and keep masks, and
 * three check-box flags. Small helpers read the dialog back as text: the enabled controls in form
 * order, the mask texts, and each item's kind number stored under Qt::UserRole, which the
 * expectations read as 0 for wipe and 1 for keep. The tests cover the form as built, which
 * controls each edit enables, the absolute-folder rule for Apply, and runForEntry, whose
 * ModalAnswer callback works the modal dialog and whose entry changes only on Apply. The folder
 * chooser is driven through its QFileDialog in the same way.
 */
#include "ModalAnswer.h"

#include "core/WipeListEntry.h"
#include "support/TestEnvironment.h"
#include "ui/WipeListDialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using qortest::ModalAnswer;

namespace {

// Keep masks show this icon; wipe masks show none.
const char kLockIcon[] = ":/icons/misc/res/icon_lock_file.png";

// QIcon objects can't be compared by content, so both are rendered at 16x16 and compared as
// images; a null icon never matches, so a missing icon can't pass as the expected one.
bool sameIcon(const QIcon& icon, const QString& resource)
{
    if (icon.isNull())
        return false;
    const QSize size(16, 16);
    return icon.pixmap(size).toImage() == QIcon(resource).pixmap(size).toImage();
}

// Which of the dialog's controls can be used, by object name, in form order
// (a text, so a failure reads plainly).
std::string enabledControls(const WipeListDialog& d)
{
    // The order here fixes the order of names in the result, so expected strings read top to
    // bottom. A control left out of this list is never checked by the enabling tests.
    const QList<QPair<const char*, QWidget*>> controls = {
        {"lineEdit_MaskFolder", d.lineEdit_MaskFolder},
        {"pushButton_SelectMaskFolder", d.pushButton_SelectMaskFolder},
        {"listWidget_MasksList", d.listWidget_MasksList},
        {"lineEdit_MaskInput", d.lineEdit_MaskInput},
        {"pushButton_AddWipeMask", d.pushButton_AddWipeMask},
        {"pushButton_AddKeepMask", d.pushButton_AddKeepMask},
        {"pushButton_RemoveFromMasksList", d.pushButton_RemoveFromMasksList},
        {"checkBox_WipeInSubfolders", d.checkBox_WipeInSubfolders},
        {"checkBox_DeleteEmptySubfolders", d.checkBox_DeleteEmptySubfolders},
        {"checkBox_DeleteEmptyFolder", d.checkBox_DeleteEmptyFolder},
        {"pushButton_Apply", d.pushButton_Apply},
        {"pushButton_Cancel", d.pushButton_Cancel},
    };
    QStringList names;
    for (const auto& c : controls) {
        if (c.second->isEnabled())
            names << QLatin1String(c.first);
    }
    return names.join(QLatin1Char(' ')).toStdString();
}

QList<int> kinds(const QListWidget* list)
{
    QList<int> result;
    // Rows are read by index from 0 to count - 1, so the result follows the list's visible order.
    for (int row = 0; row < list->count(); ++row)
        result << list->item(row)->data(Qt::UserRole).toInt();
    return result;
}

// The masks in list order, one text.
std::string texts(const QListWidget* list)
{
    QStringList result;
    for (int row = 0; row < list->count(); ++row)
        result << list->item(row)->text();
    return result.join(QLatin1Char(' ')).toStdString();
}

}  // namespace

TEST(WipeListDialog, FormHasTheNamesTextsIconsAndLayout)
{
    WipeListDialog dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("WipeListDialog"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add folder(s) to the wipe list"));
    EXPECT_EQ(dialog.size(), QSize(411, 353));
    // Comparing with a plain QDialog's flags checks that the form adds or removes no window hints.
    EXPECT_EQ(dialog.windowFlags(), QDialog(nullptr, Qt::WindowFlags()).windowFlags());
    EXPECT_EQ(dialog.parentWidget(), nullptr);

    struct Row
    {
        QAbstractButton* button;
        const char* text;
        const char* icon;
    };
    const Row rows[] = {
        {dialog.pushButton_SelectMaskFolder, "Select Folder", ":/icons/buttons/res/icon_add_folder.png"},
        {dialog.pushButton_AddWipeMask, "Add Wipe Mask", nullptr},
        {dialog.pushButton_AddKeepMask, "Add Keep Mask", nullptr},
        {dialog.pushButton_RemoveFromMasksList, "Remove from List", nullptr},
        {dialog.checkBox_WipeInSubfolders, "Wipe files in subfolders",
         ":/icons/misc/res/icon_wipe_include_subfolders.png"},
        {dialog.checkBox_DeleteEmptySubfolders, "Delete empty subfolders", ":/icons/misc/res/icon_wipe_subfolders.png"},
        {dialog.checkBox_DeleteEmptyFolder, "Delete empty folder", ":/icons/misc/res/icon_wipe_folder.png"},
        {dialog.pushButton_Apply, "Apply", nullptr},
        {dialog.pushButton_Cancel, "Cancel", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(row.button->text(), QLatin1String(row.text));
        if (row.icon)
            EXPECT_TRUE(sameIcon(row.button->icon(), QLatin1String(row.icon)));
        else
            EXPECT_TRUE(row.button->icon().isNull());
        EXPECT_FALSE(row.button->isChecked());
    }
    EXPECT_EQ(dialog.label->text(), QStringLiteral("Masks"));
    // MultiSelection lets several masks be selected at once, which the removal below relies on
    // when it takes two.
    EXPECT_EQ(dialog.listWidget_MasksList->selectionMode(), QAbstractItemView::MultiSelection);
    EXPECT_TRUE(dialog.lineEdit_MaskFolder->text().isEmpty());

    EXPECT_EQ(dialog.verticalLayout_3->spacing(), 4);
    EXPECT_EQ(dialog.verticalLayout_3->contentsMargins(), QMargins(6, 6, 6, 6));
    for (QCheckBox* box :
         {dialog.checkBox_WipeInSubfolders, dialog.checkBox_DeleteEmptySubfolders, dialog.checkBox_DeleteEmptyFolder})
        EXPECT_GE(dialog.verticalLayout_2->indexOf(box), 0) << box->objectName().toStdString();
}

TEST(WipeListDialog, EnablingFollowsTheFolderAndTheMasks)
{
    // A new dialog: only the folder, its chooser and Cancel.
    WipeListDialog dialog(nullptr);
    dialog.show();
    // With no folder and no mask, only these three controls are enabled.
    EXPECT_EQ(enabledControls(dialog), "lineEdit_MaskFolder pushButton_SelectMaskFolder pushButton_Cancel");

    // A folder opens the mask field and the flags; a typed mask the add buttons.
    QTest::keyClicks(dialog.lineEdit_MaskFolder, QStringLiteral("/data"));
    EXPECT_EQ(enabledControls(dialog),
              "lineEdit_MaskFolder pushButton_SelectMaskFolder lineEdit_MaskInput checkBox_WipeInSubfolders "
              "checkBox_DeleteEmptySubfolders checkBox_DeleteEmptyFolder pushButton_Cancel");
    QTest::keyClicks(dialog.lineEdit_MaskInput, QStringLiteral("*.tmp"));
    EXPECT_TRUE(dialog.pushButton_AddWipeMask->isEnabled());
    EXPECT_TRUE(dialog.pushButton_AddKeepMask->isEnabled());

    // The first mask opens the list, Remove and Apply, and empties the field.
    dialog.pushButton_AddWipeMask->click();
    EXPECT_TRUE(dialog.lineEdit_MaskInput->text().isEmpty());
    EXPECT_FALSE(dialog.pushButton_AddWipeMask->isEnabled());
    EXPECT_FALSE(dialog.pushButton_AddKeepMask->isEnabled());
    EXPECT_TRUE(dialog.listWidget_MasksList->isEnabled());
    EXPECT_TRUE(dialog.pushButton_RemoveFromMasksList->isEnabled());
    EXPECT_TRUE(dialog.pushButton_Apply->isEnabled());
    QTest::keyClicks(dialog.lineEdit_MaskInput, QStringLiteral("keep*"));
    dialog.pushButton_AddKeepMask->click();
    EXPECT_TRUE(dialog.lineEdit_MaskInput->text().isEmpty());
    QTest::keyClicks(dialog.lineEdit_MaskInput, QStringLiteral("*.log"));
    dialog.pushButton_AddWipeMask->click();
    EXPECT_EQ(texts(dialog.listWidget_MasksList), "*.tmp keep* *.log");
    // The dialog keeps masks in the order they were typed, mixing the kinds: wipe, keep, wipe
    // gives {0, 1, 0}.
    EXPECT_EQ(kinds(dialog.listWidget_MasksList), QList<int>({0, 1, 0}));

    // Removing takes every selected mask; keep masks alone still leave Apply
    // on (the wipe list asks for a wipe mask); the last one takes it away.
    dialog.listWidget_MasksList->item(0)->setSelected(true);
    dialog.listWidget_MasksList->item(2)->setSelected(true);
    // Rows 0 and 2 are selected, so one click removes "*.tmp" and "*.log" and leaves "keep*".
    dialog.pushButton_RemoveFromMasksList->click();
    EXPECT_EQ(texts(dialog.listWidget_MasksList), "keep*");
    EXPECT_TRUE(dialog.pushButton_Apply->isEnabled());
    dialog.listWidget_MasksList->item(0)->setSelected(true);
    dialog.pushButton_RemoveFromMasksList->click();
    EXPECT_EQ(dialog.listWidget_MasksList->count(), 0);
    EXPECT_FALSE(dialog.pushButton_Apply->isEnabled());
    EXPECT_FALSE(dialog.pushButton_RemoveFromMasksList->isEnabled());
    EXPECT_FALSE(dialog.listWidget_MasksList->isEnabled());

    // Editing: the masks in order, wipe before keep, the lock on the keep
    // mask, the flags ticked, Apply on.
    WipeListDialog editing(QStringLiteral("/data"), {"*.tmp", "*.log"}, {"keep*"}, true, false, true, nullptr);
    editing.show();
    EXPECT_EQ(texts(editing.listWidget_MasksList), "*.tmp *.log keep*");
    // Grouping by kind gives {0, 0, 1} here, unlike the {0, 1, 0} of the masks typed by hand
    // above.
    EXPECT_EQ(kinds(editing.listWidget_MasksList), QList<int>({0, 0, 1}));
    EXPECT_TRUE(editing.listWidget_MasksList->item(0)->icon().isNull());
    EXPECT_TRUE(editing.listWidget_MasksList->item(1)->icon().isNull());
    EXPECT_TRUE(sameIcon(editing.listWidget_MasksList->item(2)->icon(), QLatin1String(kLockIcon)));
    EXPECT_TRUE(editing.checkBox_WipeInSubfolders->isChecked());
    EXPECT_FALSE(editing.checkBox_DeleteEmptySubfolders->isChecked());
    EXPECT_TRUE(editing.checkBox_DeleteEmptyFolder->isChecked());
    EXPECT_TRUE(editing.lineEdit_MaskInput->text().isEmpty());
    EXPECT_TRUE(editing.pushButton_Apply->isEnabled());
    // For a person to look at; not kept.
    const QString folder = QStringLiteral(QOR_TEST_BINARY_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    // grab renders the shown dialog to a pixmap; saving it only fails this check when the file
    // can't be written.
    EXPECT_TRUE(editing.grab().toImage().save(folder + QStringLiteral("/wipe-list-dialog.png")));

    // Clearing the folder empties the mask field and closes the flags; the
    // list stays, but Apply goes off: no folder, nothing to apply (D40).
    QTest::keyClicks(editing.lineEdit_MaskInput, QStringLiteral("*.bak"));
    // Text typed into the mask field first shows that the clear really empties it, rather than the
    // field having been empty already.
    editing.lineEdit_MaskFolder->clear();
    EXPECT_TRUE(editing.lineEdit_MaskInput->text().isEmpty());
    EXPECT_EQ(enabledControls(editing),
              "lineEdit_MaskFolder pushButton_SelectMaskFolder listWidget_MasksList "
              "pushButton_RemoveFromMasksList pushButton_Cancel");
    EXPECT_EQ(texts(editing.listWidget_MasksList), "*.tmp *.log keep*");
    EXPECT_TRUE(editing.checkBox_WipeInSubfolders->isChecked());
}

TEST(WipeListDialog, ApplyNeedsAnAbsoluteFolder)
{
    const struct
    {
        const char* folder;
        bool absolute;
    } rows[] = {
        {"", false},      {"x/y", false}, {"data", false}, {"C:x", false},  {"C:", false},  {"1:\\x", false},
        {" /abs", false}, {"/abs", true}, {"/", true},     {"C:\\x", true}, {"C:/x", true}, {"d:\\", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.folder);
        const QString folder = QString::fromUtf8(row.folder);

        // Without a mask Apply stays off whatever the folder.
        WipeListDialog typed(nullptr);
        typed.lineEdit_MaskFolder->setText(folder);
        // The typed dialog has no mask at this point, so it tests only that the folder alone never
        // turns Apply on.
        EXPECT_FALSE(typed.pushButton_Apply->isEnabled());

        // The folder changed after a mask was added.
        typed.lineEdit_MaskFolder->setText(QStringLiteral("/start"));
        typed.lineEdit_MaskInput->setText(QStringLiteral("*.*"));
        typed.pushButton_AddWipeMask->click();
        typed.lineEdit_MaskFolder->setText(folder);
        // Here the mask is in place, so Apply depends on the folder alone.
        EXPECT_EQ(typed.pushButton_Apply->isEnabled(), row.absolute);
        // The field holds the text unchanged, leading space and all, which is what the absolute
        // check saw.
        EXPECT_EQ(typed.lineEdit_MaskFolder->text(), folder);  // kept as typed

        // An entry opened for editing.
        WipeListDialog editing(folder, {"*.*"}, {}, false, false, false, nullptr);
        // An entry opened for editing applies the same rule at construction, before anything is
        // typed.
        EXPECT_EQ(editing.pushButton_Apply->isEnabled(), row.absolute);
    }
}

TEST(WipeListDialog, RunForEntryFillsTheEntryOnlyWhenApplied)
{
    // A new entry, typed in the order wipe, keep, wipe: the wipe masks keep
    // their order, the keep masks go apart.
    WipeListEntry entry;
    auto answer = ModalAnswer::to<WipeListDialog>([](WipeListDialog* d) {
        EXPECT_EQ(d->parentWidget(), nullptr);
        EXPECT_EQ(d->listWidget_MasksList->count(), 0);
        QTest::keyClicks(d->lineEdit_MaskFolder, QStringLiteral("C:\\Data"));
        // Each pair is a mask and whether to add it with the keep button, in the order wipe, keep,
        // wipe.
        for (const auto& [mask, keep] : {std::pair{"*.tmp", false}, {"keep*", true}, {"*.log", false}}) {
            d->lineEdit_MaskInput->setText(QLatin1String(mask));
            (keep ? d->pushButton_AddKeepMask : d->pushButton_AddWipeMask)->click();
        }
        d->checkBox_DeleteEmptyFolder->setChecked(true);
        d->pushButton_Apply->click();
    });
    // A true result means the dialog ended on Apply; false means the entry is new rather than
    // edited.
    ASSERT_TRUE(WipeListDialog::runForEntry(&entry, false));
    EXPECT_TRUE(answer->answered());
    WipeListEntry expected;
    expected.folder = QStringLiteral("C:\\Data");
    expected.wipeMasks = QStringList({"*.tmp", "*.log"});
    expected.keepMasks = QStringList({"keep*"});
    // flag3 takes the empty-folder box, and flag1 takes the subfolders box ticked in the edit
    // below.
    expected.flag3 = true;
    // Every field of the entry is compared, so an unexpected value in a flag left alone fails as
    // well.
    EXPECT_TRUE(entry == expected);

    // Editing it: the dialog shows the entry; a change applied replaces it.
    answer = ModalAnswer::to<WipeListDialog>([](WipeListDialog* d) {
        EXPECT_EQ(d->lineEdit_MaskFolder->text(), QStringLiteral("C:\\Data"));
        EXPECT_EQ(texts(d->listWidget_MasksList), "*.tmp *.log keep*");
        EXPECT_TRUE(d->checkBox_DeleteEmptyFolder->isChecked());
        d->listWidget_MasksList->item(0)->setSelected(true);
        d->pushButton_RemoveFromMasksList->click();
        d->checkBox_WipeInSubfolders->setChecked(true);
        d->pushButton_Apply->click();
    });
    // Passing true opens the dialog with the entry's current contents, as the callback checks.
    ASSERT_TRUE(WipeListDialog::runForEntry(&entry, true));
    expected.wipeMasks = QStringList({"*.log"});
    expected.flag1 = true;
    EXPECT_TRUE(entry == expected);

    // Cancelled after changes, new or editing: the entry stays as it was.
    for (const bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "editing" : "new");
        answer = ModalAnswer::to<WipeListDialog>([](WipeListDialog* d) {
            d->lineEdit_MaskFolder->setText(QStringLiteral("/other"));
            d->lineEdit_MaskInput->setText(QStringLiteral("*.x"));
            d->pushButton_AddWipeMask->click();
            d->checkBox_DeleteEmptySubfolders->setChecked(true);
            d->pushButton_Cancel->click();
        });
        // A cancel returns false in both modes and leaves the entry equal to the applied one
        // above, even after a new folder, mask and flag were set.
        EXPECT_FALSE(WipeListDialog::runForEntry(&entry, editing));
        EXPECT_TRUE(answer->answered());
        EXPECT_TRUE(entry == expected);
    }
}

TEST(WipeListDialog, SelectFolderPutsTheChosenFolderIntoTheField)
{
    qortest::ScopedTestEnvironment env;
    // The folder is created first so the file dialog's own accept check finds a real directory.
    const QString chosen = env.path() + QStringLiteral("/chosen");
    ASSERT_TRUE(QDir().mkpath(chosen));

    WipeListDialog dialog(nullptr);
    dialog.show();
    // Cancelling runs first, while the field is still empty, so an empty field afterwards shows
    // the cancel wrote nothing.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accepted" : "cancelled");
        auto answer = ModalAnswer::to<QFileDialog>([&](QFileDialog* files) {
            EXPECT_EQ(files->windowTitle(), QStringLiteral("Select folder"));
            EXPECT_EQ(files->parentWidget(), nullptr);
            EXPECT_EQ(files->fileMode(), QFileDialog::Directory);
            EXPECT_TRUE(files->testOption(QFileDialog::ShowDirsOnly));
            EXPECT_TRUE(files->testOption(QFileDialog::ReadOnly));
            files->setDirectory(chosen);
            if (accept)
                static_cast<QDialog*>(files)->accept();  // the file dialog's own check runs
            else
                files->reject();
        });
        dialog.pushButton_SelectMaskFolder->click();
        EXPECT_TRUE(answer->answered());
        // On accept, the field receives the chosen path as given.
        EXPECT_EQ(dialog.lineEdit_MaskFolder->text(), accept ? chosen : QString());
    }
    // The chosen folder counts as typed: the mask field opens.
    EXPECT_TRUE(dialog.lineEdit_MaskInput->isEnabled());
}
