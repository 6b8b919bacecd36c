// Clicks in the category tree (ticks, the cookie and details dialogs) and the
// privacy slider with its levels' captions and descriptions.

#include "core/Controller.h"

#include "core/AbstractTask.h"
#include "core/CategoryTreeTicks.h"
#include "core/DescriptionTexts.h"
#include "core/MainWindowView.h"
#include "core/ProgressController.h"
#include "core/SystemUtils.h"
#include "core/TaskController.h"

#include <QAbstractItemModel>

namespace {

// The privacy levels 0 to 4: the slider-mode button's caption and the Info
// pane's description.
constexpr int kPrivacyLevels = 5;
constexpr int kFirstWipingLevel = 3;
const char* const kLevelCaptions[kPrivacyLevels] = {
    QT_TRANSLATE_NOOP("Controller", "Slider mode: Freeing disk space"),
    QT_TRANSLATE_NOOP("Controller", "Slider mode: Casual snooping"),
    QT_TRANSLATE_NOOP("Controller", "Slider mode: Advanced snooping"),
    QT_TRANSLATE_NOOP("Controller", "Slider mode: Advanced inspection"),
    QT_TRANSLATE_NOOP("Controller", "Slider mode: Forensic investigation"),
};
const char* const kLevelDescriptions[kPrivacyLevels] = {
    QT_TRANSLATE_NOOP("Controller",
                      "Slider mode level: <b>Freeing disk space.</b><br><br>Only internet and system temporary files "
                      "will be deleted, not wiped, and they can be recovered using file recovery software.<br><br>"
                      "Actually, this level only frees the disk space those temporary files occupy and does not "
                      "provide any privacy protection. Fastest.<BR><BR>See more details in the above pane"),
    QT_TRANSLATE_NOOP("Controller",
                      "Slider mode level: <b>Casual snooping.</b><br><br>Internet and system temporary files, web "
                      "surf and download histories, and the Recent document list will be deleted, not wiped, and "
                      "they can be recovered using file recovery software.<br><br>This privacy level protects you "
                      "against a casual snooper, but cannot withstand against a professional investigator. Fast."
                      "<BR><BR>See more details in the above pane"),
    // Two blanks before "most", as the program always had them.
    QT_TRANSLATE_NOOP("Controller",
                      "Slider mode level: <b>Advanced snooping.</b><br><br>Internet and system temporary files, web "
                      "surf and download histories, internet cookies, open file history for browsers and "
                      "applications, form data, form passwords, and  most popular application plugins, will be "
                      "deleted, not wiped, and they can be recovered using file recovery software.<br><br>This "
                      "privacy level protects you against a snooper who thoroughly browses your computer, but "
                      "cannot withstand against a professional investigator. Relatively fast.<BR><BR>See more "
                      "details in the above pane"),
    QT_TRANSLATE_NOOP("Controller",
                      "Slider mode level: <b>Advanced inspection.</b><br><br>Internet and system temporary files, "
                      "web surf and download histories, internet cookies, open file history for browsers and "
                      "applications, form data, form passwords, advanced system history, popular application "
                      "plugins and wipe lists will be wiped to prevent them from recovery using file recovery "
                      "software.<br><br>Free disk space will not be wiped.<br><br>This privacy level protects most "
                      "of your private data from a professional investigator, but still some information may be "
                      "revealed. May be slow.<BR><BR>See more details in the above pane"),
    QT_TRANSLATE_NOOP("Controller",
                      "Slider mode level: <b>Forensic investigation.</b><br><br>Internet and system temporary "
                      "files, web surf and download histories, internet cookies, open file history for browsers "
                      "and applications, form data, form passwords, advanced system history, all application "
                      "plugins, free disk space, and wipe lists will be wiped to prevent them from recovery using "
                      "file recovery software.<br><br>This privacy level does everything possible to protect your "
                      "private data against a professional investigator with advanced forensic tools. Very slow."
                      "<BR><BR>See more details in the above pane"),
};

// Roles of the category models' cells: the cell opens the cookie or details
// dialog; the item's entry list.
constexpr int kOpensDialogRole = Qt::UserRole + 1;
constexpr int kEntriesRole = Qt::UserRole + 2;

// A cell's entry list: the models keep a pointer to the discovery's list.
QStringList entriesOf(const QModelIndex& index)
{
    const QVariant value = index.data(kEntriesRole);
    if (value.metaType() == QMetaType::fromType<const QStringList*>()) {
        const QStringList* entries = value.value<const QStringList*>();
        return entries ? *entries : QStringList();
    }
    if (value.metaType() == QMetaType::fromType<QStringList*>()) {
        const QStringList* entries = value.value<QStringList*>();
        return entries ? *entries : QStringList();
    }
    return value.toStringList();
}

}  // namespace

