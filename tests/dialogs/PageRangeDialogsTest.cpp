// The page-range dialogs of the split settings dialog: the typed range list,
// one page range, pages by text search and by page elements, and bookmarks,
// each answered as an answers file does and checked through the output
// documents the settings dialog stores.
#include <string>
#include <vector>

#include "OptionDialogTestFixture.h"

#include "DialogEnterPageRanges.h"
#include "DlgPageRange.h"
#include "OutputDocumentInfo.h"
#include "OutputDocumentProperties.h"
#include "PageElementKinds.h"

using D = CDlgSplitSettings;

namespace {

// Runs every test on a ten-page document with the settings dialog ending in OK. Tests that go
// through the settings dialog describe the expected change as a lambda on the command, and
// CheckCases applies it to the command of an untouched run before comparing. Others drive an
// option dialog directly and look at its members and the transcript. Page numbers typed in the
// answers count from 1, while a CRangeOfPages counts from 0 and holds a number of pages, so "4-8"
// is expected as start 3, count 5.
class PageRangeDialogsTest : public OptionDialogTestFixture {
protected:
    // Sets the defaults the tests start from; a test that needs another document, page count or
    // ending overwrites the members before its next run, since Run reads them each time it opens
    // the settings dialog.
    void SetUp() override
    {
        OptionDialogTestFixture::SetUp();
        m_input = WritePdf(10);
        m_document = std::make_unique<CAcrobatDoc>(m_input.c_str());
        // The fixture holds only a plain pointer, so m_document must stay alive as long as dialogs
        // are opened on it.
        m_pDocument = m_document.get();
        // Run hands this number to the dialog as its page count instead of asking the document, so
        // it has to match the file written above.
        m_nPages = 10;
        // The base fixture ends with Cancel, but the cases here compare output documents that are
        // stored when the dialog ends with OK. CheckRefusals switches to Cancel by itself and puts
        // this value back.
        m_end = "OK";
        m_start.m_nSplitMode = kSplitPageRanges;
        // The last accepted watermark text outlives the dialog that set it. Without this reset a
        // "DRAFT" accepted in one test would be the starting text of a range dialog in the next,
        // and results would depend on the test order.
        CDlgPageRange::LastWatermarkText().Empty();
    }

    // An output document as the settings dialog stores it: the ranges, the
    // description's fields as properties, no name of its own.
    static CGroupOfPageRanges Group(const std::vector<CRangeOfPages>& ranges,
                                    const COutputDocumentInfo& info = COutputDocumentInfo())
    {
        // StoreToGroup runs first because it fills the group from the description. The file name
        // is cleared afterwards unless the description says it was given, so a group with an
        // automatic name is expected with an empty one.
        CGroupOfPageRanges group;
        info.StoreToGroup(group);
        if (!info.m_bFileNameGiven)
            group.m_strFilename.Empty();
        for (const CRangeOfPages& range : ranges)
            group.m_arrRanges.Add(range);
        return group;
    }
    // One plain range, built through AddRange and copied out of a temporary group. The start is
    // zero-based: Pages(9, 1, 3) is page 10 alone. The value 3 for the options is what the tests
    // expect when no odd, even or other option was changed in a dialog.
    static CRangeOfPages Pages(int start, int count, int options)
    {
        CGroupOfPageRanges group;
        group.AddRange(start, count, options);
        return group.m_arrRanges[0];
    }
    // A range chosen by a text rule instead of page numbers: the enabled query marks it as such.
    // Only the first page's query is filled; a rule that runs to a last page needs m_LastPageQuery
    // set by the caller.
    static CRangeOfPages Text(const char* pattern, int target, bool wholeWords)
    {
        CRangeOfPages range;
        range.m_Query.Edit().m_bEnable = true;
        range.m_Query.Edit().m_nTarget = target;
        range.m_Query.Edit().m_FirstPageQuery.m_strPattern = pattern;
        range.m_Query.Edit().m_FirstPageQuery.m_bWholeWords = wholeWords;
        return range;
    }
    // The first round that selects a tree item and clicks a button.
    static std::string SelectAndClick(const std::string& item, int button)
    {
        // The steps run in order, so the item is selected before the button acts on it. The item
        // is pasted in as it stands and must already be a JSON string with its quotes, as in
        // "\"Document 1\"". The null button leaves the dialog open for the answers that follow.
        return "{\"kind\": \"dialog\", \"template\": 104, \"steps\": [{\"select\": 1020, \"item\": " + item +
               "}, {\"click\": " + std::to_string(button) + "}], \"button\": null}";
    }

    std::string m_input;
    std::unique_ptr<CAcrobatDoc> m_document;
    // The command each case starts from; tests add output documents to it before they build their
    // cases.
    CSplitCommand m_start;
};

}  // namespace

