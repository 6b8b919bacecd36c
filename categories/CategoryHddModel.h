#pragma once

class QStandardItemModel;

// The model part of the free disk space category: its item model, built by
// buildModel and deleted with the category.
class CategoryHddModel
{
public:
    CategoryHddModel() = default;
    virtual ~CategoryHddModel();
    CategoryHddModel(const CategoryHddModel&) = delete;
    CategoryHddModel& operator=(const CategoryHddModel&) = delete;

    // One row per drive record of discovery, sorted by its text "C:  (Label)"
    // (user role + 2: the record's id; unchecked, user-checkable), then its
    // type, file system, total and free size; nothing editable. A model that
    // exists is kept, rows and ticks, unless discovery has no drive.
    void buildModel();
    // Null until built.
    QStandardItemModel* model = nullptr;
};
