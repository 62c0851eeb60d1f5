// CSplitCommand::Run: one split of an open document, from the plan of the
// split mode to the named, produced and described output files.
#include "SplitCommand.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "AcrobatDoc.h"
#include "AcrobatNamingDocument.h"
#include "CancelStatus.h"
#include "FileOperations.h"
#include "Filename.h"
#include "HostFileSystem.h"
#include "HostText.h"
#include "LanguageTable.h"
#include "LinkConversionCounts.h"
#include "LinkUpdateScope.h"
#include "Messenger.h"
#include "PathText.h"
#include "RunFiles.h"
#include "ShellHelpers.h"
#include "StringHelpers.h"
#include "UniqueNames.h"
#include "internal/OutputPathRules.h"
#include "internal/SplitErrors.h"

#include "host/Host.h"
#include "mfc/Time.h"

namespace {

using namespace splitengine;

// Outputs opened in the viewer after a split.
const int kMaxOutputsOpened = 25;
// Simple MAPI flags for the logon dialog, a new logon and the send dialog.
const ULONG kMailDialogFlags = 11;

CString PrefixText(int kind, CAcrobatDoc& document, const CTime& now)
{
    CString text;
    switch (kind) {
    case kPrefixFileName:
        text = document.GetFileName(false);
        if (text.IsEmpty())
            text = "NoName";
        break;
    case kPrefixMonthDayYear:
        text.Format("%s-%d-%d", GetMonthName(now.GetMonth()).GetString(), now.GetDay(), now.GetYear());
        break;
    case kPrefixTitle:
        if (!document.GetInfo("Title", text) || text.IsEmpty())
            text = "No Title";
        break;
    case kPrefixAuthor:
        if (!document.GetInfo("Author", text) || text.IsEmpty())
            text = "No Author";
        break;
    case kPrefixCreationDate: {
        CString date;
        if (document.GetInfo("CreationDate", date)) {
            text = date.Mid(2, 8);
            if (text.GetLength() >= 8) {
                text.Insert(4, '-');
                text.Insert(7, '-');
            }
        } else {
            CTime created;
            CTime accessed;
            CTime written;
            if (GetFileTimes(document.GetFilePath(), created, accessed, written))
                text = created.Format("%Y-%m-%d");
            else
                text = "No Time";
        }
        break;
    }
    case kPrefixDayMonthYear:
        text.Format("%d-%s-%d", now.GetDay(), GetMonthName(now.GetMonth()).GetString(), now.GetYear());
        break;
    case kPrefixMonthYear:
        text.Format("%s-%d", GetMonthName(now.GetMonth()).GetString(), now.GetYear());
        break;
    case kPrefixYear:
        text.Format("%d", now.GetYear());
        break;
    case kPrefixUserName:
        text = GetUserNameText();
        break;
    case kPrefixComputerName:
        text = GetComputerNameText();
        break;
    case kPrefixDateTime:
        text.Format("%d-%s-%d-%2dh-%2dm-%2ds", now.GetDay(), GetMonthName(now.GetMonth()).GetString(),
                    now.GetYear(), now.GetHour(), now.GetMinute(), now.GetSecond());
        break;
    default:
        break;
    }
    return text;
}

// Cuts every group to its first nMaxPages pages.
void LimitPagesPerOutput(CGroupOfPageRangesArray& groups, int nMaxPages)
{
    for (CGroupOfPageRanges& group : groups) {
        if (group.GetRequestedPageCount() <= nMaxPages)
            continue;
        int taken = 0;
        for (INT_PTR r = 0; r < group.m_arrRanges.GetSize(); ++r) {
            CRangeOfPages& range = group.m_arrRanges[r];
            if (taken + range.m_nNumPages <= nMaxPages) {
                taken += range.m_nNumPages;
                continue;
            }
            const int allowed = nMaxPages - taken;
            INT_PTR firstRemoved = r + 1;
            if (allowed > 0) {
                range.m_nNumPages = allowed;
                range.ComputeActualPages();
            } else {
                firstRemoved = r;
            }
            group.m_arrRanges.RemoveAt(firstRemoved, group.m_arrRanges.GetSize() - firstRemoved);
            break;
        }
    }
}

// The output folder of a run: the input's folder when asked or when none
// is given; always ending with '/'.
CString ResolveOutputFolder(CFilenameSettings& naming, const CString& inputPath)
{
    if (naming.m_bUseInputFolder) {
        CString folder;
        GetFolderOfPath(inputPath, folder);
        naming.m_strOutPutFolder = folder;
    }
    naming.m_strOutPutFolder.Trim();
    if (naming.m_strOutPutFolder.IsEmpty()) {
        CString folder;
        if (!inputPath.IsEmpty())
            folder = GetFolderWithBackslash(inputPath);
        else
            GetMyDocumentsFolder(folder);
        naming.m_strOutPutFolder = folder;
    }
    // A folder written on Windows separates with '\'.
    naming.m_strOutPutFolder = WithForwardSlashes(naming.m_strOutPutFolder);
    return naming.m_strOutPutFolder;
}

// Names the outputs of one run: the maps that keep names and paths unique,
// the base name and the automatic prefix.
class COutputNamer {
public:
    COutputNamer(CSplitCommand& command, CAcrobatDoc& document, const CString& inputPath, CRunFiles& files)
        : m_command(command), m_naming(command.m_Settings.m_FilenameSettings), m_namingDocument(document),
          m_inputPath(inputPath), m_files(files)
    {
        m_usedPaths.InitHashTable(10);
        m_usedNames.InitHashTable(10);
        // No output ever takes the input's path, in any letter case.
        MakePathUniqueInMap(m_usedPaths, inputPath, true);
        m_base = m_naming.m_strBaseFilename;
        m_base.Replace("{space}", " ");
        m_prefix = PrefixText(m_naming.m_nFileAutoPrefix, document, CTime::GetCurrentTime());
        m_files.ExpectNames(static_cast<int>(command.m_arrGroups.GetSize()));
    }