// Calls ParseRangeItem on a fresh dialog for each row, with no window opened, so the table shows
// exactly what one item between commas turns into.
TEST_F(PageRangeDialogsTest, RangeItemsAsTheListDialogReadsThem)
{
    // A row with a text is checked as a text rule and its start, count and options are ignored. A
    // row that does not parse needs neither.
    struct Case {
        const char* item;
        int total;
        bool parses;
        int start, count, options;  // a page range
        const char* text;            // or a text rule
    };
    // Some rows pin down less obvious rules. "5-1" becomes start 0, count 5 with the reverse
    // option, so the start is the lower page. "5E" drops the suffix, as one page has nothing to
    // choose from. "1 0 - 1 2" loses its inner blanks and reads as 10 to 12. An unclosed quote
    // still gives its text, and text behind a closing quote is ignored. "4294967297" is 2^32 + 1,
    // which would pass as page 1 if it were cut to 32 bits.
    const Case cases[] = {
        {"1", -1, true, 0, 1, 0, nullptr},
        {" 4-8 ", -1, true, 3, 5, 0, nullptr},
        {"5-1", -1, true, 0, 5, kRangeReverseOrder, nullptr},
        {"1-5E", -1, true, 0, 5, kRangeEvenPages, nullptr},
        {"1-5d", -1, true, 0, 5, kRangeOddPages, nullptr},
        {"5-1D", -1, true, 0, 5, kRangeOddPages | kRangeReverseOrder, nullptr},
        {"5E", -1, true, 4, 1, 0, nullptr},
        {"1 0 - 1 2", -1, true, 9, 3, 0, nullptr},
        {"8-12", -1, true, 7, 5, 0, nullptr},
        {"8-12", 10, false, 0, 0, 0, nullptr},
        {"10", 10, true, 9, 1, 0, nullptr},
        {"'Invoice No'", -1, true, 0, 0, 0, "Invoice No"},
        {"\"Total\" and more", -1, true, 0, 0, 0, "Total"},
        {"'open", -1, true, 0, 0, 0, "open"},
        {"\"\"", -1, false, 0, 0, 0, nullptr},
        {"0", -1, false, 0, 0, 0, nullptr},
        {"0-3", -1, false, 0, 0, 0, nullptr},
        {"3-0", -1, false, 0, 0, 0, nullptr},
        {"x", -1, false, 0, 0, 0, nullptr},
        {"1;2", -1, false, 0, 0, 0, nullptr},
        {"-5", -1, false, 0, 0, 0, nullptr},
        {"1--5", -1, false, 0, 0, 0, nullptr},
        {"4294967297", -1, false, 0, 0, 0, nullptr},
        {"   ", -1, false, 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        CDialogEnterPageRanges dialog;
        // With -1 there is no upper limit, so "8-12" parses; with 10 the same item is refused.
        dialog.m_nTotalPages = c.total;
        win32::Transcript::Instance().Clear();
        EXPECT_EQ(dialog.ParseRangeItem(c.item), c.parses);
        // The page count message must appear for an item refused while a total is set, and must be
        // absent otherwise. A malformed item such as "x" is thus refused here without that
        // message, and "10" of 10 pages is still within the limit.
        EXPECT_EQ(Contains(Log(), "Page number exceeds a total page count"), !c.parses && c.total > 0) << Log();
        if (!c.parses) {
            // A refused item must leave no half-read range behind in the group.
            EXPECT_EQ(dialog.m_Group.m_arrRanges.GetSize(), 0);
            continue;
        }
        // An assertion rather than an expectation, because the next line takes element 0.
        ASSERT_EQ(dialog.m_Group.m_arrRanges.GetSize(), 1);
        const CRangeOfPages& range = dialog.m_Group.m_arrRanges[0];
        if (c.text != nullptr) {
            const CTextSearchQuery& query = range.m_Query->m_FirstPageQuery;
            EXPECT_TRUE(range.m_Query->m_bEnable);
            // Quoted text in the list has fixed settings: it selects the set of pages that hold
            // the text, as whole words, in either case and not as a regular expression.
            EXPECT_EQ(range.m_Query->m_nTarget, kQuerySetOfPages);
            EXPECT_EQ(query.m_strPattern, CString(c.text));
            EXPECT_TRUE(query.m_bWholeWords);
            EXPECT_FALSE(query.m_bMatchCase);
            EXPECT_FALSE(query.m_bUseRegExp);
            continue;
        }
        // A disabled query is what tells a range of page numbers from a text rule.
        EXPECT_FALSE(range.m_Query->m_bEnable);
        EXPECT_EQ(range.m_nStartPage, c.start);
        EXPECT_EQ(range.m_nNumPages, c.count);
        // Items without a suffix give 0 here, while the same "1" accepted through the whole dialog
        // is expected with options 3 in AddOutputDocument.
        EXPECT_EQ(range.m_nOptions, c.options);
    }
}

// Types lists into dialog 312 and checks how they are spread over output documents, then that a
// bad list adds nothing at all.
TEST_F(PageRangeDialogsTest, AddOutputDocument)
{
    CheckCases(m_start, D::IDC_ADD_DOCUMENT,
               {
                   {"one document of three ranges",
                    R"J({"kind": "dialog", "template": 312, "values": {"1741": " 1, 4-8, 10 "}, "button": "OK"})J",
                    [](CSplitCommand& c) {
                        // Blanks around the items do not matter: " 1, 4-8, 10 " gives page 1,
                        // pages 4 to 8 and page 10, in the order typed and all in one document.
                        c.m_arrGroups.Add(Group({Pages(0, 1, 3), Pages(3, 5, 3), Pages(9, 1, 3)}));
                    }},
                   {"a document for each range, empty items dropped",
                    R"J({"kind": "dialog", "template": 312, "values": {"1741": "2,,'Total'", "1742": true},
                        "button": "OK"})J",
                    [](CSplitCommand& c) {
                        // With 1742 checked each item gets its own document. "2,,'Total'" has
                        // three items, but the empty one in the middle makes no document, so two
                        // are added.
                        c.m_arrGroups.Add(Group({Pages(1, 1, 3)}));
                        c.m_arrGroups.Add(Group({Text("Total", kQuerySetOfPages, true)}));
                    }},
               });
    // The whole list is refused if one item is bad: in "1, x7" the valid page 1 is not kept
    // either. The message counts items from 1 and quotes the item with its leading blank, "( x7)".
    // "8-12" fails because the dialog gets the ten pages of the fixture. The doubled backslash
    // before n is there because the transcript shows a line break as those two characters.
    CheckRefusals(m_start, D::IDC_ADD_DOCUMENT, 312,
                  {
                      {"nothing but commas",
                       R"J({"kind": "dialog", "template": 312, "values": {"1741": ",,"}, "button": "OK"})J",
                       "Please enter at least one valid page number or page range."},
                      {"a bad item names its place",
                       R"J({"kind": "dialog", "template": 312, "values": {"1741": "1, x7"}, "button": "OK"})J",
                       "One of the pages (or page ranges) is not correctly specified.\\nPlease check item number 2 "
                       "( x7)."},
                      {"a page beyond the document",
                       R"J({"kind": "dialog", "template": 312, "values": {"1741": "8-12"}, "button": "OK"})J",
                       "Page number exceeds a total page count for the current document.\\nPlease enter a smaller "
                       "number."},
                  });
}

