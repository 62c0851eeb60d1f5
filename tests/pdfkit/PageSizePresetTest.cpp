/*
 * Checks the page size presets, looked up by identifier and by table position, and their
 * rectangles in 16.16 fixed-point points.
 */
#include "PageSizePreset.h"

#include <gtest/gtest.h>

namespace {

TEST(PageSizePresetTest, LookupsByIdentifier)
{
    EXPECT_EQ(GetPageSizePresetCount(), 22);
    struct {
        int identifier;
        int width;
        int height;
        const char* name;
    } cases[] = {
        {4, 595, 842, "A4 (210 x 297 mm)"},
        {6, 612, 792, "Letter (8.5 x 11 in)"},
        {5, 612, 1008, "Legal (8.5 x 14 in)"},
        {14, 1585, 1225, "ANSI C (17 x 22 in)"},
        {9, 0, 0, "Custom Size"},
    };
    for (const auto& c : cases) {
        host::ASFixedRect rect;
        // Non-zero start values show that the lookup writes the zero origin itself.
        rect.left = rect.bottom = 7;
        ASSERT_TRUE(GetPageSizeRect(c.identifier, rect)) << c.identifier;
        EXPECT_EQ(rect.left, 0);
        EXPECT_EQ(rect.bottom, 0);
        // For A4 the right edge is 595 * 65536 = 38993920.
        EXPECT_EQ(rect.right, c.width * 65536);
        EXPECT_EQ(rect.top, c.height * 65536);
        EXPECT_STREQ(GetPageSizePreset(FindPageSizePreset(c.identifier))->pszName, c.name);
    }
    // Identifier and position differ: identifier 6 sits at position 17.
    EXPECT_EQ(FindPageSizePreset(6), 17);
    for (int identifier : {22, -1}) {
        host::ASFixedRect rect;
        rect.left = 7;
        EXPECT_FALSE(GetPageSizeRect(identifier, rect));
        // A failed lookup must leave the caller's rectangle untouched.
        EXPECT_EQ(rect.left, 7);
    }
    host::ASFixedRect rect;
    EXPECT_FALSE(GetPageSizePresetRect(22, rect));
    // With 22 presets, 21 is the last valid position.
    EXPECT_TRUE(GetPageSizePresetRect(21, rect));
    EXPECT_EQ(GetPageSizePreset(22), nullptr);
}

}  // namespace