    // Gives group i its output path and describes it in the record.
    void Name(int i, CIndexFileRecordInfo& record)
    {
        CGroupOfPageRanges& group = m_command.m_arrGroups[i];
        if (m_naming.m_nFileAutoPrefix == kPrefixPageCount)
            m_prefix.Format("%04d", group.GetRequestedPageCount());
        else if (m_naming.m_nFileAutoPrefix == kPrefixCounter)
            m_prefix.Format("%d ", m_counter++);
        if (group.m_strFilename.IsEmpty())
            NameFromParts(i, group, record);
        else
            NameFromGroupFile(i, group, record);
    }

private:
    CString Parts(int i)
    {
        CString parts;
        m_command.BuildFileNameParts(m_namingDocument, i, parts);
        return parts;
    }

    // Length limit, letter filter and renaming rules on a composed name.
    void ApplyNameRules(CString& name) const
    {
        name = FirstCharacters(name, m_naming.m_nMaxLength);
        if (m_naming.m_bRemoveNonAlphaNumericChars)
            KeepAlphanumericOnly(name);
        if (m_naming.m_bUseRenamingRules)
            m_naming.ApplyRenamingRules(name);
    }

    // The path unique in the run (and on disk unless overwriting is
    // allowed), never a file of the run (RunFiles.h), with '/' separators.
    CString UniquePath(const CString& path)
    {
        CString unique = MakePathUniqueInMap(m_usedPaths, ApartFromRunFiles(WithForwardSlashes(path)),
                                             m_naming.m_bOverwriteExistingFiles);
        for (int attempt = 0;
             attempt < 100 && !CRunFiles::MayTake(m_files.ClaimOf(unique), m_naming.m_bOverwriteExistingFiles);
             ++attempt)
            unique = MakePathUniqueInMap(m_usedPaths, ApartFromRunFiles(unique), m_naming.m_bOverwriteExistingFiles);
        return unique;
    }

