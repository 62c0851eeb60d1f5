// The container pass over extracted files (ZIP archives and e-mail message
// files expanded into folders beside them), the placeholder documents and
// the usability test of PDF attachments.
#include "PortfolioExtractionSettings.h"

#include <algorithm>
#include <string>

#include "AcrobatDoc.h"
#include "AcrobatPage.h"
#include "CancelStatus.h"
#include "FileOperations.h"
#include "HostFileSystem.h"
#include "KivrelMD5.h"
#include "NewFiles.h"
#include "MSGFile.h"
#include "PDFDates.h"
#include "PageSizePreset.h"
#include "PathText.h"
#include "ProgramLog.h"
#include "StringHelpers.h"
#include "UniqueNames.h"
#include "ZipArchive.h"

#include "host/Host.h"
#include "mfc/Time.h"
#include "win32/CodePage.h"

namespace {

// Containers one run expands at most (besides its byte and file budget).
const int kMaxExpandedContainersPerRun = 10000;

// The key that FindPageSizePreset looks up, not a size in itself; WritePlaceholder takes its page
// rectangle from the preset found.
const int kLetterPreset = 6;

// A PDF date string from a file system time, such as D:20240305140709 for 5 March 2024, 14:07:09,
// with no time zone part. A record that TimeRecToCTime cannot convert gives an empty string.
CString PdfDateOf(const host::ASTimeRecord& record)
{
    CTime time;
    if (!TimeRecToCTime(record, time))
        return CString();
    return time.Format("D:%Y%m%d%H%M%S");
}

}  // namespace

bool CPortfolioExtractionSettings::RunContainerPass(CArray<CEmbeddedFileInfo>& items)
{
    for (INT_PTR i = 0; i < items.GetSize();) {
        if (IsContainerAttachment(items[i].m_strName)) {
            CArray<CEmbeddedFileInfo> newItems;
            if (ExpandContainerItem(items[i], newItems) && newItems.GetSize() > 0) {
                // ExpandContainerItem works on a reference to this element, so the removal has to
                // wait until it has returned.
                items.RemoveAt(i);
                items.InsertAt(i, &newItems);
                continue;
            }
        } else {
            // The log writes each line through at once; its flush (which
            // waits for the disk) comes once, at the end of the run.
            WriteLogValue("Processing item MD5", items[i].m_strMD5, 0);
            // The recursion changes the child list itself, so expanded files stay at the level of
            // their container. The budget counters are members and go on counting across levels.
            if (items[i].m_arrChildren.GetSize() > 0)
                RunContainerPass(items[i].m_arrChildren);
        }
        ++i;
    }
    return true;
}

// Turns one container into records in newItems: budget test, new folder, expansion, then a record
// for each plain file found. On false nothing has been added to newItems and the caller keeps the
// container as an item.
bool CPortfolioExtractionSettings::ExpandContainerItem(const CEmbeddedFileInfo& item,
                                                       CArray<CEmbeddedFileInfo>& newItems)
{
    // A long pass of containers is cancelled between them.
    void* cancelClient = nullptr;
    host::HostCancelProc cancel = host::AcroView::AppCancelProc(&cancelClient);
    if (cancel != nullptr && cancel(cancelClient))
        RaiseCanceledByUser();
    // Archives inside archives (or messages) are expanded in turn: one
    // budget bounds them all, so a small crafted nest cannot fill the disk.
    if (m_nNumExpandedContainers >= kMaxExpandedContainersPerRun || m_nExpandedArchiveBytes >= m_nExpansionLimitBytes ||
        m_nExpandedFiles >= m_nExpansionLimitFiles) {
        // Reaching a limit exactly is enough to stop, and no folder has been created yet. The same
        // test keeps the subtractions in ExpandZipAttachment above zero.
        AddBudgetWarning(item.m_strName);
        return false;
    }
    // A new folder of its own: a name taken by anything (a link to a folder
    // elsewhere included) gets the next number.
    CString folder = item.m_strName + ".folder";
    CString error;
    if (!CreateNewFolder(folder, error)) {
        m_arrLeftOut.Add(GetFileName(item.m_strName) + ": not expanded: " + error);
        return false;
    }
    // Listed before the expansion starts, so a folder whose expansion fails or yields nothing is
    // on the list too.
    m_arrContainerFolders.Add(GetFolderWithoutBackslash(folder));
    if (!ExpandContainer(item.m_strName, GetFolderWithoutBackslash(folder)))
        return false;
    // Counts successful expansions only; the bytes and files are added by the two expanding
    // methods, for failed containers as well.
    ++m_nNumExpandedContainers;

    CStringArray files;
    ListFilesInFolder(folder, "*", files, true);
    // Sorting keeps the order of the new items independent of the order in which the folder is
    // listed.
    SortStringArray(files, 0);
    // The digest's reads also say which files are PDF files.
    CCancelPoll poll;
    for (INT_PTR i = 0; i < files.GetSize(); ++i) {
        poll.Step();
        host::ASFileSysItemProps props;
        if (!GetFileSystemItemProps(files[i], &props) || props.type != host::kItemFile)
            continue;
        CEmbeddedFileInfo record;
        record.m_strName = files[i];
        // A file whose digest cannot be computed still gets a record, only without its head bytes,
        // so it does not drop out of the list.
        std::string head;
        if (ComputeFileMD5AndHead(files[i], record.m_strMD5, head, kPdfHeadLength, &poll))
            record.SetHeadFromBytes(head.data(), head.size());
        record.m_nSize = ItemFileSize(props);
        if (props.creationDateKnown)
            record.m_strCreationDate = PdfDateOf(props.creationDate);
        if (props.modDateKnown)
            record.m_strModDate = PdfDateOf(props.modDate);
        newItems.Add(record);
    }
    // A container without files counts as not expanded for the caller, although the container
    // count has already gone up.
    if (files.GetSize() == 0)
        return false;
    m_arrContainerFolders.Add(item.m_strName);
    return true;
}

