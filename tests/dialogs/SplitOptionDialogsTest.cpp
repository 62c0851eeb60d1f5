// The split settings dialog's option dialogs driven as answers files drive
// them: each case opens a dialog from its button, answers it, and compares
// the split command the settings dialog then holds with the command the
// case expects (as cabinets). Refusals keep their dialog open for the next
// round.
#include <functional>
#include <string>

#include "OptionDialogTestFixture.h"

#include "AcrobatDoc.h"
#include "DialogPictures.h"
#include "DlgBlankPageSettings.h"
#include "DlgSelectWhatToAddToFilename.h"
#include "FileNamePart.h"
#include "FileRenameRule.h"

#include "host/AcroView.h"
#include "win32/PngFile.h"

using D = CDlgSplitSettings;

namespace {

class SplitOptionDialogsTest : public OptionDialogTestFixture {};

}  // namespace

TEST_F(SplitOptionDialogsTest, OutputOptionsGoIntoTheCommand)
{
    std::string cover = WritePdf(1, "cover.pdf");
    std::string appended = WritePdf(1, "appended.pdf");
    CSplitCommand start;
    start.m_Settings.m_FilenameSettings.m_nMaxLength = 100;
    CheckCases(start, D::IDC_OUTPUT_OPTIONS,
               {
                   {"every check box and number",
                    R"({"kind": "dialog", "template": 301,
                        "values": {"1502": true, "1503": false, "1505": true, "1506": true, "1507": true,
                                   "1508": true, "1509": true, "1510": false, "1511": true, "1512": "25",
                                   "1513": {"index": 2}, "1514": "64", "1515": true}, "button": "OK"})",
                    [](CSplitCommand& c) {
                        CFilenameSettings& n = c.m_Settings.m_FilenameSettings;
                        COutputSettings& o = c.m_Settings.m_OutputSettings;
                        n.m_bCreateFolders = true;
                        n.m_bUseBookmarkTitlesToNameFiles = false;
                        n.m_bOverwriteExistingFiles = true;
                        o.m_bPreserveFileVersion = true;
                        o.m_bPadToEvenNumberOfPages = true;
                        o.m_bDeletFirstPage = true;
                        o.m_bDeleteLastPage = true;
                        o.m_bDeleteNonLocalBookmarks = false;
                        o.m_bExtractNPagesPerDocument = true;
                        o.m_nMaxPagesPerDocument = 25;
                        n.m_nTextCase = 2;
                        n.m_nMaxLength = 64;
                        n.m_bRemoveNonAlphaNumericChars = true;
                    }},
                   {"a cover and an appended document chosen with Browse, then the append given up",
                    R"({"kind": "dialog", "template": 301,
                        "values": {"1519": true, "1522": true},
                        "steps": [{"click": 1520}, {"click": 1523}, {"set": 1522, "value": "0"}], "button": "OK"},
                       {"kind": "open", "path": )" +
                        Quote(cover) + R"(}, {"kind": "open", "path": )" + Quote(appended) + "}",
                    [&](CSplitCommand& c) {
                        COutputSettings& o = c.m_Settings.m_OutputSettings;
                        o.m_bInsertCoverDocument = true;
                        o.m_strCoverDocumentPath = cover.c_str();
                        o.m_bAppendDocument = false;
                        o.m_strAppendDocumentPath.Empty();
                    }},
                   {"renaming rules: a predefined one and a regular expression",
                    R"J({"kind": "dialog", "template": 301, "values": {"1516": true}, "steps": [{"click": 1517}],
                        "button": null},
                       {"kind": "dialog", "template": 310,
                        "steps": [{"set": 1701, "value": {"index": 2}}, {"click": 1702},
                                  {"set": 1701, "value": "Search and replace using regular expression"},
                                  {"click": 1702}],
                        "button": "OK"},
                       {"kind": "dialog", "template": 311, "values": {"1721": "(\\d+)-(\\d+)", "1722": "\\2_\\1"},
                        "button": "OK"},
                       {"kind": "dialog", "template": 301, "button": "OK"})J",
                    [](CSplitCommand& c) {
                        CFilenameSettings& n = c.m_Settings.m_FilenameSettings;
                        n.m_bUseRenamingRules = true;
                        CFileRenameRule spaces;
                        spaces.SetPredefinedRule(kRuleSpacesToUnderscores);
                        CFileRenameRule swap;
                        swap.SetPredefinedRule(kRuleRegexReplace);
                        swap.m_strSearch = "(\\d+)-(\\d+)";
                        swap.m_strReplace = "\\2_\\1";
                        swap.m_bUseRegex = true;
                        n.m_arrRenameRules.Add(spaces);
                        n.m_arrRenameRules.Add(swap);
                    }},
                   {"lengths 1 and 128 are accepted",
                    R"({"kind": "dialog", "template": 301, "values": {"1514": "1"}, "button": "OK"})",
                    [](CSplitCommand& c) { c.m_Settings.m_FilenameSettings.m_nMaxLength = 1; }},
                   {"128", R"({"kind": "dialog", "template": 301, "values": {"1514": "128"}, "button": "OK"})",
                    [](CSplitCommand& c) { c.m_Settings.m_FilenameSettings.m_nMaxLength = 128; }},
                   {"Cancel changes nothing",
                    R"({"kind": "dialog", "template": 301, "values": {"1507": true}, "button": "Cancel"})",
                    [](CSplitCommand&) {}},
               });
}

