// Shared pieces of the split tests: a fixture with a loaded host and a fresh
// cabinet, field-by-field comparisons of the split records, and fake
// documents for the name builders.
#pragma once

#include "FilenameSettings.h"
#include "GroupOfPageRanges.h"
#include "InProcessHost.h"
#include "PlugInHostTest.h"
#include "NamingDocument.h"
#include "OutputSettings.h"
#include "PlugInEntry.h"
#include "SecuritySettings.h"
#include "SplitCommand.h"
#include "SplitSettings.h"

#include "host/Host.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace splittest {

using HostTest = testsupport::PlugInHostTest;

::testing::AssertionResult Same(const host::ASFixedRect& a, const host::ASFixedRect& b);
::testing::AssertionResult Same(const CTextSearchQuery& a, const CTextSearchQuery& b);
::testing::AssertionResult Same(const CPageAttributeQuery& a, const CPageAttributeQuery& b);
::testing::AssertionResult Same(const CRangeOfPages& a, const CRangeOfPages& b);
::testing::AssertionResult Same(const CMapStringToString& a, const CMapStringToString& b);
::testing::AssertionResult Same(const CGroupOfPageRanges& a, const CGroupOfPageRanges& b);
::testing::AssertionResult Same(const COutputSettings& a, const COutputSettings& b);
::testing::AssertionResult Same(const CSecuritySettings& a, const CSecuritySettings& b);
::testing::AssertionResult Same(const CFileNamePart& a, const CFileNamePart& b);
::testing::AssertionResult Same(const CFileRenameRule& a, const CFileRenameRule& b);
::testing::AssertionResult Same(const CFilenameSettings& a, const CFilenameSettings& b);
::testing::AssertionResult Same(const CSplitSettings& a, const CSplitSettings& b);
::testing::AssertionResult Same(const CSplitCommand& a, const CSplitCommand& b);

// Records with every field away from its default.
CTextSearchQuery FilledQuery(const char* pattern);
CRangeOfPages FilledRange();
CGroupOfPageRanges FilledGroup();
COutputSettings FilledOutputSettings();
CSecuritySettings FilledSecuritySettings();
CFilenameSettings FilledFilenameSettings();

// A document whose pages, labels and information are given by the test.
// A page without text in `pages` cannot be read.
class FakeDocument : public INamingDocument {
public:
    bool m_bHasDocument = true;
    std::string m_path = "/in/report.pdf";
    int m_nPageCount = 0;
    std::map<int, std::string> m_pageTexts;  // page -> text
    std::map<int, std::string> m_areaTexts;  // page -> text inside any area
    std::map<int, std::string> m_labels;
    std::map<std::string, std::string> m_info;
    // What the builders asked for.
    std::vector<int> m_requestedPages;
    std::vector<bool> m_requestedWithArea;
    std::vector<bool> m_requestedAnnotations;

    int GetPageCount() override { return m_nPageCount; }
    bool GetPageTextInArea(int nPageIndex, const host::ASFixedRect* area, bool includeAnnotations,
                           CString& text) override;
    bool HasDocument() override { return m_bHasDocument; }
    CString GetFilePath() override { return m_path.c_str(); }
    bool GetInfo(LPCSTR key, CString& value) override;
    bool GetPageLabel(int nPageIndex, CString& label) override;
};

// Opens a copy of one prepared document for any path, or fails; counts the
// opens.
class FakeOpener : public INamingDocumentOpener {
public:
    FakeDocument m_document;
    bool m_bOpens = true;
    int m_nOpens = 0;
    std::vector<std::string> m_paths;

    std::unique_ptr<INamingDocument> OpenNamingDocument(LPCSTR path) override;
};

}  // namespace splittest
