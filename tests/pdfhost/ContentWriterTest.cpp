/*
 * Tests editing of page content: a page is read into elements, the elements are changed or new
 * ones added, the content is committed, and the saved document is checked from outside by its
 * words, its raw streams or a rendering. Where a test commits, it does so inside an inner block,
 * and the document is saved after that block ends. Coordinates are fixed-point numbers with 65536
 * to the unit and y pointing up, while renderings count rows from the top. Objects made by a test
 * are released by it once the content holds them.
 */
#include "PdeTestBase.h"

#include "host/Cos.h"

#include <functional>
#include <set>

namespace {

namespace ER = host::PDFEditRead;
namespace EW = host::PDFEditWrite;
namespace PD = host::PDModel;

// The helpers are static and keep nothing between calls; what has to last through a walk, such as
// the boxes or the clips already moved, is passed in by the test.
class ContentWriterTest : public PdeTestBase {
protected:
    // Decoded content of the page's streams (mutool).
    static std::string ShownContent(const std::string& path, int pageNumber)
    {
        std::string q = testsupport::ShellQuote(path);
        std::string pages = testsupport::RunCommand("mutool show " + q + " pages 2>/dev/null");
        std::smatch match;
        // The page list gives the object number of the page, as in "page 1 = 5 0 R". Without a
        // match the result is empty, so a later search for expected content fails.
        if (!std::regex_search(pages, match, std::regex("page " + std::to_string(pageNumber) + " = ([0-9]+) 0 R")))
            return std::string();
        // The first 400 bytes are enough to tell an array from a stream and to show the references
        // of a short array.
        std::string contents = testsupport::RunCommand("mutool show " + q + " " + std::string(match[1]) +
                                                       "/Contents 2>/dev/null | head -c 400");
        std::string all;
        std::regex refs("([0-9]+) 0 R");
        // A bracket alone proves nothing, since a stream's dictionary or data may contain one as
        // well; the word stream has to be absent too.
        bool array = contents.find('[') != std::string::npos && contents.find("stream") == std::string::npos;
        if (!array)
            return testsupport::RunCommand("mutool show -b " + q + " " + std::string(match[1]) + "/Contents 2>/dev/null");
        // For an array such as [ 7 0 R 9 0 R ], streams 7 and 9 are decoded and joined in that
        // order, the order in which a viewer reads them.
        for (auto it = std::sregex_iterator(contents.begin(), contents.end(), refs); it != std::sregex_iterator(); ++it)
            all += testsupport::RunCommand("mutool show -b " + q + " " + std::string((*it)[1]) + " 2>/dev/null");
        return all;
    }

    // Boxes of every element, containers entered, in walk order.
    static void Boxes(host::PDEContent content, std::vector<host::ASFixedRect>& boxes)
    {
        // A container adds no box of its own, only those of its elements. The order depends on the
        // content alone, so lists taken before and after a move can be compared index by index.
        for (int32_t i = 0; i < ER::ContentCount(content); ++i) {
            host::PDEElement element = ER::ContentElement(content, i);
            if (ER::ElementType(element) == host::kPDEContainer) {
                Boxes(ER::ContainerContent(element), boxes);
                continue;
            }
            host::ASFixedRect box;
            ER::ElementBBox(element, &box);
            boxes.push_back(box);
        }
    }

