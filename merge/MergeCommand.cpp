/*
 * Keeps a merge job's settings, judges its inputs and words its outcome, while Execute does the
 * merging. SaveToCab and LoadFromCab share one set of key names, so a key renamed in one must be
 * renamed in the other. Execute calls IsUsableInput for PDF inputs and a folder's files, and may
 * pass the opened document on to the merge. The Describe methods only read result fields that
 * Execute fills, so they tell of the last run. The page index is built in memory by MakePageIndex
 * and written separately by WritePageIndexFile, which lets Execute read the bookmarks before
 * saving and write the index only after the document is saved.
 */
#include "MergeCommand.h"

#include <atomic>

#include "AcrobatAction.h"
#include "AcrobatBookmark.h"
#include "AcrobatDoc.h"
#include "HostText.h"
#include "PathText.h"
#include "SettingsCabinet.h"
#include "NewFiles.h"
#include "TextEscapes.h"

#include "host/Host.h"

namespace AX = host::ASExtra;

namespace {

// Shared by all jobs of the process; the atomic post-increment in NextResultTitle gives out the
// old value, so the first title ends in 1 and two threads cannot get the same number.
std::atomic<int> g_nextResultNumber{1};

// Both pointers are borrowed from MakePageIndex, whose walk ends before they go out of scope.
struct PageIndexWalk {
    CAcrobatDoc* pDocument;
    std::string* pText;
};

// Bookmark callback that receives its PageIndexWalk through the untyped client pointer. Each path
// returns true, so a bookmark that yields no line is not reported as a failure.
bool AddPageIndexLine(host::PDBookmark bookmark, void* client)
{
    PageIndexWalk& walk = *static_cast<PageIndexWalk*>(client);
    CAcrobatBookmark item(bookmark);
    if (!item.HasGoToAction())
        return true;
    int page = -1;
    CAcrobatAction action(host::PDModel::BookmarkAction(bookmark), walk.pDocument->GetPDDoc());
    if (!action.GetTargetPage(page) || page < 0)
        return true;
    CString line;
    // Page numbers are zero-based in the host and one-based in the text: page 0 is written as 1.
    line.Format("%s\t%d\r\n", item.GetTitleUnicode().GetString(), page + 1);
    MakeValidUTF8(line);
    // The length is taken after the UTF-8 repair, which may have changed it.
    walk.pText->append(line.GetString(), static_cast<size_t>(line.GetLength()));
    return true;
}

}  // namespace

// LoadFromCab repeats these defaults for absent keys; change both together.
MergeCommand::MergeCommand()
    : m_nMergeMode(kMergeAppend),
      m_bOpenInViewer(true),
      m_bPadToEvenPages(false),
      m_bSaveToFile(false),
      m_nNumPagesToInterleave(1),
      m_bDuplicatePages(true),
      m_nBookmarksFitType(kBookmarkFitInheritZoom),
      m_bDeleteConvertedPDF(true),
      m_bCreateDocumentIndexFile(false),
      m_nNumMergedInputs(0),
      m_nNumMergedPages(0)
{
}

MergeCommand::~MergeCommand() = default;

bool MergeCommand::SaveToCab(host::ASCab cab) const
{
    AX::CabMakeEmpty(cab);
    AX::CabPutInt(cab, "MergeMode", m_nMergeMode);
    AX::CabPutBool(cab, "DeleteConvertedPDF", m_bDeleteConvertedPDF);
    AX::CabPutBool(cab, "CreateDocumentIndexFile", m_bCreateDocumentIndexFile);
    AX::CabPutBool(cab, "PadToEvenPages", m_bPadToEvenPages);
    AX::CabPutBool(cab, "DuplicatePages", m_bDuplicatePages);
    AX::CabPutBool(cab, "OpenInViewer", m_bOpenInViewer);
    AX::CabPutBool(cab, "SaveToFile", m_bSaveToFile);
    PutCabText("OutputFilePath", cab, m_strOutputFilePath);
    AX::CabPutInt(cab, "NumPagesToInterleave", m_nNumPagesToInterleave);
    AX::CabPutInt(cab, "BookmarksFitType", m_nBookmarksFitType);
    const int count = static_cast<int>(m_arrInputFiles.GetSize());
    AX::CabPutInt(cab, "NumInputFiles", count);
    for (int i = 0; i < count; ++i) {
        host::CabHolder entry(AX::CabNew());
        m_arrInputFiles[i].SaveToCab(entry.Get());
        // Detach gives the entry's cabinet up to the parent, so the holder no longer disposes of
        // it at the end of the pass.
        AX::CabPutCab(cab, NumberedKey("Doc", i), entry.Detach());
    }
    host::CabHolder properties(AX::CabNew());
    m_Properties.SaveToCab(properties.Get());
    AX::CabPutCab(cab, "Properties", properties.Detach());
    host::CabHolder security(AX::CabNew());
    m_Security.SaveToCab(security.Get());
    AX::CabPutCab(cab, "Security", security.Detach());
    return true;
}