// The extension alone decides, without regard to case: report.ZIP and report.zip both go to
// ExpandZipAttachment. Any other extension gives false without a message.
bool CPortfolioExtractionSettings::ExpandContainer(LPCSTR path, LPCSTR folder)
{
    const CString extension = GetFileExtension(path);
    if (extension.CompareNoCase("zip") == 0)
        return ExpandZipAttachment(path, folder);
    if (extension.CompareNoCase("msg") == 0)
        return ExtractMessageAttachment(path, folder);
    return false;
}

void CPortfolioExtractionSettings::AddBudgetWarning(LPCSTR path)
{
    CString text;
    // The shift by 20 turns bytes into whole MiB, so 1073741824 bytes show as 1024; a remainder is
    // dropped.
    text.Format("%s: not expanded: the run's expansion limit (%llu MiB in %llu files, at every level of nesting) "
                "is reached",
                GetFileName(path).GetString(), static_cast<unsigned long long>(m_nExpansionLimitBytes >> 20),
                static_cast<unsigned long long>(m_nExpansionLimitFiles));
    m_arrWarnings.Add(text);
    WriteLogValue("Not expanded", text, 0);
}

bool CPortfolioExtractionSettings::ExpandZipAttachment(LPCSTR path, LPCSTR folder)
{
    WriteLogValue("Expanding ZIP attachment", path, 0);
    FlushLog();
    CZipExpansionLimits limits;
    // The archive gets only what is left of the run's budget. With a limit of 1000 files and 980
    // used, it may write 20 entries, or fewer if the default entry limit is lower.
    limits.maxTotalBytes = m_nExpansionLimitBytes - m_nExpandedArchiveBytes;
    limits.maxEntries = std::min<uint64_t>(limits.maxEntries, m_nExpansionLimitFiles - m_nExpandedFiles);
    CCancelPoll poll;
    // The lambda refers to poll, which therefore has to outlive the call of ExpandZipArchive.
    limits.isCancelled = [&poll] { return poll.IsCancelled(); };
    CStringArray problems;
    CZipExpansionResult result;
    const bool expanded = ExpandZipArchive(RunFiles(), path, folder, &problems, limits, &result);
    if (result.cancelled)
        RaiseCanceledByUser();
    for (INT_PTR i = 0; i < problems.GetSize(); ++i)
        WriteLogValue("ZIP attachment", problems[i], 1);
    // Added for a failed archive too, because what it wrote before failing has used up budget.
    m_nExpandedArchiveBytes += result.bytesWritten;
    m_nExpandedFiles += result.filesWritten;
    // Running into the limit is a warning about the run's budget; any other failure goes to
    // m_arrLeftOut with the last problem as its reason.
    if (!expanded && result.limitReached) {
        AddBudgetWarning(path);
    } else if (!expanded) {
        CString text;
        text.Format("%s: not expanded: %s", GetFileName(path).GetString(),
                    problems.IsEmpty() ? "the archive cannot be read" : problems[problems.GetUpperBound()].GetString());
        m_arrLeftOut.Add(text);
    } else {
        // Entries refused for safety leave the rest of the archive complete;
        // entries that could not be written are left out.
        for (INT_PTR i = 0; i < problems.GetSize(); ++i) {
            // Find gives a negative number when the text is absent. A problem is therefore left
            // out only if some entry failed and the line is not a refusal; with no failed entry,
            // all problems become warnings.
            if (result.entriesFailed > 0 && problems[i].Find(" refused: ") < 0)
                m_arrLeftOut.Add(GetFileName(path) + ": " + problems[i]);
            else
                m_arrWarnings.Add(GetFileName(path) + ": " + problems[i]);
        }
    }
    FlushLog();
    return expanded;
}

