/*
 * Starts and unloads the plug-in in a test host and checks what it registers and what becomes of
 * its settings file. The first two tests compare the host's whole listing as one text; the second
 * of them swaps the menu lookup from inside the set-up step. The others put a settings file in
 * place, let StartHost read it and StopHost write it back, then look at the result on disk. The
 * merge settings live in global objects that outlast a test, so the tests that check their values
 * reset them at the start and at the end.
 */
#include "ShellTestFixture.h"

#include "pdfhost/Application.h"
#include "HostTableOverride.h"
#include "MergeByNameGlobals.h"
#include "MergeByNameSettings.h"
#include "SettingsFile.h"

#include "host/AcroView.h"

#include <sys/stat.h>

#include <tuple>

namespace {

// Compared character by character with the host's listing, so the order of items, the two-space
// indents and the ampersands all count. An item that opens a submenu is followed by a deeper
// "menu" line with that submenu's items. The separator TLVN:MorvantisSepHelpLink is expected under
// one name in several places.
const char kExtensionsMenus[] =
    "menu Extensions \"E&xtensions\"\n"
    "  item TLVN:SplitMenu \"&Split Documents\"\n"
    "    menu TLVN:SplitDocumentsMenu \"SplitMenu\"\n"
    "      item TLVN:Morvantis \"Split Document...\"\n"
    "      item TLVN:MorvantisSepHelpLink \"-\"\n"
    "      item TLVN:MorvantisHowTo \"How to split PDF files with Morvantis...\"\n"
    "  item TLVN:MergeMenu \"&Merge Documents\"\n"
    "    menu TLVN:MergeDocuments \"MergeMenu\"\n"
    "      item TLVN:Kelvarine \"&Merge Documents Into Single Document...\"\n"
    "      item TLVN:KelvarineFromFolders \"Merge Documents From Multiple &Folders...\"\n"
    "      item TLVN:KelvarineSimilar \"Merge Documents With &Similar Filenames...\"\n"
    "      item TLVN:KelvarineControl \"Merge Multiple Documents Using Control File...\"\n"
    "      item TLVN:KelvarineUpdateDocuments \"&Update Documents By Inserting and Replacing Pages...\"\n"
    "      item TLVN:MorvantisSepHelpLink \"-\"\n"
    "      item TLVN:KelvarineCreateLabels \"&Assign Page Labels By Text Search...\"\n"
    "      item TLVN:MorvantisSepHelpLink \"-\"\n"
    "      item TLVN:MorvantisHowToMerge \"How to merge PDF files with Morvantis...\"\n"
    "  item TLVN:PackageMenu \"&PDF Portfolio\"\n"
    "    menu TLVN:MorvantisPackageMenu \"Package\"\n"
    "      item TLVN:AutoExtractPackage \"&Extract Portfolio(s)...\"\n"
    "      item TLVN:AutoExportMetadataPackage \"Export Content &Metadata...\"\n"
    "  item TLVN:MorvantisAutoRename \"&Auto-Rename PDF Files...\"\n";

// Kept apart from the Extensions text because the host without that menu must still list exactly
// this part.
const char kHelpMenus[] =
    "menu Help \"&Help\"\n"
    "  item UsingExtensions \"UsingExtensions\"\n"
    "    menu UsingExtensions \"UsingExtensions\"\n"
    "      item TLVN:MorvantisHelp \"Morvantis...\"\n"
    "      item TLVN:MorvantisHowTo \"How to split PDF files with Morvantis...\"\n"
    "      item TLVN:MorvantisHowToMerge \"How to merge PDF files with Morvantis...\"\n"
    "  item AboutExtensions \"AboutExtensions\"\n"
    "    menu AboutExtensions \"AboutExtensions\"\n"
    "      item TLVN:MorvantisAbout \"Morvantis...\"\n";

// The two batch lines marked (host) belong to the host itself; the six TLVN_ lines after them are
// the plug-in's. A new button or batch command has to be added here at its place in the order, or
// both listing tests fail.
const char kToolbarAndBatch[] =
    "toolbar TLVN:MorvantisToolbar \"Morvantis\"\n"
    "  button TLVN:Morvantis \"Split Document...\" help \"Split Document...\"\n"
    "  button TLVN:MorvantisMergeSingle \"Merge Into Single...\" help \"Merge Files Into Single Document ...\"\n"
    "  button TLVN:MorvantisMergeFolders \"Merge From Folders...\" help \"Merge Documents From Multiple Folders...\"\n"
    "  button TLVN:MorvantisMergeSimilar \"Merge Similar...\" help \"Merge Documents With Similar Filenames...\"\n"
    "  button TLVN:MorvantisMergeControl \"Merge Using Control File...\" help \"Merge Documents Using Control File...\"\n"
    "  button TLVN:MorvantisRenameFiles \"Auto-Rename PDF Files...\" help \"Auto-Rename PDF Files...\"\n"
    "  button TLVN:MorvantisHelpButton \"User Manual...\" help \"Open Morvantis User Manual...\"\n"
    "batch JavaScript \"JavaScript\" (host)\n"
    "batch WorkflowPlaybackSaveFiles \"WorkflowPlaybackSaveFiles\" (host)\n"
    "batch TLVN_MorvantisCommand \"Split Document\"\n"
    "batch TLVN_Dravenholm_MergeCommand \"Merge Documents\"\n"
    "batch TLVN_Morvantis_ExtractPackageCommand \"Extract Embedded Files\"\n"
    "batch TLVN_Morvantis_MergeFromFolders \"Merge Files From Folders\"\n"
    "batch TLVN_Morvantis_MergeFromControlFile \"Merge With Control File\"\n"
    "batch TLVN_Morvantis_MergeFilesWithSimilarNames \"Merge Files With Similar Names\"\n";

// A host whose menu bar has no "Extensions": the set-up step of the plug-in
// runs as usual, then the menu lookup stops answering for that name.
host::HostProc g_menuBarMenu = nullptr;
// Created during set-up but needed until the listing has been taken, so it lives here and not in
// the set-up function. The test that installs it must reset it.
std::unique_ptr<foundationtest::HostTableOverride> g_override;

host::AVMenu MenuBarMenuWithoutExtensions(host::AVMenubar menubar, const char* name)
{
    // The null test comes first because building a std::string from a null pointer is undefined.
    if (name != nullptr && std::string(name) == "Extensions")
        return host::AVMenu();
    // Other names go to the host's own procedure. HostProc is only a storage type, so the pointer
    // is cast back to the real signature before the call.
    return reinterpret_cast<host::AVMenu (*)(host::AVMenubar, const char*)>(g_menuBarMenu)(menubar, name);
}

// Stands in for the plug-in's set-up procedure. The real set-up runs first, since the lines after
// it read the imported table; if it fails, nothing is overridden and the failure is passed on.
bool SetupWithoutExtensions(uint32_t version, host::PlugInSetupData* data)
{
    if (!SetupHostInterfaces(version, data))
        return false;
    // Index 71 must stay the slot of MenuBarMenu, because the saved pointer is later called with
    // that signature. It is saved before the override goes in; read afterwards, the slot could
    // hold the replacement, which would then call itself without end.
    g_menuBarMenu = host::ImportedTable(host::TableId::AcroView)->procs[71];
    g_override = std::make_unique<foundationtest::HostTableOverride>(host::TableId::AcroView);
    g_override->Set(host::AcroView::MenuBarMenu, &MenuBarMenuWithoutExtensions);
    return true;
}

bool EntryWithoutExtensions(uint32_t hostVersion, uint32_t* version, host::PlugInSetupProc* setup,
                            const uint32_t* platformData)
{
    // PlugInMain runs first because it fills in *setup itself; the next line then replaces that
    // value. In the reverse order the replacement would be lost and the host would run the
    // ordinary set-up.
    bool entered = PlugInMain(hostVersion, version, setup, platformData);
    *setup = &SetupWithoutExtensions;
    return entered;
}

class PluginInitTest : public ShellTestFixture {
protected:
    // Asks the running host through its loader, so StartHost must come first.
    std::string List() { return pdfhost::Application(m_host->Loader()).List(); }

