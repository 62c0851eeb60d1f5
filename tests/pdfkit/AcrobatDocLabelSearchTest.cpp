/*
 * Checks the labelling of pages from text found on them. Small PDFs are written with text at
 * chosen heights, a settings object gives the pattern, the areas to search and the additions to
 * the match, and CollectTextInSearchAreas then sets the labels and lists the pages where nothing
 * was found. Results are read back from the open document and, in one test, from the saved file
 * through qpdf. Several tests run repeatedly on the same settings object, so a value set for one
 * run still holds in the next unless it is changed.
 */
#include "AcrobatDoc.h"

#include "PageContentTestBase.h"
#include "PageLabelSearchSettings.h"
#include "pdfhost/Cancel.h"

#include <regex>

namespace {

class AcrobatDocLabelSearchTest : public PageContentTestBase {
protected:
    // One page per entry: the text near the top (in the search band) and
    // further text lower down (outside it).
    void OpenPages(const std::vector<std::pair<std::string, std::string>>& pages,
                   const std::string& catalogEntries = std::string())
    {
        SmallPdf pdf;
        int font = pdf.AddHelvetica();
        const std::string resources = "<< /Font << /F1 " + SmallPdf::Ref(font) + " >> >>";
        for (const auto& page : pages) {
            std::string content;
            if (!page.first.empty())
                content += "BT /F1 14 Tf 72 740 Td (" + page.first + ") Tj ET ";
            if (!page.second.empty())
                content += "BT /F1 14 Tf 72 300 Td (" + page.second + ") Tj ET";
            pdf.AddPage(content, resources);
        }
        std::string path = m_dir.File("labels.pdf");
        pdf.Write(path, catalogEntries);
        OpenFile(path);
    }

    // The top band of a letter page, as a view rectangle.
    static CPageLabelSearchSettings TopBand(const char* pattern)
    {
        CPageLabelSearchSettings settings;
        settings.m_strPattern = pattern;
        // View coordinates run down from the top of the page. On a letter page, 792 points high,
        // the band covers heights 692 to 792: text drawn at 740 is inside, text at 300 outside.
        settings.m_searchAreas.Add(View(0, 0, 612, 100));
        return settings;
    }

    std::vector<std::string> Labels()
    {
        std::vector<std::string> labels;
        for (int i = 0; i < m_doc.GetNumPages(); ++i) {
            // A new string for each page makes an unlabelled page show up as an empty entry.
            CString label;
            m_doc.GetPageLabel(i, label);
            labels.push_back(std::string(label));
        }
        return labels;
    }

    static std::vector<std::string> List(const CStringArray& array)
    {
        std::vector<std::string> list;
        for (INT_PTR i = 0; i < array.GetSize(); ++i)
            list.push_back(std::string(array[i]));
        return list;
    }
};

TEST_F(AcrobatDocLabelSearchTest, LabelsComeFromTheFirstMatchInTheAreas)
{
    OpenPages({{"Ref 12", "99"},
               {"Ref  7 and 8", ""},
               {"Ref none", "55"},
               {"", "66"},
               {"Sheet 0003", ""},
               {"Ref 5", ""},
               {"", ""}});
    // The first match wins, so "7 and 8" gives 7, and the match stays text, so 0003 keeps its
    // zeros. A page without a match gets its plain page number, without the prefix: the third page
    // becomes "3", although 55 stands below the band.
    CPageLabelSearchSettings settings = TopBand("[0-9]+");
    settings.m_strPrefix = "A-";
    CStringArray notFound;
    // The call must clear the list it is given, since this entry is not among the expected ones.
    notFound.Add("stale");
    ASSERT_TRUE(m_doc.CollectTextInSearchAreas(settings, notFound));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"A-12", "A-7", "3", "4", "A-0003", "A-5", "7"}));
    // A page with text but no match is listed by its number alone; one with no text in the area
    // carries the remark, even if it has text elsewhere, as page 4 does.
    EXPECT_EQ(List(notFound),
              (std::vector<std::string>{"3", "4 (search area is blank)", "7 (search area is blank)"}));

    // The labels are in the saved file.
    const std::string out = Save();
    const std::string json = testsupport::RunCommand("qpdf --json=2 --json-key=pagelabels " +
                                                     testsupport::ShellQuote(out));
    for (const char* label : {"u:A-12", "u:A-7", "u:3", "u:A-0003", "u:7"})
        EXPECT_NE(json.find(std::string("\"/P\": \"") + label + "\""), std::string::npos) << label << "\n" << json;
    // With no numbering style in the file, a viewer shows the label text as it is and adds no
    // number to it.
    EXPECT_EQ(json.find("\"/S\""), std::string::npos) << json;
}

