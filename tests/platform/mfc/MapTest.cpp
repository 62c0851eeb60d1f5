/*
 * Checks the map templates: walk order, case-sensitive lookup, removal in mid-walk and a key type
 * supplied by the caller. Keys walks a string map into a vector, which the order test compares
 * with a list of keys kept in step with its own insertions and removals.
 */
#include "mfc/Map.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Keys(const CMapStringToString& map)
{
    std::vector<std::string> keys;
    CString key, value;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        map.GetNextAssoc(pos, key, value);
        keys.push_back(key.GetString());
    }
    return keys;
}

TEST(MapTest, IterationFollowsInsertionOrderWhateverTheHashes)
{
    CMapStringToString map;
    map.InitHashTable(10);
    std::vector<std::string> expected;
    for (int i = 99; i >= 0; --i) {  // enough keys to grow the table
        CString key;
        // 7 and 100 share no factor, so i * 7 % 100 gives 100 different numbers in scattered
        // order: 99 gives 93, 98 gives 86, 97 gives 79.
        key.Format("key%d", i * 7 % 100);
        map[key] = "v";
        expected.push_back(key.GetString());
    }
    EXPECT_EQ(Keys(map), expected);

    // A removed key added again goes last; other keys keep their places.
    ASSERT_TRUE(map.RemoveKey("key0"));
    map.SetAt("key0", "again");
    expected.erase(std::find(expected.begin(), expected.end(), "key0"));
    expected.push_back("key0");
    EXPECT_EQ(Keys(map), expected);
    EXPECT_EQ(map.GetCount(), 100);
}

TEST(MapTest, LookupIsCaseSensitiveAndRemovalDuringWalkIsSafe)
{
    CMapStringToString map;
    map.SetAt("Report", "1");
    map.SetAt("report", "2");
    CString value;
    ASSERT_TRUE(map.Lookup("report", value));
    EXPECT_EQ(value, "2");
    EXPECT_FALSE(map.Lookup("REPORT", value));
    EXPECT_FALSE(map.RemoveKey("missing"));

    CString key;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        map.GetNextAssoc(pos, key, value);
        // GetNextAssoc has already moved pos to the next entry, so removing the current one does
        // not break the walk.
        map.RemoveKey(key);
    }
    EXPECT_TRUE(map.IsEmpty());
}

struct PairKey {
    DWORD first;
    DWORD second;
    bool operator==(const PairKey& other) const { return first == other.first && second == other.second; }
};

}  // namespace

// The specialization stands outside the unnamed namespace, beside the primary template, and before
// the test that instantiates CMap with PairKey.
template <>
inline UINT HashKey<PairKey>(PairKey key)
{
    // The test's keys sum to 8, and 8 >> 4 is 0, so they collide. The absent key {5, 5} sums to 10
    // and also hashes to 0, which leaves the miss to operator==.
    return (key.first + key.second) >> 4;
}

namespace {

TEST(MapTest, OwnKeyTypeWithItsOwnHash)
{
    // Every key below hashes alike; the comparison still tells them apart.
    CMap<PairKey, PairKey, int, int> map;
    for (DWORD i = 0; i < 8; ++i)
        map[PairKey{i, 8 - i}] = static_cast<int>(i);
    int value = -1;
    ASSERT_TRUE(map.Lookup(PairKey{3, 5}, value));
    EXPECT_EQ(value, 3);
    EXPECT_FALSE(map.Lookup(PairKey{5, 5}, value));

    CMapStringToPtr pointers;
    pointers["x"] = &value;
    void* found = nullptr;
    ASSERT_TRUE(pointers.Lookup("x", found));
    EXPECT_EQ(found, &value);
}

}  // namespace