void Controller::slotTreeClicked(const QModelIndex& index)
{
    TaskController* tasks = TaskController::instance();
    AbstractTask* task = tasks->currentTaskOrNull();
    if (!task || !m_mainWindow)
        return;
    ProgressController::instance()->switchSliderManual();
    if (task->sliderMode()) {
        task->setSliderMode(false);
        m_mainWindow->setInfoText(DescriptionTexts::manualModeText());
    }

    // A click reaches the model the tree shows; an index of another model
    // (one replaced since) changes nothing.
    QAbstractItemModel* model = m_mainWindow->categoryTreeModel();
    const int category = index.model() == model ? CategoryTreeTicks::categoryOf(model) : -1;
    const bool opensDialog = category >= 0 && index.data(kOpensDialogRole).toBool();
    int state = -1;
    switch (category) {
    case 0:
        state = CategoryTreeTicks::flatState(model, nullptr);
        break;
    case 1: {
        CategoryTreeTicks::syncBrowserTicks(model, index);
        state = CategoryTreeTicks::traceState(model);
        if (opensDialog) {
            const QModelIndex browser = index.parent();
            m_mainWindow->showCookiesDialog(browser.data(Qt::DecorationRole), browser.data(Qt::DisplayRole).toString());
        }
        break;
    }
    case 2: {
        // Items this process lacks the rights for can never be ticked.
        const bool elevated = isElevatedAdmin();
        state = CategoryTreeTicks::flatState(
            model, [elevated](const QString& name) { return elevated || !needsAdminRights(name); });
        if (opensDialog) {
            task->finishSystemItemCount(index.row());
            showDetails(index, task->systemItemName(index.row()));
        }
        break;
    }
    case 3:
        state = CategoryTreeTicks::flatState(
            model, [task](const QString& name) { return task->isApplicationEligible(name); });
        if (opensDialog)
            showDetails(index, model->index(index.row(), 0, index.parent()).data(Qt::DisplayRole).toString());
        break;
    default:
        break;
    }
    if (state >= 0)
        tasks->setCategoryState(category, state);

    // Leaving a changed scheduled task offers to save it.
    if (tasks->currentTaskIndex() == kScheduledTaskPage)
        task->setModified(true);
}

void Controller::showDetails(const QModelIndex& index, const QString& caption)
{
    const QStringList entries = entriesOf(index);
    // A row inside another shows its parent's picture; a top-level row has
    // none above it and shows its own.
    const QModelIndex pictured = index.parent().isValid() ? index.parent() : index.siblingAtColumn(0);
    m_mainWindow->showDetailsDialog(pictured.data(Qt::DecorationRole), entries, caption);
    for (const QString& entry : entries)
        m_mainWindow->addDetailsEntry(entry);
}

void Controller::slotSliderMoved()
{
    TaskController* tasks = TaskController::instance();
    AbstractTask* task = tasks->currentTaskOrNull();
    if (!task || !m_mainWindow)
        return;
    const int level = m_mainWindow->privacySliderPosition();
    // The window reports a position set by the program like a user's move:
    // a page change puts the slider where the new task left it. That is no
    // move; acting on it would drop a task in manual mode into slider mode.
    // A user's move always leaves the task's position, and the direct call
    // of the slider-mode button has no sender.
    if (sender() && level == task->sliderPos())
        return;
    // Only on the way into slider mode, so that a second move keeps the
    // user's own ticks, not the first level's preset.
    if (!task->sliderMode()) {
        task->saveManualTicks();
        tasks->saveSwitchStates();
    }
    if (level >= 0 && level < kPrivacyLevels) {
        m_mainWindow->setSliderModeCaption(tr(kLevelCaptions[level]));
        m_mainWindow->setInfoText(tr(kLevelDescriptions[level]));
        const QString wipeBox = tasks->currentTaskIndex() == kManualTaskPage
                                    ? QStringLiteral("checkBox_WipeBeforeDeleteManualTask")
                                    : QStringLiteral("checkBox_WipeBeforeDeleteScheduledTask");
        m_mainWindow->setWidgetChecked(wipeBox, false, level >= kFirstWipingLevel);
    }
    task->applyPrivacyLevel(level, -1);
    task->setSliderPos(level);
    task->setSliderMode(true);
    m_mainWindow->setSliderModeButtons(true);
}

void Controller::slotSliderPressed()
{
    if (!TaskController::instance()->currentTaskOrNull() || !m_mainWindow)
        return;
    const int level = m_mainWindow->privacySliderPosition();
    if (level >= 0 && level < kPrivacyLevels)
        m_mainWindow->setInfoText(tr(kLevelDescriptions[level]));
}
