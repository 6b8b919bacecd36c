#include "categories/CategoryWipelisModel.h"

#include <QStandardItemModel>

CategoryWipelisModel::~CategoryWipelisModel()
{
    delete filesModel;
    delete folderModel;
}

void CategoryWipelisModel::buildModels() {}

void CategoryWipelisModel::addFiles(const QStringList&) {}

void CategoryWipelisModel::removeSelectedFiles() {}

void CategoryWipelisModel::removeSelectedFolders(const QModelIndexList&) {}

bool CategoryWipelisModel::addFolderEntry()
{
    return false;
}

void CategoryWipelisModel::editFolderEntry(const QModelIndexList&) {}

void CategoryWipelisModel::setFolderEntry(const WipeListEntry&, bool, int) {}

QList<WipeListEntry> CategoryWipelisModel::folderEntries() const
{
    return {};
}
