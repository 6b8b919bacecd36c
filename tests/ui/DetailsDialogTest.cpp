// The details dialog as the main window opens and fills it: caption, icon and
// plain lines, replaced at once by the next item's; and its form.

#include "MainWindowFixture.h"

#include "ui/DetailsDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A solid colour lets a single probed pixel tell which item's picture the dialog is showing after
// it has been scaled down.
QIcon filledIcon(const QColor& colour)
{
    QPixmap picture(48, 48);
    picture.fill(colour);
    return QIcon(picture);
}

// Collects the dialog's line texts in row order so a whole list can be compared in one step.
QStringList lines(const DetailsDialog* details)
{
    QStringList texts;
    for (int i = 0; i < details->listWidget_Details->count(); ++i)
        texts << details->listWidget_Details->item(i)->text();
    return texts;
}

class DetailsWindow : public MainWindowFixture
{
protected:
    // Opens the details of one item as the controller does: the dialog, then
    // its entries one by one.
    DetailsDialog* open(const QIcon& icon, const QString& caption, const QStringList& entries)
    {
        // The window shows the dialog with its caption and icon first, and each entry is appended
        // afterwards, in the same order the controller uses.
        window->showDetailsDialog(icon, caption);
        for (const QString& entry : entries)
            window->addDetailsEntry(entry);
        // The window keeps one dialog in detailsDialog, so a second open returns the same object
        // refilled with new content.
        return window->detailsDialog;
    }
};

}  // namespace

TEST_F(DetailsWindow, ShowsCaptionIconAndPlainLinesInOrder)
{
    // The entries are deliberately out of sorted order and mix file paths with a registry-style
    // key, so the check proves they are kept as given.
    const QStringList entries = {QStringLiteral("/home/u/.recent/b"), QStringLiteral("HKCU\\Software\\A\\1"),
                                 QStringLiteral("/home/u/.recent/a")};
    DetailsDialog* details = open(filledIcon(Qt::red), QStringLiteral("Recent Documents"), entries);
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->isVisible());
    // A non-modal dialog leaves the main window usable while the details stay open.
    EXPECT_FALSE(details->isModal());
    EXPECT_EQ(details->parentWidget(), window.get());
    // Masking tests only these two flags, so any other flags the window adds do not affect the
    // result.
    EXPECT_EQ(details->windowFlags() & (Qt::WindowTitleHint | Qt::WindowSystemMenuHint),
              Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    EXPECT_EQ(details->label->text(), QStringLiteral("Recent Documents"));
    const QPixmap picture = details->widget_Icon->pixmap();
    ASSERT_FALSE(picture.isNull());
    // The 48-pixel picture is shown at 32 by 32 device-independent pixels; point (16, 16) is its
    // centre, so it still carries the fill colour.
    EXPECT_EQ(picture.deviceIndependentSize().toSize(), QSize(32, 32));
    EXPECT_EQ(picture.toImage().pixelColor(16, 16), QColor(Qt::red));

    EXPECT_EQ(lines(details), entries);
    for (int i = 0; i < details->listWidget_Details->count(); ++i) {
        const QListWidgetItem* line = details->listWidget_Details->item(i);
        // Lines are plain entries: they are not user-checkable and have no check-state data.
        EXPECT_FALSE(line->flags() & Qt::ItemIsUserCheckable) << i;
        EXPECT_FALSE(line->data(Qt::CheckStateRole).isValid()) << i;  // no box drawn
    }
}

