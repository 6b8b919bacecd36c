#pragma once

class QStandardItemModel;

// The model part of the system items category: its item model, built by
// buildModel and deleted with the category.
class CategorySystemModel
{
public:
    CategorySystemModel() = default;
    virtual ~CategorySystemModel();
    CategorySystemModel(const CategorySystemModel&) = delete;
    CategorySystemModel& operator=(const CategorySystemModel&) = delete;

    // Replaces the model with a new one with the category's object name,
    // columns and headers; its rows come from discovery, none so far.
    void buildModel();
    // Rewrites the entry counts of column 1.
    void updateEntryCounts();
    // Null until built.
    QStandardItemModel* model = nullptr;
};