TEST_F(SplitOptionDialogsTest, OutputOptionsRefusals)
{
    CSplitCommand start;
    start.m_Settings.m_FilenameSettings.m_nMaxLength = 100;
    CSplitCommand missing = start;
    missing.m_Settings.m_OutputSettings.m_bInsertCoverDocument = true;
    missing.m_Settings.m_OutputSettings.m_strCoverDocumentPath = "/nowhere/cover.pdf";
    CheckRefusals(start, D::IDC_OUTPUT_OPTIONS, 301,
                  {
                      {"sub-folders with parent titles",
                       R"({"kind": "dialog", "template": 301, "values": {"1502": true, "1504": true}, "button": "OK"})",
                       "Please unselect either \\\"Create sub-folders...\\\" or \\\"Use bookmarks parent titles..\\\" "
                       "option. These two options cannot be used together."},
                      {"insert without a document",
                       R"({"kind": "dialog", "template": 301, "values": {"1519": true}, "button": "OK"})",
                       "Please select a document to insert."},
                      {"append without a document",
                       R"({"kind": "dialog", "template": 301, "values": {"1522": true}, "button": "OK"})",
                       "Please select a document to append."},
                      {"length 0", R"({"kind": "dialog", "template": 301, "values": {"1514": "0"}, "button": "OK"})",
                       "Maximum file name length should be between 1 and 128."},
                      {"length 129",
                       R"({"kind": "dialog", "template": 301, "values": {"1514": "129"}, "button": "OK"})",
                       "Maximum file name length should be between 1 and 128."},
                  });
    CheckRefusals(missing, D::IDC_OUTPUT_OPTIONS, 301,
                  {
                      {"a cover that is not there", R"({"kind": "dialog", "template": 301, "button": "OK"})",
                       "File path is invalid: /nowhere/cover.pdf.\\nPlease select a different file."},
                  });
}

TEST_F(SplitOptionDialogsTest, SecuritySettingsGoIntoTheCommand)
{
    CSplitCommand start;
    CSecuritySettings& old = start.m_Settings.m_SecuritySettings;
    old.m_bPasswordProtect = true;
    old.m_strPassword = "old-open";
    old.m_strPermPassword = "old-perm";
    // The record the dialog leaves: every permission granted, no password,
    // then the case's changes.
    auto reset = [](CSplitCommand& c) {
        CSecuritySettings& s = c.m_Settings.m_SecuritySettings;
        s.AllowAll();
        s.m_bPasswordProtect = true;  // the settings dialog's check box
    };
    CheckCases(start, D::IDC_SECURITY_SETTINGS,
               {
                   {"both passwords, low-resolution printing, forms only, no copying",
                    R"J({"kind": "dialog", "template": 302,
                        "values": {"1542": "open", "1543": "open", "1545": "perm", "1546": "perm",
                                   "1547": "Low Resolution (150 dpi)", "1548": "Filling Forms and Signing Only",
                                   "1549": false}, "button": "OK"})J",
                    [&](CSplitCommand& c) {
                        reset(c);
                        CSecuritySettings& s = c.m_Settings.m_SecuritySettings;
                        s.m_strPassword = "open";
                        s.m_strPermPassword = "perm";
                        s.m_bAllowAll = false;
                        s.m_bCanCopy = false;
                        s.m_bHiResPrinting = false;
                        s.m_bCanEdit = s.m_bCanEditNotes = s.m_bCanAssemble = s.m_bCanCreateTemplates = false;
                    }},
                   {"both boxes unchecked: no password, everything granted",
                    R"({"kind": "dialog", "template": 302, "values": {"1541": false, "1544": false}, "button": "OK"})",
                    reset},
                   {"all changes but no printing restrict the printing",
                    R"({"kind": "dialog", "template": 302,
                        "values": {"1541": false, "1547": "None", "1548": "All"}, "button": "OK"})",
                    [&](CSplitCommand& c) {
                        reset(c);
                        CSecuritySettings& s = c.m_Settings.m_SecuritySettings;
                        s.m_strPermPassword = "old-perm";
                        s.m_bAllowAll = false;
                        s.m_bCanPrint = false;
                    }},
                   {"all changes, high-resolution printing and copying restrict nothing",
                    R"({"kind": "dialog", "template": 302,
                        "values": {"1541": false, "1547": "High Resolution", "1548": "All", "1549": true},
                        "button": "OK"})",
                    [&](CSplitCommand& c) {
                        reset(c);
                        c.m_Settings.m_SecuritySettings.m_strPermPassword = "old-perm";
                    }},
                   {"blanks around a password are dropped before the two are compared",
                    R"({"kind": "dialog", "template": 302,
                        "values": {"1542": "  secret ", "1543": "secret", "1544": false}, "button": "OK"})",
                    [&](CSplitCommand& c) {
                        reset(c);
                        c.m_Settings.m_SecuritySettings.m_strPassword = "secret";
                    }},
               });
    // What the dialog shows of the record, and the passwords never in the
    // transcript.
    EXPECT_TRUE(Contains(Log(), "  1542 \"Password:\" edit ***\n")) << Log();
    EXPECT_FALSE(Contains(Log(), "secret")) << Log();
}

