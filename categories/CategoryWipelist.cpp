#include "categories/CategoryWipelist.h"

#include "core/Controller.h"
#include "core/MainWindowView.h"
#include "core/RunSnapshot.h"

CategoryWipelist::CategoryWipelist(int taskNumber) : m_taskNumber(taskNumber)
{
    Controller* controller = Controller::instance();
    mainWindow = controller ? controller->mainWindow() : nullptr;
}

CategoryWipelist::~CategoryWipelist() = default;

void CategoryWipelist::show()
{
    showModels(filesModel, folderModel);
}

void CategoryWipelist::saveList(const QString&) {}

void CategoryWipelist::loadList(WipingThread*) {}

void CategoryWipelist::fillRunSnapshot(RunSnapshot* snapshot)
{
    if (!snapshot)
        return;
    snapshot->wipeListFiles = fileList();
    snapshot->wipeListEntries = folderEntries();
}

QStringList CategoryWipelist::fileList() const
{
    return {};
}

void CategoryWipelist::connectButtons() {}

void CategoryWipelist::slotAddFileToWipelist() {}

void CategoryWipelist::slotRemoveFileFromWipelist() {}

void CategoryWipelist::slotAddMaskToWipelist() {}

void CategoryWipelist::slotEditMaskInWipelist() {}

void CategoryWipelist::slotRemoveMaskFromWipelist() {}