TEST_F(PageRangeDialogsTest, AddPageRangeToTheSelectedDocument)
{
    // The settings dialog lists this group as "Document 1", as it has no name of its own; the
    // first round selects it by that label so that the new range goes to it.
    m_start.m_arrGroups.Add(Group({Pages(0, 1, 3)}));
    const std::string round = SelectAndClick("\"Document 1\"", D::IDC_ADD_RANGE);
    // The returned lambda keeps its own copy of the range, since CheckCases calls it long after
    // the parameter here is gone.
    auto added = [](CRangeOfPages range) {
        return [range](CSplitCommand& c) { c.m_arrGroups[0].m_arrRanges.Add(range); };
    };
    // Pages 3 to 5 are start 2, count 3. Clearing 1767 takes the even pages out and leaves the odd
    // option alone; the other options are added to it.
    CRangeOfPages marked = Pages(2, 3, kRangeOddPages | kRangeReverseOrder | kRangeWatermark);
    marked.m_strWatermark = "DRAFT";
    marked.m_nTransparencyLevel = 30;
    marked.m_bWatermarkBehindText = true;
    marked.m_bPadToEvenNumberOfPages = true;
    CheckCases(m_start, round,
               {
                   {"odd pages 3 to 5 reversed, padded, with a watermark",
                    R"J({"kind": "dialog", "template": 313,
                        "values": {"1762": "3", "1764": "5", "1767": false, "1769": true, "1770": true,
                                   "1771": true, "1772": "DRAFT", "1773": 30, "1775": true}, "button": "OK"})J",
                    added(marked)},
                   {"page 3 alone, odd; a checked watermark without text adds none",
                    R"J({"kind": "dialog", "template": 313,
                        "values": {"1762": "3", "1764": "3", "1767": false, "1771": true, "1772": ""},
                        "button": "OK"})J",
                    added([] {
                        // The watermark box is checked but its text is empty, so neither the
                        // watermark option nor a text is expected. Page 3 is odd, so the range
                        // still holds a page and is accepted.
                        CRangeOfPages range = Pages(2, 1, kRangeOddPages);
                        // A new range from this dialog is expected with this flag off unless it
                        // was turned on, so it is set here rather than left to what a
                        // CRangeOfPages starts with.
                        range.m_bWatermarkBehindText = false;
                        return range;
                    }())},
                   {"the number of pages moves the last page",
                    R"J({"kind": "dialog", "template": 313, "values": {"1762": "4", "1766": "3"}, "button": "OK"})J",
                    added([] {
                        // First page 4 and a count of 3 give pages 4 to 6: the count typed in 1766
                        // decides, and the last page moves to 6 without being typed.
                        CRangeOfPages range = Pages(3, 3, 3);
                        range.m_strWatermark = "";
                        range.m_bWatermarkBehindText = false;
                        return range;
                    }())},
               });
    // The third refusal is no matter of bounds: page 3 exists, but clearing 1768 leaves only even
    // pages, and a range of page 3 alone has none.
    CheckRefusals(m_start, round, 313,
                  {
                      {"page 0", R"J({"kind": "dialog", "template": 313, "values": {"1762": "0"}, "button": "OK"})J",
                       "Invalid page number: page numbers start from 1."},
                      {"beyond the document",
                       R"J({"kind": "dialog", "template": 313, "values": {"1764": "12"}, "button": "OK"})J",
                       "The page number is out of bounds: the document has 10 pages."},
                      {"even pages of page 3",
                       R"J({"kind": "dialog", "template": 313,
                           "values": {"1762": "3", "1764": "3", "1768": false}, "button": "OK"})J",
                       "There are no pages in this range."},
                  });
    // Neither odd nor even pages: OK cannot be pressed.
    m_end = "Cancel";
    // The refusals above left their own lines in the transcript; clearing it makes sure the line
    // found below comes from this run.
    win32::Transcript::Instance().Clear();
    // The returned command is not looked at, because only the transcript shows that the press on
    // OK was turned down.
    Through(m_start, round,
            R"J({"kind": "dialog", "template": 313, "values": {"1767": false, "1768": false}, "button": "OK"})J");
    // Control 1 is IDOK, the OK button itself.
    EXPECT_TRUE(Contains(Log(), "button OK: control 1 is disabled")) << Log();
}