TEST_F(SplitOptionDialogsTest, SecuritySettingsRefusals)
{
    CSplitCommand start;
    start.m_Settings.m_SecuritySettings.m_bPasswordProtect = true;
    CheckRefusals(start, D::IDC_SECURITY_SETTINGS, 302,
                  {
                      {"open passwords differ",
                       R"({"kind": "dialog", "template": 302,
                           "values": {"1541": true, "1542": "one", "1543": "One"}, "button": "OK"})",
                       "Document \\\"open\\\" passwords do not match. Please verify and try again."},
                      {"no open password",
                       R"({"kind": "dialog", "template": 302, "values": {"1541": true}, "button": "OK"})",
                       "Please specify a document \\\"open\\\" password."},
                      {"permissions passwords differ",
                       R"({"kind": "dialog", "template": 302,
                           "values": {"1544": true, "1545": "a", "1546": "b"}, "button": "OK"})",
                       "Document \\\"access permissions\\\" passwords do not match. Please verify and try again."},
                      {"blank permissions password",
                       R"({"kind": "dialog", "template": 302,
                           "values": {"1544": true, "1545": "  ", "1546": " "}, "button": "OK"})",
                       "Please specify a document \\\"access permissions\\\" password."},
                  });
}

TEST_F(SplitOptionDialogsTest, PostProcessingAlwaysSetsTheScriptLanguage)
{
    CSplitCommand start;
    CheckCases(start, D::IDC_POST_PROCESSING,
               {
                   {"both codes",
                    R"({"kind": "dialog", "template": 303,
                        "values": {"1562": true, "1563": "this.info.Title = 'Split';", "1566": true,
                                   "1567": "echo done"}, "button": "OK"})",
                    [](CSplitCommand& c) {
                        COutputSettings& o = c.m_Settings.m_OutputSettings;
                        o.m_bExecuteCode = true;
                        o.m_strJavaScriptCode = "this.info.Title = 'Split';";
                        o.m_bExecuteWHS = true;
                        o.m_strWSHCode = "echo done";
                        o.m_strWSHLanguage = "VBScript";
                    }},
                   {"nothing checked", R"({"kind": "dialog", "template": 303, "button": "OK"})",
                    [](CSplitCommand& c) { c.m_Settings.m_OutputSettings.m_strWSHLanguage = "VBScript"; }},
               });
}

