/*
 * Builds and keeps up to date the table of system items that the category shows. buildModel makes
 * one row per item from CoreController, with a check box, an entry count, a details cell and,
 * without elevated rights, a note column. Counts come in later: showCount writes "Counting..."
 * until an item is scanned, and a connection to SystemItemCounts::counted rewrites the item's cell
 * as each count arrives. updateEntryCounts rewrites all count cells at once. The model is owned
 * here and deleted with the object.
 */
#include "categories/CategorySystemModel.h"

#include "core/GlobalTables.h"
#include "core/SystemUtils.h"
#include "engine/CoreController.h"
#include "engine/SystemInfo.h"
#include "engine/SystemItemCounts.h"

#include <QBrush>
#include <QCoreApplication>
#include <QIcon>
#include <QStandardItemModel>

namespace {

constexpr int kCountColumn = 1;
// The details cell's data: a true flag under this role marks the cell as one that opens details.
constexpr int kOpensDetailsRole = Qt::UserRole + 1;
// Holds the address of the item's own listedEntries list, not a copy, so a later count shows in
// the details without rebuilding the row.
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

// Row `row`'s count cell from what the item has now; never scans.
void showCount(QStandardItemModel* model, int row, const SystemInfo* info)
{
    if (hasNoEntries(info->name()))
        return;
    // A scanned item with 3 entries shows "3 entries"; one not scanned yet shows the counting text
    // until its counted signal rewrites the cell.
    const QString text = info->isScanned() ? CategorySystemModel::entryCountText(int(info->listedEntries().size()))
                                           : CategorySystemModel::countingText();
    // buildModel always creates the count cell; the else branch only makes one when a row has
    // none.
    if (QStandardItem* cell = model->item(row, kCountColumn))
        cell->setText(text);
    else
        model->setItem(row, kCountColumn, readOnlyItem(text));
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

QString CategorySystemModel::countingText()
{
    return QCoreApplication::translate("CategorySystemModel", "Counting...");
}

void CategorySystemModel::buildModel()
{
    CoreController* core = CoreController::instance();
    const int count = core->systemInfoCount();
    // A model built while the controller had no items has no rows, so every call rebuilds it until
    // items exist; after that the model, and its ticks, stay.
    if (model && count != 0)
        return;
    delete model;
    // Started before the rows are built, so each unscanned item's row shows "Counting..." from the
    // start.
    core->countSystemItems();

    // The rights are those of the process, which do not change while it runs.
    const bool elevated = isElevatedAdmin();
    QStringList headers = {QCoreApplication::translate("CategorySystemModel", "Name"),
                           QCoreApplication::translate("CategorySystemModel", "Entry count"),
                           QCoreApplication::translate("CategorySystemModel", "Details")};
    // The note column exists only without elevated rights, so the model has 3 or 4 columns.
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
        // A row without rights shows PartiallyChecked and cannot be checked; only Qt::Checked
        // counts as ticked when the ticks are saved, so such a row is never saved as ticked.
        nameItem->setCheckState(lacksRights ? Qt::PartiallyChecked : Qt::Unchecked);
        row << nameItem;

        QStandardItem* countItem = readOnlyItem();
        QStandardItem* detailsItem = readOnlyItem();
        if (!hasNoEntries(name)) {
            const QStringList& entries = info->listedEntries();
            detailsItem->setIcon(QIcon(QStringLiteral(":/icons/subtypes/res/icon_subtypes_cookies.png")));
            detailsItem->setData(true, kOpensDetailsRole);
            // Set only for items with entries, so a "Clipboard Content" row has an empty details
            // cell without the flag.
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
            // Every cell of the row is greyed, note included, not just the name.
            for (QStandardItem* cell : row)
                cell->setBackground(grey);
        }
        model->appendRow(row);
        // The row just appended is the last one, so its index is rowCount - 1.
        showCount(model, model->rowCount() - 1, info);
    }
    model->setHorizontalHeaderLabels(headers);
    // Rows are the items in their order, so an item's row is its index.
    QStandardItemModel* built = model;
    // With the model as context object, the connection ends when that model is deleted; each
    // rebuilt model gets its own connection.
    QObject::connect(core->systemCounts(), &SystemItemCounts::counted, built, [built](SystemInfo* info) {
        const int row = SystemInfo::itemIndex(info->name());
        // An index outside the rows, such as -1 for an unknown name, is ignored.
        if (row >= 0 && row < built->rowCount())
            showCount(built, row, info);
    });
}

void CategorySystemModel::updateEntryCounts()
{
    if (!model)
        return;
    CoreController* core = CoreController::instance();
    core->countSystemItems();
    // Bounded by both the item count and the row count, so a model with fewer rows than items is
    // never read past its end.
    for (int i = 0; i < core->systemInfoCount() && i < model->rowCount(); ++i) {
        if (const SystemInfo* info = core->systemInfo(i))
            showCount(model, i, info);
    }
}