// A new range starts with the watermark text last accepted, for the life of
// the plug-in: a cancelled dialog or a range without pages leaves it as it
// was.
TEST_F(PageRangeDialogsTest, ANewRangeStartsWithTheLastAcceptedWatermarkText)
{
    // The remembered text is compared after each step, and the next step's dialog must open with
    // it.
    struct Step {
        const char* what;
        const char* answers;
        INT_PTR result;
        const char* remembered;
    };
    // The order matters, as each step starts from what the previous one left: "DRAFT" is accepted
    // first, then "Lost" and "None" must fail to replace it. In the last step OK is pressed but
    // refused, so the dialog needs a second answer that cancels it, and the result is IDCANCEL.
    const Step steps[] = {
        {"accepted", R"J([{"kind": "dialog", "template": 313, "values": {"1771": true, "1772": "DRAFT"},
                          "button": "OK"}])J",
         IDOK, "DRAFT"},
        {"cancelled", R"J([{"kind": "dialog", "template": 313, "values": {"1771": true, "1772": "Lost"},
                           "button": "Cancel"}])J",
         IDCANCEL, "DRAFT"},
        {"no pages", R"J([{"kind": "dialog", "template": 313, "values": {"1771": true, "1772": "None", "1768": false},
                           "button": "OK"},
                          {"kind": "note", "text": "There are no pages in this range."},
                          {"kind": "dialog", "template": 313, "button": "Cancel"}])J",
         IDCANCEL, "DRAFT"},
    };
    // Empty for the first dialog, because SetUp cleared the remembered text.
    std::string opened;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        CDlgPageRange dialog;
        // Checked before DoModal: the constructor already takes over the remembered text.
        EXPECT_EQ(std::string(dialog.m_strWatermark), opened);
        std::string error;
        ASSERT_TRUE(Driver().LoadAnswersText(step.answers, error)) << error;
        EXPECT_EQ(dialog.DoModal(), step.result);
        // No answer may be left over. For the refused step this proves that the note was shown and
        // the dialog stayed open for its second answer.
        EXPECT_EQ(Driver().PendingCount(), 0u) << Log();
        EXPECT_EQ(std::string(CDlgPageRange::LastWatermarkText()), step.remembered);
        opened = step.remembered;
    }
}