    // Moves every element of the content the way a page is shifted: text
    // run by run, containers entered, other elements by their matrix, and
    // every clip path once.
    static void MoveAll(host::PDEContent content, host::ASFixed dx, host::ASFixed dy, std::set<uint32_t>& clips)
    {
        // The set of clips is shared by the whole recursion, because several elements can have the
        // same clip. The clip step after the branches also runs for containers.
        for (int32_t i = 0; i < ER::ContentCount(content); ++i) {
            host::PDEElement element = ER::ContentElement(content, i);
            int type = ER::ElementType(element);
            if (type == host::kPDEContainer) {
                MoveAll(ER::ContainerContent(element), dx, dy, clips);
            } else if (type == host::kPDEText) {
                for (int32_t r = 0; r < ER::TextRunCount(element); ++r) {
                    host::ASFixedMatrix m;
                    ER::TextRunMatrix(element, 1, r, &m);
                    // Adding to h and v moves the result on the page whatever the scale in the
                    // other four numbers: a run at h 72 with a 12-point scale goes to 112 for a dx
                    // of 40.
                    m.h += dx;
                    m.v += dy;
                    EW::TextRunSetMatrix(element, r, &m);
                }
            } else {
                host::ASFixedMatrix m;
                ER::ElementMatrix(element, &m);
                m.h += dx;
                m.v += dy;
                EW::ElementSetMatrix(element, &m);
            }
            host::PDEClip clip = ER::ElementClip(element);
            // The first call, without a buffer, only asks for the number of paths; the second
            // fills a vector of just that size.
            int32_t n = ER::ClipElements(clip, nullptr, 0);
            std::vector<host::PDEElement> paths(static_cast<size_t>(n));
            ER::ClipElements(clip, paths.data(), n);
            for (host::PDEElement path : paths) {
                // The insertion fails for a handle already seen. Without this check a path shared
                // by two elements would move twice, by 80 instead of 40.
                if (!clips.insert(static_cast<uint32_t>(path)).second)
                    continue;
                host::ASFixedMatrix m;
                ER::ElementMatrix(path, &m);
                m.h += dx;
                m.v += dy;
                EW::ElementSetMatrix(path, &m);
            }
        }
    }
};

// One page mixes plain text, a clipped image, a stroked line and text inside marked content, so
// that each branch of MoveAll has something to move.
TEST_F(ContentWriterTest, MovingEveryElementMovesTextImagesPathsAndClips)
{
    SmallPdf pdf;
    int font = pdf.AddHelvetica();
    int image = pdf.AddStream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                              "/BitsPerComponent 8",
                              "\x20");
    pdf.AddPage("BT /F1 12 Tf 72 700 Td (Left) Tj 100 0 Td (Right) Tj T* (Next) ' ET\n"
                "q 50 50 100 100 re W n 100 0 0 100 50 50 cm /Im1 Do Q\n"
                "q 0 0 1 RG 300 300 m 330 330 l S Q\n"
                "/P <</MCID 1>> BDC BT /F1 10 Tf 1 0 0 1 72 600 Tm (Tagged) Tj ET EMC\n",
                "<< /Font << /F1 " + SmallPdf::Ref(font) + " >> /XObject << /Im1 " + SmallPdf::Ref(image) + " >> >>");
    host::PDDoc doc = OpenSmall(pdf);
    std::vector<host::ASFixedRect> before;
    {
        HeldContent held(doc, 0);
        Boxes(held.Content(), before);
        std::set<uint32_t> clips;
        // Shifts the page content by 40 to the right and 30 down. Only the image stands under a W
        // operator, so exactly one clip path is expected in the set.
        MoveAll(held.Content(), 40 * 65536, -30 * 65536, clips);
        EXPECT_EQ(clips.size(), 1u);
        held.Commit();
    }
    std::string out = m_dir.File("moved.pdf");
    Save(doc, out);
    PD::DocClose(doc);

    // The boxes are read again from the saved file, so the comparison covers the written operators
    // and not just the elements in memory.
    host::PDDoc moved = Open(out);
    {
        HeldContent held(moved, 0);
        std::vector<host::ASFixedRect> after;
        Boxes(held.Content(), after);
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(Fixed(after[i].left), Fixed(before[i].left) + 40, 1e-3);
            EXPECT_NEAR(Fixed(after[i].bottom), Fixed(before[i].bottom) - 30, 1e-3);
            EXPECT_NEAR(Fixed(after[i].right), Fixed(before[i].right) + 40, 1e-3);
        }
        // The clip moved with the image it clips.
        host::PDEClip clip = ER::ElementClip(ER::ContentElement(held.Content(), 1));
        host::PDEElement path;
        ASSERT_EQ(ER::ClipElements(clip, &path, 1), 1);
        host::ASFixedRect box;
        ER::ElementBBox(path, &box);
        // The clip rectangle ran from 50 to 150 both ways: its left edge goes to 50 + 40 = 90 and
        // its top to 150 - 30 = 120.
        EXPECT_NEAR(Fixed(box.left), 90, 1e-3);
        EXPECT_NEAR(Fixed(box.top), 120, 1e-3);
    }
    PD::DocClose(moved);
    std::vector<Word> words = OracleWords(out, 1);
    for (const char* text : {"Left", "Right", "Next", "Tagged"})
        ASSERT_NE(FindWord(words, text), nullptr) << text;
    // Left started at 72, and Right 100 further on at 172, so they are found at 112 and 212.
    EXPECT_NEAR(FindWord(words, "Left")->xMin, 112, 0.5);
    EXPECT_NEAR(FindWord(words, "Right")->xMin, 212, 0.5);
    EXPECT_NEAR(FindWord(words, "Tagged")->xMin, 112, 0.5);
    // The image still shows through its clip, at 90..190 x 20..120.
    Pixmap pixmap = Render(out, 1, 72, true, "-x 80 -y 662 -W 130 -H 120");
    ASSERT_EQ(pixmap.width, 130);
    // At 72 dpi a pixel is one unit. Pixel (50, 60) of the crop is x 130 and 792 - 662 - 60 = 70
    // from the bottom, inside the image, whose grey 0x20 is 32. Columns 5 and 120 are x 85 and
    // 200, just outside it on either side.
    EXPECT_LT(pixmap.At(50, 60), 64);
    EXPECT_GT(pixmap.At(5, 60), 200);
    EXPECT_GT(pixmap.At(120, 60), 200);
}