TEST_F(SplitOptionDialogsTest, FileNamePartsAddedByKind)
{
    CSplitCommand start;
    auto added = [](std::function<void(CFileNamePart&)> edit) {
        return [edit](CSplitCommand& c) {
            CFileNamePart part;
            edit(part);
            c.m_Settings.m_FilenameSettings.m_arrFileNameParts.Add(part);
        };
    };
    CheckCases(start, D::IDC_PART_ADD,
               {
                   {"a padded number",
                    R"({"kind": "dialog", "template": 306, "values": {"1621": true}, "button": "OK"},
                       {"kind": "dialog", "template": 308,
                        "values": {"1661": "5", "1662": "2", "1663": true, "1664": "3", "1665": true},
                        "button": "OK"})",
                    added([](CFileNamePart& p) {
                        p.m_nStartingNumber = 5;
                        p.m_nIncrementBy = 2;
                        p.m_nNumPadWithZeroes = 3;
                        p.m_bAddSpaceInFront = true;
                    })},
                   {"a number without padding keeps no digits",
                    R"({"kind": "dialog", "template": 306, "button": "OK"},
                       {"kind": "dialog", "template": 308, "values": {"1663": true, "1664": "7"},
                        "steps": [{"set": 1663, "value": "0"}], "button": "OK"})",
                    added([](CFileNamePart&) {})},
                   {"letters ask nothing",
                    R"({"kind": "dialog", "template": 306, "values": {"1625": true}, "button": "OK"})",
                    added([](CFileNamePart& p) { p.m_nFileConstructionMode = kPartLetters; })},
                   {"the input name asks nothing",
                    R"({"kind": "dialog", "template": 306, "values": {"1628": true}, "button": "OK"})",
                    added([](CFileNamePart& p) { p.m_nFileConstructionMode = kPartInputName; })},
                   {"a custom text with a keyword twice",
                    R"({"kind": "dialog", "template": 306, "values": {"1627": true}, "button": "OK"},
                       {"kind": "dialog", "template": 309,
                        "values": {"1681": "Invoice ", "1682": "Current Year"},
                        "steps": [{"click": 1683}, {"click": 1683}], "button": "OK"})",
                    added([](CFileNamePart& p) {
                        p.m_nFileConstructionMode = kPartCustomText;
                        p.m_strCustomText = "Invoice <year><year>";
                    })},
                   {"a text by search is a regular expression",
                    R"({"kind": "dialog", "template": 306, "values": {"1624": true}, "button": "OK"},
                       {"kind": "dialog", "template": 318, "values": {"1863": "INV-\\d+", "1868": true},
                        "button": "OK"})",
                    added([](CFileNamePart& p) {
                        p.m_nFileConstructionMode = kPartSearchText;
                        p.m_SearchQuery.m_strPattern = "INV-\\d+";
                        p.m_SearchQuery.m_bUseRegExp = true;
                        p.m_SearchQuery.m_bMatchCase = true;
                    })},
                   {"a text from a page area takes the picked area",
                    R"({"kind": "dialog", "template": 306, "values": {"1623": true}, "button": "OK"},
                       {"kind": "dialog", "template": 220,
                        "values": {"1106": "Points", "1102": "10", "1103": "300", "1104": "20", "1105": "80"},
                        "button": "OK"})",
                    added([](CFileNamePart& p) {
                        p.m_nFileConstructionMode = kPartAreaText;
                        p.m_rectPage.left = 10 << 16;
                        p.m_rectPage.right = 300 << 16;
                        p.m_rectPage.top = 20 << 16;
                        p.m_rectPage.bottom = 80 << 16;
                    })},
                   {"Cancel in the page area picker adds nothing",
                    R"({"kind": "dialog", "template": 306, "values": {"1623": true}, "button": "OK"},
                       {"kind": "dialog", "template": 220, "button": "Cancel"})",
                    [](CSplitCommand&) {}},
                   {"Cancel in the kind chooser adds nothing",
                    R"({"kind": "dialog", "template": 306, "button": "Cancel"})", [](CSplitCommand&) {}},
               });
    // The regular-expression box of the search is checked and locked.
    win32::Transcript::Instance().Clear();
    Through(start, D::IDC_PART_ADD,
            R"({"kind": "dialog", "template": 306, "values": {"1624": true}, "button": "OK"},
               {"kind": "dialog", "template": 318, "values": {"1866": false}, "button": "OK"})");
    EXPECT_TRUE(Contains(Log(), "control 1866 is disabled")) << Log();
}

