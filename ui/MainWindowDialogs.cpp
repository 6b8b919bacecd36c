// The dialogs the window opens: About, the schedule, the cookie-exclusion
// and details dialogs, and the wipe list's entry dialog with the list's
// views and buttons.

#include "ui/MainWindow.h"

#include "core/AbstractTask.h"
#include "core/TaskController.h"
#include "ui/AboutDialog.h"
#include "ui/CookiesDialog.h"
#include "ui/DetailsDialog.h"
#include "ui/SchedulerDialog.h"
#include "ui/WipeListDialog.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Dialogs opened by the window: title bar and system menu only.
constexpr Qt::WindowFlags kDialogFlags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint;

// The About text's version and build, and the two addresses it links to:
// placeholders under a reserved host until the product has addresses of its own.
constexpr int kAboutMajorVersion = 1;
const char* const kAboutBuild = "0198";
const char* const kProductSiteUrl = "https://norquill.invalid/";
const char* const kSupportUrl = "https://norquill.invalid/support/";

}  // namespace

void MainWindow::setWipeListButtonEnabled(int which, bool enabled)
{
    QPushButton* button = nullptr;
    switch (which) {
    case 1:
        button = pushButton_EditMaskInWipelist;
        break;
    case 2:
        button = pushButton_RemoveMaskFromWipelist;
        break;
    case 3:
        button = pushButton_RemoveFileFromWipelist;
        break;
    default:
        return;
    }
    button->setEnabled(enabled);
}

QListView* MainWindow::wipeListFilesView()
{
    return listView_Files;
}

QTreeView* MainWindow::wipeListMasksView()
{
    return treeView_Masks;
}

QAbstractButton* MainWindow::wipeListButton(int index)
{
    switch (index) {
    case 0:
        return pushButton_AddFileToWipelist;
    case 1:
        return pushButton_RemoveFileFromWipelist;
    case 2:
        return pushButton_AddMaskToWipelist;
    case 3:
        return pushButton_EditMaskInWipelist;
    case 4:
        return pushButton_RemoveMaskFromWipelist;
    default:
        return nullptr;
    }
}

bool MainWindow::runWipeListDialog(WipeListEntry* entry, bool editing)
{
    return WipeListDialog::runForEntry(entry, editing);
}

void MainWindow::showCookiesDialog(const QIcon& icon, const QString& browserName)
{
    if (!cookiesDialog)
        cookiesDialog = new CookiesDialog(this, kDialogFlags);
    cookiesDialog->setIcon(icon);
    cookiesDialog->clearList();
    cookiesDialog->setBrowser(browserName);
    cookiesDialog->showList();
}

void MainWindow::showDetailsDialog(const QIcon& icon, const QString& caption)
{
    if (!detailsDialog)
        detailsDialog = new DetailsDialog(this, kDialogFlags);
    detailsDialog->setIcon(icon);
    detailsDialog->clearList();
    detailsDialog->label->setText(caption);
    detailsDialog->showList();
}

void MainWindow::addDetailsEntry(const QString& text)
{
    if (detailsDialog)
        detailsDialog->addItem(text);
}

void MainWindow::slotAboutDialog()
{
    AboutDialog about(this, kDialogFlags);
    // An anchor whose text is its address.
    const auto link = [](const char* address) {
        return QStringLiteral("<a href=\"%1\">%1</a>").arg(QLatin1String(address));
    };
    // Both numbers in one step: a build number holding "%1" stays literal.
    const QString heading = AboutDialog::tr("<h2>Norquill</h2><br />Version %1.1 (Build: %2)<br /><br />")
                                .arg(QString::number(kAboutMajorVersion), QLatin1String(kAboutBuild));
    about.label_About->setText(heading + QStringLiteral("Product site:  ") + link(kProductSiteUrl) +
                               AboutDialog::tr("<br />Tech.support: ") + link(kSupportUrl));
    about.label_About->setOpenExternalLinks(true);
    // Tab reaches each link and Return opens it, as a click does; the text
    // itself stays as unselectable as before.
    about.label_About->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    about.exec();
}

void MainWindow::slotShowSchedulerDialog()
{
    AbstractTask* task = TaskController::instance()->currentTaskOrNull();
    if (!task)
        return;
    if (!schedulerDialog)
        schedulerDialog = new SchedulerDialog(this, kDialogFlags);
    schedulerDialog->loadSchedule();
    const int result = schedulerDialog->exec();
    task->setModified(false);
    if (result == QDialog::Accepted)
        schedulerDialog->applySchedule();
}

void MainWindow::showCookiesDialog(const QVariant& icon, const QString& browserName)
{
    showCookiesDialog(qvariant_cast<QIcon>(icon), browserName);
}

void MainWindow::showDetailsDialog(const QVariant& icon, const QStringList&, const QString& caption)
{
    // The entries follow one by one through addDetailsEntry.
    showDetailsDialog(qvariant_cast<QIcon>(icon), caption);
}
