#pragma once

class QStandardItemModel;

// The model part of the application plug-ins category: its item model, built by
// buildModel and deleted with the category.
class CategoryAppModel
{
public:
    CategoryAppModel() = default;
    virtual ~CategoryAppModel();
    CategoryAppModel(const CategoryAppModel&) = delete;
    CategoryAppModel& operator=(const CategoryAppModel&) = delete;

    // Replaces the model with a new one with the category's object name,
    // columns and headers; its rows come from discovery, none so far.
    void buildModel();
    // Rewrites the entry counts of column 1.
    void updateEntryCounts();
    // Null until built.
    QStandardItemModel* model = nullptr;
};