    // A cabinet file written from JSON (pdfhost's own converter).
    void WriteCabinet(const std::string& path, const std::string& json)
    {
        // The JSON goes through a scratch file that each call overwrites, and the pdfhost program
        // turns it into a cabinet at the given path. A failed ASSERT_EQ leaves only this helper:
        // the calling test records the failure but runs on.
        int status = 0;
        std::string jsonFile = m_dir.File("cabinet.json");
        testsupport::WriteFile(jsonFile, json);
        testsupport::RunCommand(testsupport::ShellQuote(testsupport::OutputDir() + "/pdfhost") + " --cab-from-json " +
                                    testsupport::ShellQuote(jsonFile) + " " + testsupport::ShellQuote(path),
                                &status);
        ASSERT_EQ(status, 0);
    }
    std::string ReadCabinet(const std::string& path)
    {
        // Error output is joined to the result, so when the conversion fails its message shows up
        // in the text that the failing checks print.
        return testsupport::RunCommand(testsupport::ShellQuote(testsupport::OutputDir() + "/pdfhost") +
                                       " --cab-to-json " + testsupport::ShellQuote(path) + " 2>&1");
    }
    std::string SettingsPath() const { return m_app->GetSettingsFilePath().GetString(); }
};

}  // namespace

TEST_F(PluginInitTest, HostShowsEveryMenuItemButtonAndTheSixBatchCommandsInOrder)
{
    StartHost();
    // One comparison of the full text also catches an extra, missing or moved entry, which
    // separate searches would let through.
    EXPECT_EQ(List(), std::string("extension: TLVN:Morvantis\n") + kExtensionsMenus + kHelpMenus + kToolbarAndBatch);
}

