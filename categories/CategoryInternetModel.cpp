#include "categories/CategoryInternetModel.h"

#include <QStandardItemModel>

CategoryInternetModel::~CategoryInternetModel()
{
    delete model;
}

void CategoryInternetModel::buildModel()
{
    delete model;
    model = new QStandardItemModel(0, 2);
    model->setObjectName(QStringLiteral("CategoryInternetModel"));
    // These two headers are not translated.
    model->setHorizontalHeaderLabels({QStringLiteral("Items to burn"), QStringLiteral("Tune")});
}
