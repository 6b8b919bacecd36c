#pragma once

// The row callbacks of the browsers' database queries, in the form that
// sqlite3_exec calls: the context is the head SqlRow of the list, then the
// column count, the column values and the column names; they return 0 so
// that the query goes on. Each result row whose key column holds a value
// adds one node with that value (and, for cookies, the "name" column); a row
// whose key is NULL adds nothing, so no name can be paired with another
// row's key. Column names are compared without regard to case.

class SqlRowCallbacks
{
public:
    // Key column "host", name column "name".
    static int addFirefoxCookieRow(void* head, int count, char** values, char** names);
    // Key column "host_key", name column "name".
    static int addChromeCookieRow(void* head, int count, char** values, char** names);
    // Key column "fk"; no name.
    static int addBookmarkFkRow(void* head, int count, char** values, char** names);
};
