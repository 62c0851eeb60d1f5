// The split settings dialog's exchange with the split records, the split
// command cabinet, the registry profile section and the split profiles.
#include "DlgSplitSettings.h"

#include "LanguageTable.h"
#include "NumericHelpers.h"
#include "SettingsCabinet.h"
#include "SplitCommand.h"
#include "SplitDialogState.h"

#include "host/ASExtra.h"
#include "host/ExceptionFrame.h"
#include "host/HostHolders.h"
#include "mfc/FileDialog.h"
#include "mfc/WinApp.h"

namespace {

// Moves the split settings between the dialog's members and their stored forms: a split command
// record, a cabinet, a profile file and the registry. LoadSettings and StoreSettings mirror each
// other, and the cabinet and profile file paths both go through them. m_BaseSettings keeps the
// whole record last given to LoadSettings, so fields the dialog does not edit are written back
// unchanged. Output groups travel through the list behind GetSplitOutputGroups, so the tree must
// be stored there before a save. The registry path is separate and covers only part of the
// settings.
int ToFlag(bool value)
{
    return value ? 1 : 0;
}

}  // namespace

// Takes over a split command from a cabinet. False means that neither the members nor the output
// group list were touched, and OnLoadProfile relies on this to keep the current settings.
bool CDlgSplitSettings::LoadFromCab(host::ASCab cab)
{
    if (host::IsNull(cab))
        return false;
    CSplitCommand command;
    bool loaded = false;
    bool settingsPresent = false;
    // A host error inside the frame comes back as a failed result. Both flags start as false, so
    // they report only steps that were reached.
    const host::FrameResult read = host::RunInFrame([&] {
        loaded = command.LoadFromCab(cab);
        settingsPresent = !host::IsNull(host::ASExtra::CabGetCab(cab, "Settings"));
    });
    if (read.Failed())
        return false;
    // The record stops at the first group missing from the cabinet; the
    // dialog keeps the groups read before it.
    const bool validMode = command.m_nSplitMode >= kSplitEqualPages && command.m_nSplitMode <= kSplitFileSize;
    // A partial read is accepted when the mode is in range and a Settings group exists. If loaded
    // is false but the mode is kSplitFileSize and Settings is there, the load goes on with what
    // command holds; with either one missing the cabinet is refused. The range test needs
    // kSplitEqualPages to stay the lowest mode and kSplitFileSize the highest.
    if (!loaded && !(validMode && settingsPresent))
        return false;
    // Reading went into a local command first, so the members change only once the cabinet has
    // passed the checks.
    LoadSettings(command.m_Settings, command.m_nSplitMode);
    // This replaces the shared group list, not the tree, whose nodes have to be rebuilt from it
    // afterwards.
    GetSplitOutputGroups().Copy(command.m_arrGroups);
    m_bLoadedFromCab = true;
    return true;
}

// Writes the members and the shared group list as they stand. It reads neither the controls nor
// the tree, so a caller needs ReadControls and StoreOutputGroups first, as in OnSaveProfile.
bool CDlgSplitSettings::SaveToCab(host::ASCab cab) const
{
    if (host::IsNull(cab))
        return false;
    CSplitCommand command;
    FillSplitCommand(command);
    bool saved = false;
    const host::FrameResult written = host::RunInFrame([&] { saved = command.SaveToCab(cab); });
    // Both tests are needed: a host error ends the frame early, while the command can also return
    // false without one.
    return written.Succeeded() && saved;
}

void CDlgSplitSettings::FillSplitCommand(CSplitCommand& command) const
{
    // The base record goes in first and StoreSettings writes the edited fields over it. In the
    // reverse order the edits would be lost, and without the base the fields that have no member
    // in the dialog would keep the command's initial values.
    command.m_Settings = m_BaseSettings;
    StoreSettings(command.m_Settings, command.m_nSplitMode);
    command.m_arrGroups.Copy(GetSplitOutputGroups());
}

