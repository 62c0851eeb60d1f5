#include "DlgTextFromPage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "AcrobatDoc.h"
#include "DialogPictures.h"
#include "DistanceUnits.h"
#include "FixedGeometry.h"
#include "SplitDialogTestFixture.h"

#include "pdfhost/TextSelection.h"
#include "win32/PngFile.h"

using win32::UiAnswer;
using D = CDlgTextFromPage;

namespace {

const double kFixed = 65536.0;

double Points(host::ASFixed value)
{
    return value / kFixed;
}

// The window's picture; false when it cannot be had.
bool Picture(HWND window, win32::PngImage& image, const std::string& path)
{
    std::string error;
    if (!win32::WriteWindowPng(window, path, error))
        return false;
    return win32::ReadPng(path, image, error);
}

bool IsDark(COLORREF c)
{
    return GetRValue(c) < 90 && GetGValue(c) < 90 && GetBValue(c) < 90;
}

bool IsRed(COLORREF c)
{
    return GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60;
}

class DlgTextFromPageTest : public SplitDialogTestFixture {
protected:
    void SetUp() override
    {
        SplitDialogTestFixture::SetUp();
        AfxGetApp()->WriteProfileInt("TextFromPage", "Units", distance::kPoints);
    }

    static D& Live(win32::UiDialog& ui) { return *static_cast<D*>(CDialog::FromUi(ui)); }
    static bool Act(win32::UiDialog& ui, const win32::UiStep& step)
    {
        std::string shown, error;
        const bool done = ui.UiAct(step, shown, error);
        EXPECT_TRUE(done) << error;
        return done;
    }
    static void Drag(win32::UiDialog& ui, POINT from, POINT to)
    {
        win32::UiStep step;
        step.kind = win32::UiStep::Kind::Drag;
        step.controlId = D::IDC_PREVIEW;
        step.points = {{from.x, from.y}, {(from.x + to.x) / 2, (from.y + to.y) / 2}, {to.x, to.y}};
        Act(ui, step);
    }
    static void Type(win32::UiDialog& ui, int id, const std::string& text)
    {
        std::string error;
        EXPECT_TRUE(ui.UiSetValue(id, win32::UiValue::Text(text), error)) << error;
    }
};

}  // namespace

TEST(DistanceUnitsTest, ConversionsRoundToTheUnitsDecimals)
{
    struct Case {
        double value;
        int unit;
        double points;  // value in the unit, to points
        double back;    // value in points, to the unit
    };
    const Case cases[] = {
        {1, distance::kInches, 72.0, 0.01},
        {1, distance::kCentimeters, 28.3, 0.04},
        {10, distance::kMillimeters, 28.3, 3.5},
        {10, distance::kPoints, 10.0, 10.0},
        {10, distance::kInches, 720.0, 0.14},
        {-1.25, distance::kPoints, -1.3, -1.3},
        {10, 7, 0.0, 0.0},
        {10, -1, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(distance::ConvertUnitsToPoints(c.value, c.unit), c.points) << c.value << " unit " << c.unit;
        EXPECT_DOUBLE_EQ(distance::ConvertPointsToUnits(c.value, c.unit), c.back) << c.value << " unit " << c.unit;
    }
    EXPECT_DOUBLE_EQ(distance::ConvertPointsToUnits(72, distance::kInches), 1.0);
    // The largest distance of each unit stays on a page the host can hold.
    for (int unit = distance::kInches; unit <= distance::kPoints; ++unit) {
        const double limit = distance::MaxDistance(unit);
        EXPECT_LE(distance::ConvertUnitsToPoints(limit, unit), distance::kMaxPoints) << unit;
        EXPECT_GT(distance::ConvertUnitsToPoints(limit, unit), distance::kMaxPoints - 1) << unit;
    }
}

TEST_F(DlgTextFromPageTest, SetDistanceTextShowsPointsMillimetresAndInches)
{
    HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND item = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, dialog, reinterpret_cast<HMENU>(7),
                                nullptr, nullptr);
    SetDistanceText(CWnd::FromHandle(dialog), 7, 72 * 65536);
    EXPECT_EQ(win32::WindowText(item), "72 pt / 25 mm / 1.00 in");
    SetDistanceText(CWnd::FromHandle(dialog), 8, 72 * 65536);  // no such item: nothing happens
    DestroyWindow(dialog);
}