TEST_F(ContentWriterTest, UnknownOperatorsMissingResourcesAndBrokenInlineImagesAreKept)
{
    SmallPdf pdf;
    // Neither the font F9 nor the object Missing has a resource, and foo and bar are no PDF
    // operators.
    pdf.AddPage("BT /F9 12 Tf 72 700 Td (x) Tj ET\n/Missing Do\n1 2 3 foo bar\nq 0 0 1 rg 5 5 10 10 re f Q\n");
    // The inline image announces 4 x 4 bytes but has three, and no EI ends it.
    pdf.AddPage("q 0 0 1 rg 5 5 10 10 re f Q\nBI /W 4 /H 4 /CS /G /BPC 8 ID \x01\x02\x03");
    host::PDDoc doc = OpenSmall(pdf);
    host::PDEFont font = NewFont();
    for (int page = 0; page < 2; ++page) {
        HeldContent held(doc, page);
        // On the first page the text, the missing object and the rectangle become elements, while
        // foo and bar do not. On the second only the rectangle does; the cut-off image must
        // survive without an element of its own.
        if (page == 0)
            EXPECT_EQ(Types(held.Content()), (std::vector<int>{1, 6, 2}));
        else
            EXPECT_EQ(Types(held.Content()), (std::vector<int>{2}));
        host::PDEText text = NewText(font, "Added", Matrix(12, 0, 0, 12, 200, 400));
        // On the second page the new text goes in front, because whatever follows unfinished image
        // data could be read as more of it.
        EW::ContentAddElement(held.Content(), page == 0 ? host::kPDEAfterLast : host::kPDEBeforeFirst, text);
        ER::Release(text);
        held.Commit();
    }
    ER::Release(font);
    std::string out = m_dir.File("kept.pdf");
    Save(doc, out);
    PD::DocClose(doc);

    // Unknown operators come back with their operands in place and one to a line; the newline
    // before bar comes from the writer, not from the input.
    EXPECT_NE(ShownContent(out, 1).find("1 2 3 foo\nbar"), std::string::npos) << ShownContent(out, 1);
    EXPECT_NE(ShownContent(out, 1).find("/Missing Do"), std::string::npos);
    EXPECT_NE(ShownContent(out, 2).find("ID \x01\x02\x03"), std::string::npos);
    for (int page = 1; page <= 2; ++page) {
        const std::vector<Word> words = OracleWords(out, page);
        const Word* added = FindWord(words, "Added");
        ASSERT_NE(added, nullptr) << page;
        EXPECT_NEAR(added->xMin, 200, 0.5);
    }
}

