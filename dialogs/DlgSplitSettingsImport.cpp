// The split settings dialog's page-range list import: the output documents
// and page ranges of a list file added to the tree.
#include "DlgSplitSettings.h"

#include "DlgSelectInputTextFile.h"
#include "GroupOfPageRanges.h"
#include "HostUi.h"
#include "PageRangeListReader.h"

namespace {

// Adds what the list describes to the dialog's tree: a document node per
// "Document=" line, and the ranges of each range line under the document
// last added (an automatically named one when there is none yet).
class CTreeImport : public CPageRangeListReader::Sink {
public:
    explicit CTreeImport(CDlgSplitSettings& dialog) : m_dialog(dialog) {}

    void AddDocument(const COutputDocumentInfo& description) override
    {
        m_document = m_dialog.AddDocumentNode(false, description);
    }
    void AddRanges(const COutputDocumentInfo& description, const CGroupOfPageRanges& ranges) override
    {
        if (m_document == nullptr)
            m_document = m_dialog.AddDocumentNode(true, description);
        m_dialog.AddRangeNodes(m_document, ranges);
    }

private:
    CDlgSplitSettings& m_dialog;
    HTREEITEM m_document = nullptr;
};

}  // namespace

void CDlgSplitSettings::ImportPageRanges()
{
    CDlgSelectInputTextFile picker(this);
    if (picker.DoModal() != IDOK)
        return;
    ImportPageRangesFromFile(picker.m_strInputFile);
}

bool CDlgSplitSettings::ImportPageRangesFromFile(LPCSTR path)
{
    CTreeImport import(*this);
    CPageRangeListReader reader(import);
    if (!reader.ReadFile(path)) {
        AlertHostNote("Error opening input file.");
        return false;
    }
    UpdateControls();
    return true;
}
