#pragma once

#include <QList>

// What the four item categories (free disk space, internet, system,
// applications) share beside their model: the ticks a partial switch click
// put aside, and whether the INI ticks have been read.
class Category
{
public:
    Category() = default;
    virtual ~Category();
    Category(const Category&) = delete;
    Category& operator=(const Category&) = delete;

    // A null list changes nothing; an empty one keeps the saved ticks as
    // they are (but the list exists from then on); otherwise the saved ticks
    // become a copy of it.
    void setItemStates(const QList<bool>* states);
    // The saved ticks' count. With none saved (or an empty list) 0, and
    // neither `out` nor `flag` is touched; otherwise `out` gets a copy and
    // `flag` hasChildRows (either may be null).
    int itemStates(QList<bool>* out, bool* flag = nullptr) const;

    // Created on first use, deleted with the category.
    QList<bool>* savedTicks = nullptr;
    // The rows have child rows (internet only); the saved ticks cover both.
    bool hasChildRows = false;
    // Goes to true once, when the ticks of task 0 or 1 were read into a model.
    bool ticksLoaded = false;
};