TEST_F(ContentWriterTest, StreamsThatCannotBeDecodedAreKeptAroundNewElements)
{
    SmallPdf pdf;
    int font = pdf.AddHelvetica();
    // Readable text first, then a stream whose compressed data is damaged.
    int readable = pdf.AddStream("", "BT /F1 12 Tf 72 700 Td (Readable) Tj ET");
    // The first two bytes form a valid zlib header, so the damage shows only once the data behind
    // it is decoded.
    const std::string damaged = "x\x9cgarbage that is no deflate data";
    int broken = pdf.AddStream("/Filter /FlateDecode", damaged);
    pdf.AddPageDict("/MediaBox [0 0 612 792] /Resources << /Font << /F1 " + SmallPdf::Ref(font) +
                    " >> >> /Contents [" + SmallPdf::Ref(readable) + " " + SmallPdf::Ref(broken) + "]");
    host::PDDoc doc = OpenSmall(pdf);
    host::PDEFont helvetica = NewFont();
    {
        HeldContent held(doc, 0);
        // What decodes is read.
        EXPECT_EQ(Types(held.Content()), (std::vector<int>{1}));
        host::PDEText first = NewText(helvetica, "First", Matrix(12, 0, 0, 12, 72, 600));
        host::PDEText last = NewText(helvetica, "Last", Matrix(12, 0, 0, 12, 72, 500));
        // One element goes in on each side, so the writer has to place new content around old
        // streams, one of which it could not read.
        EW::ContentAddElement(held.Content(), host::kPDEBeforeFirst, first);
        EW::ContentAddElement(held.Content(), host::kPDEAfterLast, last);
        ER::Release(first);
        ER::Release(last);
        held.Commit();
    }
    ER::Release(helvetica);
    std::string out = m_dir.File("damaged.pdf");
    // A full save writes the whole file anew, which is the harder case for a stream that has to
    // stay as it was, under the same object number.
    Save(doc, out, host::kSaveFull);
    PD::DocClose(doc);

    std::vector<Word> words = OracleWords(out, 1);
    std::vector<std::string> texts;
    for (const Word& word : words)
        texts.push_back(word.text);
    // The words follow their height on the page, 700, 600 and 500, and say nothing about the order
    // in the stream. That is checked separately below.
    EXPECT_EQ(texts, (std::vector<std::string>{"Readable", "First", "Last"}));
    // In stream order the new elements stand around the old ones.
    host::PDDoc reopened = Open(out);
    {
        HeldContent held(reopened, 0);
        std::vector<std::string> runs;
        for (int32_t i = 0; i < ER::ContentCount(held.Content()); ++i) {
            uint8_t bytes[32] = {};
            // The buffer has to be large enough for each run; the longest here, Readable, takes 8
            // of its 32 bytes.
            int32_t n = ER::TextRunBytes(ER::ContentElement(held.Content(), i), 1, 0, bytes);
            runs.emplace_back(reinterpret_cast<char*>(bytes), static_cast<size_t>(n));
        }
        EXPECT_EQ(runs, (std::vector<std::string>{"First", "Readable", "Last"}));
    }
    PD::DocClose(reopened);
    // The damaged stream is still there, byte for byte.
    std::string raw = testsupport::RunCommand("qpdf --show-object=" + std::to_string(broken) +
                                              " --raw-stream-data " + testsupport::ShellQuote(out) + " 2>/dev/null");
    EXPECT_EQ(raw, damaged);
}

// Reading nested forms must come to an end, both for a form that contains itself and for a chain
// that is merely very deep.
TEST_F(ContentWriterTest, FormsThatDrawThemselvesAreCutOff)
{
    SmallPdf pdf;
    // Object 3 draws itself; 4 .. 23 draw each other in a chain of 20.
    int self = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /Fm1 3 0 R >> >>",
                             "/Fm1 Do");
    // The streams are numbered in the order they are added, so the references can be written ahead
    // of their objects. For i = 0 object 4 points to 5, for i = 18 object 22 points to 23, and
    // object 23 ends the chain with a rectangle.
    int first = self + 1;
    for (int i = 0; i < 20; ++i) {
        int next = first + i + 1;
        std::string resources = i < 19 ? "/Resources << /XObject << /Fm1 " + SmallPdf::Ref(next) + " >> >>" : "";
        pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] " + resources, i < 19 ? "/Fm1 Do" : "0 0 1 1 re f");
    }
    pdf.AddPage("/Self Do /Chain Do", "<< /XObject << /Self " + SmallPdf::Ref(self) + " /Chain " + SmallPdf::Ref(first) +
                                          " >> >>");
    host::PDDoc doc = OpenSmall(pdf);
    {
        HeldContent held(doc, 0);
        // Walks each form until a content has no form left in it.
        auto depth = [](host::PDEElement form) {
            // Each content stays held until the walk is over, because the next form is an element
            // of it and would go away with it. A form that was cut off has an empty content and
            // still counts as a level.
            int levels = 0;
            std::vector<host::PDEContent> held;
            while (true) {
                host::PDEContent content = EW::FormContent(form);
                held.push_back(content);
                ++levels;
                if (ER::ContentCount(content) == 0 || ER::ElementType(ER::ContentElement(content, 0)) != host::kPDEForm)
                    break;
                form = ER::ContentElement(content, 0);
                // Ends the walk at 101 levels if the cut-off should fail, so that the self-drawing
                // form gives a wrong number instead of an endless loop.
                if (levels > 100)
                    break;
            }
            for (host::PDEContent content : held)
                ER::Release(content);
            return levels;
        };
        // One form read, the next cut off.
        EXPECT_EQ(depth(ER::ContentElement(held.Content(), 0)), 2);
        // Sixteen forms read, the seventeenth cut off.
        EXPECT_EQ(depth(ER::ContentElement(held.Content(), 1)), 17);
    }
    PD::DocClose(doc);
}