// A drag on the drawn page gives the area of the page as a person sees it,
// whatever the page's rotation and crop box: the text drawn inside the
// dragged frame is the text found in the stored area, the distances are
// measured from the displayed crop box's top-left corner, and typing them
// back puts the red frame where the drag was.
TEST_F(DlgTextFromPageTest, DraggedAreasRoundTripThroughTheFieldsOnRotatedAndCroppedPages)
{
    struct Case {
        int rotation;
        bool cropped;
    };
    const Case cases[] = {{0, false}, {90, false}, {180, false}, {270, false},
                          {0, true},  {90, true},  {180, true},  {270, true}};
    for (const Case& c : cases) {
        const std::string name = "page-" + std::to_string(c.rotation) + (c.cropped ? "-cropped" : "") + ".pdf";
        testsupport::PdfFactory pdf(1);
        pdf.SetPageText(0, "Invoice");
        pdf.SetRotation(0, c.rotation);
        // The crop box keeps the text (drawn near the top left corner) and
        // cuts every side by a different amount.
        if (c.cropped)
            pdf.SetCropBox(0, 40, 120, 500, 780);
        pdf.Write(m_dir.File(name));
        CAcrobatDoc document(m_dir.File(name).c_str());
        ASSERT_TRUE(document.HasDocument());
        const double cropWidth = c.cropped ? 460 : 612;
        const double cropHeight = c.cropped ? 660 : 792;
        const bool turned = c.rotation == 90 || c.rotation == 270;
        const double shownWidth = turned ? cropHeight : cropWidth;

        RECT drag{};
        host::ASFixedRect typed{};
        D dialog(nullptr);
        dialog.m_pdDoc = document.GetPDDoc();
        dialog.m_rectArea = host::ASFixedRect{0, 0, 0, 0};
        Driver().Push(UiAnswer::Dialog(D::kTemplateId).Callback([&](win32::UiDialog& ui, int) {
            D& live = Live(ui);
            HWND hwnd = live.m_hWnd;
            const RECT preview = ClientRectOf(hwnd, D::IDC_PREVIEW);
            win32::PngImage image;
            EXPECT_TRUE(Picture(hwnd, image, m_dir.File("before.png")));
            // The page shows inside the preview; the text is its only dark ink.
            const RECT page = live.GetPreview().GetPageArea();
            EXPECT_NEAR(page.right - page.left, std::lround(shownWidth * (page.bottom - page.top) /
                                                                (turned ? cropWidth : cropHeight)),
                        2)
                << name;
            RECT ink{10000, 10000, -1, -1};
            for (LONG y = page.top + 1; y < page.bottom - 1; ++y) {
                for (LONG x = page.left + 1; x < page.right - 1; ++x) {
                    if (IsDark(image.Pixel(preview.left + x, preview.top + y))) {
                        ink.left = std::min(ink.left, x);
                        ink.top = std::min(ink.top, y);
                        ink.right = std::max(ink.right, x + 1);
                        ink.bottom = std::max(ink.bottom, y + 1);
                    }
                }
            }
            EXPECT_GT(ink.right, ink.left) << name << ": no text drawn";
            drag = RECT{std::max(page.left, ink.left - 3), std::max(page.top, ink.top - 3),
                        std::min(page.right, ink.right + 3), std::min(page.bottom, ink.bottom + 3)};
            Drag(ui, POINT{drag.left, drag.top}, POINT{drag.right, drag.bottom});

            // Measured from the displayed crop box's corner, in points.
            const double scale = (page.right - page.left) / shownWidth;
            const host::ASFixedRect area = live.m_rectArea;
            EXPECT_NEAR(Points(area.left), (drag.left - page.left) / scale, 1.5 / scale) << name;
            EXPECT_NEAR(Points(area.top), (drag.top - page.top) / scale, 1.5 / scale) << name;
            EXPECT_NEAR(Points(area.right), (drag.right - page.left) / scale, 1.5 / scale) << name;
            EXPECT_NEAR(Points(area.bottom), (drag.bottom - page.top) / scale, 1.5 / scale) << name;
            CString text;
            EXPECT_TRUE(document.GetPageTextInArea(0, area, text, false)) << name;
            EXPECT_NE(text.Find("Invoice"), -1) << name << ": \"" << text.GetString() << "\"";

            // The fields show the area; typed back they put the frame where the drag was.
            EXPECT_NEAR(live.GetLeft(), Points(area.left), 0.05) << name;
            EXPECT_NEAR(live.GetBottom(), Points(area.bottom), 0.05) << name;
            char number[32];
            const int ids[4] = {D::IDC_LEFT, D::IDC_RIGHT, D::IDC_TOP, D::IDC_BOTTOM};
            const double values[4] = {live.GetLeft(), live.GetRight(), live.GetTop(), live.GetBottom()};
            for (int i = 0; i < 4; ++i) {
                std::snprintf(number, sizeof number, "%.1f", values[i]);
                Type(ui, ids[i], number);
            }
            typed = live.m_rectArea;
            RECT frame{};
            EXPECT_TRUE(live.GetPreview().PageToWindowRect(live.GetPreview().m_rectSelection, frame));
            EXPECT_NEAR(frame.left, drag.left, 1) << name;
            EXPECT_NEAR(frame.top, drag.top, 1) << name;
            EXPECT_NEAR(frame.right, drag.right, 1) << name;
            EXPECT_NEAR(frame.bottom, drag.bottom, 1) << name;

            // The picture shows the frame in red on its four sides.
            const std::string png = PictureFolder(m_dir.Path()) + "/text-from-page-" + std::to_string(c.rotation) +
                                    (c.cropped ? "-cropped" : "") + ".png";
            EXPECT_TRUE(Picture(hwnd, image, png));
            const int midX = preview.left + (frame.left + frame.right) / 2;
            const int midY = preview.top + (frame.top + frame.bottom) / 2;
            EXPECT_TRUE(IsRed(image.Pixel(midX, preview.top + frame.top))) << name;
            EXPECT_TRUE(IsRed(image.Pixel(midX, preview.top + frame.bottom - 1))) << name;
            EXPECT_TRUE(IsRed(image.Pixel(preview.left + frame.left, midY))) << name;
            EXPECT_TRUE(IsRed(image.Pixel(preview.left + frame.right - 1, midY))) << name;
            live.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
            return true;
        }));
        ASSERT_EQ(dialog.DoModal(), IDOK) << name << "\n" << Log();
        // OK keeps the typed area, in points.
        EXPECT_EQ(dialog.m_rectArea.left, typed.left) << name;
        EXPECT_EQ(dialog.m_rectArea.bottom, typed.bottom) << name;
    }
}