bool MergeCommand::LoadFromCab(host::ASCab cab)
{
    m_nMergeMode = AX::CabGetInt(cab, "MergeMode", kMergeAppend);
    m_nNumPagesToInterleave = GetCabSettingNumber("NumPagesToInterleave", cab, 1);
    m_bPadToEvenPages = AX::CabGetBool(cab, "PadToEvenPages", false);
    m_bOpenInViewer = AX::CabGetBool(cab, "OpenInViewer", true);
    m_bSaveToFile = AX::CabGetBool(cab, "SaveToFile", false);
    m_bDuplicatePages = AX::CabGetBool(cab, "DuplicatePages", true);
    m_nBookmarksFitType = AX::CabGetInt(cab, "BookmarksFitType", kBookmarkFitInheritZoom);
    m_bDeleteConvertedPDF = AX::CabGetBool(cab, "DeleteConvertedPDF", true);
    m_bCreateDocumentIndexFile = AX::CabGetBool(cab, "CreateDocumentIndexFile", false);
    m_strOutputFilePath = GetCabString("OutputFilePath", cab, "");

    // The count is read no further than the entries present: the first
    // missing one ends the list.
    m_arrInputFiles.RemoveAll();
    const int count = AX::CabGetInt(cab, "NumInputFiles", 0);
    // With "NumInputFiles" 3 but only Doc0 and Doc1 present, two entries are added and the pass
    // for i = 2 returns false, before the properties and security are touched.
    for (int i = 0; i < count; ++i) {
        host::ASCab entryCab = AX::CabGetCab(cab, NumberedKey("Doc", i));
        if (host::IsNull(entryCab))
            return false;
        CCombineEntry entry;
        entry.LoadFromCab(entryCab);
        m_arrInputFiles.Add(entry);
    }

    // Cleared first, so that a cabinet without "Properties" does not leave those of an earlier
    // load in place; AllowAll below does the same for the security.
    m_Properties.Clear();
    host::ASCab properties = AX::CabGetCab(cab, "Properties");
    if (!host::IsNull(properties))
        m_Properties.LoadFromCab(properties);
    m_Security.AllowAll();
    host::ASCab security = AX::CabGetCab(cab, "Security");
    if (!host::IsNull(security))
        m_Security.LoadFromCab(security);
    return true;
}

void MergeCommand::AddInputDocument(const CCombineEntry& entry)
{
    m_arrInputFiles.Add(entry);
}