TEST_F(ContentWriterTest, ContentCopiedIntoAnotherDocumentKeepsItsTextAndResources)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "links/pypdf__GeoBase_NHNC1_Data_Model_UML_EN.pdf");
    host::PDDoc source = Open(path);
    host::PDDoc target = PD::DocCreate();
    host::ASFixedRect media;
    media.right = 612 * 65536;
    media.top = 792 * 65536;
    host::PDPage page = PD::DocCreatePage(target, -1, &media);
    {
        // Pages count from 0 here and from 1 in OracleWords, so this is the page that is compared
        // as page 2 below.
        HeldContent held(source, 1);
        host::PDEContentAttrs attrs;
        ER::ContentAttributes(held.Content(), &attrs);
        host::CosObj contents;
        host::CosObj resources;
        // The stream and its resources are created for the target's document, not the source's,
        // since the target's page dictionary has to refer to them.
        EW::ContentToStream(held.Content(), 1, &attrs, PD::DocCosDoc(target), &contents, &resources);
        host::CosObj dict = PD::PageCosObj(page);
        host::Cos::DictPut(dict, Atom("Contents"), host::Cos::ObjCopy(contents, PD::DocCosDoc(target), true));
        host::Cos::DictPut(dict, Atom("Resources"), host::Cos::ObjCopy(resources, PD::DocCosDoc(target), true));
    }
    PD::PageRelease(page);
    std::string out = m_dir.File("copy.pdf");
    Save(target, out);
    PD::DocClose(target);
    // The source is closed only after the copy has been written, so the fonts and other resources
    // it supplies are at hand until then.
    PD::DocClose(source);

    std::vector<Word> expected = OracleWords(path, 2);
    std::vector<Word> copied = OracleWords(out, 1);
    // More than ten words are required, as two empty lists would otherwise count as a perfect
    // copy.
    ASSERT_GT(expected.size(), 10u);
    ASSERT_EQ(copied.size(), expected.size());
    for (size_t i = 0; i < copied.size(); ++i) {
        EXPECT_EQ(copied[i].text, expected[i].text);
        EXPECT_NEAR(copied[i].xMin, expected[i].xMin, 0.01);
        EXPECT_NEAR(copied[i].yMin, expected[i].yMin, 0.01);
    }
}

