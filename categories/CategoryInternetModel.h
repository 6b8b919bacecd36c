#pragma once

class QStandardItemModel;

// The model part of the internet activity category: its item model, built by
// buildModel and deleted with the category.
class CategoryInternetModel
{
public:
    CategoryInternetModel() = default;
    virtual ~CategoryInternetModel();
    CategoryInternetModel(const CategoryInternetModel&) = delete;
    CategoryInternetModel& operator=(const CategoryInternetModel&) = delete;

    // Replaces the model with a new one with the category's object name,
    // columns and headers; its rows come from discovery, none so far.
    void buildModel();
    // Null until built.
    QStandardItemModel* model = nullptr;
};