TEST_F(DetailsWindow, ASecondItemReplacesTheContentAtOnce)
{
    DetailsDialog* details = open(filledIcon(Qt::red), QStringLiteral("Recent Documents"),
                                  {QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")});
    ASSERT_NE(details, nullptr);
    // No event is processed in between: nothing waits for a later refill.
    EXPECT_EQ(open(filledIcon(Qt::blue), QStringLiteral("Temporary Files"), {QStringLiteral("/tmp/x")}), details);
    EXPECT_TRUE(details->isVisible());
    EXPECT_EQ(details->label->text(), QStringLiteral("Temporary Files"));
    EXPECT_EQ(lines(details), QStringList({QStringLiteral("/tmp/x")}));
    // The blue centre pixel confirms that the icon was replaced together with the caption and
    // lines.
    EXPECT_EQ(details->widget_Icon->pixmap().toImage().pixelColor(16, 16), QColor(Qt::blue));
}

// Without a picture the caption starts at the dialog's edge, with no empty
// square before it; the next item's picture shows again.
TEST_F(DetailsWindow, AnItemWithoutAPictureLeavesNoEmptySquare)
{
    // A null QIcon stands for an item that has no picture.
    DetailsDialog* details = open(QIcon(), QStringLiteral("Clipboard"), {});
    ASSERT_NE(details, nullptr);
    // Processing events lets the layout apply its geometry before the positions below are
    // measured.
    QApplication::processEvents();
    EXPECT_FALSE(details->widget_Icon->isVisible());
    // Equal left edges for the caption and the list mean the hidden icon keeps no space in the
    // header row.
    EXPECT_EQ(details->label->geometry().left(), details->listWidget_Details->geometry().left());
    // A picture for the next item makes the icon widget visible again straight away.
    open(filledIcon(Qt::red), QStringLiteral("Recent Documents"), {});
    EXPECT_TRUE(details->widget_Icon->isVisible());
}

TEST_F(DetailsWindow, AnItemWithoutEntriesGivesAnEmptyList)
{
    open(filledIcon(Qt::red), QStringLiteral("Recent Documents"), {QStringLiteral("/a")});
    // The previous item had one entry, so an empty list here proves the old entries are cleared
    // instead of kept.
    DetailsDialog* details = open(filledIcon(Qt::green), QStringLiteral("Clipboard"), {});
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->isVisible());
    EXPECT_EQ(details->label->text(), QStringLiteral("Clipboard"));
    EXPECT_EQ(details->listWidget_Details->count(), 0);
    // Even with no lines, the item's own green picture is still shown.
    EXPECT_FALSE(details->widget_Icon->pixmap().isNull());
}

TEST(DetailsDialogForm, WidgetsTextsAndLayout)
{
    // Built on its own without a parent, the dialog is checked only for what its form sets.
    DetailsDialog details(nullptr, Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    EXPECT_EQ(details.objectName(), QStringLiteral("DetailsDialogClass"));
    EXPECT_EQ(details.windowTitle(), QStringLiteral("Details"));
    EXPECT_EQ(details.size(), QSize(318, 358));
    EXPECT_EQ(details.widget_Icon->text(), QStringLiteral("TextLabel"));
    EXPECT_EQ(details.widget_Icon->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(details.label->text(), QStringLiteral("Keep these entries:"));
    EXPECT_EQ(details.label->minimumHeight(), 22);
    EXPECT_EQ(details.pushButton_OK->text(), QStringLiteral("Ok"));

    // The top layout stacks three rows: the icon-and-caption row, the list, and the button row.
    ASSERT_EQ(details.layout(), details.verticalLayout);
    EXPECT_EQ(details.verticalLayout->spacing(), 4);
    EXPECT_EQ(details.verticalLayout->contentsMargins(), QMargins(6, 6, 6, 5));
    EXPECT_EQ(details.verticalLayout->indexOf(details.horizontalLayout), 0);
    EXPECT_EQ(details.verticalLayout->indexOf(details.listWidget_Details), 1);
    EXPECT_EQ(details.verticalLayout->indexOf(details.horizontalLayout_2), 2);
    EXPECT_EQ(details.horizontalLayout->indexOf(details.widget_Icon), 0);
    EXPECT_EQ(details.horizontalLayout->indexOf(details.label), 1);
    // The spacer before OK at index 0 pushes the button to the right-hand end of its row.
    EXPECT_NE(details.horizontalLayout_2->itemAt(0)->spacerItem(), nullptr);
    EXPECT_EQ(details.horizontalLayout_2->indexOf(details.pushButton_OK), 1);

    details.show();
    // Clicking OK accepts the dialog, which sets the Accepted result and hides it.
    details.pushButton_OK->click();
    EXPECT_EQ(details.result(), QDialog::Accepted);
    EXPECT_FALSE(details.isVisible());
}
