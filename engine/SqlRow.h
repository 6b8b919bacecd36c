#pragma once

// One node of the singly linked list of rows that a database query fills
// (see SqlRowCallbacks). The caller creates the head with all three fields
// absent and hands it to the query; deleting a node deletes its texts and the
// rest of the list after it.

class SqlRow
{
public:
    SqlRow() = default;
    // Frees the rest of the list in a loop, so that a list of any length
    // cannot exhaust the stack.
    ~SqlRow();
    SqlRow(const SqlRow&) = delete;
    SqlRow& operator=(const SqlRow&) = delete;

    // The key column's value ("host", "host_key" or "fk"), as the query gave
    // its bytes; owned (new[]), null when absent.
    char* key = nullptr;
    // The cookie's name, owned (new[]); null when absent (always for
    // bookmark rows).
    char* name = nullptr;
    // The next node, owned; null at the end.
    SqlRow* next = nullptr;
};