// Puts one range of each rule into the same document and activates each in turn; the template
// number in the answers (313, 314 or 315) states which dialog has to open.
TEST_F(PageRangeDialogsTest, EditingARangeOpensTheDialogOfItsRule)
{
    CRangeOfPages plain = Pages(0, 2, 3);
    CRangeOfPages ranges = Text("Start", kQueryPageRange, false);
    ranges.m_Query.Edit().m_LastPageQuery.m_strPattern = "End";
    CRangeOfPages elements;
    elements.m_Query.Edit().m_bEnable = true;
    elements.m_Query.Edit().m_nTarget = kQueryPagesWithElements;
    elements.m_Query.Edit().m_arrAttributes.Add(kElementKindImage);
    m_start.m_arrGroups.Add(Group({plain, ranges, elements}));
    // The tree item is found by the range's own description, so the three ranges need different
    // ones. Quote is needed because a description may hold quotes or backslashes that would break
    // the JSON.
    auto edit = [&](const CRangeOfPages& range) {
        return "{\"kind\": \"dialog\", \"template\": 104, \"steps\": [{\"activate\": 1020, \"item\": " +
               Quote(range.GetDescription().GetString()) + "}], \"button\": null}";
    };
    CheckCases(m_start, edit(plain),
               {{"a plain range in the range dialog, filled from the range",
                 R"J({"kind": "dialog", "template": 313, "values": {"1764": "4"}, "button": "OK"})J",
                 [](CSplitCommand& c) { c.m_arrGroups[0].m_arrRanges[0] = Pages(0, 4, 3); }}});
    // The transcript holds the run of the last case only, since CheckCases clears it before each.
    // It shows that the dialog was filled from the range (page 1) and that the number of pages
    // followed the new last page: 1 to 4 is 4 pages.
    EXPECT_TRUE(Contains(Log(), "  1762 \"Starting page number:\" edit \"1\"\n  1764 \"Last page number:\" edit \"4\"\n  1766 \"Number of pages:\" edit \"4\"")) << Log();
    // Neither case chooses the rule's kind or retypes its patterns, so a dialog that did not load
    // them from the range would change more than the expected command allows. The second case
    // switches to a single page, and nothing but the target is expected to differ.
    CheckCases(m_start, edit(ranges),
               {{"a text rule in the text search dialog, opened on its kind",
                 R"J({"kind": "dialog", "template": 314, "values": {"1788": true, "1795": true},
                     "button": "OK"})J",
                 [](CSplitCommand& c) {
                     CRangeOfPages& r = c.m_arrGroups[0].m_arrRanges[1];
                     r.m_Query.Edit().m_FirstPageQuery.m_bMatchCase = true;
                     r.m_bPadToEvenNumberOfPages = true;
                 }},
                {"changed to a single page",
                 R"J({"kind": "dialog", "template": 314, "values": {"1781": true}, "button": "OK"})J",
                 [](CSplitCommand& c) { c.m_arrGroups[0].m_arrRanges[1].m_Query.Edit().m_nTarget = kQuerySinglePage; }}});
    CheckCases(m_start, edit(elements),
               {{"an element rule in the element dialog; codes in the dialog's order",
                 R"J({"kind": "dialog", "template": 315, "values": {"1818": true, "1801": true}, "button": "OK"})J",
                 [](CSplitCommand& c) {
                     // The array is rebuilt instead of extended: the range held only the image
                     // kind, and the newly checked text annotation belongs before it. The
                     // comparison covers the order, so appending both new codes would not match.
                     CDWordArray& codes = c.m_arrGroups[0].m_arrRanges[2].m_Query.Edit().m_arrAttributes;
                     codes.RemoveAll();
                     for (int code : {kElementKindTextAnnotation, kElementKindImage, kElementKindRubberStamp})
                         codes.Add(static_cast<DWORD>(code));
                 }}});
}

// Adds ranges by text and by page elements to the selected document. Controls that the answers
// leave out show the dialogs' starting state.
TEST_F(PageRangeDialogsTest, PagesByTextSearchAndByContent)
{
    m_start.m_arrGroups.Add(Group({Pages(0, 1, 3)}));
    auto added = [](CRangeOfPages range) {
        return [range](CSplitCommand& c) { c.m_arrGroups[0].m_arrRanges.Add(range); };
    };
    CRangeOfPages total = Text("Total", kQuerySetOfPages, true);
    total.m_bPadToEvenNumberOfPages = true;
    // No kind is chosen in the answers for this one, so a single page is the kind the dialog
    // starts with.
    CRangeOfPages plainText = Text("(continued)", kQuerySinglePage, false);
    // The backslash is doubled here for C++ and in the raw answer text for JSON; both come out as
    // \d+.
    CRangeOfPages fromTo = Text("Invoice \\d+", kQueryPageRange, false);
    // Only the first page's pattern is a regular expression; "Total" for the last page stays plain
    // text, so the two settings are separate.
    fromTo.m_Query.Edit().m_FirstPageQuery.m_bUseRegExp = true;
    fromTo.m_Query.Edit().m_LastPageQuery.m_strPattern = "Total";
    fromTo.m_Query.Edit().m_bExcludeLastPage = true;
    const std::string byText = SelectAndClick("\"Document 1\"", D::IDC_PAGES_BY_TEXT);
    CheckCases(m_start, byText,
               {
                   {"the set of pages holding a word, padded",
                    R"J({"kind": "dialog", "template": 314,
                        "values": {"1782": true, "1785": "Total", "1787": true, "1795": true}, "button": "OK"})J",
                    added(total)},
                   {"a plain text needs no valid regular expression",
                    R"J({"kind": "dialog", "template": 314, "values": {"1785": "(continued)"}, "button": "OK"})J",
                    added(plainText)},
                   {"page ranges from a pattern to a text, the last page left out",
                    R"J({"kind": "dialog", "template": 314,
                        "values": {"1783": true, "1785": "Invoice \\d+", "1786": true, "1790": "Total",
                                   "1794": true}, "button": "OK"})J",
                    added(fromTo)},
               });
    // What is required depends on the kind: "Start" alone would do for a single page, but with
    // page ranges chosen (1783) the empty second pattern is refused. For "(" the error of the
    // expression itself follows the message.
    CheckRefusals(m_start, byText, 314,
                  {
                      {"no pattern", R"J({"kind": "dialog", "template": 314, "button": "OK"})J",
                       "The search pattern is empty or not a valid regular expression."},
                      {"a regular expression that does not compile",
                       R"J({"kind": "dialog", "template": 314, "values": {"1785": "(", "1786": true},
                           "button": "OK"})J",
                       "not a valid regular expression.\\nmissing )"},
                      {"page ranges need the last page's pattern too",
                       R"J({"kind": "dialog", "template": 314, "values": {"1783": true, "1785": "Start"},
                           "button": "OK"})J",
                       "The search pattern is empty or not a valid regular expression."},
                  });
    // Image comes before rubber stamp, the order in which the dialog stores the codes.
    CRangeOfPages stamped;
    stamped.m_Query.Edit().m_bEnable = true;
    stamped.m_Query.Edit().m_nTarget = kQueryPagesWithElements;
    stamped.m_Query.Edit().m_arrAttributes.Add(kElementKindImage);
    stamped.m_Query.Edit().m_arrAttributes.Add(kElementKindRubberStamp);
    // Unlike an empty list or pattern, OK without any kind is not refused: the dialog closes and
    // the command must equal the unchanged one.
    CheckCases(m_start, SelectAndClick("\"Document 1\"", D::IDC_PAGES_BY_CONTENT),
               {
                   {"pages with images and stamps",
                    R"J({"kind": "dialog", "template": 315, "values": {"1808": true, "1818": true}, "button": "OK"})J",
                    added(stamped)},
                   {"no kind checked adds nothing", R"J({"kind": "dialog", "template": 315, "button": "OK"})J",
                    [](CSplitCommand&) {}},
               });
}