// Copies the members into the record and leaves fields it does not name alone, which is what lets
// FillSplitCommand start from m_BaseSettings. A setting added here needs its counterpart in
// LoadSettings, or a loaded profile would not bring it back. The result is true on every path.
bool CDlgSplitSettings::StoreSettings(CSplitSettings& settings, int& nSplitMode) const
{
    COutputSettings& output = settings.m_OutputSettings;
    output.m_bLinearize = m_bLinearize != 0;
    output.m_bRemovePageLabels = m_bRemovePageLabels != 0;
    output.m_bUpdateLinks = m_bUpdateLinks != 0;
    output.m_nEqualPagesNumber = static_cast<int>(m_nPagesEach);
    output.m_bTransferBookmarks = m_bTransferBookmarks != 0;
    output.m_nSeparatorType = m_nSeparatorKind;
    output.m_nStartBookmarkLevel = m_nFirstBookmarkLevel;
    output.m_nEndBookmarkLevel = m_nLastBookmarkLevel;
    output.m_bExtractNPagesPerDocument = m_bLimitPages;
    output.m_nMaxPagesPerDocument = m_nPagesLimit;
    output.m_bPadToEvenNumberOfPages = m_bPadWithBlankPage;
    output.m_bDeletFirstPage = m_bDeleteFirstPage;
    output.m_bDeleteLastPage = m_bDeleteLastPage;
    output.m_bExecuteCode = m_bRunJavaScript;
    output.m_strJavaScriptCode = m_strJavaScriptCode;
    output.m_bExecuteWHS = m_bRunScript;
    output.m_strWSHCode = m_strScriptCode;
    output.m_strWSHLanguage = m_strScriptLanguage;
    output.m_bInsertCoverDocument = m_bInsertCoverDocument;
    output.m_bAppendDocument = m_bAppendDocument;
    output.m_strAppendDocumentPath = m_strAppendDocumentPath;
    output.m_strCoverDocumentPath = m_strCoverDocumentPath;
    output.m_bDeleteNonLocalBookmarks = m_bDeleteNonLocalBookmarks;
    output.m_SeparatorQuery = m_SeparatorQuery;
    output.m_TextChangeQuery = m_TextChangeQuery;
    output.m_nBlankImageThreshold = m_nBlankImageThreshold;
    output.m_bCreateHTMLIndex = m_bCreateHTMLIndex != 0;
    output.m_bOpenOutputDocumentsInViewer = m_bOpenInViewer != 0;
    output.m_bPreserveFileVersion = m_bPreserveFileVersion != 0;

    CFilenameSettings& naming = settings.m_FilenameSettings;
    naming.m_strOutPutFolder = m_strOutputFolder;
    naming.m_strBaseFilename = m_strBaseFilename;
    naming.m_nFileAutoPrefix = m_nPrefixKind;
    // Copy replaces the target's contents, so the parts that came with the base record do not pile
    // up with the current ones.
    naming.m_arrFileNameParts.Copy(m_arrFileNameParts);
    naming.m_nMaxLength = m_nMaxNameLength;
    naming.m_bRemoveNonAlphaNumericChars = m_bRemoveNonAlphanumeric;
    naming.m_nTextCase = m_nFileNameCase;
    naming.m_arrRenameRules.Copy(m_arrRenameRules);
    naming.m_bUseRenamingRules = m_bUseRenamingRules;
    naming.m_bCreateFolders = m_bCreateFolders != 0;
    naming.m_bUseParentBookmarkTitles = m_bUseParentBookmarkTitles;
    naming.m_bUseBookmarkTitlesToNameFiles = m_bNameFilesByBookmarkTitles;
    naming.m_bUseInputFolder = m_bUseInputFolder != 0;
    naming.m_bOverwriteExistingFiles = m_bOverwriteExistingFiles != 0;

    // The whole security record first, then the check box: the record's own
    // flag is settled only when the dialog is confirmed, and a profile saved
    // before that must keep what the box shows.
    settings.m_SecuritySettings.CopyFrom(m_Security);
    settings.m_SecuritySettings.m_bPasswordProtect = m_bSecureOutputs != 0;

    // The mode is not part of the settings record, so it goes back through its own reference
    // parameter.
    nSplitMode = m_nSplitMode;
    return true;
}