TEST_F(SplitOptionDialogsTest, FileNumberingCorrectsWhatItRefuses)
{
    CSplitCommand start;
    CheckRefusals(start, D::IDC_PART_ADD, 308,
                  {
                      {"a negative start becomes 0",
                       R"({"kind": "dialog", "template": 306, "button": "OK"},
                          {"kind": "dialog", "template": 308, "values": {"1661": "-5"}, "button": "OK"})",
                       "Starting number should be equal or greater then zero."},
                      {"one digit of padding becomes 2",
                       R"({"kind": "dialog", "template": 306, "button": "OK"},
                          {"kind": "dialog", "template": 308, "values": {"1663": true, "1664": "1"},
                           "button": "OK"})",
                       "Number of digits should be between 2 and 40."},
                      {"a start that is no number",
                       R"({"kind": "dialog", "template": 306, "button": "OK"},
                          {"kind": "dialog", "template": 308, "values": {"1661": "five"}, "button": "OK"})",
                       "Please enter an integer."},
                  });
    // The corrected values are shown when the dialog stays open.
    win32::Transcript::Instance().Clear();
    Through(start, D::IDC_PART_ADD,
            R"({"kind": "dialog", "template": 306, "button": "OK"},
               {"kind": "dialog", "template": 308, "values": {"1661": "-5"}, "button": "OK"},
               {"kind": "dialog", "template": 308, "button": "Cancel"})");
    EXPECT_TRUE(Contains(Log(), "ANSWER dialog 308 \"File Numbering\" -> Cancel\n  1661 \"Start document numbering from:\" edit \"0\"")) << Log();

    // A stored padding above 40 opens as 40; editing a part replaces it.
    CFileNamePart part;
    part.m_nNumPadWithZeroes = 41;
    start.m_Settings.m_FilenameSettings.m_arrFileNameParts.Add(part);
    CSplitCommand expected = Unchanged(start);
    expected.m_Settings.m_FilenameSettings.m_arrFileNameParts[0].m_nNumPadWithZeroes = 40;
    win32::Transcript::Instance().Clear();
    std::string script = R"([{"kind": "dialog", "template": 104, "values": {"1045": {"index": 0}},
                               "steps": [{"dblclick": 1045}], "button": null},
                              {"kind": "dialog", "template": 308, "button": "OK"},
                              {"kind": "dialog", "template": 104, "button": "Cancel"}])";
    std::string error;
    ASSERT_TRUE(Driver().LoadAnswersText(script, error)) << error;
    CDlgSplitSettings dialog(nullptr);
    ASSERT_TRUE(Load(dialog, start));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    CSplitCommand actual;
    dialog.FillSplitCommand(actual);
    EXPECT_EQ(CommandText(actual), CommandText(expected));
    EXPECT_TRUE(Contains(Log(), "  1664 \"Pad the number with zeroes to:\" edit \"40\"")) << Log();
}

TEST_F(SplitOptionDialogsTest, RenamingRulesDialog)
{
    CSplitCommand start;
    start.m_Settings.m_FilenameSettings.m_bUseRenamingRules = true;
    auto rules = [](const std::string& steps) {
        return R"J({"kind": "dialog", "template": 301, "steps": [{"click": 1517}], "button": null},
                   {"kind": "dialog", "template": 310, "steps": )J" +
               steps + R"J(, "button": "OK"})J";
    };
    // A rule 9 that does not compile is refused with the compiler's reason;
    // the same text as a plain rule 8 is taken.
    CheckRefusals(start, D::IDC_OUTPUT_OPTIONS, 311,
                  {
                      {"rule 9 with an unbalanced parenthesis",
                       rules(R"([{"set": 1701, "value": {"index": 8}}, {"click": 1702}])") +
                           R"(, {"kind": "dialog", "template": 311, "values": {"1721": "("}, "button": "OK"})",
                       "The regular expression entered is invalid. Please verify expression syntax.\\nmissing )"},
                  });
    CheckCases(start, D::IDC_OUTPUT_OPTIONS,
               {
                   {"rule 8 takes the text as it is",
                    rules(R"([{"set": 1701, "value": {"index": 7}}, {"click": 1702}])") +
                        R"(, {"kind": "dialog", "template": 311, "values": {"1721": "(", "1722": "_"},
                             "button": "OK"},
                           {"kind": "dialog", "template": 301, "button": "OK"})",
                    [](CSplitCommand& c) {
                        CFileRenameRule rule;
                        rule.SetPredefinedRule(kRulePlainReplace);
                        rule.m_strSearch = "(";
                        rule.m_strReplace = "_";
                        c.m_Settings.m_FilenameSettings.m_arrRenameRules.Add(rule);
                    }},
                   {"rules deleted one by one and all at once",
                    rules(R"([{"click": 1702}, {"click": 1702}, {"click": 1702}, {"click": 1704},
                               {"click": 1705}, {"click": 1702}])") +
                        R"(, {"kind": "question", "text": "remove all currently selected rules", "button": "Yes"},
                           {"kind": "dialog", "template": 301, "button": "OK"})",
                    [](CSplitCommand& c) {
                        CFileRenameRule rule;
                        rule.SetPredefinedRule(kRuleRemoveSpaces);
                        c.m_Settings.m_FilenameSettings.m_arrRenameRules.Add(rule);
                    }},
               });
    // Without a rule OK is disabled; Cancel always works.
    win32::Transcript::Instance().Clear();
    Through(start, D::IDC_OUTPUT_OPTIONS,
            R"({"kind": "dialog", "template": 301, "steps": [{"click": 1517}], "button": null},
               {"kind": "dialog", "template": 310, "button": "OK"},
               {"kind": "dialog", "template": 301, "button": "Cancel"})");
    EXPECT_TRUE(Contains(Log(), "control 1 is disabled")) << Log();
}

