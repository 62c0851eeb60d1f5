/*
 * Checks the host's fixed-point geometry, its registered error texts and the version it reports
 * for a function table. Inputs and expected values go through the same fixed-point helper, so
 * results are compared exactly, without a tolerance.
 */
#include "InProcessHost.h"
#include "PlugInEntry.h"

#include "host/Host.h"

#include <gtest/gtest.h>

namespace {

namespace AS = host::AcroSupport;

// Fixed-point numbers keep 16 fraction bits, so 0.5 becomes 32768. The cast drops any finer
// fraction, which is harmless for the halves and whole numbers used here.
constexpr host::ASFixed F(double value)
{
    return static_cast<host::ASFixed>(value * 65536);
}

host::ASFixedMatrix Matrix(double a, double b, double c, double d, double h, double v)
{
    host::ASFixedMatrix m;
    m.a = F(a);
    m.b = F(b);
    m.c = F(c);
    m.d = F(d);
    m.h = F(h);
    m.v = F(v);
    return m;
}

class AcroSupportTableTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_host.IsLoaded()) << m_host.Reason(); }
    testsupport::InProcessHost m_host{&PlugInMain};
};

// The result applies its second source first, so the order of the arguments matters. With
// translate first, the offset stays (10, 20); with scale first, the offset is itself doubled to
// (20, 40).
TEST_F(AcroSupportTableTest, ConcatAppliesTheSecondMatrixFirst)
{
    host::ASFixedMatrix translate = Matrix(1, 0, 0, 1, 10, 20);
    host::ASFixedMatrix scale = Matrix(2, 0, 0, 2, 0, 0);
    host::ASFixedMatrix rotate = Matrix(0, 1, -1, 0, 0, 0);  // 90 degrees

    host::ASFixedMatrix r;
    AS::MatrixConcat(&r, &translate, &scale);
    // (1, 1) -> scale (2, 2) -> translate (12, 22)
    EXPECT_EQ(r.a, F(2));
    EXPECT_EQ(r.h, F(10));
    EXPECT_EQ(r.v, F(20));

    AS::MatrixConcat(&r, &scale, &translate);
    EXPECT_EQ(r.h, F(20));
    EXPECT_EQ(r.v, F(40));

    host::ASFixedMatrix tr;
    AS::MatrixConcat(&tr, &translate, &rotate);
    // (1, 0) -> rotate (0, 1) -> translate (10, 21)
    EXPECT_EQ(tr.a, 0);
    EXPECT_EQ(tr.b, F(1));
    EXPECT_EQ(tr.c, F(-1));
    EXPECT_EQ(tr.d, 0);
    EXPECT_EQ(tr.h, F(10));
    EXPECT_EQ(tr.v, F(20));
}

TEST_F(AcroSupportTableTest, TransformRectGivesTheNormalisedBoundingBox)
{
    // The fields run left, top, right, bottom, and top is the larger y. The rotation sends (x, y)
    // to (-y, x), so the corner (200, 100) goes to (-100, 200) and the box spans -100 to 0 across
    // and 0 to 200 up.
    host::ASFixedRect rect{F(0), F(100), F(200), F(0)};
    host::ASFixedMatrix rotate = Matrix(0, 1, -1, 0, 0, 0);
    host::ASFixedRect out;
    AS::TransformRect(&out, &rotate, &rect);
    EXPECT_EQ(out.left, F(-100));
    EXPECT_EQ(out.right, 0);
    EXPECT_EQ(out.top, F(200));
    EXPECT_EQ(out.bottom, 0);

    // The negative y scale turns the rectangle over: y = 100 gives -46 and y = 0 gives 4. Top and
    // bottom must be sorted again so that top stays the larger.
    host::ASFixedMatrix half = Matrix(0.5, 0, 0, -0.5, 3, 4);
    AS::TransformRect(&out, &half, &rect);
    EXPECT_EQ(out.left, F(3));
    EXPECT_EQ(out.right, F(103));
    EXPECT_EQ(out.top, F(4));
    EXPECT_EQ(out.bottom, F(-46));
}

TEST_F(AcroSupportTableTest, RegisteredTextsComeBackAndTruncateOnCharacterBoundaries)
{
    host::ASErrorCode code = AS::RegisterErrorText(1, "An error occured while splitting a document.\nfile.pdf");
    EXPECT_TRUE(host::IsErrorCode(code));
    // Registering the same text again gives a new code; equal texts are not merged.
    EXPECT_NE(AS::RegisterErrorText(1, "An error occured while splitting a document.\nfile.pdf"), code);
    char buffer[256];
    EXPECT_STREQ(AS::ErrorText(code, buffer, sizeof buffer), "An error occured while splitting a document.\nfile.pdf");

    host::ASErrorCode accented = AS::RegisterErrorText(1, "d\xC3\xA9j\xC3\xA0");  // déjà
    // The accented letter takes two bytes. Three bytes of buffer have room for "d" and half of it,
    // so the half is dropped; four hold "d", the whole letter and the terminator.
    char small[3];
    EXPECT_STREQ(AS::ErrorText(accented, small, sizeof small), "d");
    char four[4];
    EXPECT_STREQ(AS::ErrorText(accented, four, sizeof four), "d\xC3\xA9");

    EXPECT_STREQ(AS::ErrorText(host::kErrFileNotFound, buffer, sizeof buffer), "The file or folder does not exist");
}

TEST_F(AcroSupportTableTest, RealVersionOfATableTheHostDidNotGiveIsUnknown)
{
    // A table that did not come from the host gives the unknown marker rather than an exception.
    host::HostTable foreign;
    EXPECT_EQ(AS::TableRealVersion(&foreign), host::kUnknownTableVersion);
    EXPECT_EQ(AS::TableRealVersion(host::ImportedTable(host::TableId::Cos)), 0x60000u);
}

}  // namespace
