/*
 * Builds the application category's table from the plug-ins CoreController has loaded: per plug-in
 * a name cell with icon and check box, an entry-count cell, a details cell holding a pointer to
 * the plug-in's entry list, and a notes cell when any plug-in has only traces left. Rows are
 * sorted by name once built, so their order no longer follows the plug-in index. updateEntryCounts
 * later rewrites the count column, finding each row's plug-in by its name. The model belongs to
 * this object and is deleted with it.
 */
#include "categories/CategoryAppModel.h"

#include "engine/AppPlugin.h"
#include "engine/CoreController.h"

#include <QBrush>
#include <QCoreApplication>
#include <QIcon>
#include <QStandardItemModel>

namespace {

// The "Entries" column that buildModel fills and updateEntryCounts rewrites.
constexpr int kCountColumn = 1;
constexpr int kOpensDetailsRole = Qt::UserRole + 1;
constexpr int kNameRole = Qt::UserRole + 2;
constexpr int kEntriesRole = Qt::UserRole + 2;

QStandardItem* readOnlyItem(const QString& text = QString())
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

QString translated(const char* text)
{
    return QCoreApplication::translate("CategoryAppModel", text);
}

// Column 3 is only there for a plug-in whose program is gone but whose
// traces remain.
bool needsNotes(const CoreController* core, int count)
{
    for (int i = 0; i < count; ++i) {
        AppPlugin* plugin = core->application(i);
        if (plugin && plugin->onlyTracesRemain())
            return true;
    }
    return false;
}

}  // namespace

CategoryAppModel::~CategoryAppModel()
{
    delete model;
}

// Example: 0 gives "No entries", 1 gives "1 entry", 5 gives "5 entries", each through translation.
QString CategoryAppModel::entryCountText(int count)
{
    if (count == 0)
        return translated("No entries");
    if (count == 1)
        return translated("1 entry");
    return translated("%1 entries").arg(count);
}

void CategoryAppModel::buildModel()
{
    CoreController* core = CoreController::instance();
    const int count = core->loadApplications();
    // An existing model is kept while any plug-in is loaded; with none, it is replaced by an empty
    // one.
    if (model && count != 0)
        return;
    delete model;

    QStringList headers = {translated("Name"), translated("Entries"), translated("Details")};
    // The Notes header and a notes cell per row come together, so every row has as many cells as
    // there are headers.
    const bool withNotes = needsNotes(core, count);
    if (withNotes)
        headers << translated("Notes");
    model = new QStandardItemModel(0, int(headers.size()));
    model->setObjectName(QStringLiteral("CategoryAppModel"));

    const QBrush grey(Qt::lightGray);
    for (int i = 0; i < count; ++i) {
        AppPlugin* plugin = core->application(i);
        if (!plugin)
            continue;
        const QString name = plugin->name();
        const QStringList* entries = plugin->entries();
        const bool available = plugin->isAvailable();

        QList<QStandardItem*> row;
        QStandardItem* nameItem = readOnlyItem(name);
        nameItem->setData(name, kNameRole);
        nameItem->setIcon(*plugin->icon());
        // An unavailable plug-in gets no check box the user can click and shows as partially
        // checked instead of unchecked.
        nameItem->setCheckable(available);
        nameItem->setCheckState(available ? Qt::Unchecked : Qt::PartiallyChecked);
        row << nameItem;

        row << readOnlyItem(entryCountText(int(entries->size())));

        QStandardItem* detailsItem = readOnlyItem();
        detailsItem->setIcon(QIcon(QStringLiteral(":/icons/subtypes/res/icon_subtypes_cookies.png")));
        detailsItem->setData(true, kOpensDetailsRole);
        // Stores the plug-in's list pointer, not a copy of the list.
        detailsItem->setData(QVariant::fromValue(static_cast<const QStringList*>(entries)), kEntriesRole);
        row << detailsItem;

        if (withNotes) {
            QStandardItem* note = readOnlyItem();
            if (!available) {
                note->setText(translated("Application not detected"));
                note->setForeground(QBrush(Qt::yellow));
            } else if (plugin->onlyTracesRemain()) {
                note->setText(translated("Application not detected, traces remain"));
                note->setForeground(QBrush(Qt::blue));
            }
            row << note;
        }
        // The note of a missing program without traces is on gray too.
        if (!available) {
            for (QStandardItem* cell : row)
                cell->setBackground(grey);
        }
        model->appendRow(row);
    }
    // Sorting after every row is appended means row i need not be plug-in i.
    model->sort(0, Qt::AscendingOrder);
    model->setHorizontalHeaderLabels(headers);
}

void CategoryAppModel::updateEntryCounts()
{
    if (!model)
        return;
    CoreController* core = CoreController::instance();
    const int count = core->loadApplications();
    // The rows are sorted, the plug-ins are not: each row finds its own.
    for (int i = 0; i < count && i < model->rowCount(); ++i) {
        const QStandardItem* nameItem = model->item(i, 0);
        AppPlugin* plugin = nameItem ? core->applicationByName(nameItem->text()) : nullptr;
        if (!plugin)
            continue;
        const QString text = entryCountText(int(plugin->entries()->size()));
        // A row lacking its count cell gets a new read-only one instead of a text change.
        if (QStandardItem* cell = model->item(i, kCountColumn))
            cell->setText(text);
        else
            model->setItem(i, kCountColumn, readOnlyItem(text));
    }
}
