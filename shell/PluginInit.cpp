// Init and unload: the plug-in's menus, batch commands and toolbar, and the
// settings written back at unload.
#include "PluginProcs.h"

#include "BatchCommands.h"
#include "CommandProcs.h"
#include "HostCallback.h"
#include "HostFileSystem.h"
#include "LanguageTable.h"
#include "MergeByNameGlobals.h"
#include "PluginToolbar.h"
#include "SettingsCabinet.h"
#include "SettingsFile.h"
#include "ZembrolinApp.h"

#include "host/ASExtra.h"
#include "host/HostHolders.h"
#include "host/AcroView.h"
#include "host/ExceptionFrame.h"
#include "win32/FileApi.h"

namespace {

// Menu and item references are released by hand below: the menu bar keeps
// what is added to it, and the plug-in's own reference goes on the next line.
const int32_t kAppend = 9999;
const char kSeparatorName[] = "TLVN:MorvantisSepHelpLink";
const char kHowToSplitTitle[] = "How to split PDF files with Morvantis...";
const char kHowToMergeTitle[] = "How to merge PDF files with Morvantis...";

host::AVMenuItem NewItem(const char* title, const char* name, host::AVMenu submenu = host::AVMenu())
{
    return host::AcroView::MenuItemNew(title, name, submenu, false, 0, 0, nullptr, host::GetExtensionId());
}

// Appends an item running the procedure (optionally enabled by another) and
// lets go of the item reference.
void AddCommand(host::AVMenu menu, const char* title, const char* name, host::AVExecuteProc proc,
                host::AVComputeEnabledProc enabled = nullptr)
{
    host::AVMenuItem item = NewItem(title, name);
    host::AcroView::MenuItemSetExecute(item, WrapHostCallback(proc), nullptr);
    if (enabled != nullptr)
        host::AcroView::MenuItemSetEnabled(item, WrapHostCallback(enabled), nullptr);
    host::AcroView::MenuAddItem(menu, item, kAppend);
    host::AcroView::MenuItemRelease(item);
}

void AddSeparator(host::AVMenu menu)
{
    host::AVMenuItem item = NewItem("-", kSeparatorName);
    host::AcroView::MenuAddItem(menu, item, kAppend);
    host::AcroView::MenuItemRelease(item);
}

// Appends an item opening the submenu, then lets go of both references.
void AddSubmenu(host::AVMenu parent, const char* title, const char* name, host::AVMenu submenu)
{
    host::AVMenuItem item = NewItem(title, name, submenu);
    host::AcroView::MenuAddItem(parent, item, kAppend);
    host::AcroView::MenuItemRelease(item);
    host::AcroView::MenuRelease(submenu);
}

host::AVMenu NewSubmenu(const char* title, const char* name)
{
    return host::AcroView::MenuNew(title, name, host::GetExtensionId());
}

void AddExtensionsMenus(host::AVMenu extensions, const CString& splitTitle)
{
    host::AVMenu split = NewSubmenu("SplitMenu", "TLVN:SplitDocumentsMenu");
    AddCommand(split, splitTitle, "TLVN:Morvantis", &OnSplitDocument, &DocumentOpenEnableProc);
    AddSeparator(split);
    AddCommand(split, kHowToSplitTitle, "TLVN:MorvantisHowTo", &OnHowToSplit);
    AddSubmenu(extensions, "&Split Documents", "TLVN:SplitMenu", split);

    host::AVMenu merge = NewSubmenu("MergeMenu", "TLVN:MergeDocuments");
    AddCommand(merge, "&Merge Documents Into Single Document...", "TLVN:Kelvarine", &OnMergeIntoSingleDocument);
    AddCommand(merge, "Merge Documents From Multiple &Folders...", "TLVN:KelvarineFromFolders", &OnMergeFromFolders);
    AddCommand(merge, "Merge Documents With &Similar Filenames...", "TLVN:KelvarineSimilar", &OnMergeSimilarNames);
    AddCommand(merge, "Merge Multiple Documents Using Control File...", "TLVN:KelvarineControl",
               &OnMergeUsingControlFile);
    AddCommand(merge, "&Update Documents By Inserting and Replacing Pages...", "TLVN:KelvarineUpdateDocuments",
               &OnUpdateDocuments);
    AddSeparator(merge);
    AddCommand(merge, "&Assign Page Labels By Text Search...", "TLVN:KelvarineCreateLabels", &OnAssignPageLabels,
               &DocumentOpenEnableProc);
    AddSeparator(merge);
    AddCommand(merge, kHowToMergeTitle, "TLVN:MorvantisHowToMerge", &OnHowToMerge);
    AddSubmenu(extensions, "&Merge Documents", "TLVN:MergeMenu", merge);

    host::AVMenu package = NewSubmenu("Package", "TLVN:MorvantisPackageMenu");
    AddCommand(package, "&Extract Portfolio(s)...", "TLVN:AutoExtractPackage", &OnExtractPortfolios);
    AddCommand(package, "Export Content &Metadata...", "TLVN:AutoExportMetadataPackage", &OnExportContentMetadata);
    AddSubmenu(extensions, "&PDF Portfolio", "TLVN:PackageMenu", package);

    AddCommand(extensions, "&Auto-Rename PDF Files...", "TLVN:MorvantisAutoRename", &OnAutoRenameFiles);
}

// Each menu of the menu bar gets its items in a frame of its own: a menu
// that is missing, or that fails, leaves the others as they are.
void BuildMenus()
{
    CString splitTitle = GetLanguageText("IDS_SPLIT_DOCUMENT_MENU_ENTRY", "");
    CString helpTitle = CString("Morvantis") + "...";
    host::AVMenubar menubar{};
    const host::FrameResult found = host::RunInFrame([&] { menubar = host::AcroView::MenuBar(); });
    // Without a menu bar (a host without a viewer) there are no menus to add to.
    if (found.Failed() || host::IsNull(menubar))
        return;
    // A menu the host lacks or refuses gets no entries; the other menus, the
    // toolbar and the batch commands still work.
    host::RunInFrame([&] {
        host::AVMenu extensions = host::AcroView::MenuBarMenu(menubar, "Extensions");
        if (!host::IsNull(extensions))
            AddExtensionsMenus(extensions, splitTitle);
    });
    host::RunInFrame([&] {
        host::AVMenu usingExtensions = host::AcroView::MenuBarMenu(menubar, "UsingExtensions");
        if (!host::IsNull(usingExtensions)) {
            AddCommand(usingExtensions, helpTitle, "TLVN:MorvantisHelp", &OnHelp);
            AddCommand(usingExtensions, kHowToSplitTitle, "TLVN:MorvantisHowTo", &OnHowToSplit);
            AddCommand(usingExtensions, kHowToMergeTitle, "TLVN:MorvantisHowToMerge", &OnHowToMerge);
        }
    });
    host::RunInFrame([&] {
        host::AVMenu aboutExtensions = host::AcroView::MenuBarMenu(menubar, "AboutExtensions");
        if (!host::IsNull(aboutExtensions))
            AddCommand(aboutExtensions, helpTitle, "TLVN:MorvantisAbout", &OnAbout);
    });
}

void RegisterBatchCommands()
{
    RegisterSplitCommand();
    RegisterMergeDocumentsCommand();
    RegisterExtractPackageCommand();
    RegisterMergeFoldersCommand();
    RegisterMergeControlFileCommand();
    RegisterMergeSimilarCommand();
}

// The settings file as the run read it at start, and when it was last
// written then: a run whose merge-by-name settings are still what the file
// holds leaves the file untouched.
struct SettingsAtStart {
    host::ASCab settings{};
    WIN32_FILE_ATTRIBUTE_DATA stamp{};
};
SettingsAtStart g_atStart;

bool StampOf(const CString& path, WIN32_FILE_ATTRIBUTE_DATA& stamp)
{
    return GetFileAttributesExA(path, GetFileExInfoStandard, &stamp) != FALSE;
}

bool SameStamp(const WIN32_FILE_ATTRIBUTE_DATA& a, const WIN32_FILE_ATTRIBUTE_DATA& b)
{
    return a.nFileSizeHigh == b.nFileSizeHigh && a.nFileSizeLow == b.nFileSizeLow &&
           a.ftLastWriteTime.dwHighDateTime == b.ftLastWriteTime.dwHighDateTime &&
           a.ftLastWriteTime.dwLowDateTime == b.ftLastWriteTime.dwLowDateTime;
}

// The settings read at start when the file is still the one read then
// (same size and time of last writing), else null. Forgets them either way.
host::ASCab TakeSettingsReadAtStart(const CString& path)
{
    host::CabHolder atStart(g_atStart.settings);
    g_atStart.settings = host::ASCab();
    WIN32_FILE_ATTRIBUTE_DATA now{};
    if (atStart.IsNull() || !StampOf(path, now) || !SameStamp(now, g_atStart.stamp))
        return host::ASCab();
    return atStart.Detach();
}

// Adds the merge-by-name settings to what the settings file holds and writes
// it back. A file nobody wrote since start is not read again, and not
// written when it holds them already. A file that cannot be read or
// written, or settings that cannot be added, leave it as it is.
void WriteSettingsBack(const CString& path)
{
    host::CabHolder settings(TakeSettingsReadAtStart(path));
    if (!settings.IsNull()) {
        bool upToDate = false;
        const host::FrameResult compared =
            host::RunInFrame([&] { upToDate = MergeByNameSettingsAsIn(settings.Get()); });
        if (compared.Succeeded() && upToDate)
            return;
    } else {
        settings.Reset(OpenSettingsForUpdate(path));
        if (settings.IsNull())
            return;
    }
    const host::FrameResult updated = host::RunInFrame([&] { SaveMergeByNameSettings(settings.Get()); });
    if (updated.Succeeded())
        SaveSettings(path, settings.Get());
}

// The merge-by-name settings as the settings file holds them; a file that
// does not load leaves their defaults. The transcript names the settings
// file and the registry profile the run starts from.
void LoadGlobalSettings()
{
    CZembrolinApp* app = GetZembrolinApp();
    if (app == nullptr)
        return;
    WIN32_FILE_ATTRIBUTE_DATA stamp{};
    const bool stamped = StampOf(app->GetSettingsFilePath(), stamp);
    host::ASCab settings = LoadCabFromFile(app->GetSettingsFilePath());
    NoteSettingsFile(app->GetSettingsFilePath(), !host::IsNull(settings));
    const CString profile = app->GetProfileFilePath();
    NoteSettingsFile(profile, PathExists(profile) && FileExists(profile));
    if (host::IsNull(settings))
        return;
    // Settings that do not read leave the defaults; start goes on.
    (void)host::RunInFrame([&] { LoadMergeByNameSettings(settings); });
    // Kept until unload, when the file may need no writing.
    if (stamped && host::IsNull(g_atStart.settings)) {
        g_atStart.settings = settings;
        g_atStart.stamp = stamp;
    } else {
        host::CabHolder held(settings);
    }
}

}  // namespace

bool PluginInit()
{
    BuildMenus();
    RegisterBatchCommands();
    LoadGlobalSettings();
    CreatePluginToolbar();
    return true;
}

bool PluginUnload()
{
    UnregisterSplitCommand();
    ReleasePluginToolbarBitmaps();
    CZembrolinApp* app = GetZembrolinApp();
    if (app == nullptr)
        return true;
    WriteSettingsBack(app->GetSettingsFilePath());
    // The application ends here, while the host is still there to be asked:
    // the module may stay mapped past unload, and nothing of the plug-in may
    // call the host once its unload procedure has returned.
    app->ExitInstance();
    return true;
}