TEST_F(PageRangeDialogsTest, RangesFromBookmarks)
{
    std::string marked = m_dir.File("marked.pdf");
    // The page indexes count from 0, so the bookmarks lead to pages 1, 5 and 8 of ten, which
    // matches the page count from SetUp.
    testsupport::PdfFactory(10)
        .AddBookmark("Part A", 0)
        .AddBookmark("Part B", 4)
        .AddBookmark("A chapter title longer than thirty-five characters", 7)
        .Write(marked);
    CAcrobatDoc document(marked.c_str());
    // The local document has to outlive each run that uses this pointer.
    m_pDocument = &document;
    m_start.m_arrGroups.Add(Group({Pages(0, 1, 3)}));
    auto fromBookmark = [](int start, int count, const char* subtitle) {
        return [=](CSplitCommand& c) {
            CRangeOfPages range = Pages(start, count, 3);
            range.m_strSubTitle = subtitle;
            c.m_arrGroups[0].m_arrRanges.Add(range);
        };
    };
    // A section ends where the next bookmark begins: "Part B" runs from index 4 up to 7, which is
    // 3 pages. The last bookmark has none after it and runs to the end of the document, again 3
    // pages (8 to 10). Of the long title the first 35 characters, up to "thirty-", are kept and
    // "..." is added.
    CheckCases(m_start, SelectAndClick("\"Document 1\"", D::IDC_RANGE_FROM_BOOKMARK),
               {
                   {"the section of a bookmark",
                    R"J({"kind": "dialog", "template": 316, "steps": [{"select": 1821, "item": "Part B"}],
                        "button": "OK"})J",
                    fromBookmark(4, 3, "From Bookmark \"Part B\", ")},
                   {"a long title is cut, a double click chooses",
                    R"J({"kind": "dialog", "template": 316,
                        "steps": [{"activate": 1821, "item": "A chapter title longer than thirty-five characters"}],
                        "button": null})J",
                    fromBookmark(7, 3, "From Bookmark \"A chapter title longer than thirty-...\", ")},
               });
    CheckRefusals(m_start, SelectAndClick("\"Document 1\"", D::IDC_RANGE_FROM_BOOKMARK), 316,
                  {{"nothing chosen", R"J({"kind": "dialog", "template": 316, "button": "OK"})J",
                    "No bookmark is selected."}});
    // A bound of a page range taken from a bookmark's page.
    CheckCases(m_start, SelectAndClick("\"Document 1\"", D::IDC_ADD_RANGE),
               {{"the first page from a bookmark, the last follows",
                 R"J({"kind": "dialog", "template": 313, "values": {"1766": "2"}, "steps": [{"click": 1763}],
                     "button": null},
                    {"kind": "dialog", "template": 316, "steps": [{"select": 1821, "item": "Part B"}],
                     "button": "OK"},
                    {"kind": "dialog", "template": 313, "button": "OK"})J",
                 [](CSplitCommand& c) {
                     // The count is set to 2 before the picker opens, so page 5 from "Part B"
                     // moves the last page to 6. The null button keeps dialog 313 open below the
                     // picker, and its second answer accepts it. Only the page number is taken
                     // over: no bookmark subtitle is expected, unlike a range made from the
                     // section.
                     CRangeOfPages range = Pages(4, 2, 3);
                     range.m_bWatermarkBehindText = false;
                     c.m_arrGroups[0].m_arrRanges.Add(range);
                 }}});

    // Without bookmarks the picker says so and closes itself.
    m_pDocument = m_document.get();
    m_end = "Cancel";
    win32::Transcript::Instance().Clear();
    // The script holds no answer for dialog 316, because the picker ends without one when there is
    // nothing to pick.
    Through(m_start, SelectAndClick("\"Document 1\"", D::IDC_ADD_RANGE),
            R"J({"kind": "dialog", "template": 313, "steps": [{"click": 1765}], "button": "Cancel"})J");
    EXPECT_TRUE(Contains(Log(), "note \"pdfhost\" \"The document has no bookmarks.\"")) << Log();
}