TEST_F(ContentWriterTest, StampInAContainerWithOpacityAndColour)
{
    SmallPdf pdf;
    pdf.AddPage("0 0 1 rg 0 0 612 792 re f");
    host::PDDoc doc = OpenSmall(pdf);
    host::PDEFont font = NewFont("Times-Roman");
    host::PDEColorSpace rgb = EW::ColourSpaceByName(Atom("DeviceRGB"));
    host::PDEExtGState gs = EW::ExtGStateNew(PD::DocCosDoc(doc));
    // Opacity is fixed-point as well: 0x8000 is one half and 0x10000 is full. The first setter is
    // the one whose value must appear as /ca in the saved file.
    EW::ExtGStateSetOpacity1(gs, 0x8000);
    EW::ExtGStateSetOpacity2(gs, 0x10000);
    host::PDEGraphicState state;
    state.setFlags = 0x8EC;
    state.fill.space = rgb;
    // 0xE666 is 58982, and divided by 65536 that is 0.9, the red expected in the written "0.9 0 0
    // rg".
    state.fill.components[0] = 0xE666;
    state.stroke.space = rgb;
    state.lineWidth = 0x10000;
    state.miterLimit = 10 * 0x10000;
    state.flatness = 0x10000;
    state.extGState = gs;
    host::PDEText text = EW::TextNew();
    host::ASFixedMatrix m = Matrix(40, 0, 0, 40, 100, 400);
    EW::TextAddRun(text, 1, 0, reinterpret_cast<const uint8_t*>("Stamp"), 5, font, &state, sizeof state, nullptr, 0,
                   &m, nullptr);
    host::PDEContent inner = EW::ContentNew();
    EW::ContentAddElement(inner, host::kPDEAfterLast, text);
    host::PDEContainer container = EW::ContainerNew(Atom("Watermark"), nullptr, true);
    // The nesting is built from the inside out: the text goes into the inner content, that into
    // the container, and the container onto the page.
    EW::ContainerSetContent(container, inner);
    {
        HeldContent held(doc, 0);
        EW::ContentAddElement(held.Content(), host::kPDEAfterLast, container);
        // Only the top level is listed, so the blue rectangle and the container appear but the
        // text inside the container does not.
        EXPECT_EQ(Types(held.Content()), (std::vector<int>{2, 12}));
        held.Commit();
    }
    for (host::PDEObject object : {text, inner, container, rgb, gs, font})
        ER::Release(object);
    std::string out = m_dir.File("stamp.pdf");
    Save(doc, out);
    PD::DocClose(doc);

    std::string content = ShownContent(out, 1);
    EXPECT_NE(content.find("/Watermark BMC"), std::string::npos) << content;
    EXPECT_NE(content.find("0.9 0 0 rg"), std::string::npos) << content;
    // The qdf form leaves streams and dictionaries uncompressed, so that the opacity and the font
    // name can be searched for as text.
    std::string qdf = testsupport::RunCommand("qpdf --qdf --object-streams=disable " + testsupport::ShellQuote(out) +
                                              " - 2>/dev/null");
    EXPECT_TRUE(std::regex_search(qdf, std::regex("/ca 0?\\.5\\b"))) << qdf;
    EXPECT_NE(qdf.find("/BaseFont /Times-Roman"), std::string::npos);
    // Red at half opacity over blue: letters show both.
    Pixmap pixmap = Render(out, 1, 72, false, "-x 100 -y 360 -W 120 -H 40");
    ASSERT_EQ(pixmap.width, 120);
    bool mixed = false;
    // Half of red 0.9 over blue gives about 115 for red and 128 for blue, both within 90 to 160.
    // Bare background has red 0 and blue 255. One such pixel is enough, since edges and gaps of
    // the letters give other values.
    for (int y = 0; y < pixmap.height; ++y)
        for (int x = 0; x < pixmap.width; ++x)
            if (pixmap.At(x, y, 0) > 90 && pixmap.At(x, y, 0) < 160 && pixmap.At(x, y, 2) > 90 && pixmap.At(x, y, 2) < 160)
                mixed = true;
    EXPECT_TRUE(mixed);
}

TEST_F(ContentWriterTest, CopiesAreIndependentAndRemovalLeavesTheRest)
{
    SmallPdf pdf;
    int font = pdf.AddHelvetica();
    pdf.AddPage("BT /F1 12 Tf 72 700 Td (One) Tj ET 0 0 m 5 5 l S", "<< /Font << /F1 " + SmallPdf::Ref(font) + " >> >>");
    host::PDDoc doc = OpenSmall(pdf);
    {
        HeldContent held(doc, 0);
        host::PDEElement original = ER::ContentElement(held.Content(), 0);
        host::PDEElement copy = EW::ElementCopy(original, 0);
        host::ASFixedMatrix m = Matrix(1, 0, 0, 1, 300, 300);
        EW::TextRunSetMatrix(copy, 0, &m);
        // The new element goes after the one at the given index: with 0 the original stays first,
        // which the matrix at 72 confirms, and the copy takes index 1.
        EW::ContentAddElement(held.Content(), 0, copy);
        ER::Release(copy);
        EXPECT_EQ(Types(held.Content()), (std::vector<int>{1, 1, 2}));
        host::ASFixedMatrix first;
        // Had the copy shared its data with the original, setting the copy's matrix would have
        // moved this run to 300 as well.
        ER::TextRunMatrix(ER::ContentElement(held.Content(), 0), 1, 0, &first);
        EXPECT_DOUBLE_EQ(Fixed(first.h), 72);
        EW::ContentRemoveElement(held.Content(), 2);
        EXPECT_EQ(Types(held.Content()), (std::vector<int>{1, 1}));
        // After the removal the valid indexes are 0 and 1, so the index that worked a moment ago
        // now throws, as does a negative one.
        EXPECT_THROW(EW::ContentRemoveElement(held.Content(), 2), host::HostError);
        EXPECT_THROW(ER::ContentElement(held.Content(), -1), host::HostError);
        held.Commit();
    }
    std::string out = m_dir.File("copies.pdf");
    Save(doc, out);
    PD::DocClose(doc);
    std::vector<Word> words = OracleWords(out, 1);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_NEAR(words[0].xMin, 72, 0.5);
    EXPECT_NEAR(words[1].xMin, 300, 0.5);
}