TEST_F(DlgTextFromPageTest, TypedDistancesFollowTheUnitAndOversizedOnesAreClamped)
{
    AfxGetApp()->WriteProfileInt("TextFromPage", "Units", distance::kInches);
    std::string input = WritePdf(2);
    CAcrobatDoc document(input.c_str());
    D dialog(nullptr);
    dialog.m_pdDoc = document.GetPDDoc();
    // All zeros open as zeros; 1 inch is 72 points; the same number read in
    // centimetres is 28.3 points.
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Callback([&](win32::UiDialog& ui, int) {
        HWND hwnd = Live(ui).m_hWnd;
        for (int id : {D::IDC_LEFT, D::IDC_RIGHT, D::IDC_TOP, D::IDC_BOTTOM})
            EXPECT_EQ(Text(hwnd, id), "0.00");
        Type(ui, D::IDC_RIGHT, "1");
        EXPECT_EQ(Live(ui).m_rectArea.right, 72 * 65536);
        std::string error;
        EXPECT_TRUE(ui.UiSetValue(D::IDC_UNITS, win32::UiValue::Text("Centimeters"), error)) << error;
        EXPECT_EQ(Text(hwnd, D::IDC_RIGHT), "1");
        EXPECT_NEAR(Points(Live(ui).m_rectArea.right), 28.3, 1e-4);
        // A page number beyond the document shows its last page.
        Type(ui, D::IDC_PAGE_NUMBER, "9");
        Live(ui).GetPreview().UpdateWindow();
        EXPECT_EQ(Live(ui).GetPreview().m_nPageIndex, 1);
        return false;
    }));
    // 2000 cm lies beyond the largest page: the field is set to the limit
    // with a message, and the dialog stays open until OK again.
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Set(D::IDC_BOTTOM, "2000").Button(IDOK));
    Driver().Push(UiAnswer::MessageBox("Distances beyond that are set to 1155.94 centimeters"));
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Button(IDOK));
    EXPECT_EQ(dialog.DoModal(), IDOK) << Log();
    EXPECT_NEAR(Points(dialog.m_rectArea.bottom), 32767.0, 0.3);
    EXPECT_NEAR(Points(dialog.m_rectArea.right), 28.3, 1e-4);
    EXPECT_EQ(AfxGetApp()->GetProfileInt("TextFromPage", "Units", -1), distance::kCentimeters);

    // A distance that is not a number, or negative, keeps the dialog open
    // with the framework's message.
    D refused(nullptr);
    refused.m_pdDoc = document.GetPDDoc();
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Set(D::IDC_LEFT, "-3").Button(IDOK));
    Driver().Push(UiAnswer::MessageBox("between"));
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Button(IDCANCEL));
    EXPECT_EQ(refused.DoModal(), IDCANCEL) << Log();
}