    // A path the run's account does not give (another input, an output of
    // an earlier document, a file the run writes later, a link or a
    // folder) is numbered as a name taken on disk is: the first
    // "<title>_<n><extension>" that neither the account, this run nor
    // (unless overwriting) a file holds.
    CString ApartFromRunFiles(const CString& path)
    {
        const CRunFiles::Claim claim = m_files.ClaimOf(path);
        if (CRunFiles::MayTake(claim, true))
            return path;
        CString candidate;
        CString held;
        for (int n = 1;; ++n) {
            candidate = CRunFiles::Numbered(path, CRunFiles::Numbering::Underscore, n);
            CString lower = candidate;
            lower.MakeLower();
            if (!m_usedPaths.Lookup(lower, held) &&
                CRunFiles::MayTake(m_files.ClaimOf(candidate), m_naming.m_bOverwriteExistingFiles))
                break;
        }
        const CString numbered = GetFileName(path) + " as " + GetFileName(candidate);
        if (claim == CRunFiles::Claim::Written)
            m_command.m_arrNumberedApart.Add(numbered);
        else
            m_command.m_arrNumberedFromOthers.Add(numbered + " (" + CRunFiles::Describe(claim) + ")");
        return candidate;
    }

    void NameFromGroupFile(int i, CGroupOfPageRanges& group, CIndexFileRecordInfo& record)
    {
        const CString groupFile = group.m_strFilename;
        CString folder, title, extension;
        SplitPath(groupFile, nullptr, &folder, &title, &extension);
        // Sub-folders come only from the group's own file name, made safe;
        // everything else is one file name.
        CString folderPart;
        if (m_naming.m_bCreateFolders) {
            folderPart = RelativePartOf(folder);
            if (!folderPart.IsEmpty())
                folderPart += '/';
        }
        CString composed = WithoutSeparators(m_prefix + m_base + title + Parts(i));
        composed.Trim();
        CString name = folderPart + composed;
        ApplyNameRules(name);
        name = m_naming.m_bCreateFolders ? RelativePartOf(name) : WithoutSeparators(name);
        if (!extension.IsEmpty() && extension.CompareNoCase(".pdf") != 0)
            name += WithoutSeparators(extension);
        else
            name = WithoutPdfExtension(name);
        if (name.IsEmpty())
            name = group.GetPageRangeText();
        ChangeCaseOfName(name);

        // A name in any absolute form ("/x", "\\x", a network path, a drive
        // letter) lands inside the output folder as a relative one does.
        name = MakeNameUniqueInMap(m_usedNames, name);
        MakeValidPathText(name);
        const CString path = m_naming.m_strOutPutFolder + name + ".pdf";
        group.m_strFilename = UniquePath(path);

        record.m_strPath = IndexPath(group.m_strFilename);
        record.m_strTitle = IndexTitle(group, title);
        // The folders the group's name holds, whatever its absolute form.
        const CString relative = RelativePartOf(groupFile);
        int level = 0;
        for (int k = 0; k < relative.GetLength(); ++k)
            if (relative[k] == '/')
                ++level;
        record.m_nLevel = level;
    }

    void NameFromParts(int i, CGroupOfPageRanges& group, CIndexFileRecordInfo& record)
    {
        CString name = WithoutSeparators(m_prefix + m_base + Parts(i));
        // A prefix followed by nothing keeps no blank.
        name.Trim();
        ApplyNameRules(name);
        CFilename valid(name);
        valid.MakeValid();
        name = WithoutPdfExtension(valid.GetPath());
        name.Trim();
        // An empty name would make a hidden ".pdf" file: the pages name it.
        if (name.IsEmpty())
            name = group.GetPageRangeText();
        // The whole name is made unique, so a name that is unique by its
        // prefix (a counter) takes no number.
        name = MakeNameUniqueInMap(m_usedNames, name);
        ChangeCaseOfName(name);
        group.m_strFilename = UniquePath(m_naming.m_strOutPutFolder + name + ".pdf");

        record.m_strPath = IndexPath(group.m_strFilename);
        const CString title = m_command.m_Settings.m_OutputSettings.m_nHTMLIndexNaming == 1 ? group.m_strTitle : name;
        record.m_strTitle = title.IsEmpty() ? name : title;
        record.m_nLevel = 0;
    }