TEST_F(PluginInitTest, HostWithoutExtensionsStillGetsHelpAboutAndTheToolbar)
{
    StartHost(&EntryWithoutExtensions);
    // The listing is taken while the override is still in place. The override is then dropped
    // before the check, so the host's table is restored ahead of the fixture's tear-down whether
    // the check passes or not.
    std::string list = List();
    g_override.reset();
    // The host lists no menu of its own that stayed empty.
    EXPECT_EQ(list, std::string("extension: TLVN:Morvantis\n") + kHelpMenus + kToolbarAndBatch);
}

TEST_F(PluginInitTest, UnloadKeepsEverySubCabinetOfTheSettingsFile)
{
    std::string path = SettingsPath();
    // Cutting at the last slash gives the folder: "/x/conf/a.cfs" becomes "/x/conf". With -p the
    // command also succeeds when the folder is there already.
    testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(path.substr(0, path.rfind('/'))));
    // The file mixes a merge entry, a split entry with a nested cabinet and one named "Other", so
    // a write-back that replaced the whole file with the merge settings alone would show.
    // SplitMode is 0 to prove that a zero value is kept too.
    WriteCabinet(path, "{\"MergeFromFolders\": {\"A\": 1}, \"Other\": {\"Text\": \"kept\"}, "
                       "\"SplitSettings\": {\"SplitMode\": 0, \"Settings\": {\"X\": true}}}");
    StartHost();
    StopHost();
    std::string json = ReadCabinet(path);
    EXPECT_TRUE(Contains(json, "\"SplitSettings\"")) << json;
    EXPECT_TRUE(Contains(json, "\"SplitMode\": 0")) << json;
    EXPECT_TRUE(Contains(json, "\"Other\"")) << json;
    EXPECT_TRUE(Contains(json, "\"kept\"")) << json;
    EXPECT_TRUE(Contains(json, "\"MergeFromFolders\"")) << json;
    // A backup is for a file that cannot be read; this one can, so none may appear.
    EXPECT_FALSE(testsupport::FileExists(path + ".bak"));
}

TEST_F(PluginInitTest, MergeByNameSettingsComeFromTheSettingsFileAndGoBackAtUnload)
{
    // An earlier test may have left values in these globals. The check for the default 4 further
    // down holds only from a fresh state.
    TheMergeFromFoldersSettings() = CMergeByNameSettings();
    TheMergeSimilarSettings() = CMergeByNameSettings();
    std::string path = SettingsPath();
    testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(path.substr(0, path.rfind('/'))));
    // The value 9 differs from the default 4, so finding it after the start proves that it came
    // from the file. The list is stored as a count, NumItems, with the entries under the keys "0",
    // "1" and so on.
    WriteCabinet(path, "{\"MergeFromFolders\": {\"SecuritySettings\": {}, \"FilenameSettings\": {}, "
                       "\"MinMaxLength\": 9, \"InputFolders\": {\"NumItems\": 1, \"0\": \"/in/a/\"}}, "
                       "\"SplitSettings\": {\"SplitMode\": 3}}");
    StartHost();
    EXPECT_EQ(TheMergeFromFoldersSettings().m_nMinMaxLength, 9);
    // Stops the test here if the list is empty, since the next line reads element 0.
    ASSERT_EQ(TheMergeFromFoldersSettings().m_arrInputFolders.GetSize(), 1);
    EXPECT_EQ(TheMergeFromFoldersSettings().m_arrInputFolders[0], "/in/a/");
    // No "MergeSimilar" in the file: its defaults stay.
    EXPECT_EQ(TheMergeSimilarSettings().m_nMinMaxLength, 4);
    // Changed only in memory while the host runs; the unload has to carry the 6 into the file.
    TheMergeSimilarSettings().m_nMinMaxLength = 6;
    StopHost();

    // Wipes the values in memory between the two runs, so the 9 and the 6 seen after the next
    // start can only have come from the file.
    TheMergeFromFoldersSettings() = CMergeByNameSettings();
    TheMergeSimilarSettings() = CMergeByNameSettings();
    StartHost();
    EXPECT_EQ(TheMergeFromFoldersSettings().m_nMinMaxLength, 9);
    EXPECT_EQ(TheMergeSimilarSettings().m_nMinMaxLength, 6);
    StopHost();
    EXPECT_TRUE(Contains(ReadCabinet(path), "\"SplitMode\": 3")) << ReadCabinet(path);
    TheMergeFromFoldersSettings() = CMergeByNameSettings();
    TheMergeSimilarSettings() = CMergeByNameSettings();
}