TEST_F(DlgTextFromPageTest, DistancesThatAreNoNumbersAreRefusedAndKeepTheTypedArea)
{
    AfxGetApp()->WriteProfileInt("TextFromPage", "Units", distance::kPoints);
    for (const char* typed : {"nan", "NAN", "-nan", "inf", "infinity", "1e999"}) {
        SCOPED_TRACE(typed);
        win32::Transcript::Instance().Clear();
        D dialog(nullptr);
        // 100 points typed, then the left edge becomes something strtod reads
        // but no distance: while typing the area keeps its last value, and OK
        // shows the framework's message and keeps the dialog open.
        Driver().Push(UiAnswer::Dialog(D::kTemplateId).Callback([&](win32::UiDialog& ui, int) {
            Type(ui, D::IDC_RIGHT, "100");
            Type(ui, D::IDC_LEFT, "10");
            EXPECT_EQ(Live(ui).m_rectArea.left, 10 * 65536);
            Type(ui, D::IDC_LEFT, typed);
            EXPECT_EQ(Live(ui).m_rectArea.left, 10 * 65536);
            EXPECT_EQ(Live(ui).m_rectArea.right, 100 * 65536);
            return false;
        }));
        Driver().Push(UiAnswer::Dialog(D::kTemplateId).Button(IDOK));
        Driver().Push(UiAnswer::MessageBox("Please enter a number."));
        Driver().Push(UiAnswer::Dialog(D::kTemplateId).Set(D::IDC_LEFT, "20").Button(IDOK));
        ASSERT_EQ(dialog.DoModal(), IDOK) << Log();
        EXPECT_EQ(Driver().PendingCount(), 0u) << Log();
        EXPECT_EQ(dialog.m_rectArea.left, 20 * 65536);
        EXPECT_EQ(dialog.m_rectArea.right, 100 * 65536);
    }
}

TEST_F(DlgTextFromPageTest, WithoutADocumentThePreviewSaysSoAndTheFieldsStillWork)
{
    D dialog(nullptr);
    dialog.m_strCaption = "Add Text Search Area";
    dialog.m_strMessage = "Where to look";
    dialog.m_rectArea = host::ASFixedRect{10 * 65536, 20 * 65536, 30 * 65536, 40 * 65536};
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Callback([&](win32::UiDialog& ui, int) {
        D& live = Live(ui);
        HWND hwnd = live.m_hWnd;
        EXPECT_EQ(win32::WindowText(hwnd), "Add Text Search Area");
        EXPECT_FALSE(live.HasPreview());
        for (int id : {D::IDC_PREVIEW, D::IDC_PAGE_NUMBER, D::IDC_PAGE_SPIN, D::IDC_SET_FROM_SELECTION, D::IDC_COMBINE})
            EXPECT_FALSE(IsEnabled(hwnd, id)) << id;
        EXPECT_EQ(Text(hwnd, D::IDC_INFO_TEXT),
                  "No sample page preview is available in the batch mode. Open a sample document before using "
                  "this dialog.");
        EXPECT_EQ(Text(hwnd, D::IDC_LEFT), "10.0");
        EXPECT_EQ(Text(hwnd, D::IDC_TOP), "20.0");
        EXPECT_EQ(Text(hwnd, D::IDC_BOTTOM), "40.0");
        win32::PngImage image;
        EXPECT_TRUE(Picture(hwnd, image, m_dir.File("none.png")));
        const RECT preview = ClientRectOf(hwnd, D::IDC_PREVIEW);
        int ink = 0;
        for (LONG y = preview.top; y < preview.bottom; ++y)
            for (LONG x = preview.left; x < preview.right; ++x)
                ink += IsDark(image.Pixel(x, y)) ? 1 : 0;
        EXPECT_GT(ink, 30);  // "No Preview Available"
        return false;
    }));
    // Right typed left of Left: the area keeps left <= right.
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Set(D::IDC_RIGHT, "5").Button(IDOK));
    EXPECT_EQ(dialog.DoModal(), IDOK) << Log();
    EXPECT_EQ(dialog.m_rectArea.left, 5 * 65536);
    EXPECT_EQ(dialog.m_rectArea.right, 10 * 65536);
    EXPECT_EQ(dialog.m_rectArea.top, 20 * 65536);
    EXPECT_EQ(dialog.m_rectArea.bottom, 40 * 65536);
}