// Sets the members from a record, the reverse of StoreSettings. No control is updated here;
// OnLoadProfile calls InitFromSettings after a successful load.
void CDlgSplitSettings::LoadSettings(const CSplitSettings& settings, int nSplitMode)
{
    // Kept whole so that a later FillSplitCommand can hand back the fields that are not copied
    // into members below.
    m_BaseSettings = settings;
    const COutputSettings& output = settings.m_OutputSettings;
    m_bLinearize = ToFlag(output.m_bLinearize);
    m_bRemovePageLabels = ToFlag(output.m_bRemovePageLabels);
    m_bUpdateLinks = ToFlag(output.m_bUpdateLinks);
    m_nPagesEach = static_cast<UINT>(output.m_nEqualPagesNumber);
    m_bTransferBookmarks = ToFlag(output.m_bTransferBookmarks);
    m_nSeparatorKind = output.m_nSeparatorType;
    m_nFirstBookmarkLevel = output.m_nStartBookmarkLevel;
    m_nLastBookmarkLevel = output.m_nEndBookmarkLevel;
    m_bLimitPages = output.m_bExtractNPagesPerDocument;
    m_nPagesLimit = output.m_nMaxPagesPerDocument;
    m_bPadWithBlankPage = output.m_bPadToEvenNumberOfPages;
    m_bDeleteFirstPage = output.m_bDeletFirstPage;
    m_bDeleteLastPage = output.m_bDeleteLastPage;
    m_bRunJavaScript = output.m_bExecuteCode;
    m_strJavaScriptCode = output.m_strJavaScriptCode;
    m_bRunScript = output.m_bExecuteWHS;
    m_strScriptCode = output.m_strWSHCode;
    m_strScriptLanguage = output.m_strWSHLanguage;
    m_bInsertCoverDocument = output.m_bInsertCoverDocument;
    m_bAppendDocument = output.m_bAppendDocument;
    m_strAppendDocumentPath = output.m_strAppendDocumentPath;
    m_strCoverDocumentPath = output.m_strCoverDocumentPath;
    m_bDeleteNonLocalBookmarks = output.m_bDeleteNonLocalBookmarks;
    m_SeparatorQuery = output.m_SeparatorQuery;
    m_TextChangeQuery = output.m_TextChangeQuery;
    m_nBlankImageThreshold = output.m_nBlankImageThreshold;
    m_bCreateHTMLIndex = ToFlag(output.m_bCreateHTMLIndex);
    m_bOpenInViewer = ToFlag(output.m_bOpenOutputDocumentsInViewer);
    m_bPreserveFileVersion = ToFlag(output.m_bPreserveFileVersion);

    const CFilenameSettings& naming = settings.m_FilenameSettings;
    m_strOutputFolder = naming.m_strOutPutFolder;
    m_strBaseFilename = naming.m_strBaseFilename;
    m_nPrefixKind = naming.m_nFileAutoPrefix;
    m_arrFileNameParts.Copy(naming.m_arrFileNameParts);
    m_nMaxNameLength = naming.m_nMaxLength;
    m_bRemoveNonAlphanumeric = naming.m_bRemoveNonAlphaNumericChars;
    m_nFileNameCase = naming.m_nTextCase;
    m_arrRenameRules.Copy(naming.m_arrRenameRules);
    m_bUseRenamingRules = naming.m_bUseRenamingRules;
    m_bCreateFolders = ToFlag(naming.m_bCreateFolders);
    m_bUseParentBookmarkTitles = naming.m_bUseParentBookmarkTitles;
    m_bNameFilesByBookmarkTitles = naming.m_bUseBookmarkTitlesToNameFiles;
    m_bUseInputFolder = ToFlag(naming.m_bUseInputFolder);
    m_bOverwriteExistingFiles = ToFlag(naming.m_bOverwriteExistingFiles);

    m_Security.CopyFrom(settings.m_SecuritySettings);
    // From here on the check box and m_Security hold this flag separately. On the way out
    // StoreSettings lets the box win.
    m_bSecureOutputs = ToFlag(settings.m_SecuritySettings.m_bPasswordProtect);
    m_nSplitMode = nSplitMode;
}

