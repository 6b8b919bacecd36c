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

    // Replaces the model with a new one with the category's object name,
    // columns and headers; its rows come from discovery, none so far.
    void buildModel();
    // Null until built.
    QStandardItemModel* model = nullptr;
};