TEST_F(ContentWriterTest, NewPathsAreStrokedFilledOrLeftUnpainted)
{
    SmallPdf pdf;
    pdf.AddPage("");
    host::PDDoc doc = OpenSmall(pdf);
    host::PDEColorSpace rgb = EW::ColourSpaceByName(Atom("DeviceRGB"));
    // All three shapes use the same state, so what is painted depends only on the paint operation
    // of each path.
    host::PDEGraphicState state;
    state.setFlags = 0x3E8;
    state.fill.space = rgb;
    state.fill.components[0] = 0x10000;  // red fill
    state.stroke.space = rgb;
    state.stroke.components[2] = 0x10000;  // blue stroke
    state.lineWidth = 4 * 0x10000;
    state.miterLimit = 0x10000;
    state.flatness = 0x10000;
    state.lineCap = 1;
    state.lineJoin = 1;
    auto rectangle = [&](double x, double y, uint32_t paint) {
        host::PDEPath path = EW::PathNew();
        EW::PathSetPaintOp(path, paint);
        EW::PathSetGState(path, &state, sizeof state);
        // The data is a 5 for a rectangle, followed by x, y, width and height in fixed-point. The
        // size passed along is in bytes, not in numbers.
        const int32_t data[5] = {5, static_cast<int32_t>(x * 65536), static_cast<int32_t>(y * 65536), 100 * 65536,
                                 100 * 65536};
        EW::PathSetData(path, data, sizeof data);
        return path;
    };
    host::PDEPath filled = rectangle(100, 600, 2);
    host::PDEPath unpainted = rectangle(300, 600, 0);
    host::PDEPath line = EW::PathNew();
    EW::PathSetPaintOp(line, 1);
    EW::PathSetGState(line, &state, sizeof state);
    // Segment kind 0 moves to the start at (100, 300) and kind 1 draws a line from there to (500,
    // 300).
    EW::PathAddSegment(line, 0, 100 * 65536, 300 * 65536, 0, 0, 0, 0);
    EW::PathAddSegment(line, 1, 500 * 65536, 300 * 65536, 0, 0, 0, 0);
    host::PDEContent inner = EW::ContentNew();
    for (host::PDEPath path : {filled, unpainted, line})
        EW::ContentAddElement(inner, host::kPDEAfterLast, path);
    host::PDEContainer container = EW::ContainerNew(Atom("BARCODE"), nullptr, true);
    EW::ContainerSetContent(container, inner);
    // A container never ends up inside itself.
    EXPECT_THROW(EW::ContentAddElement(inner, host::kPDEAfterLast, container), host::HostError);
    // Tries the same loop by a detour: the container goes into outer, and outer must then be
    // refused as the container's content. The refusal has to leave inner in place, as the
    // rendering below depends on it.
    host::PDEContent outer = EW::ContentNew();
    EW::ContentAddElement(outer, host::kPDEAfterLast, container);
    EXPECT_THROW(EW::ContainerSetContent(container, outer), host::HostError);
    ER::Release(outer);
    {
        HeldContent held(doc, 0);
        EW::ContentAddElement(held.Content(), host::kPDEAfterLast, container);
        host::ASFixedRect box;
        ER::ElementBBox(filled, &box);
        // The left edge at 100 plus the width of 100. The line width of 4 in the state adds
        // nothing to a path that is only filled.
        EXPECT_DOUBLE_EQ(Fixed(box.right), 200);
        held.Commit();
    }
    for (host::PDEObject object : {filled, unpainted, line, inner, container, rgb})
        ER::Release(object);
    EXPECT_THROW(EW::PathSetPaintOp(EW::PathNew(), 4), host::HostError);
    std::string out = m_dir.File("paths.pdf");
    Save(doc, out);
    PD::DocClose(doc);

    Pixmap pixmap = Render(out, 1, 72, false);
    ASSERT_EQ(pixmap.width, 612);
    // Takes y from the bottom of the page and turns it into a row: 650 up is row 792 - 650 = 142.
    auto colour = [&](int x, int yUp) {
        int y = 792 - yUp;
        return std::to_string(pixmap.At(x, y, 0)) + "," + std::to_string(pixmap.At(x, y, 1)) + "," +
               std::to_string(pixmap.At(x, y, 2));
    };
    EXPECT_EQ(colour(150, 650), "255,0,0");
    EXPECT_EQ(colour(350, 650), "255,255,255");
    EXPECT_EQ(colour(300, 300), "0,0,255");
    // The stroke of width 4 covers y 298 to 302, so 10 units above its middle the page is white
    // again.
    EXPECT_EQ(colour(300, 310), "255,255,255");
}