bool MergeCommand::IsUsableInput(LPCSTR path, const CStringArray& convertibleExtensions, int* pPages,
                                 std::unique_ptr<CAcrobatDoc>* pOpened, CString* pReason)
{
    // The outputs are reset before the first refusal, so a caller's old values never survive a
    // failed check.
    if (pPages != nullptr)
        *pPages = 0;
    if (pOpened != nullptr)
        pOpened->reset();
    auto refuse = [pReason](const CString& reason) {
        if (pReason != nullptr)
            *pReason = reason;
        return false;
    };
    if (path == nullptr || *path == '\0')
        return refuse("it has no name");
    // Opening reads the file's header first: what opens is a PDF file, and
    // a PDF file that does not open is not usable.
    auto document = std::make_unique<CAcrobatDoc>();
    if (document->Open(path)) {
        // Set before the permissions are asked, so a PDF refused for its security still reports
        // its page count.
        if (pPages != nullptr)
            *pPages = document->GetNumPages();
        // Both start as false: if the host raises an error inside the frame, the flag not yet set
        // stays false and the input is refused.
        bool mayFill = false;
        bool mayCopy = false;
        // A refusal the host raises is a refusal.
        (void)host::RunInFrame([&] {
            mayFill = document->RequestFormPermission(host::kPermOpModify) == 0;
            mayCopy = mayFill && document->RequestPagePermission(host::kPermOpCopy) == 0;
        });
        if (!mayFill)
            return refuse("its security does not permit filling in its forms");
        if (!mayCopy)
            return refuse("its security does not permit copying its content");
        if (pOpened != nullptr)
            *pOpened = std::move(document);
        return true;
    }
    if (IsPdfFile(path)) {
        // The host's error of the failed opening says why ("the password
        // given is wrong"), after the path when it names it.
        CString reason;
        const host::ASErrorCode error = host::Core::CurrentErrorCode();
        if (host::IsErrorCode(error))
            GetHostErrorText(reason);
        // Drops everything up to and including the path: "a.pdf: the password given is wrong"
        // becomes "the password given is wrong".
        const CString lead = CString(path) + ": ";
        const int at = reason.Find(lead);
        if (at >= 0)
            reason = reason.Mid(at + lead.GetLength());
        // A missing or wrong password is a full explanation by itself; other errors get the "it
        // does not open" lead.
        if (error == host::kErrPDFNeedPassword && !reason.IsEmpty())
            return refuse(reason);
        return refuse(reason.IsEmpty() ? CString("it does not open") : "it does not open: " + reason);
    }
    if (pPages != nullptr)
        *pPages = -1;
    const CString extension = GetFileExtension(path);
    // A file without an extension skips the loop and is refused, even if the list held an empty
    // entry.
    for (INT_PTR i = 0; i < convertibleExtensions.GetSize() && !extension.IsEmpty(); ++i) {
        if (extension.CompareNoCase(convertibleExtensions[i]) == 0)
            return true;
    }
    return refuse("it is neither a PDF file nor a file of a type the host converts");
}

CString MergeCommand::DescribeFailure() const
{
    if (m_arrErrors.IsEmpty())
        return CString();
    // The last error is the one that ended the run and the first is the earliest; a single error
    // is not repeated.
    CString text = m_arrErrors[m_arrErrors.GetSize() - 1];
    if (m_arrErrors.GetSize() > 1)
        text += " " + m_arrErrors[0];
    // The pair is replaced first, so a CR LF turns into one space instead of two.
    text.Replace("\r\n", " ");
    text.Replace('\n', ' ');
    text.Replace('\r', ' ');
    return text;
}

CString MergeCommand::DescribeWritten() const
{
    CString text;
    text.Format("%s: %d page(s) from %d input document(s)",
                (m_strWrittenPath.IsEmpty() ? m_strOutputFilePath : m_strWrittenPath).GetString(), m_nNumMergedPages,
                m_nNumMergedInputs);
    return text;
}

CString MergeCommand::DescribeShortfall() const
{
    return m_LeftOutInputs.AreAllLeftOut() ? m_LeftOutInputs.Describe() : DescribeFailure();
}

CString MergeCommand::NextResultTitle()
{
    CString title;
    title.Format("MergeResults %d", g_nextResultNumber++);
    return title;
}

bool MergeCommand::MakePageIndex(CAcrobatDoc& document, std::string& text)
{
    // Set before the document is checked, so earlier content of text is gone even on failure; a
    // document without bookmarks gives just this mark and true.
    text = "\xEF\xBB\xBF";
    if (!document.HasDocument())
        return false;
    PageIndexWalk walk{&document, &text};
    const host::FrameResult walked = host::RunInFrame([&] {
        host::PDBookmark root = document.GetRootBookmark();
        if (IsBookmarkNotNull(root))
            WalkBookmarkTree(root, &AddPageIndexLine, &walk, true);
    });
    // An error raised during the walk gives false, though text may already hold the lines gathered
    // before it.
    return walked.Succeeded();
}

bool MergeCommand::WritePageIndexFile(CRunFiles& files, LPCSTR documentPath, const std::string& text, CString& path,
                                      CString& reason)
{
    // IsOwnOutput recognises index files by the ".DocPageIndex" part of this name, to keep them
    // out of folder inputs; change the two together.
    path = CString(documentPath) + ".DocPageIndex.txt";
    return WriteNewFile(files, path, CNewFileRule::Numbered(CRunFiles::Numbering::Parenthesized), text, reason);
}
