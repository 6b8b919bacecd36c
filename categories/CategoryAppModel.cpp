#include "categories/CategoryAppModel.h"

#include <QCoreApplication>
#include <QStandardItemModel>

CategoryAppModel::~CategoryAppModel()
{
    delete model;
}

void CategoryAppModel::buildModel()
{
    delete model;
    // The "Notes" column is only there for a plug-in that is not installed
    // but left traces; with no plug-ins there is none.
    model = new QStandardItemModel(0, 3);
    model->setObjectName(QStringLiteral("CategoryAppModel"));
    model->setHorizontalHeaderLabels({
        QCoreApplication::translate("CategoryAppModel", "Name"),
        QCoreApplication::translate("CategoryAppModel", "Entries"),
        QCoreApplication::translate("CategoryAppModel", "Details"),
    });
}

void CategoryAppModel::updateEntryCounts() {}
