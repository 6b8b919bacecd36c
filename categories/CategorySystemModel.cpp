#include "categories/CategorySystemModel.h"

#include "core/GlobalTables.h"
#include "core/SystemUtils.h"
#include "engine/CoreController.h"
#include "engine/SystemInfo.h"

#include <QBrush>
#include <QCoreApplication>
#include <QIcon>
#include <QStandardItemModel>

namespace {

constexpr int kCountColumn = 1;
constexpr int kOpensDetailsRole = Qt::UserRole + 1;
constexpr int kEntriesRole = Qt::UserRole + 2;

// Nothing to list, so neither a count nor a details cell.
bool hasNoEntries(const QString& itemName)
{
    return itemName == QLatin1String("Clipboard Content");
}

QStandardItem* readOnlyItem(const QString& text = QString())
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

}  // namespace

CategorySystemModel::~CategorySystemModel()
{
    delete model;
}

QString CategorySystemModel::entryCountText(int count)
{
    if (count == 0)
        return QCoreApplication::translate("CategorySystemModel", "No entries");
    if (count == 1)
        return QCoreApplication::translate("CategorySystemModel", "1 entry");
    return QCoreApplication::translate("CategorySystemModel", "%1 entries").arg(count);
}

void CategorySystemModel::buildModel()
{
    const CoreController* core = CoreController::instance();
    const int count = core->systemInfoCount();
    if (model && count != 0)
        return;
    delete model;

    // The rights are those of the process, which do not change while it runs.
    const bool elevated = isElevatedAdmin();
    QStringList headers = {QCoreApplication::translate("CategorySystemModel", "Name"),
                           QCoreApplication::translate("CategorySystemModel", "Entry count"),
                           QCoreApplication::translate("CategorySystemModel", "Details")};
    if (!elevated)
        headers << QCoreApplication::translate("CategorySystemModel", "Notes");
    model = new QStandardItemModel(0, int(headers.size()));
    model->setObjectName(QStringLiteral("CategorySystemModel"));

    const QBrush grey(Qt::lightGray);
    for (int i = 0; i < count; ++i) {
        SystemInfo* info = core->systemInfo(i);
        if (!info)
            continue;
        const QString name = info->name();
        // An item this process lacks the rights for shows, but can be neither
        // ticked nor cleaned.
        const bool lacksRights = !elevated && needsAdminRights(name);

        QList<QStandardItem*> row;
        QStandardItem* nameItem = readOnlyItem(name);
        nameItem->setIcon(QIcon(systemItemIcon(name)));
        nameItem->setCheckable(!lacksRights);
        nameItem->setCheckState(lacksRights ? Qt::PartiallyChecked : Qt::Unchecked);
        row << nameItem;

        QStandardItem* countItem = readOnlyItem();
        QStandardItem* detailsItem = readOnlyItem();
        if (!hasNoEntries(name)) {
            const QStringList& entries = info->entries();
            countItem->setText(entryCountText(int(entries.size())));
            detailsItem->setIcon(QIcon(QStringLiteral(":/icons/subtypes/res/icon_subtypes_cookies.png")));
            detailsItem->setData(true, kOpensDetailsRole);
            detailsItem->setData(QVariant::fromValue(&entries), kEntriesRole);
        }
        row << countItem << detailsItem;

        if (!elevated) {
            QStandardItem* note = readOnlyItem();
            if (lacksRights) {
                note->setText(QCoreApplication::translate("CategorySystemModel", "Run as Administrator required"));
                note->setForeground(QBrush(Qt::red));
            }
            row << note;
        }
        if (lacksRights) {
            for (QStandardItem* cell : row)
                cell->setBackground(grey);
        }
        model->appendRow(row);
    }
    model->setHorizontalHeaderLabels(headers);
}

void CategorySystemModel::updateEntryCounts()
{
    if (!model)
        return;
    const CoreController* core = CoreController::instance();
    for (int i = 0; i < core->systemInfoCount() && i < model->rowCount(); ++i) {
        SystemInfo* info = core->systemInfo(i);
        if (!info || hasNoEntries(info->name()))
            continue;
        const QString text = entryCountText(int(info->entries().size()));
        if (QStandardItem* cell = model->item(i, kCountColumn))
            cell->setText(text);
        else
            model->setItem(i, kCountColumn, readOnlyItem(text));
    }
}