// Fills the members from the registry section, using the default passed with a key when its entry
// is missing. Without an application object the members keep their values. Settings not read here,
// such as the rename rules, the maximum name length and the script code, are left as they were.
void CDlgSplitSettings::ReadProfile()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    auto readInt = [app](LPCSTR key, int defaultValue) {
        return static_cast<int>(app->GetProfileInt(SPLIT_SETTINGS_SECTION, key, defaultValue));
    };
    // Any nonzero entry counts as true. A stored 5 reads as true here and as 1 through readFlag,
    // which serves the integer flag members.
    auto readBool = [&](LPCSTR key, int defaultValue) { return readInt(key, defaultValue) != 0; };
    auto readFlag = [&](LPCSTR key, int defaultValue) { return readBool(key, defaultValue) ? 1 : 0; };

    // The clamp comes before the cast, because a negative number turned into UINT could no longer
    // be told from a huge one: -1 would become 4294967295.
    m_nPagesEach = static_cast<UINT>(ClampSettingNumber(readInt("NumEqualPages", 1)));
    m_nFirstBookmarkLevel = ClampSettingNumber(readInt("StartBookmarkLevel", 1));
    m_nLastBookmarkLevel = ClampSettingNumber(readInt("EndBookmarkLevel", 1));
    m_nSeparatorKind = readInt("SeparatorType", kSeparatorBlankPage);
    m_nBlankImageThreshold = ClampSettingNumber(readInt("BlankPageThreshold", 10));
    m_SeparatorQuery.m_strPattern = app->GetProfileString(SPLIT_SETTINGS_SECTION, "TextSeparatorPattern", "");
    m_SeparatorQuery.m_bUseRegExp = readBool("TextSeparatorUseRegExp", 0);
    m_SeparatorQuery.m_bWholeWords = readBool("TextSeparatorMatchWholeWords", 0);
    m_SeparatorQuery.m_bMatchCase = readBool("TextSeparatorMatchCase", 0);
    m_SeparatorQuery.m_bPrevBreakPage = readBool("TextSeparatorPrevBreakPage", 0);
    m_SeparatorQuery.m_bExcludeSeparatorPages = readBool("TextSeparatorExcludeSepPage", 0);
    m_SeparatorQuery.m_bUseAreaFilter = readBool("TextSeparatorUseAreaFilter", 0);
    m_SeparatorQuery.m_rectArea.left = readInt("TextSeparatorAreaLeft", 0);
    m_SeparatorQuery.m_rectArea.right = readInt("TextSeparatorAreaRight", 0);
    m_SeparatorQuery.m_rectArea.top = readInt("TextSeparatorAreaTop", 0);
    m_SeparatorQuery.m_rectArea.bottom = readInt("TextSeparatorAreaBottom", 0);
    m_nSplitMode = readInt("SplitMode", kSplitPageRanges);
    m_bLinearize = readFlag("bLinearize", 0);
    m_bRemovePageLabels = readFlag("bRemovePageLabels", 0);
    m_bTransferBookmarks = readFlag("bTransferBookmarks", 0);
    m_bUpdateLinks = readFlag("bUpdateLinks", 0);
    m_bCreateHTMLIndex = readFlag("bCreateHTMLIndex", 0);
    m_bOpenInViewer = readFlag("bOpenInViewer", 0);
    // The key's spelling is part of the stored format. WriteProfile uses the same one, and
    // changing it in one place would cut the link to saved values.
    m_bSecureOutputs = readFlag("bPaswordProtect", 0);
    m_bUseInputFolder = readInt("UseInputFolder", 0);
    m_strBaseFilename = app->GetProfileString(SPLIT_SETTINGS_SECTION, "OutputBaseFilename", "Doc");
    m_strOutputFolder =
        app->GetProfileString(SPLIT_SETTINGS_SECTION, "OutputFolder", GetDefaultOutputFolder());
    m_nPrefixKind = readInt("FileNameAutoPrefix", kPrefixFileName);
    m_bCreateFolders = readInt("CreateFoldersForBookmarks", 0);
    // The two bookmark title keys are easy to mix up. This one holds the parent title option and
    // starts off, while UseBookmarkTitlesToNameFiles holds the file naming option and starts on.
    m_bUseParentBookmarkTitles = readBool("UseBookmarkTitles", 0);
    m_bNameFilesByBookmarkTitles = readBool("UseBookmarkTitlesToNameFiles", 1);
    m_bPadWithBlankPage = readBool("PadWithBlankPage", 0);
    m_bDeleteFirstPage = readBool("DeleteFirstPage", 0);
    m_bDeleteLastPage = readBool("DeleteLastPage", 0);
    m_bInsertCoverDocument = readBool("InsertFile", 0);
    m_bAppendDocument = readBool("InsertFile", 0);
    m_bDeleteNonLocalBookmarks = readBool("DeleteNonLocalBookmarks", 0);
    m_nFileNameCase = readInt("FilenameCase", 0);
    // The default in the read above covers a missing entry; this covers an entry that exists but
    // is empty.
    if (m_strOutputFolder.IsEmpty())
        m_strOutputFolder = GetDefaultOutputFolder();
}

