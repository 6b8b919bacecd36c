#include "engine/SqlRow.h"

SqlRow::~SqlRow()
{
    delete[] key;
    delete[] name;
    SqlRow* node = next;
    next = nullptr;
    while (node) {
        SqlRow* after = node->next;
        // Detached first, so that deleting it frees only the node itself.
        node->next = nullptr;
        delete node;
        node = after;
    }
}
