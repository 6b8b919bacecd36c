// The row list that the cookie and bookmark queries fill.

#include "engine/SqlRow.h"
#include "engine/SqlRowCallbacks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> keysAndNames(const SqlRow& head)
{
    std::vector<std::string> out;
    for (const SqlRow* row = &head; row; row = row->next)
        out.push_back(std::string(row->key ? row->key : "-") + "/" + (row->name ? row->name : "-"));
    return out;
}

// One result row as sqlite3_exec hands it over.
int feed(int (*callback)(void*, int, char**, char**), SqlRow* head, std::vector<const char*> names,
         std::vector<const char*> values)
{
    return callback(head, int(names.size()), const_cast<char**>(values.data()), const_cast<char**>(names.data()));
}

TEST(SqlRowCallbacks, ARowWithoutKeyAddsNothingAndPairsNoName)
{
    SqlRow head;
    const auto add = SqlRowCallbacks::addFirefoxCookieRow;
    EXPECT_EQ(feed(add, &head, {"id", "host", "name"}, {"8", nullptr, "orphan"}), 0);
    EXPECT_EQ(keysAndNames(head), std::vector<std::string>({"-/-"}));
    // Column names in any case; a NULL name stays absent.
    feed(add, &head, {"ID", "HOST", "Name"}, {"1", ".example.com", "SID"});
    feed(add, &head, {"id", "name", "host"}, {"2", nullptr, ".o'r.example"});
    feed(add, &head, {"id", "host", "name"}, {"3", nullptr, "stray"});
    EXPECT_EQ(keysAndNames(head), std::vector<std::string>({".example.com/SID", ".o'r.example/-"}));
}

TEST(SqlRowCallbacks, EachQueryTakesItsOwnKeyColumn)
{
    SqlRow chrome;
    feed(SqlRowCallbacks::addChromeCookieRow, &chrome, {"host", "host_key", "name"}, {"wrong", ".a", "n"});
    EXPECT_EQ(keysAndNames(chrome), std::vector<std::string>({".a/n"}));

    SqlRow bookmarks;
    for (const char* fk : std::vector<const char*>{"5", nullptr, "7", "7"})
        feed(SqlRowCallbacks::addBookmarkFkRow, &bookmarks, {"id", "fk", "name"}, {"1", fk, "no name here"});
    EXPECT_EQ(keysAndNames(bookmarks), std::vector<std::string>({"5/-", "7/-", "7/-"}));
}

// A list far longer than a recursive destructor could walk on the stack.
TEST(SqlRow, FreesALongListWithoutRecursion)
{
    auto* head = new SqlRow();
    SqlRow* last = head;
    for (int i = 0; i < 2000000; ++i)
        last = last->next = new SqlRow();
    delete head;
    SUCCEED();
}

}  // namespace
