// The page index of a split's groups answers as the plain group walk does.
#include "GroupPageIndex.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

CGroupOfPageRanges Group(std::initializer_list<std::array<int, 3>> ranges)
{
    CGroupOfPageRanges group;
    for (const auto& range : ranges)
        group.AddRange(range[0], range[1], range[2]);
    return group;
}

TEST(GroupPageIndexTest, AnswersAsTheGroupWalk)
{
    // Overlapping groups, odd, even and reversed pages, a page taken twice
    // by one group, and a range running past the last page.
    CGroupOfPageRangesArray groups;
    groups.Add(Group({{0, 4, 0}, {2, 3, kRangeReverseOrder}}));
    groups.Add(Group({{0, 10, kRangeOddPages}}));
    groups.Add(Group({{1, 8, kRangeEvenPages | kRangeReverseOrder}, {9, 5, 0}}));
    groups.Add(Group({{3, 1, 0}}));
    // Computed fields as a cabinet may store them, out of step with start
    // and count: fewer actual pages than first to last holds, more, and a
    // reversed range of both.
    for (const auto& stale : {std::array<int, 4>{0, 9, 2, 0}, std::array<int, 4>{4, 5, 6, 0},
                              std::array<int, 4>{2, 10, 3, kRangeReverseOrder},
                              std::array<int, 4>{6, 7, 5, kRangeReverseOrder}}) {
        CGroupOfPageRanges group = Group({{stale[0], stale[1] - stale[0] + 1, stale[3]}});
        group.m_arrRanges[0].m_nNumActualPages = stale[2];
        groups.Add(group);
    }
    const int pageCount = 12;
    std::vector<std::string> plain;
    std::vector<std::string> indexed;
    for (int pass = 0; pass < 2; ++pass) {
        std::unique_ptr<splitengine::CGroupPageIndexScope> scope;
        if (pass == 1)
            scope = std::make_unique<splitengine::CGroupPageIndexScope>(groups, pageCount);
        std::vector<std::string>& answers = pass == 0 ? plain : indexed;
        for (int page = -1; page <= pageCount + 1; ++page)
            for (int current = -1; current < 9; ++current) {
                int position = -7;
                int group = current;
                const bool found = FindGroupContainingPage(groups, page, position, group);
                answers.push_back(std::to_string(page) + "/" + std::to_string(current) + ": " +
                                  std::to_string(found) + " " + std::to_string(group) + " " + std::to_string(position));
            }
    }
    EXPECT_EQ(indexed, plain);
    // Another array is not answered from the index.
    CGroupOfPageRangesArray other = groups;
    splitengine::CGroupPageIndexScope scope(groups, pageCount);
    EXPECT_EQ(splitengine::FindGroupPageIndex(other), nullptr);
    EXPECT_NE(splitengine::FindGroupPageIndex(groups), nullptr);
}

}  // namespace
