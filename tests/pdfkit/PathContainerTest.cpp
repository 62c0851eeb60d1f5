/*
 * Checks path shapes from their graphics state up to the pixels they leave on a rendered page. One
 * test reads the state and paint operation of single shapes. The main one puts a line and a bar
 * into a named, tagged container, draws it on a page, saves the file and looks at both the content
 * stream and a render. The last covers a page object that holds no page, and the child list of a
 * container.
 */
#include "PathContainer.h"

#include "AcrobatPage.h"
#include "PageContentTestBase.h"
#include "PathLine.h"
#include "PathRectangle.h"

namespace {

// Exposes the shapes' graphics state.
class StateProbe : public CPathObject {
public:
    host::PDEGraphicState State() const
    {
        host::PDEGraphicState state;
        BuildGraphicState(host::PDEColorSpace{}, state);
        return state;
    }
};

// Converts points to 16.16 fixed point, dropping any remainder: Pt(72) is 72 * 65536 = 4718592.
host::ASFixed Pt(double points)
{
    return static_cast<host::ASFixed>(points * 65536);
}

class PathContainerTest : public PageContentTestBase {
protected:
    void OpenPlainPage()
    {
        SmallPdf pdf;
        int font = pdf.AddHelvetica();
        pdf.AddPage("BT /F1 24 Tf 72 720 Td (Page 1) Tj ET",
                    "<< /Font << /F1 " + SmallPdf::Ref(font) + " >> >>");
        Open(pdf);
    }
};

TEST(PathShapeStateTest, MiterLimitAndPaintOperations)
{
    StateProbe probe;
    struct {
        // The miter limit is twice the line width, except that width 0 gives 1.0 and not 0.
        int width;
        host::ASFixed miter;
    } widths[] = {{0, host::kFixedOne}, {1, 2 * host::kFixedOne}, {3, 6 * host::kFixedOne}};
    for (const auto& entry : widths) {
        probe.m_nLineWidth = entry.width;
        const host::PDEGraphicState state = probe.State();
        EXPECT_EQ(state.lineWidth, entry.width * host::kFixedOne);
        EXPECT_EQ(state.miterLimit, entry.miter) << "width " << entry.width;
        EXPECT_EQ(state.setFlags, 0x3E8u);
        EXPECT_EQ(state.lineCap, 1);
        EXPECT_EQ(state.lineJoin, 1);
        EXPECT_EQ(state.flatness, host::kFixedOne);
    }

    CPathRectangle rectangle;
    struct {
        int16_t stroke;
        int16_t fill;
        // Stroke contributes 1 and fill 2, so a shape with both flags gives 3 and one with neither
        // gives 0.
        uint32_t operation;
    } flags[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}, {1, 1, 3}};
    for (const auto& entry : flags) {
        rectangle.m_nStroke = entry.stroke;
        rectangle.m_nFill = entry.fill;
        EXPECT_EQ(rectangle.GetPaintOperation(), entry.operation);
    }
    CPathObject base;
    // The base class has no shape to draw, so its Emit reports failure.
    EXPECT_FALSE(base.Emit(host::PDEContent{}));
}

TEST_F(PathContainerTest, ShapesAreDrawnInATaggedContainer)
{
    OpenPlainPage();
    CAcrobatPage page;
    ASSERT_TRUE(m_doc.AcquirePage(page, 0));
    CPathContainer container;
    container.m_strName = "BARCODE";
    container.m_tag = Atom("Code39");
    container.m_cosDoc = page.GetCosDoc();
    auto* line = new CPathLine(Pt(72), Pt(100), Pt(272), Pt(100));
    line->m_cosDoc = page.GetCosDoc();
    container.AddChild(line);
    auto* bar = new CPathRectangle(Pt(100), Pt(200), Pt(50), Pt(20));
    bar->m_fillColor.SetRGB(1, 0, 0);
    bar->m_nLineWidth = 0;
    container.AddChild(bar);
    EXPECT_EQ(container.GetChildCount(), 2);
    ASSERT_TRUE(page.DrawPathObject(container));

    // A container without children is no error: drawing it on a valid page succeeds.
    CPathContainer empty;
    ASSERT_TRUE(page.DrawPathObject(empty));
    // The page is let go before the document is saved.
    page.Detach();

    const std::string out = Save();
    const std::string content = PageContent(out, 1);
    EXPECT_NE(content.find("/BARCODE"), std::string::npos) << content;
    EXPECT_NE(content.find("/Tag/Code39"), std::string::npos) << content;
    EXPECT_NE(content.find("re"), std::string::npos) << content;
    EXPECT_NE(content.find("/Container"), std::string::npos) << content;
    // The page's own text is still there, before the shapes.
    EXPECT_LT(content.find("Page 1"), content.find("/BARCODE")) << content;

    // The bar is red where it was put (pdftoppm at 144 dpi: two pixels per
    // point, y from the top).
    testsupport::RunCommand("pdftoppm -r 144 -singlefile " + testsupport::ShellQuote(out) + " " +
                            testsupport::ShellQuote(m_dir.File("render")));
    const std::string ppm = testsupport::ReadFile(m_dir.File("render.ppm"));
    ASSERT_FALSE(ppm.empty());
    // The pixel data starts right after the header's closing "255" and newline, four characters in
    // all.
    const size_t header = ppm.find("255\n") + 4;
    auto pixel = [&](double x, double y) {
        // The row length of 1224 pixels is the 612-point page width at two pixels per point, with
        // three bytes per pixel. Point (125, 582) is row 1164, column 250, so its offset is (1164
        // * 1224 + 250) * 3 = 4274958.
        const size_t at = header + (static_cast<size_t>(y * 2) * 1224 + static_cast<size_t>(x * 2)) * 3;
        // char may be signed, in which case a full channel would read as -1 without the cast to
        // unsigned char.
        return std::vector<int>{static_cast<unsigned char>(ppm[at]), static_cast<unsigned char>(ppm[at + 1]),
                                static_cast<unsigned char>(ppm[at + 2])};
    };
    // The bar covers y 200 to 220 in page space, so 210 lies inside it and 230 above it.
    EXPECT_EQ(pixel(125, 792 - 210), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(pixel(125, 792 - 230), (std::vector<int>{255, 255, 255}));
    // The line is black along y = 100.
    EXPECT_LT(pixel(150, 792 - 100.25)[0], 64);
}

TEST_F(PathContainerTest, NoPageDrawsNothing)
{
    CAcrobatPage page;
    CPathContainer container;
    EXPECT_FALSE(page.DrawPathObject(container));
    container.AddChild(new CPathLine());
    // A null child is ignored, so the count stays at 1.
    container.AddChild(nullptr);
    EXPECT_EQ(container.GetChildCount(), 1);
    container.RemoveAllChildren();
    EXPECT_EQ(container.GetChildCount(), 0);
}

}  // namespace
