/*
 * Checks the fixed-point geometry helpers: rectangle overlap and state, bounding boxes, matrix
 * changes, and the matrix that fits a page into a window. R turns points into 16.16 fixed-point
 * values, in which 1 is stored as 65536. Many results are compared as raw fixed values, while the
 * fit matrix is also judged by sending page points through Map and seeing where they land. The
 * tests share no state, so their order does not matter.
 */
#include "FixedGeometry.h"

#include <gtest/gtest.h>

#include "FixedRect.h"

namespace {

host::ASFixedRect R(double left, double top, double right, double bottom)
{
    return testsupport::FixedRect(left, top, right, bottom);
}

// Where the matrix takes a point, in points.
std::pair<double, double> Map(const host::ASFixedMatrix& m, double x, double y)
{
    return {m.a / 65536.0 * x + m.c / 65536.0 * y + m.h / 65536.0, m.b / 65536.0 * x + m.d / 65536.0 * y + m.v / 65536.0};
}

TEST(FixedGeometryTest, OverlapRatio)
{
    const host::ASFixedRect word = R(10, 20, 30, 10);
    // The overlap is divided by the smaller of the two areas. The word covers 20 x 10 = 200, so an
    // overlap of 10 x 10 gives 0.5, while an area of 2 x 6 inside the word gives 12 / 12 = 1. An
    // area of zero size that touches the word counts as 1.
    struct {
        const char* name;
        host::ASFixedRect area;
        double ratio;
    } cases[] = {
        {"half the word inside a larger area", R(0, 100, 20, 0), 0.5},
        {"a quarter inside", R(0, 100, 15, 0), 0.25},
        {"word wholly inside", R(0, 100, 100, 0), 1.0},
        {"area wholly inside the word", R(12, 18, 14, 12), 1.0},
        {"sharing only an edge", R(30, 20, 50, 10), 0.0},
        {"apart", R(40, 20, 50, 10), 0.0},
        {"zero-width area across the word", R(20, 100, 20, 0), 1.0},
        {"zero-height area on the word's edge", R(0, 10, 100, 10), 1.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(FixedRectOverlapRatio(c.area, word), c.ratio) << c.name;
}

TEST(FixedGeometryTest, RectangleTests)
{
    host::ASFixedRect rect = R(1, 2, 3, 4);
    EXPECT_TRUE(IsRectSet(rect));
    // One side with this value is enough to make the whole rectangle count as not set.
    rect.right = 0x7FFFFFFF;
    EXPECT_FALSE(IsRectSet(rect));
    SetRectUndefined(rect);
    EXPECT_FALSE(IsRectSet(rect));
    EXPECT_EQ(rect.top, host::kFixedUnset);
    ClearFixedRect(rect);
    // Cleared and undefined are different states: a cleared rectangle is set, but empty.
    EXPECT_TRUE(IsRectSet(rect));
    EXPECT_TRUE(IsRectEmpty(rect));

    // The sides are swapped here and in the next line, and the sizes still come out positive.
    EXPECT_EQ(FixedRectWidth(R(30, 0, 10, 5)), 20 * 65536);
    EXPECT_EQ(FixedRectHeight(R(0, -5, 1, 5)), 10 * 65536);
    EXPECT_TRUE(FixedRectContains(R(10, 20, 20, 10), R(10, 20, 20, 10)));
    // The second rectangle is the container: the first one reaches one point too far left.
    EXPECT_FALSE(FixedRectContains(R(9, 20, 20, 10), R(10, 20, 20, 10)));
    host::ASFixedRect moved = R(0, 10, 10, 0);
    OffsetFixedRect(moved, 65536, -65536);
    EXPECT_EQ(moved.left, 65536);
    EXPECT_EQ(moved.bottom, -65536);

    // The corners form a skewed shape, so the box takes left and bottom from bl and right and top
    // from tr.
    host::ASFixedQuad quad;
    quad.tl = {R(5, 0, 0, 0).left, R(0, 9, 0, 0).top};
    quad.tr = {R(9, 0, 0, 0).left, R(0, 12, 0, 0).top};
    quad.bl = {R(3, 0, 0, 0).left, R(0, 4, 0, 0).top};
    quad.br = {R(7, 0, 0, 0).left, R(0, 7, 0, 0).top};
    host::ASFixedRect box;
    QuadBoundingBox(quad, box);
    EXPECT_EQ(box.left, 3 * 65536);
    EXPECT_EQ(box.right, 9 * 65536);
    EXPECT_EQ(box.bottom, 4 * 65536);
    EXPECT_EQ(box.top, 12 * 65536);
}

TEST(FixedGeometryTest, MatrixHelpers)
{
    host::ASFixedMatrix m;
    m.a = 2 * 65536;
    m.h = 65536;
    TranslateMatrix(m, 1.5, -2);
    // The shift is added as it stands, 1 + 1.5, and not multiplied by the scale of 2 in a.
    EXPECT_EQ(m.h, static_cast<host::ASFixed>(2.5 * 65536));
    EXPECT_EQ(m.v, -2 * 65536);
    ScaleMatrix(m, 0.5, 3);
    EXPECT_EQ(m.a, 65536);
    // Scaling also covers the earlier shift: 2.5 x 0.5 = 1.25, and for v, -2 x 3 = -6.
    EXPECT_EQ(m.h, static_cast<host::ASFixed>(1.25 * 65536));
    EXPECT_EQ(m.d, 3 * 65536);
    EXPECT_EQ(m.v, -6 * 65536);
    SetIdentityMatrix(m);
    EXPECT_EQ(m.a, 65536);
    EXPECT_EQ(m.h, 0);
}

TEST(FixedGeometryTest, FitMatrixPutsThePageCentreOnTheWindowCentre)
{
    const host::ASFixedRect page = R(0, 792, 612, 0);
    const host::ASFixedRect window = R(0, 0, 306, 396);  // y grows downwards
    host::ASFixedMatrix m;
    ASSERT_TRUE(ComputeFitMatrix(window, page, 0, m));
    EXPECT_EQ(m.a, 32768);
    // Negative because page y grows upwards and window y downwards; the scale is 396 / 792 = 0.5.
    EXPECT_EQ(m.d, -32768);
    EXPECT_EQ(Map(m, 306, 396), std::make_pair(153.0, 198.0));
    EXPECT_EQ(Map(m, 0, 792), std::make_pair(0.0, 0.0));

    // Turned pages: one scale, the page inside the window, aligned on the
    // edges the table pairs. At 90 and 270 degrees the page's height spans
    // the window's width and its long edge lies along the window's top.
    for (int rotation : {90, 180, 270}) {
        ASSERT_TRUE(ComputeFitMatrix(window, page, rotation, m)) << rotation;
        // Two opposite corners are enough, since a quarter turn keeps the page's edges parallel to
        // the window's.
        for (auto corner : {Map(m, 0, 0), Map(m, 612, 792)}) {
            EXPECT_GE(corner.first, -0.01) << rotation;
            EXPECT_LE(corner.first, 306.01) << rotation;
            EXPECT_GE(corner.second, -0.01) << rotation;
            EXPECT_LE(corner.second, 396.01) << rotation;
        }
        EXPECT_NEAR(Map(m, 306, 396).first, 153, 0.01) << rotation;
    }
    ASSERT_TRUE(ComputeFitMatrix(window, page, 180, m));
    EXPECT_NEAR(Map(m, 306, 396).second, 198, 0.01);
    EXPECT_EQ(Map(m, 612, 0), std::make_pair(0.0, 0.0));
    // 90 degrees clockwise: the page's left edge runs along the window's
    // top, its bottom-left corner at the window's top-left corner.
    ASSERT_TRUE(ComputeFitMatrix(window, page, 90, m));
    EXPECT_NEAR(Map(m, 0, 0).first, 0, 0.01);
    EXPECT_NEAR(Map(m, 0, 0).second, 0, 0.01);
    EXPECT_NEAR(Map(m, 0, 792).first, 306, 0.01);
    EXPECT_NEAR(Map(m, 0, 792).second, 0, 0.01);
    EXPECT_NEAR(Map(m, 612, 0).second, 612 * 306.0 / 792, 0.01);

    // A marker value, to show that a refused angle resets the matrix to identity.
    m.a = 5;
    EXPECT_FALSE(ComputeFitMatrix(window, page, 45, m));
    EXPECT_EQ(m.a, 65536);
    EXPECT_EQ(m.h, 0);
    EXPECT_FALSE(ComputeFitMatrix(window, R(10, 10, 10, 10), 0, m));
}

}  // namespace
