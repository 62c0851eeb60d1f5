/*
 * Checks how the host lists, creates, changes, adds and removes the annotations of a page, and
 * that the changes survive a save. The first test compares a page's whole list with known
 * subtypes; the second changes a page step by step, so each index there depends on the insertions
 * and removals before it. It then saves, closes and reopens the document, so that the last checks
 * read from the file and not from memory.
 */
#include "PdfDocTestBase.h"

#include "FixedRect.h"

#include <set>

namespace {

namespace C = host::Cos;
namespace PD = host::PDModel;

class AnnotationsTest : public PdfDocTestBase {
protected:
    // Counts matter but order does not, hence a multiset: four FreeText entries must be found four
    // times. Each annotation is checked for validity on the way.
    static std::multiset<std::string> Subtypes(host::PDPage page)
    {
        std::multiset<std::string> subtypes;
        for (int32_t i = 0; i < PD::PageAnnotCount(page); ++i) {
            host::PDAnnot annot = PD::PageAnnot(page, i);
            EXPECT_TRUE(PD::AnnotIsValid(annot));
            subtypes.insert(AtomText(PD::AnnotSubtype(annot)));
        }
        return subtypes;
    }

    // Takes left, bottom, right, top, the order of a PDF rectangle, and reorders it for FixedRect,
    // which wants top second.
    static host::ASFixedRect Rect(int left, int bottom, int right, int top)
    {
        return testsupport::FixedRect(left, top, right, bottom);
    }
};

TEST_F(AnnotationsTest, EveryAnnotationOfThePageIsListedLinksIncluded)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "forms/qpdf__fields-two-pages.pdf");
    host::PDDoc doc = Open(path);
    host::PDPage page = PD::DocAcquirePage(doc, 0);
    std::multiset<std::string> expected = {"Link", "FileAttachment", "FreeText", "FreeText", "FreeText", "FreeText",
                                           "Widget", "Widget", "Widget", "Widget", "Widget"};
    EXPECT_EQ(Subtypes(page), expected);
    // The list above has 11 entries, so index 11 is the first one out of range.
    EXPECT_THROW(PD::PageAnnot(page, 11), host::HostError);

    host::PDAnnot first = PD::PageAnnot(page, 0);
    // Wrapping the same Cos object again must give an equal handle, not a second identity.
    EXPECT_EQ(PD::AnnotFromCosObj(PD::AnnotCosObj(first)), first);
    EXPECT_EQ(C::ObjType(PD::AnnotCosObj(first)), host::kCosDict);
    EXPECT_FALSE(PD::AnnotIsValid(host::PDAnnot{}));
    PD::PageRelease(page);
    PD::DocClose(doc);
    // A handle kept past DocClose must answer false; asking is still allowed.
    EXPECT_FALSE(PD::AnnotIsValid(first));
}