TEST_F(AcrobatDocLabelSearchTest, WithoutAreasTheWholePageAndItsNotesAreSearched)
{
    SmallPdf pdf;
    int font = pdf.AddHelvetica();
    const std::string resources = "<< /Font << /F1 " + SmallPdf::Ref(font) + " >> >>";
    // The 9 stands only in the note, as the second page has no content, so finding it proves that
    // annotation text is searched.
    int note = pdf.Add("<< /Type /Annot /Subtype /Text /Rect [500 50 520 70] /Contents (Folio 9) >>");
    pdf.AddPage("BT /F1 14 Tf 72 300 Td (Ref) Tj 0 -20 Td (Page 41) Tj ET", resources);
    pdf.AddPage("", resources, "/Annots [" + SmallPdf::Ref(note) + "]");
    pdf.AddPage("", resources);
    Open(pdf);
    // No search area is added, which stands for the whole page; 41 is found far below the band
    // used in the other tests.
    CPageLabelSearchSettings settings;
    settings.m_strPattern = "[0-9]+";
    CStringArray notFound;
    ASSERT_TRUE(m_doc.CollectTextInSearchAreas(settings, notFound));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"41", "9", "3"}));
    EXPECT_EQ(List(notFound), (std::vector<std::string>{"3 (search area is blank)"}));
}

TEST_F(AcrobatDocLabelSearchTest, SpacesTrimmedOrRemovedAndExistingLabelsKept)
{
    // Page 1 is labelled "x"; the range from page 2 has no label text.
    OpenPages({{"No. 3", ""}, {"No. 3", ""}, {"No. 1 2", ""}},
              "/PageLabels << /Nums [0 << /P (x) >> 1 << >>] >>");
    CPageLabelSearchSettings settings = TopBand("[0-9] ?[0-9]?");
    // The match is put after the label that is there: "x" and "3" and the suffix give "x3)". The
    // second page's range has no text, so only "3)" results. The space inside "1 2" stays, as
    // spaces are not being removed yet.
    settings.m_bAppendToExisting = true;
    settings.m_strSuffix = ")";
    CStringArray notFound;
    ASSERT_TRUE(m_doc.CollectTextInSearchAreas(settings, notFound));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"x3)", "3)", "1 2)"}));

    settings.m_bAppendToExisting = false;
    // With appending off, the labels of the first run are replaced, not extended. Removing spaces
    // reaches the prefix too: "P " and "1 2" become "P12".
    settings.m_bRemoveSpaces = true;
    settings.m_strPrefix = "P ";
    settings.m_strSuffix.Empty();
    ASSERT_TRUE(m_doc.CollectTextInSearchAreas(settings, notFound));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"P3", "P3", "P12"}));
    EXPECT_TRUE(notFound.IsEmpty());

    // An unlabelled page has nothing to keep: its number is no label.
    OpenPages({{"No. 3", ""}, {"No. 5", ""}});
    // The prefix and the removal of spaces are still in force from the run before, hence "P3" and
    // not "P 3" or "13".
    settings.m_bAppendToExisting = true;
    ASSERT_TRUE(m_doc.CollectTextInSearchAreas(settings, notFound));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"P3", "P5"}));
}

TEST_F(AcrobatDocLabelSearchTest, FailuresAndCancel)
{
    // Pages without labels stay so when a run fails.
    OpenPages({{"Ref 1", ""}, {"Ref 2", ""}});
    CStringArray notFound;
    // The bracket is never closed, so the pattern is not a valid regular expression and the run
    // must fail without giving any page a label.
    CPageLabelSearchSettings settings = TopBand("([0-9]");
    settings.m_strPrefix = "L";
    EXPECT_FALSE(m_doc.CollectTextInSearchAreas(settings, notFound));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"", ""}));

    CAcrobatDoc none;
    EXPECT_FALSE(none.CollectTextInSearchAreas(TopBand("[0-9]"), notFound));

    // A cancel stops the run before the first page.
    settings.m_strPattern = "[0-9]";
    pdfhost::RequestCancel();
    EXPECT_FALSE(m_doc.CollectTextInSearchAreas(settings, notFound));
    // The request stays pending until it is cleared. Without this line the next run, which shows
    // that the same document can still be labelled, would be cancelled as well.
    pdfhost::ClearCancel();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"", ""}));
    ASSERT_TRUE(m_doc.CollectTextInSearchAreas(settings, notFound));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"L1", "L2"}));
}

}  // namespace