TEST_F(ContentWriterTest, ResourcesSharedWithOtherPagesAreNotTouched)
{
    SmallPdf pdf;
    int font = pdf.AddHelvetica();
    // Both pages refer to this one resource object, so a font added straight into it would turn up
    // on the second page too.
    int shared = pdf.Add("<< /Font << /F1 " + SmallPdf::Ref(font) + " >> >>");
    pdf.AddPage("BT /F1 12 Tf 72 700 Td (One) Tj ET", SmallPdf::Ref(shared));
    pdf.AddPage("BT /F1 12 Tf 72 700 Td (Two) Tj ET", SmallPdf::Ref(shared));
    host::PDDoc doc = OpenSmall(pdf);
    host::PDEFont times = NewFont("Times-Bold");
    host::PDEText text = NewText(times, "Added", Matrix(12, 0, 0, 12, 72, 600));
    {
        HeldContent held(doc, 0);
        EW::ContentAddElement(held.Content(), host::kPDEAfterLast, text);
        held.Commit();
    }
    ER::Release(text);
    ER::Release(times);
    // The shared object is looked up by its number instead of through the first page, which may
    // have resources of its own after the commit.
    host::CosObj sharedFonts = host::Cos::DictGet(host::Cos::CosDocObjByNumber(PD::DocCosDoc(doc), shared), Atom("Font"));
    int fonts = 0;
    // The callback counts through the pointer it is handed. The count is above zero after each
    // increment, so it returns true and never asks the enumeration to stop.
    host::Cos::DictEnum(sharedFonts, [](host::CosObj, host::CosObj, void* count) { return ++*static_cast<int*>(count) > 0; },
                        &fonts);
    EXPECT_EQ(fonts, 1);
    std::string out = m_dir.File("shared.pdf");
    Save(doc, out);
    PD::DocClose(doc);
    ASSERT_NE(FindWord(OracleWords(out, 1), "Added"), nullptr);
    EXPECT_EQ(FindWord(OracleWords(out, 2), "Added"), nullptr);
    // Page 2 must keep its own text as well as stay free of the new one; its font still comes from
    // the shared resources.
    ASSERT_NE(FindWord(OracleWords(out, 2), "Two"), nullptr);
}

TEST_F(ContentWriterTest, HandlesOfGoneObjectsAreRefused)
{
    host::PDEText text = EW::TextNew();
    ER::Release(text);
    // The test held the only reference, so the release ended the object, and its old handle must
    // throw instead of reaching freed data.
    EXPECT_THROW(ER::TextRunCount(text), host::HostError);
    host::PDEContent content = EW::ContentNew();
    // This handle is alive but of the wrong kind, and it is refused with the same error.
    EXPECT_THROW(ER::TextRunCount(content), host::HostError);
    // Releasing a borrowed handle does nothing.
    host::PDEText kept = EW::TextNew();
    EW::ContentAddElement(content, host::kPDEAfterLast, kept);
    // Gives up the test's own reference; from here on the text lives only because the content
    // holds it.
    ER::Release(kept);
    host::PDEElement borrowed = ER::ContentElement(content, 0);
    EXPECT_EQ(borrowed, kept);
    ER::Release(borrowed);
    EXPECT_EQ(ER::ElementType(borrowed), host::kPDEText);
    ER::Release(content);
    // Releasing the content ended the text inside it too, so a borrowed handle is good only as
    // long as its content.
    EXPECT_THROW(ER::ElementType(borrowed), host::HostError);
}

}  // namespace
