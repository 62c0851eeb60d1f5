/*
 * Builds one CStringList by adding and inserting strings through POSITION handles, then removes a
 * node in mid-walk, looks items up by value and index, takes from both ends, and copies the list.
 * Items walks a list into a vector, so that content and order compare in one step.
 */
#include "mfc/List.h"

#include <gtest/gtest.h>

#include "MfcThrows.h"

namespace {

std::vector<std::string> Items(const CStringList& list)
{
    std::vector<std::string> items;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        items.push_back(list.GetNext(pos).GetString());
    return items;
}

TEST(ListTest, WalkInsertAndRemoveWhileWalking)
{
    CStringList list;
    list.AddTail("b");
    list.AddHead("a");
    POSITION c = list.AddTail("c");
    list.InsertBefore(c, "b2");
    list.InsertAfter(c, "d");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b", "b2", "c", "d"}));

    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        // GetNext moves pos on before the removal, so the walk does not continue from a deleted
        // node. Only "b2" has length 2 and goes.
        POSITION current = pos;
        if (list.GetNext(pos).GetLength() == 2)
            list.RemoveAt(current);
    }
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(list.GetAt(list.Find("c")), "c");
    EXPECT_EQ(list.Find("zz"), nullptr);
    EXPECT_EQ(list.GetAt(list.FindIndex(1)), "b");
    EXPECT_EQ(list.FindIndex(4), nullptr);

    EXPECT_EQ(list.RemoveHead(), "a");
    EXPECT_EQ(list.RemoveTail(), "d");
    EXPECT_EQ(list.GetCount(), 2);

    // The copy has nodes of its own: emptying the source leaves "b" and "c" in it.
    CStringList copy(list);
    list.RemoveAll();
    EXPECT_EQ(Items(copy), (std::vector<std::string>{"b", "c"}));
    EXPECT_MFC_THROW(list.GetHead(), CException);
}

}  // namespace