// No limit is handed to the message; its files are measured after they are written. The totals can
// end above the limits, and ExpandContainerItem then turns the next container away.
bool CPortfolioExtractionSettings::ExtractMessageAttachment(LPCSTR path, LPCSTR folder)
{
    WriteLogValue("Processing MSG attachment", path, 0);
    FlushLog();
    CMSGFile message;
    CCancelPoll poll;
    message.SetCancelPoll(&poll);
    CString error;
    if (!message.Open(path, error)) {
        WriteLogValue("Error loading MSG attachment", path, 0);
        WriteLogLine(error);
        FlushLog();
        CString text;
        text.Format("%s: not expanded: the message cannot be read: %s", GetFileName(path).GetString(),
                    error.GetString());
        m_arrLeftOut.Add(text);
        return false;
    }
    CString target = folder;
    EnsureTrailingBackslash(target);
    CArray<CStringW> outputFiles;
    const bool extracted = message.Extract(RunFiles(), target, outputFiles);
    for (INT_PTR i = 0; i < message.GetProblems().GetSize(); ++i)
        WriteLogValue("MSG attachment", message.GetProblems()[i], 1);
    const CStringArray& failures = message.GetWriteFailures();
    for (INT_PTR i = 0; i < failures.GetSize(); ++i)
        m_arrLeftOut.Add(GetFileName(path) + ": not written: " + failures[i]);
    // Needed only when no write failure has already explained the result.
    if (!extracted && failures.IsEmpty()) {
        const CStringArray& problems = message.GetProblems();
        m_arrLeftOut.Add(GetFileName(path) + ": not expanded: " +
                         (problems.IsEmpty() ? CString("the message cannot be written") : problems[problems.GetUpperBound()]));
    }
    for (INT_PTR i = 0; i < outputFiles.GetSize(); ++i) {
        host::ASFileSysItemProps props;
        const CString written(win32::Utf16ToUtf8(outputFiles[i].GetStdString()).c_str());
        if (GetFileSystemItemProps(written, &props))
            m_nExpandedArchiveBytes += static_cast<uint64_t>(ItemFileSize(props));
        // A file counts towards the budget even when its size could not be read.
        ++m_nExpandedFiles;
    }
    FlushLog();
    return extracted;
}

// Nothing is written before the last step, so an earlier failure leaves no file. The default rule
// numbers a taken name, so callers should use targetPath as it stands after the call.
bool CPortfolioExtractionSettings::WritePlaceholder(LPCSTR text, CString& targetPath)
{
    CAcrobatDoc document;
    if (!document.CreateNew() || !document.HasDocument())
        return false;
    host::ASFixedRect letter{};
    if (!GetPageSizePresetRect(FindPageSizePreset(kLetterPreset), letter))
        return false;
    CAcrobatPage page;
    if (!document.CreateBlankPage(page, -1, letter))
        return false;
    page.Detach();
    document.DrawCenteredText(false, 0, text, 12, 0, 0, 1.0f, false);
    return document.SaveToNewFile(RunFiles(), targetPath, CNewFileRule());
}

// The page shows the bare file name without its folder, for example: Attachment plan.dwg (2048
// Bytes).
bool CPortfolioExtractionSettings::WriteUnconvertiblePlaceholder(const CEmbeddedFileInfo& item, CString& targetPath)
{
    CString text;
    text.Format("Attachment %s (%llu Bytes) cannot be converted to PDF format.", GetFileName(item.m_strName).GetString(),
                static_cast<unsigned long long>(item.m_nSize));
    return WritePlaceholder(text, targetPath);
}

bool CPortfolioExtractionSettings::WriteUnusablePlaceholder(const CEmbeddedFileInfo& item, CString& targetPath)
{
    CString text;
    text.Format("Security settings or invalid file format do not permit using %s (%llu Bytes).",
                GetFileName(item.m_strName).GetString(), static_cast<unsigned long long>(item.m_nSize));
    return WritePlaceholder(text, targetPath);
}

// The document is opened and closed inside the frame, so a host error counts as not usable. Both
// tests are needed: usable may already be true when a later failure ends the frame.
bool IsUsablePDFAttachment(LPCSTR path)
{
    bool usable = false;
    const host::FrameResult frame = host::RunInFrame([&] {
        CAcrobatDoc document;
        usable = document.Open(path) && document.RequestDocPermission(4) == 0;
    });
    return frame.Succeeded() && usable;
}