// Writes the members under keys that ReadProfile reads back, so the names must agree in both
// methods. The controls are not consulted, and without an application object nothing is written.
void CDlgSplitSettings::WriteProfile() const
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    auto writeInt = [app](LPCSTR key, int value) { app->WriteProfileInt(SPLIT_SETTINGS_SECTION, key, value); };
    auto writeText = [app](LPCSTR key, LPCSTR value) {
        app->WriteProfileString(SPLIT_SETTINGS_SECTION, key, value);
    };
    writeInt("NumEqualPages", static_cast<int>(m_nPagesEach));
    writeInt("StartBookmarkLevel", m_nFirstBookmarkLevel);
    writeInt("EndBookmarkLevel", m_nLastBookmarkLevel);
    writeInt("SeparatorType", m_nSeparatorKind);
    writeInt("BlankPageThreshold", m_nBlankImageThreshold);
    writeText("TextSeparatorPattern", m_SeparatorQuery.m_strPattern);
    writeInt("TextSeparatorUseRegExp", ToFlag(m_SeparatorQuery.m_bUseRegExp));
    writeInt("TextSeparatorMatchWholeWords", ToFlag(m_SeparatorQuery.m_bWholeWords));
    writeInt("TextSeparatorMatchCase", ToFlag(m_SeparatorQuery.m_bMatchCase));
    writeInt("TextSeparatorPrevBreakPage", ToFlag(m_SeparatorQuery.m_bPrevBreakPage));
    writeInt("TextSeparatorUseAreaFilter", ToFlag(m_SeparatorQuery.m_bUseAreaFilter));
    writeInt("TextSeparatorAreaLeft", m_SeparatorQuery.m_rectArea.left);
    writeInt("TextSeparatorAreaRight", m_SeparatorQuery.m_rectArea.right);
    writeInt("TextSeparatorAreaTop", m_SeparatorQuery.m_rectArea.top);
    writeInt("TextSeparatorAreaBottom", m_SeparatorQuery.m_rectArea.bottom);
    writeInt("TextSeparatorExcludeSepPage", ToFlag(m_SeparatorQuery.m_bExcludeSeparatorPages));
    writeInt("SplitMode", m_nSplitMode);
    // Integer flags are reduced to 0 or 1 before they are stored, whatever nonzero value the
    // member holds.
    writeInt("bLinearize", ToFlag(m_bLinearize != 0));
    writeInt("bRemovePageLabels", ToFlag(m_bRemovePageLabels != 0));
    writeInt("bTransferBookmarks", ToFlag(m_bTransferBookmarks != 0));
    writeInt("bUpdateLinks", ToFlag(m_bUpdateLinks != 0));
    writeInt("bCreateHTMLIndex", ToFlag(m_bCreateHTMLIndex != 0));
    writeInt("bOpenInViewer", ToFlag(m_bOpenInViewer != 0));
    writeInt("bPaswordProtect", ToFlag(m_bSecureOutputs != 0));
    writeText("OutputBaseFilename", m_strBaseFilename);
    writeInt("UseInputFolder", ToFlag(m_bUseInputFolder != 0));
    writeText("OutputFolder", m_strOutputFolder);
    writeInt("FileNameAutoPrefix", m_nPrefixKind);
    writeInt("CreateFoldersForBookmarks", ToFlag(m_bCreateFolders != 0));
    writeInt("UseBookmarkTitles", ToFlag(m_bUseParentBookmarkTitles));
    writeInt("UseBookmarkTitlesToNameFiles", ToFlag(m_bNameFilesByBookmarkTitles));
    writeInt("PadWithBlankPage", ToFlag(m_bPadWithBlankPage));
    writeInt("DeleteFirstPage", ToFlag(m_bDeleteFirstPage));
    writeInt("DeleteLastPage", ToFlag(m_bDeleteLastPage));
    writeInt("DeleteNonLocalBookmarks", ToFlag(m_bDeleteNonLocalBookmarks));
    writeInt("FilenameCase", m_nFileNameCase);
}