// Uses a document from the fixtures in which the bookmark "Open Middle" is a web link and so has
// no page to start a range from.
TEST_F(PageRangeDialogsTest, ABookmarkThatLeadsOutsideIsRefused)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "outlines/pdfium__bookmarks.pdf");
    CAcrobatDoc document(path.c_str());
    m_pDocument = &document;
    // Replaces the 10 from SetUp, as the page count is not read from the document.
    m_nPages = 2;
    m_start.m_arrGroups.Add(Group({Pages(0, 1, 3)}));
    CheckRefusals(m_start, SelectAndClick("\"Document 1\"", D::IDC_RANGE_FROM_BOOKMARK), 316,
                  {{"a web link", R"J({"kind": "dialog", "template": 316,
                                      "steps": [{"select": 1821, "item": "Open Middle"}], "button": "OK"})J",
                    "The bookmark points outside the document."}});
}

// Reaches the list dialog through the context menu of a document: the first round selects the item
// and right-clicks the tree, and the menu choice is the first of the answers.
TEST_F(PageRangeDialogsTest, TheDocumentMenuAddsPageRanges)
{
    m_start.m_arrGroups.Add(Group({Pages(0, 1, 3)}));
    CheckCases(m_start,
               R"J({"kind": "dialog", "template": 104,
                   "steps": [{"select": 1020, "item": "Document 1"}, {"rclick": 1020}], "button": null})J",
               {{"two ranges under the document",
                 R"J({"kind": "menu", "choice": "Add Page Ranges..."},
                    {"kind": "dialog", "template": 312, "values": {"1741": "3-4, 6"}, "button": "OK"})J",
                 [](CSplitCommand& c) {
                     // Both ranges go into the document that was clicked, not into new ones: "3-4,
                     // 6" is start 2, count 2 and start 5, count 1.
                     c.m_arrGroups[0].m_arrRanges.Add(Pages(2, 2, 3));
                     c.m_arrGroups[0].m_arrRanges.Add(Pages(5, 1, 3));
                 }}});
    // The list dialog offers no document per range here.
    EXPECT_TRUE(Contains(Log(), "OPEN dialog 312")) << Log();
    m_end = "Cancel";
    win32::Transcript::Instance().Clear();
    // Tries to check 1742, the box that makes a document of each range, and then cancels. The
    // transcript must report the control as disabled.
    Through(m_start,
            R"J({"kind": "dialog", "template": 104,
                "steps": [{"select": 1020, "item": "Document 1"}, {"rclick": 1020}], "button": null})J",
            R"J({"kind": "menu", "choice": "Add Page Ranges..."},
               {"kind": "dialog", "template": 312, "values": {"1742": true}, "button": "Cancel"})J");
    EXPECT_TRUE(Contains(Log(), "control 1742 is disabled")) << Log();
}

// A new output document's properties open with an automatic name, e-mail
// off and the e-mail confirmation box checked, and OK keeps them so.
TEST_F(PageRangeDialogsTest, ANewDocumentsPropertiesOpenWithTheDefaults)
{
    std::string error;
    // The dialog is found by its caption here. The answer visits the e-mail page because two of
    // the four lines looked for below belong to its controls.
    ASSERT_TRUE(Driver().LoadAnswersText(R"J([{"kind": "dialog", "caption": "Document Properties",
                                               "steps": [{"select": 12320, "item": "Email Options"}],
                                               "button": "OK"}])J",
                                         error))
        << error;
    COutputDocumentInfo info;
    win32::Transcript::Instance().Clear();
    EXPECT_TRUE(EditOutputDocumentProperties(info, nullptr));
    const std::string log = Log();
    for (const char* line : {"1581 \"Assign output filename automatically\" radio 1\n",
                             "1585 \"Overwrite document description using the following information:\" check 0\n",
                             "1601 \"Send this document via email (requires a MAPI-enabled email client such as MS "
                             "Outlook)\" check 0\n",
                             "1607 \"Show email confirmation dialog before sending each email (for security check)\" "
                             "check 1\n"})
        EXPECT_TRUE(Contains(log, line)) << line << "\n" << log;
    // The dialog was accepted without any value being set, so these fields show that OK writes the
    // defaults back unchanged.
    EXPECT_FALSE(info.m_bFileNameGiven);
    EXPECT_FALSE(info.m_Email.m_bEnable);
    EXPECT_TRUE(info.m_Email.m_bShowMailDialog);
    EXPECT_FALSE(info.m_DocProperties.m_bOverwrite);
}

