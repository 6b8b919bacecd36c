/*
 * Turns the discovery controller's drive records into a read-only, five-column item model for the
 * free disk space category, one checkable row per record, and owns it until the destructor deletes
 * it. buildModel keeps an existing model while any drive is found, so its ticks survive a later
 * call.
 */
#include "categories/CategoryHddModel.h"

#include "core/GlobalTables.h"
#include "engine/CoreController.h"
#include "engine/DiskInfo.h"

#include <QCoreApplication>
#include <QIcon>
#include <QStandardItemModel>

namespace {

// Column 0 carries the record's id under this role, apart from its display text.
constexpr int kDriveIdRole = Qt::UserRole + 2;

QStandardItem* readOnlyItem(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

}  // namespace

CategoryHddModel::~CategoryHddModel()
{
    delete model;
}

void CategoryHddModel::buildModel()
{
    const CoreController* core = CoreController::instance();
    const int count = core->diskCount();
    // A built model keeps its rows and their ticks.
    if (model && count != 0)
        return;
    // With no drive found, an existing model and its ticks are dropped for an empty one that still
    // gets its headers.
    delete model;
    model = new QStandardItemModel(0, 5);
    model->setObjectName(QStringLiteral("CategoryHddModel"));

    const QIcon icon(g_iconTypeDrive);
    for (int i = 0; i < count; ++i) {
        const DiskInfo* disk = core->diskInfo(i);
        // A null record is skipped, so the model can have fewer rows than diskCount.
        if (!disk)
            continue;
        // "C:  (Local Disk)": letter, two blanks, label, in one step so that a
        // "%1" in the label stays as it is.
        QStandardItem* name = readOnlyItem(QStringLiteral("%2  (%1)").arg(disk->volumeLabel(), disk->driveLetter()));
        name->setData(disk->id(), kDriveIdRole);
        name->setCheckable(true);
        name->setCheckState(Qt::Unchecked);
        name->setIcon(icon);
        model->appendRow({name, readOnlyItem(disk->typeText()), readOnlyItem(disk->fileSystem()),
                          readOnlyItem(disk->totalSize()), readOnlyItem(disk->freeSize())});
    }
    model->sort(0, Qt::AscendingOrder);
    model->setHorizontalHeaderLabels({
        QCoreApplication::translate("CategoryHddModel", "Name"),
        QCoreApplication::translate("CategoryHddModel", "Type"),
        QCoreApplication::translate("CategoryHddModel", "File System"),
        QCoreApplication::translate("CategoryHddModel", "Total Size"),
        QCoreApplication::translate("CategoryHddModel", "Free Space"),
    });
}