    // The name without a ".pdf" it already ends with (a custom part that
    // holds a whole file name), since the extension is added to it.
    static CString WithoutPdfExtension(const CString& name)
    {
        const int length = name.GetLength();
        if (length >= 4 && name.Right(4).CompareNoCase(".pdf") == 0)
            return name.Left(length - 4);
        return name;
    }

    // The letter case of the name (never of the output folder, which names
    // an existing place on a file system that tells cases apart).
    void ChangeCaseOfName(CString& name) const { ChangeTextCase(name, m_naming.m_nTextCase); }

    // The output as the index files and the batch file name it: its path
    // below the output folder (the file name, or sub-folders and the file
    // name), so their links lead to the file; the file name for an output
    // elsewhere.
    CString IndexPath(const CString& path) const
    {
        const CString& folder = m_naming.m_strOutPutFolder;
        if (!folder.IsEmpty() && path.GetLength() > folder.GetLength() && path.Left(folder.GetLength()) == folder)
            return path.Mid(folder.GetLength());
        return GetFileName(path);
    }

    CString IndexTitle(const CGroupOfPageRanges& group, const CString& fileTitle) const
    {
        CString title;
        if (m_command.m_Settings.m_OutputSettings.m_nHTMLIndexNaming == 1) {
            title = group.m_strTitle;
            title.Replace('<', ' ');
            title.Replace('>', ' ');
            title.Trim();
        }
        return title.IsEmpty() ? fileTitle : title;
    }