TEST_F(DlgTextFromPageTest, SetFromSelectedTextTakesTheViewersSelectionAndToolsSwitch)
{
    std::string input = WritePdf(2);
    ASSERT_TRUE(OpenFileInViewer(input.c_str()));
    D dialog(nullptr);
    dialog.m_bCombineEnabled = true;
    // Without a text selection the host says how to make one.
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Click(D::IDC_SET_FROM_SELECTION).NoButton());
    Driver().Push(UiAnswer::Note("No valid text selection is available."));
    // A selection of page 2 (page space, y up) becomes a view rectangle.
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Callback([&](win32::UiDialog& ui, int) {
        EXPECT_TRUE(pdfhost::SelectTextInActiveView(1, host::ASFixedRect{72 * 65536, 700 * 65536, 144 * 65536,
                                                                         680 * 65536}));
        std::string error;
        EXPECT_TRUE(ui.UiClick(D::IDC_SET_FROM_SELECTION, error)) << error;
        HWND hwnd = Live(ui).m_hWnd;
        EXPECT_EQ(Text(hwnd, D::IDC_LEFT), "72.0");
        EXPECT_EQ(Text(hwnd, D::IDC_TOP), "92.0");
        EXPECT_EQ(Text(hwnd, D::IDC_BOTTOM), "112.0");
        EXPECT_EQ(Text(hwnd, D::IDC_INFO_TEXT), "The current sample page has searchable text elements.");
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(hwnd, D::IDC_INFO_ICON)));
        return false;
    }));
    // The zoom tool turns a drag into the zoom rectangle, whole page resets it.
    Driver().Push(UiAnswer::Dialog(D::kTemplateId)
                      .Hover(D::IDC_TOOL_ZOOM)
                      .Click(D::IDC_TOOL_ZOOM)
                      .Drag(D::IDC_PREVIEW, {{20, 20}, {80, 90}})
                      .NoButton());
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Callback([&](win32::UiDialog& ui, int) {
        D& live = Live(ui);
        EXPECT_TRUE(live.GetPreview().m_bZoomMode);
        EXPECT_TRUE(IsRectSet(live.GetPreview().GetZoomRect()));
        EXPECT_EQ(live.m_rectArea.left, 72 * 65536);  // the zoom drag is no selection
        std::string error;
        EXPECT_TRUE(ui.UiClick(D::IDC_TOOL_WHOLE_PAGE, error)) << error;
        EXPECT_FALSE(IsRectSet(live.GetPreview().GetZoomRect()));
        EXPECT_TRUE(ui.UiClick(D::IDC_TOOL_AREA, error)) << error;
        EXPECT_FALSE(live.GetPreview().m_bZoomMode);
        return false;
    }));
    // A drag of one pixel changes nothing.
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Drag(D::IDC_PREVIEW, {{30, 30}, {31, 31}}).Check(D::IDC_COMBINE, true).Button(IDOK));
    EXPECT_EQ(dialog.DoModal(), IDOK) << Log();
    EXPECT_TRUE(Contains(Log(), "Use this tool to zoom in page content")) << Log();
    EXPECT_EQ(dialog.m_rectArea.left, 72 * 65536);
    EXPECT_EQ(dialog.m_rectArea.bottom, 112 * 65536);
    EXPECT_EQ(dialog.m_bCombine, 1);
}