TEST_F(SplitOptionDialogsTest, SeparatorOptionsByKind)
{
    auto separator = [](int kind) {
        CSplitCommand start;
        start.m_nSplitMode = kSplitSeparators;
        start.m_Settings.m_OutputSettings.m_nSeparatorType = kind;
        start.m_Settings.m_OutputSettings.m_nBlankImageThreshold = 40;
        return start;
    };
    CheckCases(separator(kSeparatorMatchingText), D::IDC_SEPARATOR_OPTIONS,
               {{"a text separator that ends its range",
                 R"({"kind": "dialog", "template": 317,
                     "values": {"1863": "SEPARATOR", "1867": true, "1869": true, "1852": true, "1875": true,
                                "1855": true}, "button": "OK"})",
                 [](CSplitCommand& c) {
                     CTextSearchQuery& q = c.m_Settings.m_OutputSettings.m_SeparatorQuery;
                     q.m_strPattern = "SEPARATOR";
                     q.m_bWholeWords = true;
                     q.m_bUseAreaFilter = true;
                     q.m_bExcludeSeparatorPages = true;
                     q.m_bCombineIntoOneDocumentBasedOnText = true;
                     q.m_bPrevBreakPage = true;
                 }}});
    CSplitCommand pattern = separator(kSeparatorPatternChange);
    pattern.m_Settings.m_OutputSettings.m_TextChangeQuery.m_bExcludeSeparatorPages = true;
    CheckCases(pattern, D::IDC_SEPARATOR_OPTIONS,
               {{"a pattern change is a regular expression, with an item added from the list",
                 R"({"kind": "dialog", "template": 318, "values": {"1863": "Invoice ", "1875": true},
                     "steps": [{"click": 1865}], "button": null},
                    {"kind": "dialog", "template": 319, "steps": [{"select": 1881, "item": "Numbers"}],
                     "button": "OK"},
                    {"kind": "dialog", "template": 318, "button": "OK"})",
                 [](CSplitCommand& c) {
                     CTextSearchQuery& q = c.m_Settings.m_OutputSettings.m_TextChangeQuery;
                     q.m_strPattern = "Invoice \\d+";
                     q.m_bUseRegExp = true;
                     q.m_bCombineIntoOneDocumentBasedOnText = true;
                     q.m_bExcludeSeparatorPages = false;
                 }}});
    CheckCases(separator(kSeparatorStamps), D::IDC_SEPARATOR_OPTIONS,
               {{"stamps combined",
                 R"({"kind": "dialog", "template": 322, "values": {"1941": true}, "button": "OK"})",
                 [](CSplitCommand& c) {
                     c.m_Settings.m_OutputSettings.m_TextChangeQuery.m_bCombineIntoOneDocumentBasedOnText = true;
                 }}});
    CheckCases(separator(kSeparatorBlankImage), D::IDC_SEPARATOR_OPTIONS,
               {{"a sensitivity on the slider",
                 R"({"kind": "dialog", "template": 320, "values": {"1901": 37}, "button": "OK"})",
                 [](CSplitCommand& c) { c.m_Settings.m_OutputSettings.m_nBlankImageThreshold = 37; }},
                {"back to the default",
                 R"({"kind": "dialog", "template": 320, "steps": [{"click": 1903}], "button": "OK"})",
                 [](CSplitCommand& c) { c.m_Settings.m_OutputSettings.m_nBlankImageThreshold = 10; }}});
    CheckCases(separator(kSeparatorPageSizeChange), D::IDC_SEPARATOR_OPTIONS,
               {{"a tolerance of 0, sizes combined",
                 R"({"kind": "dialog", "template": 321, "values": {"1921": "0", "1922": true}, "button": "OK"})",
                 [](CSplitCommand& c) {
                     c.m_Settings.m_OutputSettings.m_nBlankImageThreshold = 0;
                     c.m_Settings.m_OutputSettings.m_TextChangeQuery.m_bCombineIntoOneDocumentBasedOnText = true;
                 }}});
    CheckCases(separator(kSeparatorTextChange), D::IDC_SEPARATOR_OPTIONS,
               {{"a text change takes the picked area and the combine choice",
                 R"({"kind": "dialog", "template": 220,
                     "values": {"1106": "Points", "1102": "36", "1103": "200", "1104": "0", "1105": "50",
                                "1116": true}, "button": "OK"})",
                 [](CSplitCommand& c) {
                     CTextSearchQuery& q = c.m_Settings.m_OutputSettings.m_TextChangeQuery;
                     q.m_rectArea.left = 36 << 16;
                     q.m_rectArea.right = 200 << 16;
                     q.m_rectArea.top = 0;
                     q.m_rectArea.bottom = 50 << 16;
                     q.m_bCombineIntoOneDocumentBasedOnText = true;
                 }},
                {"Cancel keeps the text change query",
                 R"({"kind": "dialog", "template": 220, "values": {"1102": "36", "1116": true}, "button": "Cancel"})",
                 [](CSplitCommand&) {}}});
    // "Edit Area ..." of a text dialog stores the picked area in its query.
    CheckCases(separator(kSeparatorMatchingText), D::IDC_SEPARATOR_OPTIONS,
               {{"a separator text searched in a picked area",
                 R"({"kind": "dialog", "template": 317, "values": {"1863": "SEPARATOR"},
                     "steps": [{"click": 1869}, {"click": 1870}], "button": null},
                    {"kind": "dialog", "template": 220,
                     "values": {"1106": "Points", "1102": "0", "1103": "612", "1104": "700", "1105": "792"},
                     "button": "OK"},
                    {"kind": "dialog", "template": 317, "button": "OK"})",
                 [](CSplitCommand& c) {
                     CTextSearchQuery& q = c.m_Settings.m_OutputSettings.m_SeparatorQuery;
                     q.m_strPattern = "SEPARATOR";
                     q.m_bUseAreaFilter = true;
                     q.m_rectArea.left = 0;
                     q.m_rectArea.right = 612 << 16;
                     q.m_rectArea.top = 700 << 16;
                     q.m_rectArea.bottom = 792 << 16;
                 }}});
}