TEST_F(AnnotationsTest, NewAnnotationsGoWhereAskedAndKeepTheirProperties)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "links/qpdf__link-annots.pdf");
    host::PDDoc doc = Open(path);
    host::PDPage page = PD::DocAcquirePage(doc, 0);
    ASSERT_EQ(PD::PageAnnotCount(page), 4);

    host::ASFixedRect rect = Rect(300, 100, 100, 200);  // left and right swapped
    host::PDAnnot note = PD::AnnotNew(page, Atom("Text"), &rect);
    EXPECT_TRUE(PD::AnnotIsValid(note));
    host::ASFixedRect read;
    // The sides come back in order: 300 and 100 went in as left and right, 100 and 300 come out.
    PD::AnnotRect(note, &read);
    EXPECT_EQ(read.left, 100 * host::kFixedOne);
    EXPECT_EQ(read.right, 300 * host::kFixedOne);
    EXPECT_EQ(read.top, 200 * host::kFixedOne);

    // This is UTF-16 with a byte order mark and has zero bytes inside, so the length 6 is given
    // explicitly; a C string would stop at the first zero.
    const std::string contents("\xFE\xFF\x00H\x00i", 6);
    PD::AnnotSetContents(note, contents.data(), static_cast<int32_t>(contents.size()));
    EXPECT_EQ(PD::AnnotContents(note, nullptr, 0), 6);
    char buffer[8] = {};
    EXPECT_EQ(PD::AnnotContents(note, buffer, sizeof buffer), 6);
    EXPECT_EQ(std::string(buffer, 6), contents);
    PD::AnnotSetFlags(note, 4);
    EXPECT_EQ(PD::AnnotFlags(note), 4u);

    host::PDColourValue colour;
    // A new annotation has no such entry, and the getter says so with false.
    EXPECT_FALSE(PD::AnnotGetPropA(note, &colour));
    colour.space = 1;
    colour.components[0] = host::kFixedOne;
    colour.components[2] = host::kFixedOne / 2;
    PD::AnnotSetPropA(note, &colour);
    host::PDColourValue colourRead;
    ASSERT_TRUE(PD::AnnotGetPropA(note, &colourRead));
    EXPECT_EQ(colourRead.space, 1);
    EXPECT_EQ(colourRead.components[2], host::kFixedOne / 2);

    host::ASTimeRecord date{2024, 2, 29, 13, 5, 59};
    PD::AnnotSetPropB(note, &date);
    host::ASTimeRecord dateRead;
    ASSERT_TRUE(PD::AnnotGetPropB(note, &dateRead));
    EXPECT_EQ(dateRead.day, 29);
    EXPECT_EQ(dateRead.second, 59);

    // AnnotNew did not list the note on the page; the count rises from 4 to 5 only here.
    PD::PageAddAnnot(page, 1, note);
    EXPECT_EQ(PD::PageAnnotCount(page), 5);
    EXPECT_EQ(PD::PageAnnot(page, 1), note);
    // The note is already on the page, so adding it again is refused. The same position -2 works
    // for a new annotation below and appends it.
    EXPECT_THROW(PD::PageAddAnnot(page, -2, note), host::HostError);
    host::PDAnnot last = PD::AnnotNew(page, Atom("Square"), &rect);
    PD::PageAddAnnot(page, -2, last);
    EXPECT_EQ(PD::PageAnnot(page, 5), last);

    // Remove two links: the other annotations stay in order.
    PD::PageRemoveAnnot(page, 0);
    // Indexes shift after the first removal. The list was link, note, link, link, link, square;
    // removing 0 puts the note first, so index 1 is now the second original link. Note, link,
    // link, square remain.
    PD::PageRemoveAnnot(page, 1);
    EXPECT_EQ(PD::PageAnnotCount(page), 4);
    EXPECT_EQ(PD::PageAnnot(page, 0), note);
    EXPECT_THROW(PD::PageRemoveAnnot(page, 4), host::HostError);

    // Link border.
    host::PDAnnot link = PD::PageAnnot(page, 1);
    host::PDLinkBorder border;
    PD::LinkBorder(link, &border);
    EXPECT_EQ(border.width, 0);
    border.width = 2 * host::kFixedOne;
    border.dashCount = 2;
    border.dashes[0] = 3 * host::kFixedOne;
    border.dashes[1] = host::kFixedOne;
    PD::LinkSetBorder(link, &border);

    std::string out = m_dir.File("annots.pdf");
    Save(doc, out);
    PD::PageRelease(page);
    PD::DocClose(doc);

    doc = Open(out);
    page = PD::DocAcquirePage(doc, 0);
    EXPECT_EQ(Subtypes(page), (std::multiset<std::string>{"Text", "Link", "Link", "Square"}));
    host::PDAnnot noteAgain = PD::PageAnnot(page, 0);
    EXPECT_EQ(PD::AnnotContents(noteAgain, nullptr, 0), 6);
    // "P" must point back to the page that holds the note, which is compared by object number.
    EXPECT_EQ(C::ObjNumber(C::DictGet(PD::AnnotCosObj(noteAgain), Atom("P"))),
              C::ObjNumber(PD::PageCosObj(page)));
    host::PDLinkBorder borderRead;
    PD::LinkBorder(PD::PageAnnot(page, 1), &borderRead);
    EXPECT_EQ(borderRead.width, 2 * host::kFixedOne);
    EXPECT_EQ(borderRead.dashCount, 2);
    PD::PageRelease(page);
    PD::DocClose(doc);
}

}  // namespace
