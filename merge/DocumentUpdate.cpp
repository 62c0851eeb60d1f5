/*
 * Runs a list of page deletions, insertions and replacements over PDF files and reports on each in
 * an HTML file. UpdateDocuments validates the whole list, registers the files, opens the report
 * and walks the instructions; the first one that names a document makes UpdateDocument gather all
 * later ones for the same file, so each document is opened and saved once. There,
 * ResolveUpdateInstruction turns page labels into page numbers, the collected records are applied
 * together, and the result is saved over the document. Paths are compared by the file they lead
 * to, not by spelling. The job can also be saved to and loaded from an instruction file.
 */
#include "DocumentUpdate.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "AcrobatDoc.h"
#include "CancelStatus.h"
#include "HTMLReportFile.h"
#include "HostFileSystem.h"
#include "NewFiles.h"
#include "PathText.h"
#include "SameFile.h"
#include "SettingsCabinet.h"

#include "host/ASExtra.h"
#include "host/ExceptionFrame.h"
#include "host/HostHolders.h"
#include "host/Records.h"
#include "win32/FileApi.h"

namespace AX = host::ASExtra;

namespace {

const char kReportTitle[] = "Morvantis Document Updating Report";
const char kCanceled[] = "Processing has been canceled by the user";
const char kCanceledError[] = "Processing has been canceled by the user.";

// The file a path names once its symbolic links are followed (the path
// itself when it is no link, or when they lead nowhere).
CString DocumentBehindLinks(const CString& path)
{
    // Only a link in the last part of the path counts; a plain file inside a linked folder comes
    // back with its path as given. The caller relies on that when it compares the two paths to
    // tell whether a link was followed.
    struct stat status {};
    if (::lstat(win32::NativePath(path).c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(win32::NativePath(path), error);
    return error ? path : CString(real.string().c_str());
}

// Trims the caller's own string and returns a copy, so the checks below also clean the stored
// instruction.
CString Trimmed(CString& text)
{
    text.Trim();
    return text;
}

bool CountInLimits(int count)
{
    return count >= 0 && count <= kMaxUpdatePageCount;
}

bool Fail(CString& message, LPCSTR text)
{
    message = text;
    return false;
}

// The path is a plain character pointer, so a CString argument is converted at the call and Format
// receives what %s expects.
bool FailWithPath(CString& message, LPCSTR format, LPCSTR path)
{
    message.Format(format, path);
    return false;
}

// Instructions and update records number their operations separately; this maps one to the other.
// An operation with no counterpart, "none" included, gives -1, which the caller recognises as
// below zero.
int UpdateKind(int operation)
{
    switch (operation) {
    case kUpdateOperationDelete:
        return kUpdateDeletePages;
    case kUpdateOperationInsert:
        return kUpdateInsertPages;
    case kUpdateOperationReplace:
        return kUpdateReplacePages;
    default:
        return -1;
    }
}

bool ReportFailure(CHTMLReportFile& report, const CString& message)
{
    report.WriteError(message);
    return false;
}

}  // namespace

// --- Instructions -------------------------------------------------------------

bool CDocumentUpdateInstruction::SaveToCab(host::ASCab cab) const
{
    if (host::IsNull(cab))
        return false;
    AX::CabPutInt(cab, "Operation", m_nOperation);
    PutCabText("DestDocID", cab, m_strDestDocID);
    PutCabText("DestDocPath", cab, m_strDestDocPath);
    PutCabText("DestStartPage", cab, m_strDestStartPage);
    AX::CabPutInt(cab, "DestPageCount", m_nDestPageCount);
    PutCabText("SourceDocID", cab, m_strSourceDocID);
    PutCabText("SourceDocPath", cab, m_strSourceDocPath);
    PutCabText("SourceStartPage", cab, m_strSourceStartPage);
    AX::CabPutInt(cab, "SourcePageCount", m_nSourcePageCount);
    return true;
}

bool CDocumentUpdateInstruction::LoadFromCab(host::ASCab cab)
{
    if (host::IsNull(cab))
        return false;
    // An absent operation reads as "none", which Validate refuses, so an incomplete entry can be
    // loaded but not run.
    m_nOperation = AX::CabGetInt(cab, "Operation", kUpdateOperationNone);
    m_strDestDocID = GetCabString("DestDocID", cab, "");
    m_strDestDocPath = GetCabString("DestDocPath", cab, "");
    m_strDestStartPage = GetCabString("DestStartPage", cab, "");
    m_nDestPageCount = AX::CabGetInt(cab, "DestPageCount", 0);
    m_strSourceDocID = GetCabString("SourceDocID", cab, "");
    m_strSourceDocPath = GetCabString("SourceDocPath", cab, "");
    m_strSourceStartPage = GetCabString("SourceStartPage", cab, "");
    m_nSourcePageCount = AX::CabGetInt(cab, "SourcePageCount", 0);
    return true;
}

// Stops at the first problem and leaves its text in the message. The paths and page labels are
// trimmed in place on the way, so an instruction that passes holds the trimmed values that the run
// then uses. The source fields are checked whatever the operation is.
bool CDocumentUpdateInstruction::Validate(CString& message)
{
    // Only "none" is refused here; another unknown number gets through and is stopped by
    // ResolveUpdateInstruction.
    if (m_nOperation == kUpdateOperationNone)
        return Fail(message, "Please select document processing operation.");
    if (Trimmed(m_strDestDocPath).IsEmpty())
        return Fail(message, "Destination file path is empty.");
    if (!FileExists(m_strDestDocPath))
        return FailWithPath(message, "Destination file %s does not exist.", m_strDestDocPath);
    if (Trimmed(m_strDestStartPage).IsEmpty())
        return Fail(message, "The first page label for the destination file is empty.");
    if (!CountInLimits(m_nDestPageCount))
        return Fail(message, "Destination page count is outside of valid limits (1...10000).");
    if (Trimmed(m_strSourceDocPath).IsEmpty())
        return Fail(message, "Source file path is empty.");
    if (!FileExists(m_strSourceDocPath))
        return FailWithPath(message, "Source file %s does not exist.", m_strSourceDocPath);
    if (Trimmed(m_strSourceStartPage).IsEmpty())
        return Fail(message, "The first page label for the source file is empty.");
    if (!CountInLimits(m_nSourcePageCount))
        return Fail(message, "Source page count is outside of valid limits (1...10000).");
    // Comes last because by now both paths are trimmed and known to exist. It compares files, so
    // two spellings of one path are refused as well.
    if (IsSameFile(m_strDestDocPath, m_strSourceDocPath))
        return Fail(message, "Please select different destination and source documents.");
    return true;
}

// Expects the kind of an update record, as UpdateKind returns it, not the operation number of an
// instruction.
CString GetUpdateOperationName(int nKind)
{
    switch (nKind) {
    case kUpdateDeletePages:
        return "Delete Pages";
    case kUpdateInsertPages:
        return "Insert Pages";
    case kUpdateReplacePages:
        return "Replace Pages";
    default:
        return "";
    }
}

// Fills the record from the instruction and lists it in the report. On failure the reason is both
// in the message and in the report, and the record may be half filled, so the caller must not use
// it.
bool ResolveUpdateInstruction(CAcrobatDoc& destination, CDocumentUpdateInstruction& instruction,
                              CDocumentUpdateRecord& record, CString& message, CHTMLReportFile& report)
{
    const int kind = UpdateKind(instruction.m_nOperation);
    if (kind < 0) {
        message.Format("Usupported operation specificed for %s", destination.GetFileName(true).GetString());
        return ReportFailure(report, message);
    }
    record.m_nKind = kind;
    record.m_strSourcePath = instruction.m_strSourceDocPath;
    // The reference is looked up in the destination as it was opened: the caller resolves all its
    // instructions before it applies the first, so no lookup sees pages moved by another
    // instruction.
    if (!destination.ResolvePageReference(instruction.m_strDestStartPage, record.m_nDestPage)) {
        message.Format("Page label \"%s\" does not exists in %s", instruction.m_strDestStartPage.GetString(),
                       destination.GetFileName(true).GetString());
        return ReportFailure(report, message);
    }
    record.m_nNumPagesToRemove = instruction.m_nDestPageCount;
    record.m_nNumPagesToInsert = instruction.m_nSourcePageCount;
    // Stays 0 for a deletion, which opens no source.
    record.m_nSourcePage = 0;
    bool sourceResolved = false;
    if (kind != kUpdateDeletePages) {
        // The source is open only within this block, to look up the page; the record carries on
        // just its path and page number.
        CAcrobatDoc source;
        if (!source.Open(instruction.m_strSourceDocPath)) {
            message.Format("Cannot open source file: %s", instruction.m_strSourceDocPath.GetString());
            return ReportFailure(report, message);
        }
        instruction.m_strSourceStartPage.Trim();
        if (!source.ResolvePageReference(instruction.m_strSourceStartPage, record.m_nSourcePage)) {
            message.Format("Page number or anchor \"%s\" does not exists in %s",
                           instruction.m_strSourceStartPage.GetString(), instruction.m_strSourceDocPath.GetString());
            return ReportFailure(report, message);
        }
        sourceResolved = true;
    }

    report.WriteRaw("<ul>\n");
    report.WriteNameValue("Update operation", GetUpdateOperationName(kind));
    report.WriteNameValue("Insert at page", instruction.m_strDestStartPage);
    // Records count pages from 0 and the report from 1, so page 4 in the record is listed as 5.
    report.WriteNameNumber("Insert at page (physical page number)", record.m_nDestPage + 1);
    report.WriteNameNumber("Number of pages to insert", record.m_nNumPagesToInsert);
    report.WriteNameValue("Source page number", instruction.m_strSourceStartPage);
    // A deletion takes no source page.
    if (sourceResolved)
        report.WriteNameNumber("Source page number (physical)", record.m_nSourcePage + 1);
    else
        report.WriteNameValue("Source page number (physical)", "none");
    report.WriteNameNumber("Number of pages replace/delete in target document", record.m_nNumPagesToRemove);
    report.WriteNameValue("Source file to insert pages from", record.m_strSourcePath);
    report.WriteRaw("</ul>\n");
    return true;
}

// --- The job ------------------------------------------------------------------

bool CDocumentUpdateJob::AddDocument(LPCSTR path)
{
    // The map is keyed by file name, which says nothing about two paths leading to one file, so
    // each listed path is compared instead. A file already listed under another spelling is
    // refused with false.
    const CString wanted(path);
    POSITION position = m_FileMap.GetStartPosition();
    while (position != nullptr) {
        CString name;
        CString listed;
        m_FileMap.GetNextAssoc(position, name, listed);
        if (IsSameFile(listed, wanted))
            return false;
    }
    // The key is the name without its extension: /a/Plan.pdf is listed under Plan.
    m_FileMap.SetAt(GetFileNameWithoutExtension(path), wanted);
    return true;
}

// The map of files must not be empty, though the run itself takes its paths from the instructions.
// The first invalid instruction ends the check, so those after it have not been trimmed yet.
bool CDocumentUpdateJob::ValidateInstructions(CString& message)
{
    if (m_arrInstructions.GetSize() == 0)
        return Fail(message, "Please enter at least one update instruction.");
    if (m_FileMap.GetCount() == 0)
        return Fail(message, "Please specify at least one PDF files for processing.");
    for (INT_PTR i = 0; i < m_arrInstructions.GetSize(); ++i) {
        if (!m_arrInstructions[i].Validate(message))
            return false;
    }
    return true;
}

bool CDocumentUpdateJob::SaveInstructionFile(LPCSTR path) const
{
    // Set only at the end of the frame. It tells a complete cabinet from one given up early
    // because the map could not be written, a case in which no host error is raised.
    bool built = false;
    host::CabHolder cab;
    const host::FrameResult result = host::RunInFrame([&] {
        cab.Reset(AX::CabNew());
        if (!WriteStringMapToCab("FileMap", cab.Get(), m_FileMap))
            return;
        const int count = static_cast<int>(m_arrInstructions.GetSize());
        AX::CabPutInt(cab.Get(), "NumEntries", count);
        for (int i = 0; i < count; ++i) {
            host::CabHolder entry(AX::CabNew());
            m_arrInstructions[i].SaveToCab(entry.Get());
            // Entries are keyed by their number from 0, as LoadInstructionFile reads them. Detach
            // hands the entry to the outer cabinet, which owns it from then on; keeping it in the
            // holder would release it twice.
            AX::CabPutCab(cab.Get(), NumberedKey("", i), entry.Detach());
        }
        built = true;
    });
    // A host error while building the cabinet is a failed save.
    if (result.Failed() || !built)
        return false;
    return SaveCabToFile(path, cab.Get());
}

bool CDocumentUpdateJob::LoadInstructionFile(LPCSTR path)
{
    host::CabHolder cab(LoadCabFromFile(path));
    if (cab.IsNull())
        return false;
    // Everything is read into locals and moved into the job only after the frame has ended without
    // an error.
    CMapStringToString files;
    CArray<CDocumentUpdateInstruction> instructions;
    const host::FrameResult result = host::RunInFrame([&] {
        ReadStringMapFromCab("FileMap", cab.Get(), files);
        // The stored count stops at the last entry the file holds.
        const int stored = AX::CabGetInt(cab.Get(), "NumEntries", 0);
        // With a stored count of 5 but 2 as the highest key, last + 1 is 3 and the loop ends after
        // entry 2, so a count far too large costs no extra turns.
        const int last = HighestNumberedKey(cab.Get(), "", host::kCabCabinet);
        const int count = stored < last + 1 ? stored : last + 1;
        for (int i = 0; i < count; ++i) {
            // The entry still belongs to the outer cabinet, so it gets no holder. A number without
            // an entry is skipped and the rest close up: keys 0 and 2 become instructions 0 and 1.
            const host::ASCab entry = AX::CabGetCab(cab.Get(), NumberedKey("", i));
            if (host::IsNull(entry))
                continue;
            CDocumentUpdateInstruction instruction;
            instruction.LoadFromCab(entry);
            instructions.Add(instruction);
        }
    });
    // A file whose entries do not read leaves the job as it was.
    if (result.Failed())
        return false;
    m_FileMap = files;
    m_arrInstructions.Copy(instructions);
    return true;
}

// False only when validation refuses the list, before anything is written. Once the run starts the
// answer is true, even after a cancel or failed documents, so the caller has to look at the errors
// and the number of updated documents. The report path goes in as the wish and comes back as the
// path used.
bool CDocumentUpdateJob::UpdateDocuments(CRunFiles& files, CString& reportPath, CStringArray& errors,
                                         CProgressMonitorWrapper* monitor)
{
    m_nNumUpdatedDocuments = 0;
    m_strReportPath.Empty();
    errors.RemoveAll();
    CString message;
    if (!ValidateInstructions(message)) {
        errors.Add(message);
        return false;
    }
    const int count = static_cast<int>(m_arrInstructions.GetSize());
    // The monitor counts the documents updated, each one file however it
    // is named: those handled before each instruction, all at the end.
    if (monitor != nullptr) {
        CStringArray destinations;
        for (int i = 0; i < count; ++i) {
            bool listed = false;
            // This must be the same comparison as for the handled list below, or the progress
            // would not end at the total. For destinations A, B, A the total is 2 and the progress
            // runs 0, 1, 2.
            for (INT_PTR k = 0; k < destinations.GetSize() && !listed; ++k)
                listed = IsSameFile(destinations[k], m_arrInstructions[i].m_strDestDocPath);
            if (!listed)
                destinations.Add(m_arrInstructions[i].m_strDestDocPath);
        }
        monitor->SetTotal(static_cast<int>(destinations.GetSize()));
        monitor->SetCaptionText("Updating documents...");
        monitor->Show();
    }
    // Every document the instructions name is a file of the run: none is
    // written but over itself.
    for (int i = 0; i < count; ++i) {
        // Registered before the report is opened with the same run files, so that the report's
        // path is chosen with these documents already known.
        files.AddInput(m_arrInstructions[i].m_strDestDocPath);
        files.AddInput(m_arrInstructions[i].m_strSourceDocPath);
    }
    CHTMLReportFile report;
    // A report that cannot be created is noted as an error, and the updates go ahead without it.
    if (report.Open(files, reportPath, CNewFileRule(), kReportTitle, kReportTitle))
        reportPath = report.GetPath();
    else
        errors.Add("Cannot create the processing report " +
                   (report.GetFailure().IsEmpty() ? reportPath : report.GetFailure()));

    // The monitor's Cancel or the host's (Ctrl-C) stops the run before the
    // next document, and inside one before it is saved.
    const CHostCancelCheck hostCancel = CHostCancelCheck::FromHost();
    auto cancelled = [&] { return (monitor != nullptr && monitor->IsCancelled()) || hostCancel.IsCancelled(); };
    // The destinations handled so far, each one file however it is named.
    CStringArray handled;
    for (int i = 0; i < count; ++i) {
        const CDocumentUpdateInstruction& instruction = m_arrInstructions[i];
        if (monitor != nullptr) {
            monitor->SetProgress(static_cast<int>(handled.GetSize()));
            monitor->SetStatusText(CString("Processing ") + instruction.m_strDestDocID);
        }
        if (cancelled()) {
            errors.Add(kCanceledError);
            report.WriteParagraph(kCanceled);
            break;
        }
        report.WriteRule();
        CString section;
        section.Format("Document to update: %s", instruction.m_strDestDocPath.GetString());
        report.WriteSection(section);
        bool done = false;
        // A repeated destination was dealt with at its first instruction, which took the later
        // ones along; running it again would apply them twice.
        for (INT_PTR k = 0; k < handled.GetSize() && !done; ++k)
            done = IsSameFile(handled[k], instruction.m_strDestDocPath);
        if (done)
            continue;
        // Added before the update, so a document that fails counts as handled too and is not tried
        // again at a later instruction.
        handled.Add(instruction.m_strDestDocPath);
        // False means a cancel and ends the run; a document that merely failed has already
        // reported its error, and the loop goes on.
        if (!UpdateDocument(i, report, errors, hostCancel, files)) {
            errors.Add(kCanceledError);
            report.WriteParagraph(kCanceled);
            break;
        }
    }
    if (monitor != nullptr) {
        monitor->SetProgress(static_cast<int>(handled.GetSize()));
        monitor->Hide();
    }
    // Asked before Close, because afterwards it could no longer tell a report that failed in
    // writing from one that was never opened, whose error is already listed.
    const bool opened = report.IsOpen();
    report.Close();
    if (report.IsWritten())
        m_strReportPath = reportPath = report.GetPath();
    else if (opened)
        errors.InsertAt(0, "The processing report cannot be written: " + report.GetFailure());
    return true;
}

// Opens the document, resolves the instructions for it, applies them together and saves. The
// answer is false only for a cancel; other failures are added to the errors and answer true, so
// that the run moves on to the next document.
bool CDocumentUpdateJob::UpdateDocument(int nInstruction, CHTMLReportFile& report, CStringArray& errors,
                                        const CHostCancelCheck& cancel, CRunFiles& files)
{
    CDocumentUpdateInstruction& first = m_arrInstructions[nInstruction];
    const CString path = first.m_strDestDocPath;
    CString message;
    CAcrobatDoc document;
    if (!document.Open(path)) {
        message.Format("Cannot open %s for processing.", path.GetString());
        errors.Add(message);
        report.WriteError(message);
        return true;
    }
    report.WriteRaw("<h2>Document Details</h2>\n<ul>\n");
    CString title;
    document.GetInfo("Title", title);
    report.WriteNameValue("Document title", title);
    report.WriteNameNumber("Number of pages", document.GetNumPages());
    CString size;
    size.Format("%lld", static_cast<long long>(document.GetFileSize()));
    report.WriteNameValue("File size", size);
    report.WriteRaw("</ul>\n");

    // Any answer but 0 refuses the document, and nothing is resolved or changed.
    if (document.RequestDocPermission(4) != 0) {
        const char kNoEditing[] = "This document does not have access permissions for document editing.";
        report.WriteError(kNoEditing);
        // The run's caller sees the refusal too, not only the report.
        message.Format("%s: %s", path.GetString(), kNoEditing);
        errors.Add(message);
        return true;
    }

    report.WriteRaw("<h2>Processing Description</h2>\n");
    CDocumentUpdateList list;
    CDocumentUpdateRecord record;
    // If the first instruction cannot be resolved, the document is left unchanged. A later one
    // that cannot be resolved is only left out of the list, with its error noted, and the others
    // are still applied.
    if (!ResolveUpdateInstruction(document, first, record, message, report)) {
        errors.Add(message);
        return true;
    }
    list.m_arrRecords.Add(record);
    // The search starts behind the first instruction, since the caller brings only the first one
    // for each file. Records keep the order of the instructions.
    for (INT_PTR j = nInstruction + 1; j < m_arrInstructions.GetSize(); ++j) {
        CDocumentUpdateInstruction& later = m_arrInstructions[j];
        if (!IsSameFile(later.m_strDestDocPath, path))
            continue;
        CDocumentUpdateRecord laterRecord;
        if (ResolveUpdateInstruction(document, later, laterRecord, message, report))
            list.m_arrRecords.Add(laterRecord);
        else
            errors.Add(message);
    }

    if (!document.ApplyPageInstructions(list, errors, &cancel)) {
        // A cancel also makes the call fail, so it is told apart here, before an update error is
        // reported.
        if (cancel.IsCancelled())
            return false;
        message.Format("Update transaction failed for %s.", path.GetString());
        errors.Add(message);
        report.WriteError(message);
        return true;
    }
    // A cancel after the changes saves nothing: the save is one step.
    if (cancel.IsCancelled())
        return false;
    // Added to the flags the document already has, not put in their place.
    document.m_nSaveFlags |= host::kSaveFullLinearized;
    // The save of a large document takes seconds: the cancel stops it, and
    // the document stays as it was.
    document.m_saveCancel = cancel;
    // Written beside the document and put in its place. A document named by
    // a link is saved where the link leads, as a viewer saves the document
    // it opened: the link stays, and leads to the document updated.
    const CString where = DocumentBehindLinks(path);
    // The save gets its own copy of the path, so the original stays available for the rule and for
    // the message below.
    CString saved = where;
    CString reason;
    // The count of cancels is compared before and after the save: if it has moved, the failure was
    // a cancel and is not reported as a save error.
    const unsigned cancelsBefore = CancelsRaised();
    // The rule names the document's own path, which is what lets the save replace a file that is
    // registered as an input of this run.
    if (!document.SaveAsToNewFile(files, saved, CNewFileRule::Own(where), &reason)) {
        if (CancelsRaised() != cancelsBefore)
            return false;
        message.Format("An error occured while saving updates for %s.", path.GetString());
        if (!reason.IsEmpty())
            message += " " + reason;
        errors.Add(message);
        report.WriteError(message);
        return true;
    }
    // Counts saved documents only, while the progress in UpdateDocuments counts failed ones too.
    ++m_nNumUpdatedDocuments;
    if (where == path)
        message.Format("%s has been updated.", path.GetString());
    else
        message.Format("%s has been updated: it is a link, and the document it leads to, %s, was written.",
                       path.GetString(), where.GetString());
    report.WriteMessage(message);
    report.WriteRule();
    return true;
}