void CDlgSplitSettings::OnLoadProfile()
{
    CFileDialog picker(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, SPLIT_PROFILE_FILTER, this);
    if (picker.DoModal() != IDOK)
        return;
    // This is a reference, so assigning to it changes the remembered path at once. The path stays
    // even if the file then proves unreadable, and OnSaveProfile offers it as the starting name.
    CString& last = GetLastSplitProfilePath();
    last = picker.GetPathName();
    last.Trim();
    if (last.IsEmpty())
        last = GetLanguageText("IDS_DEFAULT", "");
    host::CabHolder cab(LoadCabFromFile(last));
    if (cab.IsNull()) {
        AlertLanguageText("IDS_ERROR_READING_PROFILE", "");
        return;
    }
    // The nodes go only after a cabinet was read, so a cancelled picker or an unreadable file
    // leaves the tree alone.
    ClearTree();
    // A cabinet that is not a split command leaves the settings as they were.
    if (LoadFromCab(cab.Get()))
        InitFromSettings();
    else
        UpdateControls();
}

void CDlgSplitSettings::OnSaveProfile()
{
    // The order matters: ReadControls brings the members up to date and StoreOutputGroups copies
    // the tree into the shared list. SaveToCab reads only the members and that list, so skipping
    // either call would save old values.
    ReadControls();
    StoreOutputGroups();
    host::CabHolder cab;
    // A cabinet the host does not give is reported like one not written.
    host::RunInFrame([&] { cab.Reset(host::ASExtra::CabNew()); });
    // The cabinet is filled before the file picker opens, so a failure is reported without asking
    // for a name and the remembered path does not change.
    if (cab.IsNull() || !SaveToCab(cab.Get())) {
        AlertLanguageText("IDS_ERROR_SAVING_PROFILE", "");
        return;
    }
    CString initial = GetLastSplitProfilePath();
    if (initial.IsEmpty())
        initial = GetLanguageText("IDS_DEFAULT", "");
    CFileDialog picker(FALSE, "wvk", initial, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, SPLIT_PROFILE_FILTER, this);
    if (picker.DoModal() != IDOK)
        return;
    // Stored before the write, so the next picker starts from this name even when SaveCabToFile
    // fails.
    GetLastSplitProfilePath() = picker.GetPathName();
    if (!SaveCabToFile(GetLastSplitProfilePath(), cab.Get()))
        AlertLanguageText("IDS_ERROR_SAVING_PROFILE", "");
}
