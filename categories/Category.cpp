/*
 * Holds a category's put-aside ticks in a list created by the first setItemStates call with a
 * non-null list and deleted with the category; itemStates hands back copies with hasChildRows.
 */
#include "categories/Category.h"

Category::~Category()
{
    delete savedTicks;
}

void Category::setItemStates(const QList<bool>* states)
{
    if (!states)
        return;
    if (!savedTicks)
        savedTicks = new QList<bool>();
    if (!states->isEmpty())
        *savedTicks = *states;
}

int Category::itemStates(QList<bool>* out, bool* flag) const
{
    if (!savedTicks || savedTicks->isEmpty())
        return 0;
    if (flag)
        *flag = hasChildRows;
    if (out)
        *out = *savedTicks;
    return int(savedTicks->size());
}
