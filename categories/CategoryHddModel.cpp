#include "categories/CategoryHddModel.h"

#include <QCoreApplication>
#include <QStandardItemModel>

CategoryHddModel::~CategoryHddModel()
{
    delete model;
}

void CategoryHddModel::buildModel()
{
    delete model;
    model = new QStandardItemModel(0, 5);
    model->setObjectName(QStringLiteral("CategoryHddModel"));
    model->setHorizontalHeaderLabels({
        QCoreApplication::translate("CategoryHddModel", "Name"),
        QCoreApplication::translate("CategoryHddModel", "Type"),
        QCoreApplication::translate("CategoryHddModel", "File System"),
        QCoreApplication::translate("CategoryHddModel", "Total Size"),
        QCoreApplication::translate("CategoryHddModel", "Free Space"),
    });
}
