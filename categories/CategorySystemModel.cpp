#include "categories/CategorySystemModel.h"

#include "core/SystemUtils.h"

#include <QCoreApplication>
#include <QStandardItemModel>

CategorySystemModel::~CategorySystemModel()
{
    delete model;
}

void CategorySystemModel::buildModel()
{
    delete model;
    QStringList headers = {
        QCoreApplication::translate("CategorySystemModel", "Name"),
        QCoreApplication::translate("CategorySystemModel", "Entry count"),
        QCoreApplication::translate("CategorySystemModel", "Details"),
    };
    // Without administrator rights a fourth column tells which items need them.
    if (!isElevatedAdmin())
        headers << QCoreApplication::translate("CategorySystemModel", "Notes");
    model = new QStandardItemModel(0, int(headers.size()));
    model->setObjectName(QStringLiteral("CategorySystemModel"));
    model->setHorizontalHeaderLabels(headers);
}

void CategorySystemModel::updateEntryCounts() {}