    CSplitCommand& m_command;
    CFilenameSettings& m_naming;
    CAcrobatNamingDocument m_namingDocument;
    CString m_inputPath;
    CRunFiles& m_files;
    CMapStringToString m_usedPaths;
    CMapStringToString m_usedNames;
    CString m_base;
    CString m_prefix;
    int m_counter = 1;
};

// Why a range builder failed, for the host's current error.
CString BuilderFailure(const CSplitCommand& command)
{
    const COutputSettings& output = command.m_Settings.m_OutputSettings;
    CString reason;
    switch (command.m_nSplitMode) {
    case kSplitEqualPages:
        reason.Format("The number of pages per output document must be at least 1 (it is %d).",
                      output.m_nEqualPagesNumber);
        break;
    case kSplitBookmarks:
        if (output.m_nStartBookmarkLevel < 0 || output.m_nEndBookmarkLevel < 0)
            reason.Format("Bookmark levels cannot be negative (%d to %d).", output.m_nStartBookmarkLevel,
                          output.m_nEndBookmarkLevel);
        else
            reason = "The bookmarks of the document cannot be read.";
        break;
    case kSplitPageRanges:
        reason = command.m_arrGroups.IsEmpty() ? "No output documents are defined."
                                               : "The page-selection rules cannot be resolved.";
        break;
    case kSplitSeparators: {
        const int type = output.m_nSeparatorType;
        const CTextSearchQuery& rule =
            type >= kSeparatorTextChange ? output.m_TextChangeQuery : output.m_SeparatorQuery;
        if (type < 0 || type > kMaxSeparatorType)
            reason.Format("Unknown separator type %d.", type);
        else if (type == kSeparatorPageSizeChange && output.m_nBlankImageThreshold <= 0)
            reason.Format("The page-size tolerance must be above 0 (it is %d).", output.m_nBlankImageThreshold);
        else if (type == kSeparatorMatchingText || type == kSeparatorPatternChange)
            reason.Format("The separator search \"%s\" is not a valid search, or the pages cannot be searched.",
                          rule.m_strPattern.GetString());
        else
            reason = "The pages cannot be searched for separators.";
        break;
    }
    case kSplitFileSize:
        reason = "The page sizes cannot be estimated.";
        break;
    default:
        reason.Format("Unknown split mode %d.", command.m_nSplitMode);
        break;
    }
    return reason;
}

// Builds the groups for the split mode; false (with the host's current error
// telling why) when the builder fails.
bool BuildGroups(CSplitCommand& command, CAcrobatDoc& document)
{
    COutputSettings& output = command.m_Settings.m_OutputSettings;
    CFilenameSettings& naming = command.m_Settings.m_FilenameSettings;
    CGroupOfPageRangesArray& groups = command.m_arrGroups;
    CErrorWatch watch;
    bool built = true;
    switch (command.m_nSplitMode) {
    case kSplitEqualPages:
        groups.RemoveAll();
        built = document.BuildEqualPageRanges(groups, output.m_nEqualPagesNumber, 0);
        break;
    case kSplitBookmarks: {
        output.m_nHTMLIndexNaming = 1;
        groups.RemoveAll();
        const int low = std::min(output.m_nStartBookmarkLevel, output.m_nEndBookmarkLevel);
        const int high = std::max(output.m_nStartBookmarkLevel, output.m_nEndBookmarkLevel);
        built = document.CollectBookmarkInfo(low, high, groups);
        if (built)
            for (CGroupOfPageRanges& group : groups) {
                if (!naming.m_bUseBookmarkTitlesToNameFiles)
                    group.m_strFilename.Empty();
                else if (naming.m_bUseParentBookmarkTitles)
                    group.m_strFilename.Replace('\\', '-');
            }
        break;
    }
    case kSplitPageRanges:
        built = document.BuildRangesFromSearchRules(groups, 0, -1);
        break;
    case kSplitSeparators: {
        groups.RemoveAll();
        const int type = output.m_nSeparatorType;
        const double threshold = output.m_nBlankImageThreshold / 10000.0;
        const bool changeRule = type >= kSeparatorTextChange && type <= kMaxSeparatorType;
        const CTextSearchQuery& rule = changeRule ? output.m_TextChangeQuery : output.m_SeparatorQuery;
        built = document.BuildRangesFromSeparators(groups, type, threshold, rule);
        break;
    }
    case kSplitFileSize:
        groups.RemoveAll();
        built = command.BuildRangesByFileSize(document, groups, output.m_nMaxAllowedFileSize);
        break;
    default:
        break;
    }
    if (built)
        return true;
    return SetErrorText(CString(kSplitFailedText) + watch.Reason(BuilderFailure(command)));
}

// Why the mode built no output document.
CString NoGroupsReason(const CSplitCommand& command, CAcrobatDoc& document)
{
    const COutputSettings& output = command.m_Settings.m_OutputSettings;
    CString reason;
    if (document.GetNumPages() <= 0)
        return "the document has no pages.";
    switch (command.m_nSplitMode) {
    case kSplitBookmarks:
        if (!document.HasBookmarks())
            reason = "the document has no bookmarks.";
        else
            reason.Format("the document has no bookmarks at levels %d to %d.",
                          std::min(output.m_nStartBookmarkLevel, output.m_nEndBookmarkLevel),
                          std::max(output.m_nStartBookmarkLevel, output.m_nEndBookmarkLevel));
        break;
    case kSplitPageRanges:
        reason = command.m_arrGroups.IsEmpty() ? "no output documents are defined."
                                               : "no page matches the page ranges.";
        break;
    case kSplitSeparators:
        reason = "every page is a separator page.";
        break;
    default:
        reason = "the split mode made none.";
        break;
    }
    return reason;
}

void OpenOutputsInViewer(const CGroupOfPageRangesArray& groups)
{
    int opened = 0;
    for (INT_PTR i = 0; i < groups.GetSize() && opened < kMaxOutputsOpened; ++i) {
        if (!FileExists(groups[i].m_strFilename))
            continue;
        OpenFileInViewer(groups[i].m_strFilename);
        ++opened;
    }
}

void MailOutputs(const CGroupOfPageRangesArray& groups)
{
    CMessenger mail;
    if (!mail.IsAvailable())
        return;
    for (const CGroupOfPageRanges& group : groups) {
        CString to;
        CString subject = "Attached Files";
        CString body = "Please find attached document.";
        group.GetEmailTo(to);
        group.GetEmailSubject(subject);
        group.GetEmailBody(body);
        const bool bShowDialog = group.GetEmailShowDialog();
        to.Trim();
        subject.Trim();
        if (!group.IsEmailEnabled() || !FileExists(group.m_strFilename))
            continue;
        CMessenger message;
        if (bShowDialog || to.IsEmpty())
            message.m_nSendFlags = kMailDialogFlags;
        group.GetEmailCc(message.m_strCC);
        group.GetEmailBcc(message.m_strBCC);
        CStringArray attachments;
        attachments.Add(group.m_strFilename);
        message.Send(to, subject, body, attachments);
    }
}

// The files describing the outputs that could not be written, one a line
// after a line break; empty when there are none.
CString UnwrittenFilesText(const CSplitCommand& command)
{
    CString text;
    for (INT_PTR i = 0; i < command.m_arrUnwrittenFiles.GetSize(); ++i)
        text += "\nNot written: " + command.m_arrUnwrittenFiles[i];
    // Nothing saved made the folder: the reason is the folder, not the file.
    const CString& folder = command.m_Settings.m_FilenameSettings.m_strOutPutFolder;
    if (!text.IsEmpty() && !folder.IsEmpty() && !FolderExists(folder))
        text += " (the output folder " + folder + " does not exist)";
    return text;
}

// What a run that produced its outputs saved, and the first problem it
// met: "2 output document(s) created, 1 error(s) listed in LOG; the first:
// ...", "No output document was saved." without problems.
CString SavedOutputsText(const CSplitCommand& command, CAcrobatDoc& document)
{
    const int saved = static_cast<int>(command.m_arrOutputFiles.GetSize());
    const CString problems = command.DescribeProblems(document.GetErrors());
    if (!problems.IsEmpty())
        return problems + (problems.Right(1) == "." ? "" : ".");
    if (saved == 0)
        return "No output document was saved.";
    CString text;
    text.Format("%d output document(s) were saved.", saved);
    return text;
}

// The run's account while a split runs: the input is in it, and the names
// of the description files are held from the start to the end of the run.
class CRunFilesInUse {
public:
    CRunFilesInUse(CSplitCommand& command, CAcrobatDoc& document, CRunFiles& files)
        : m_command(command), m_document(document), m_files(files)
    {
        const CString inputPath = document.GetFilePath();
        if (!inputPath.IsEmpty() && !m_files.IsInput(inputPath))
            m_files.AddInput(inputPath);
        m_command.ReserveDescriptionFiles(m_document, m_files);
    }
    ~CRunFilesInUse() { m_command.ReleaseDescriptionFiles(m_document, m_files); }
    CRunFilesInUse(const CRunFilesInUse&) = delete;
    CRunFilesInUse& operator=(const CRunFilesInUse&) = delete;

private:
    CSplitCommand& m_command;
    CAcrobatDoc& m_document;
    CRunFiles& m_files;
};

bool RunSplit(CSplitCommand& command, CAcrobatDoc& document)
{
    COutputSettings& output = command.m_Settings.m_OutputSettings;
    CFilenameSettings& naming = command.m_Settings.m_FilenameSettings;
    const CString inputPath = document.GetFilePath();

    ResolveOutputFolder(naming, inputPath);
    naming.m_strBaseFilename.TrimRight();
    if ((document.GetDocFlags() & host::kDocLinearized) != 0)
        output.m_bLinearize = true;
    if (output.m_bUpdateLinks) {
        CLinkConversionCounts counts;
        document.ConvertLinksToNamedDestinations(CLinkUpdateScope(), counts);
    }
    if (!BuildGroups(command, document))
        return false;
    // Names and page look-ups follow the pages the outputs copy.
    for (CGroupOfPageRanges& group : command.m_arrGroups)
        group.ComputeActualPages();
    if (output.m_bExtractNPagesPerDocument)
        LimitPagesPerOutput(command.m_arrGroups, output.m_nMaxPagesPerDocument);
    EnsureTrailingBackslash(naming.m_strOutPutFolder);
    if (command.m_arrGroups.IsEmpty()) {
        command.m_strNoOutputReason = NoGroupsReason(command, document);
        return true;
    }

    // The run's account: outputs take no name of another file of the run,
    // nor of the files this split writes beside them.
    CRunFiles& files = *command.m_pRunFiles;
    CRunFilesInUse inUse(command, document, files);

    CIndexFileRecordArray records;
    records.SetSize(command.m_arrGroups.GetSize());
    {
        COutputNamer namer(command, document, inputPath, files);
        for (int i = 0; i < static_cast<int>(command.m_arrGroups.GetSize()); ++i)
            namer.Name(i, records[i]);
    }

    CArray<BOOL, BOOL> created;
    const bool produced =
        document.ExtractOutputDocuments(files, command.m_arrGroups, command.m_Settings, &created);
    for (INT_PTR i = 0; i < created.GetSize(); ++i)
        if (created[i])
            command.m_arrOutputFiles.Add(command.m_arrGroups[i].m_strFilename);
    // The log goes out whatever the production's result; it must not hide
    // the production's failure text.
    {
        const host::ASErrorCode code = host::Core::CurrentErrorCode();
        CString failure;
        GetHostErrorText(failure);
        command.WriteErrorLog(document);
        if (!produced) {
            // A cancel stays a cancel, so the caller tells it from a failure.
            if (IsCanceledByUser(code))
                (void)host::RunInFrame([] { RaiseCanceledByUser(); });
            else
                SetErrorText(failure + UnwrittenFilesText(command));
            return false;
        }
    }

    // Outputs that ended with no pages were not created: nothing describes
    // them.
    for (INT_PTR i = created.GetSize(); i-- > 0;)
        if (!created[i]) {
            command.m_arrGroups.RemoveAt(i);
            records.RemoveAt(i);
        }
    if (command.m_arrGroups.IsEmpty())
        command.m_strNoOutputReason = "every output document ended with no pages.";

    if (output.m_bCreateHTMLIndex) {
        command.WriteHTMLIndex(document, records);
        command.WriteTreeIndex(document, records);
        command.WriteTextIndex(document, records);
    }
    if (output.m_bExecuteWHS)
        command.WriteAndRunBatchFile(output.m_strWSHCode, document, records);
    if (output.m_bOpenOutputDocumentsInViewer)
        OpenOutputsInViewer(command.m_arrGroups);
    MailOutputs(command.m_arrGroups);
    if (!command.m_arrUnwrittenFiles.IsEmpty())
        return SetErrorText(CString(kSplitFailedText) + SavedOutputsText(command, document) +
                            UnwrittenFilesText(command));
    return true;
}

}  // namespace

