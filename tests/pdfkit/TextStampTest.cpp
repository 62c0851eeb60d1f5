#include "TextStamp.h"

#include "HostText.h"
#include "PageContentTestBase.h"
#include "RenderProbe.h"

#include <cmath>
#include <regex>

namespace {

class TextStampTest : public PageContentTestBase {
protected:
    void SetStampText(CTextStamp& stamp, const char* text)
    {
        host::ASText hostText = HostTextToASText(text);
        stamp.SetText(hostText);
        host::ASExtra::TextDestroy(hostText);
    }

    // The text matrices (a b c d h v) of the page's content, in order.
    static std::vector<std::vector<double>> TextMatrices(const std::string& content)
    {
        std::vector<std::vector<double>> matrices;
        const std::regex tm("([-.0-9]+) ([-.0-9]+) ([-.0-9]+) ([-.0-9]+) ([-.0-9]+) ([-.0-9]+) Tm");
        for (auto it = std::sregex_iterator(content.begin(), content.end(), tm); it != std::sregex_iterator(); ++it) {
            std::vector<double> values;
            for (int i = 1; i <= 6; ++i)
                values.push_back(std::stod((*it)[i]));
            matrices.push_back(values);
        }
        return matrices;
    }

    std::string Trace(const std::string& path, int pageNumber)
    {
        return testsupport::RunCommand("mutool draw -F trace -o - " + testsupport::ShellQuote(path) + " " +
                                       std::to_string(pageNumber) + " 2>/dev/null");
    }
};

TEST_F(TextStampTest, DefaultsAndBaseFonts)
{
    CTextStamp stamp;
    EXPECT_TRUE(stamp.IsEmpty());
    EXPECT_EQ(stamp.m_nRotation, 45);
    EXPECT_EQ(stamp.m_nSize, 96);
    EXPECT_EQ(stamp.m_nRenderMode, 1);
    EXPECT_EQ(std::string(stamp.m_strGroupName), "Watermark");
    EXPECT_EQ(stamp.m_fillColor.m_nColorSpace, kColorSpaceRGB);
    EXPECT_STREQ(GetBaseFontName(0), "Times-Roman");
    EXPECT_STREQ(GetBaseFontName(7), "Helvetica-BoldOblique");
    EXPECT_STREQ(GetBaseFontName(13), "ZapfDingbats");
    EXPECT_EQ(GetBaseFontName(14), nullptr);
    EXPECT_EQ(GetBaseFontName(-1), nullptr);

    SetStampText(stamp, "x");
    EXPECT_FALSE(stamp.IsEmpty());
    stamp.SetText(host::ASText{});
    EXPECT_TRUE(stamp.IsEmpty());
    // An empty stamp draws nothing and succeeds.
    EXPECT_TRUE(stamp.DrawOnPages(host::PDDoc{}, 0, false));
}

// A watermark on an upright page: centred on the crop box, at 45 degrees,
// in a container tagged "Watermark".
TEST_F(TextStampTest, WatermarkIsCentredAndTurned)
{
    SmallPdf pdf;
    pdf.AddPage("");
    Open(pdf);
    CTextStamp stamp;
    SetStampText(stamp, "DRAFT COPY");
    stamp.m_nSize = 48;
    stamp.m_nRenderMode = 0;
    stamp.m_strGroupName.Empty();
    ASSERT_TRUE(stamp.DrawOnPages(m_doc.GetPDDoc(), 0, false));
    const std::string out = Save();

    const renderprobe::DarkShape shape = renderprobe::RenderDarkShape(out, 1, m_dir.File("render"));
    EXPECT_NEAR(shape.angle, 45, 3);
    EXPECT_NEAR(shape.centreX, 306, 48 * 0.25);
    EXPECT_NEAR(shape.centreY, 396, 48 * 0.25);
    EXPECT_NE(PageContent(out, 1).find("/Watermark BMC"), std::string::npos) << PageContent(out, 1);
}

// On a page displayed turned by 90 degrees, a 45-degree stamp is drawn at
// 135 degrees in page space, so it shows at 45 degrees, centred on the
// displayed page.
TEST_F(TextStampTest, StampOnAPageRotatedBy90)
{
    SmallPdf pdf;
    pdf.AddPage("", "<< >>", "/Rotate 90");
    Open(pdf);
    CTextStamp stamp;
    SetStampText(stamp, "DRAFT COPY");
    stamp.m_nSize = 48;
    stamp.m_nRenderMode = 0;
    ASSERT_TRUE(stamp.DrawOnPages(m_doc.GetPDDoc(), 0, false));
    const std::string out = Save();

    const std::vector<std::vector<double>> matrices = TextMatrices(PageContent(out, 1));
    ASSERT_EQ(matrices.size(), 1u);
    EXPECT_NEAR(std::atan2(matrices[0][1], matrices[0][0]) * 180 / M_PI, 135, 0.5);

    // Displayed: 792 wide, 612 high. The centring measures the run's box as
    // if its origin were the box's lower-left corner, so the ink may sit
    // off the centre by the font's descender (a fifth of the size).
    const double slack = 48 * 0.25;
    const renderprobe::DarkShape shape = renderprobe::RenderDarkShape(out, 1, m_dir.File("render"));
    EXPECT_NEAR(shape.angle, 45, 3);
    EXPECT_NEAR(shape.centreX, 396, slack);
    EXPECT_NEAR(shape.centreY, 306, slack);
    // pdftotext reads the letters on the displayed page rising to the right
    // from "D" to "Y", around its centre.
    std::vector<renderprobe::WordBox> letters = renderprobe::PdfWordBoxes(out);
    ASSERT_EQ(letters.size(), 9u);
    const renderprobe::WordBox* first = nullptr;
    const renderprobe::WordBox* last = nullptr;
    for (const renderprobe::WordBox& letter : letters) {
        if (letter.text == "D")
            first = &letter;
        if (letter.text == "Y")
            last = &letter;
    }
    ASSERT_TRUE(first != nullptr && last != nullptr);
    EXPECT_NEAR(last->CentreX() - first->CentreX(), first->CentreY() - last->CentreY(), 2);
    EXPECT_GT(last->CentreX() - first->CentreX(), 150);
    EXPECT_NEAR((first->CentreX() + last->CentreX()) / 2, 396, 2 * slack);
    EXPECT_NEAR((first->CentreY() + last->CentreY()) / 2, 306, 2 * slack);
}

TEST_F(TextStampTest, BehindOpacityAndAllPages)
{
    SmallPdf pdf;
    pdf.AddPage("0 g 100 100 50 50 re f");
    pdf.AddPage("0 g 100 100 50 50 re f", "<< >>", "", "[0 0 300 300]");
    Open(pdf);
    CTextStamp stamp;
    SetStampText(stamp, "Seal");
    stamp.m_nSize = 20;
    stamp.m_nRotation = 0;
    stamp.m_nRenderMode = 0;
    stamp.m_bBehind = true;
    stamp.m_firstOpacity = 1.2;
    stamp.m_secondOpacity = -0.5;
    stamp.m_strGroupName = "Seal";
    ASSERT_TRUE(stamp.DrawOnPages(m_doc.GetPDDoc(), 0, true));
    EXPECT_EQ(stamp.m_firstOpacity, 1.0);
    EXPECT_EQ(stamp.m_secondOpacity, 0.0);
    const std::string out = Save();

    std::vector<std::vector<double>> placed;
    for (int pageNumber : {1, 2}) {
        SCOPED_TRACE("page " + std::to_string(pageNumber));
        const std::string content = PageContent(out, pageNumber);
        ASSERT_NE(content.find("/Seal BMC"), std::string::npos) << content;
        EXPECT_LT(content.find("/Seal BMC"), content.find(" re")) << content;
        const std::vector<std::vector<double>> matrices = TextMatrices(content);
        ASSERT_EQ(matrices.size(), 1u);
        placed.push_back(matrices[0]);
    }
    // Both pages are stamped where the first page's centre puts the run: its
    // origin left of and below the centre by half the run's box.
    EXPECT_EQ(placed[0], placed[1]);
    EXPECT_GT(placed[0][4], 306 - 40);
    EXPECT_LT(placed[0][4], 306);
    EXPECT_GT(placed[0][5], 396 - 20);
    EXPECT_LT(placed[0][5], 396);
    // The fill opacity is the first value.
    EXPECT_EQ(Trace(out, 1).find("alpha="), std::string::npos) << Trace(out, 1);
}

TEST_F(TextStampTest, TextBeyondAsciiDrawsAsWritten)
{
    SmallPdf pdf;
    pdf.AddPage("");
    Open(pdf);
    CTextStamp stamp;
    SetStampText(stamp, "Entw\xC3\xBCrfe \xE2\x80\x93 \xC3\x89t\xC3\xA9");
    stamp.m_nSize = 30;
    stamp.m_nRotation = 0;
    stamp.m_nRenderMode = 0;
    stamp.m_nFont = 5;
    ASSERT_TRUE(stamp.DrawOnPages(m_doc.GetPDDoc(), 0, false));
    EXPECT_EQ(testsupport::PdfPageTexts(Save()),
              (std::vector<std::string>{"Entw\xC3\xBCrfe \xE2\x80\x93 \xC3\x89t\xC3\xA9"}));
}

TEST_F(TextStampTest, UnknownFontDrawsNothing)
{
    SmallPdf pdf;
    pdf.AddPage("");
    Open(pdf);
    CTextStamp stamp;
    SetStampText(stamp, "x");
    stamp.m_nFont = 14;
    EXPECT_FALSE(stamp.DrawOnPages(m_doc.GetPDDoc(), 0, false));
    CAcrobatPage page;
    ASSERT_TRUE(m_doc.AcquirePage(page, 0));
    EXPECT_EQ(page.GetNumContentElements(), 0);
}

// Three lines from (72, 720), 12 points apart.
TEST_F(TextStampTest, LinesGoDownByTheSpacing)
{
    SmallPdf pdf;
    pdf.AddPage("");
    Open(pdf);
    CAcrobatPage page;
    ASSERT_TRUE(m_doc.AcquirePage(page, 0));
    ASSERT_TRUE(page.AcquireContent());
    CTextStamp stamp;
    stamp.SetDefaults(12);
    stamp.m_nRotation = 0;
    stamp.m_nRenderMode = 0;
    stamp.m_nFont = 4;
    CStringArray lines;
    lines.Add("First");
    lines.Add("Caf\xC3\xA9 \xE2\x82\xAC");  // host text: "Café €"
    lines.Add("Third");
    ASSERT_TRUE(stamp.DrawLines(m_doc.GetPDDoc(), page.GetPage(), page.GetContent(), 72 * host::kFixedOne,
                                720 * host::kFixedOne, 12.0, lines));
    ASSERT_TRUE(page.ReleaseContent());
    page.Detach();
    const std::string out = Save();

    const std::vector<std::vector<double>> matrices = TextMatrices(PageContent(out, 1));
    ASSERT_EQ(matrices.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(matrices[i][4], 72);
        EXPECT_EQ(matrices[i][5], 720 - 12.0 * static_cast<double>(i));
    }
    EXPECT_EQ(testsupport::PdfPageTexts(out), (std::vector<std::string>{"First\nCaf\xC3\xA9 \xE2\x82\xAC\nThird"}));
}

}  // namespace