TEST_F(PageRangeDialogsTest, DocumentProperties)
{
    m_start.m_arrGroups.Add(Group({Pages(0, 1, 3)}));
    COutputDocumentInfo named;
    named.SetFileName("Named");
    // A copy of the start command whose document has a name of its own; the tree lists it as
    // "Named" instead of "Document 1", which is how the last case finds it.
    CSplitCommand withName = m_start;
    withName.m_arrGroups[0] = Group({Pages(0, 1, 3)}, named);
    const std::string properties =
        R"J({"kind": "dialog", "template": 104, "steps": [{"activate": 1020, "item": "Document 1"}],
            "button": null})J";
    // Turns an edit of the description into an edit of the command. The description starts fresh
    // each time and the whole group is replaced, so fields the edit does not mention are expected
    // at their defaults.
    auto with = [](std::function<void(COutputDocumentInfo&)> edit) {
        return [edit](CSplitCommand& c) {
            COutputDocumentInfo info;
            edit(info);
            CGroupOfPageRanges group = Group({Pages(0, 1, 3)}, info);
            c.m_arrGroups[0] = group;
        };
    };
    // The e-mail cases use steps, not values, because the second page has to be selected before
    // its controls are set.
    CheckCases(m_start, properties,
               {
                   {"a name of its own and a description",
                    R"J({"kind": "dialog", "caption": "Document Properties",
                        "values": {"1582": true, "1583": "Chapter 1", "1585": true, "1586": "The Title",
                                   "1587": "An Author", "1588": "A Subject", "1589": "one two"},
                        "button": "OK"})J",
                    with([](COutputDocumentInfo& i) {
                        i.SetFileName("Chapter 1");
                        i.m_DocProperties.m_bOverwrite = true;
                        i.m_DocProperties.m_strTitle = "The Title";
                        i.m_DocProperties.m_strAuthor = "An Author";
                        i.m_DocProperties.m_strSubject = "A Subject";
                        i.m_DocProperties.m_strKeywords = "one two";
                    })},
                   {"e-mail options on the second page",
                    R"J({"kind": "dialog", "caption": "Document Properties",
                        "steps": [{"select": 12320, "item": "Email Options"}, {"set": 1601, "value": "1"},
                                  {"set": 1602, "value": " reader@example.org "}, {"set": 1603, "value": "cc@example.org"},
                                  {"set": 1605, "value": "Your part"}, {"set": 1606, "value": "Attached."},
                                  {"set": 1607, "value": "0"}],
                        "button": "OK"})J",
                    with([](COutputDocumentInfo& i) {
                        i.m_Email.m_bEnable = true;
                        i.m_Email.m_bShowMailDialog = false;
                        // The address was typed with blanks on both sides and is expected without
                        // them.
                        i.m_Email.m_strTo = "reader@example.org";
                        i.m_Email.m_strCc = "cc@example.org";
                        i.m_Email.m_strSubject = "Your part";
                        i.m_Email.m_strBody = "Attached.";
                    })},
                   {"sending without an address warns and keeps what was typed",
                    R"J({"kind": "dialog", "caption": "Document Properties",
                        "steps": [{"select": 12320, "item": "Email Options"}, {"set": 1601, "value": "1"},
                                  {"set": 1602, "value": "   "}, {"set": 1605, "value": "Subject"}],
                        "button": "OK"},
                       {"kind": "messagebox", "text": "Please specify outgoing email address."})J",
                    with([](COutputDocumentInfo& i) {
                        // The warning does not stop OK: sending stays on and the subject is kept,
                        // while the address of blanks is stored as empty.
                        i.m_Email.m_bEnable = true;
                        i.m_Email.m_strSubject = "Subject";
                    })},
                   {"a blank custom name leaves the automatic one",
                    R"J({"kind": "dialog", "caption": "Document Properties",
                        "values": {"1582": true, "1583": "  "}, "button": "OK"})J",
                    [](CSplitCommand&) {}},
                   {"Cancel", R"J({"kind": "dialog", "caption": "Document Properties",
                                   "values": {"1582": true, "1583": "Lost"}, "button": "Cancel"})J",
                    [](CSplitCommand&) {}},
               });
    // A document that gives up its own name takes an automatic one again.
    CheckCases(withName,
               R"J({"kind": "dialog", "template": 104, "steps": [{"activate": 1020, "item": "Named"}],
                   "button": null})J",
               {{"back to an automatic name",
                 R"J({"kind": "dialog", "caption": "Document Properties", "values": {"1581": true},
                     "button": "OK"})J",
                 with([](COutputDocumentInfo&) {})}});
    // The tree must show the change as well: the document is listed as "Document 1" again, and
    // with its one range that makes 2 items.
    EXPECT_TRUE(Contains(Log(), "1020 \"Output documents and page ranges\" tree 2 items \"Document 1\"")) << Log();
}