TEST_F(SplitOptionDialogsTest, SeparatorOptionsRefusals)
{
    auto separator = [](int kind) {
        CSplitCommand start;
        start.m_nSplitMode = kSplitSeparators;
        start.m_Settings.m_OutputSettings.m_nSeparatorType = kind;
        return start;
    };
    const char* invalid = "The search pattern is empty or not a valid regular expression.";
    CheckRefusals(separator(kSeparatorMatchingText), D::IDC_SEPARATOR_OPTIONS, 317,
                  {
                      {"no pattern", R"({"kind": "dialog", "template": 317, "button": "OK"})", invalid},
                      {"a regular expression that does not compile",
                       R"({"kind": "dialog", "template": 317, "values": {"1863": "Part [", "1866": true},
                           "button": "OK"})",
                       "The search pattern is empty or not a valid regular expression.\\nmissing terminating ]"},
                  });
    CheckRefusals(separator(kSeparatorPatternChange), D::IDC_SEPARATOR_OPTIONS, 318,
                  {
                      {"a pattern that does not compile",
                       R"({"kind": "dialog", "template": 318, "values": {"1863": "(\\d+"}, "button": "OK"})",
                       "not a valid regular expression.\\nmissing )"},
                  });
    CheckRefusals(separator(kSeparatorPageSizeChange), D::IDC_SEPARATOR_OPTIONS, 321,
                  {
                      {"a negative tolerance",
                       R"({"kind": "dialog", "template": 321, "values": {"1921": "-1"}, "button": "OK"})",
                       "Tolerance should be greater or equal than zero. Please enter a valid value."},
                  });
    CheckRefusals(separator(kSeparatorPatternChange), D::IDC_SEPARATOR_OPTIONS, 319,
                  {
                      {"a group row without a pattern",
                       R"({"kind": "dialog", "template": 318, "steps": [{"click": 1865}], "button": null},
                          {"kind": "dialog", "template": 319, "steps": [{"select": 1881, "item": "Punctuation"}],
                           "button": "OK"})",
                       "Please select an item from the list."},
                  });
}

TEST_F(SplitOptionDialogsTest, SensitivityFromAMeasuredPage)
{
    using B = CDlgBlankPageSettings;
    struct Case {
        double ratio;
        B::Measure measure;
        int sensitivity;
    };
    const Case cases[] = {
        {0.998, B::Measure::Taken, 21},   {0.002, B::Measure::Taken, 21}, {1.0, B::Measure::Taken, 1},
        {0.961, B::Measure::Taken, 391},  {0.95, B::Measure::OutOfRange, -1},
        {0.5, B::Measure::OutOfRange, -1}, {-1.0, B::Measure::NotMeasured, -1},
    };
    for (const Case& c : cases) {
        int sensitivity = -1;
        EXPECT_EQ(B::SensitivityFromWhiteRatio(c.ratio, sensitivity), c.measure) << c.ratio;
        EXPECT_EQ(sensitivity, c.sensitivity) << c.ratio;
    }
}

