/*
 * Implements the three row callbacks on one routine that differs only in the key column and
 * whether "name" is kept. Each row's non-null wanted values are copied into texts the node owns,
 * in a keyless tail node or a new one appended after it.
 */
#include "engine/SqlRowCallbacks.h"

#include "engine/SqlRow.h"

#include <strings.h>
#include <cstring>
#include <new>

namespace {

// A whole, terminated copy; null when it cannot be allocated.
char* copyText(const char* text)
{
    const size_t length = std::strlen(text);
    // Nothrow, so a failed allocation gives null rather than throwing out of the query's callback.
    char* copy = new (std::nothrow) char[length + 1];
    if (copy)
        std::memcpy(copy, text, length + 1);
    return copy;
}

void replaceText(char*& field, const char* value)
{
    delete[] field;
    field = value ? copyText(value) : nullptr;
}

bool sameColumn(const char* name, const char* wanted)
{
    // A null or empty column name never matches.
    return name && *name && ::strcasecmp(name, wanted) == 0;
}

int addRow(void* context, int count, char** values, char** names, const char* keyColumn, bool withName)
{
    auto* head = static_cast<SqlRow*>(context);
    if (!head || !values || !names)
        return 0;
    const char* key = nullptr;
    const char* name = nullptr;
    for (int i = 0; i < count; ++i) {
        if (!values[i])
            continue;
        // Should a column name appear twice, its last non-null value wins.
        if (sameColumn(names[i], keyColumn))
            key = values[i];
        else if (withName && sameColumn(names[i], "name"))
            name = values[i];
    }
    if (!key)
        return 0;

    // No tail pointer is kept, so each row walks from the head.
    SqlRow* last = head;
    while (last->next)
        last = last->next;
    // A node still without a key, at first the head, is filled in place; one with a key gets a new
    // node after it.
    if (last->key) {
        // Without memory for a new node the last one is filled again: one
        // row is lost rather than the query.
        if (auto* node = new (std::nothrow) SqlRow())
            last = last->next = node;
    }
    replaceText(last->key, key);
    replaceText(last->name, name);
    return 0;
}

}  // namespace

int SqlRowCallbacks::addFirefoxCookieRow(void* head, int count, char** values, char** names)
{
    return addRow(head, count, values, names, "host", true);
}

int SqlRowCallbacks::addChromeCookieRow(void* head, int count, char** values, char** names)
{
    return addRow(head, count, values, names, "host_key", true);
}

int SqlRowCallbacks::addBookmarkFkRow(void* head, int count, char** values, char** names)
{
    return addRow(head, count, values, names, "fk", false);
}