TEST_F(PluginInitTest, ASettingsFileThatHoldsTheSettingsAlreadyIsLeftUntouched)
{
    TheMergeFromFoldersSettings() = CMergeByNameSettings();
    TheMergeSimilarSettings() = CMergeByNameSettings();
    std::string path = SettingsPath();
    testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(path.substr(0, path.rfind('/'))));
    WriteCabinet(path, "{\"MergeFromFolders\": {\"MinMaxLength\": 9}, \"Other\": {\"Text\": \"kept\"}}");
    // Identifies one particular write of the file. A file put in its place normally changes the
    // inode and a rewrite in place changes the time, so even new content of the same length is
    // noticed; the size alone would miss a 4 turned into a 7.
    auto stamp = [&] {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0);
        return std::make_tuple(info.st_ino, info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_size);
    };
    // The first run writes every setting out in full.
    StartHost();
    StopHost();
    // Taken only after this first unload: the file began without "MergeSimilar", so that unload
    // had to write and an earlier stamp would be out of date.
    const auto written = stamp();
    EXPECT_TRUE(Contains(ReadCabinet(path), "\"MergeSimilar\"")) << ReadCabinet(path);

    // A run that changes nothing leaves the file as it is.
    StartHost();
    StopHost();
    EXPECT_EQ(stamp(), written);

    // A changed setting is written back.
    StartHost();
    TheMergeSimilarSettings().m_nMinMaxLength = 7;
    StopHost();
    EXPECT_NE(stamp(), written);
    // MergeFromFolders holds 9, so a 7 can only be the changed MergeSimilar value.
    EXPECT_TRUE(Contains(ReadCabinet(path), "\"MinMaxLength\": 7")) << ReadCabinet(path);

    // A file another run wrote meanwhile is read again: what it wrote stays.
    StartHost();
    // Written while the host runs, so what the plug-in read at its start is now stale. The new
    // file lacks "MergeFromFolders", which gives the unload something to write. Had it saved the
    // older content, "kept" would be back in place of "newer".
    WriteCabinet(path, "{\"MergeSimilar\": {\"MinMaxLength\": 7}, \"Other\": {\"Text\": \"newer\"}}");
    StopHost();
    const std::string json = ReadCabinet(path);
    EXPECT_TRUE(Contains(json, "\"newer\"")) << json;
    EXPECT_TRUE(Contains(json, "\"MergeFromFolders\"")) << json;
    TheMergeFromFoldersSettings() = CMergeByNameSettings();
    TheMergeSimilarSettings() = CMergeByNameSettings();
}

TEST_F(PluginInitTest, UnreadableSettingsFileIsKeptAsBackupBeforeANewOneReplacesIt)
{
    std::string path = SettingsPath();
    testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(path.substr(0, path.rfind('/'))));
    testsupport::WriteFile(path, "{ damaged settings");
    // Takes the first backup name on purpose, which forces the search for another: with
    // "x.cfs.bak" in use the damaged file must end up as "x.cfs_1.bak".
    testsupport::WriteFile(path + ".bak", "an older backup");
    StartHost();
    StopHost();
    // The older backup stays; the damaged file goes beside it under a free name.
    EXPECT_EQ(testsupport::ReadFile(path + ".bak"), "an older backup");
    std::string backup = GetLastSettingsBackupPath().GetString();
    EXPECT_EQ(backup, path + "_1.bak");
    EXPECT_EQ(testsupport::ReadFile(backup), "{ damaged settings");
    EXPECT_TRUE(Contains(ReadCabinet(path), "{")) << ReadCabinet(path);
}