TEST_F(SplitOptionDialogsTest, BlankPageSettingsPreviewAndMeasureTheActiveDocument)
{
    using B = CDlgBlankPageSettings;
    // The preview of a page in the picture: paper white where the page is,
    // the placeholder text without a document.
    auto whitePixels = [&](const std::string& name) {
        const std::string png = PictureFolder(m_dir.Path()) + "/" + name;
        RECT preview{};
        Driver().Push(win32::UiAnswer::Dialog(B::kTemplateId).Callback([&](win32::UiDialog& ui, int) {
            CDialog* live = CDialog::FromUi(ui);
            preview = ClientRectOf(live->m_hWnd, B::IDC_PREVIEW);
            std::string error;
            EXPECT_TRUE(win32::WriteWindowPng(live->m_hWnd, png, error)) << error;
            live->EndDialog(IDCANCEL);
            return true;
        }));
        CDlgBlankPageSettings dialog(nullptr);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        win32::PngImage image;
        std::string error;
        EXPECT_TRUE(win32::ReadPng(png, image, error)) << error;
        return CountPixels(image, preview, [](COLORREF c) { return c == RGB(255, 255, 255); });
    };
    EXPECT_EQ(whitePixels("blank-page-settings-without-document.png"), 0);
    // Without an active document the sample page cannot be chosen.
    win32::Transcript::Instance().Clear();
    Driver().Push(win32::UiAnswer::Dialog(B::kTemplateId).Click(B::IDC_SET_FROM_PAGE));
    CDlgBlankPageSettings closed(nullptr);
    EXPECT_EQ(closed.DoModal(), IDCANCEL);
    EXPECT_TRUE(Contains(Log(), "control 1906 is disabled")) << Log();

    std::string input = WritePdf(3);
    CAcrobatDoc document(input.c_str());
    host::AVDoc view = host::AcroView::OpenDocView(document.GetPDDoc(), host::ASText{}, nullptr);
    ASSERT_FALSE(host::IsNull(view));
    EXPECT_GT(whitePixels("blank-page-settings.png"), 1000);

    // "Set From Page" measures the sample page (its text is a few dark
    // pixels: a low sensitivity, but above the default's 10 or below).
    win32::Transcript::Instance().Clear();
    Driver().Push(win32::UiAnswer::Dialog(B::kTemplateId).Set(B::IDC_PAGE_NUMBER, "9").Click(B::IDC_SET_FROM_PAGE)
                      .Button(IDOK));
    CDlgBlankPageSettings measured(nullptr);
    measured.m_nSensitivity = 400;
    ASSERT_EQ(measured.DoModal(), IDOK);
    EXPECT_GT(measured.m_nSensitivity, 1);
    EXPECT_LT(measured.m_nSensitivity, 400);
    EXPECT_EQ(measured.m_nSamplePage, 3);  // clamped to the document
    EXPECT_TRUE(Contains(Log(), "  1905 \"Sample page number spin\" spin 3 of 1..3")) << Log();
    host::AcroView::CloseDocView(view, true);
}

TEST_F(SplitOptionDialogsTest, KindChoosersCheckTheButtonOfTheirKind)
{
    // The kind a chooser opens with comes back from "Next >>" unchanged when
    // it has a button; any other kind (for the auto-rename also the page
    // range) checks "Auto-Incrementing Number".
    struct Case {
        bool rename;
        int kind;
        int returned;
    };
    const Case cases[] = {
        {false, kPartCustomText, kPartCustomText}, {false, kPartPageRange, kPartPageRange},
        {false, kPartInputName, kPartInputName},   {false, 9, kPartNumber},
        {true, kPartPageRange, kPartNumber},       {true, kPartInputName, kPartInputName},
        {true, kPartPageLabel, kPartPageLabel},    {true, -1, kPartNumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rename) + " " + std::to_string(c.kind));
        const UINT id = c.rename ? CDlgSelectWhatToAddToFilenameRename::kTemplateId
                                 : CDlgSelectWhatToAddToFilename::kTemplateId;
        Driver().Push(win32::UiAnswer::Dialog(id).Button(IDOK));
        CDlgSelectWhatToAddToFilenameRename renameChooser(nullptr);
        CDlgSelectWhatToAddToFilename splitChooser(nullptr);
        CDlgSelectWhatToAddToFilename& chooser = c.rename ? renameChooser : splitChooser;
        chooser.m_nKind = c.kind;
        ASSERT_EQ(chooser.DoModal(), IDOK);
        EXPECT_EQ(chooser.m_nKind, c.returned);
    }
}
