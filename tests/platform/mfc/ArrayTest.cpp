/*
 * Exercises string, DWORD and pointer arrays: element order after inserts and removals, growth,
 * copying, and the exception for an index outside the current size.
 */
#include "mfc/Array.h"

#include <gtest/gtest.h>

#include "MfcThrows.h"

namespace {

TEST(ArrayTest, AddInsertRemove)
{
    CStringArray names;
    EXPECT_EQ(names.Add("b"), 0);
    EXPECT_EQ(names.Add("d"), 1);
    names.InsertAt(0, "a");
    names.InsertAt(2, "c");
    ASSERT_EQ(names.GetSize(), 4);
    EXPECT_EQ(names[0], "a");
    EXPECT_EQ(names[3], "d");
    // The array holds a, b, c, d here; removing two elements from index 1 takes b and c, so d
    // moves down to index 1.
    names.RemoveAt(1, 2);
    EXPECT_EQ(names.GetSize(), 2);
    EXPECT_EQ(names.GetAt(1), "d");
    EXPECT_EQ(names.GetUpperBound(), 1);

    // Adding an element of the array itself survives the reallocation.
    for (int i = 0; i < 20; ++i)
        names.Add(names[0]);
    EXPECT_EQ(names[21], "a");
}

TEST(ArrayTest, GrowAndCopy)
{
    CDWordArray values;
    // Writing index 3 of an empty array grows it to four elements, and the skipped ones read as
    // zero.
    values.SetAtGrow(3, 7);
    EXPECT_EQ(values.GetSize(), 4);
    EXPECT_EQ(values[0], 0u);
    EXPECT_EQ(values[3], 7u);
    values.SetSize(2);
    EXPECT_EQ(values.GetSize(), 2);

    CDWordArray copy;
    copy.Copy(values);
    EXPECT_EQ(copy.Append(values), 2);
    EXPECT_EQ(copy.GetSize(), 4);

    CPtrArray pointers;
    int target = 0;
    pointers.Add(&target);
    EXPECT_EQ(pointers[0], &target);
}

TEST(ArrayTest, BadIndexThrowsInvalidArgument)
{
    CStringArray names;
    names.Add("only");
    for (INT_PTR index : {INT_PTR(-1), INT_PTR(1), INT_PTR(100)}) {
        try {
            names.GetAt(index);
            FAIL() << "index " << index;
        } catch (CException* e) {
            EXPECT_NE(dynamic_cast<CInvalidArgException*>(e), nullptr);
            // MFC exceptions are caught by pointer, so the handler releases them through Delete.
            e->Delete();
        }
    }
    EXPECT_MFC_THROW(names.RemoveAt(0, 2), CException);
    EXPECT_EQ(names.GetSize(), 1);
}

}  // namespace