bool CSplitCommand::Run(CAcrobatDoc& document, CRunFiles& files)
{
    m_arrOutputFiles.RemoveAll();
    m_arrUnwrittenFiles.RemoveAll();
    m_arrNumberedApart.RemoveAll();
    m_arrNumberedFromOthers.RemoveAll();
    m_strBatchFilePath.Empty();
    m_strNoOutputReason.Empty();
    if (!document.HasDocument())
        return SetErrorText(CString(kSplitFailedText) + "No document is open.");

    bool split = false;
    m_pRunFiles = &files;
    const host::FrameResult result = host::RunInFrame([&] { split = RunSplit(*this, document); });
    m_pRunFiles = nullptr;
    if (result.Failed()) {
        const CString reason = result.Text();
        if (reason.Find(kSplitFailedText) != 0 && !IsCanceledByUser(result.Code()))
            SetErrorText(CString(kSplitFailedText) + reason);
    }
    return result.Succeeded() && split;
}

CString CSplitCommand::DescribeProblems(const CStringArray& errors) const
{
    if (errors.IsEmpty())
        return CString();
    CString first = errors[0];
    first.Replace("\r\n", " ");
    first.Replace('\n', ' ');
    first.Replace('\r', ' ');
    CString text;
    text.Format("%d output document(s) created, %d error(s)", static_cast<int>(m_arrOutputFiles.GetSize()),
                static_cast<int>(errors.GetSize()));
    if (!m_strErrorLogPath.IsEmpty())
        text += " listed in " + m_strErrorLogPath;
    return text + "; the first: " + first;
}
