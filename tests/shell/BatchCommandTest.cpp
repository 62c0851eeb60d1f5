// The batch-command framework through the host's batch calls, on the
// plug-in's registered commands.
#include "ShellTestFixture.h"

#include "BatchCommand.h"
#include "BatchCommandProcs.h"
#include "BatchCommands.h"
#include "BatchParamKeys.h"
#include "HostText.h"
#include "MergeByNameSettings.h"
#include "MergeCommand.h"
#include "SettingsCabinet.h"
#include "SplitCommand.h"

#include "host/ASExtra.h"
#include "host/AcroView.h"
#include "host/Core.h"
#include "host/PDModel.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using host::AVCommand;
using win32::UiAnswer;

namespace {

// Works on the commands the plug-in registers, through the same calls a host makes. The helpers
// hand out bare handles: a test releases the commands it makes with CommandRelease and closes its
// documents with DocClose.
class BatchCommandTest : public ShellTestFixture {
protected:
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        StartHost();
    }

    // The handler is found by its registered name, so the host has to be started first. The caller
    // owns the command returned and releases it.
    static AVCommand NewCommand(const char* handler)
    {
        return host::AcroView::CommandNew(host::Core::AtomFromText(handler));
    }

    static void SetDocument(AVCommand command, host::PDDoc doc)
    {
        // The document travels as a typed pointer under the key "PDDoc". The null last argument
        // gives the cabinet no destroy procedure, so destroying the inputs leaves the document
        // open; the caller closes it after the command is released.
        host::ASCab inputs = host::ASExtra::CabNew();
        host::ASExtra::CabPutPointer(inputs, "PDDoc", "PDDoc", reinterpret_cast<void*>(static_cast<uintptr_t>(doc)),
                                     nullptr);
        host::AcroView::CommandSetInputs(command, inputs);
        host::ASExtra::CabDestroy(inputs);
    }

    static host::PDDoc NewDocument()
    {
        // One empty page of 612 by 792 points. The sides are 16.16 fixed-point numbers, hence the
        // shift: 612 << 16 stands for 612.0. Page -1 means before the first page, which is the
        // place to insert into a document with no pages.
        host::PDDoc doc = host::PDModel::DocCreate();
        host::ASFixedRect box;
        box.top = 792 << 16;
        box.right = 612 << 16;
        host::PDPage page = host::PDModel::DocCreatePage(doc, -1, &box);
        // Only the handle got from creating the page is given up here; the page stays in the
        // document.
        host::PDModel::PageRelease(page);
        return doc;
    }

    // The description line of the key in the command's properties.
    static std::string DescriptionLine(AVCommand command, const char* key)
    {
        host::ASCab props = host::ASExtra::CabNew();
        host::AcroView::CommandGetProps(command, props);
        host::ASCab description = host::ASExtra::CabGetCab(props, "ParamsDesc");
        std::string line = description != host::ASCab() ? GetCabString(key, description, "<none>").GetString() : "<no description>";
        host::ASExtra::CabDestroy(props);
        return line;
    }

    // Saves a whole split record, so that only the mode and the page count differ from the
    // record's own defaults. The result is the host's status, 0 when the parameters were accepted.
    static int32_t SetSplitParams(AVCommand command, int mode, int pagesPerFile)
    {
        CSplitCommand split;
        split.m_nSplitMode = mode;
        split.m_Settings.m_OutputSettings.m_nEqualPagesNumber = pagesPerFile;
        host::ASCab params = host::ASExtra::CabNew();
        split.SaveToCab(params);
        int32_t status = host::AcroView::CommandSetParams(command, params);
        host::ASExtra::CabDestroy(params);
        return status;
    }
};

// The warnings the log holds that name a parameter as unread, in order:
// the paths named.
std::vector<std::string> UnreadNamed(const std::string& log)
{
    // The log holds quotes in escaped form, so the marks searched for are a backslash and a quote.
    // From The parameter \"SplitMod\" is not one, the text between the two marks, SplitMod, is
    // taken. Each search starts one character past the last hit, so no warning is counted twice,
    // while a key named by two warnings appears twice.
    std::vector<std::string> named;
    const std::string head = "The parameter \\\"";
    for (size_t at = log.find(head); at != std::string::npos; at = log.find(head, at + 1)) {
        const size_t start = at + head.size();
        named.push_back(log.substr(start, log.find("\\\"", start) - start));
    }
    return named;
}

// Records filled in every part their cabinets can hold.
CSplitCommand FullSplitCommand()
{
    // Each list and map filled here gets one entry, so that the keys of the entries are written as
    // well as those of the record around them. The tests of unread keys depend on this: a key that
    // never reaches the cabinet would not be checked.
    CSplitCommand split;
    split.m_nSplitMode = kSplitPageRanges;
    CFilenameSettings& naming = split.m_Settings.m_FilenameSettings;
    CFileNamePart part;
    part.m_strCustomText = "x";
    naming.m_arrFileNameParts.Add(part);
    CFileRenameRule rule;
    rule.m_strSearch = "a";
    naming.m_arrRenameRules.Add(rule);
    split.m_Settings.m_SecuritySettings.m_mapFileMapping.SetAt("a.pdf", "secret");
    CGroupOfPageRanges group;
    group.m_strTitle = "Part";
    group.AddRange(0, 2, 0);
    AddTextItemRange(group, "Chapter", false, true, false);
    group.m_mapProperties.SetAt("Title", "T");
    split.m_arrGroups.Add(group);
    return split;
}

MergeCommand FullMergeJob()
{
    // The one input is what gives the cabinet its "Doc0" part, into which a test below puts a
    // misspelt key. The barcode, the cover page and the password mapping are set so that their
    // keys take part too.
    MergeCommand job;
    CCombineEntry entry;
    entry.m_strInputDocument = "/in/a.pdf";
    entry.m_bAddBarcode = true;
    entry.m_bInsertCoverPage = true;
    entry.m_strCoverPageText = "cover";
    job.AddInputDocument(entry);
    job.m_Properties.m_strTitle = "Title";
    job.m_Security.m_mapFileMapping.SetAt("a.pdf", "secret");
    return job;
}

// A kind of its own, to watch the framework release what it owns.
class CCountingCommand : public CBatchCommand {
public:
    // One key is enough for the default cabinet to exist, which lets the release test watch it go.
    void InitializeDefaultParams() override { PutCabText("Key", PrepareDefaultParams(), "default"); }
    void DescribeParams(host::ASCab, host::ASCab) override {}
    int ShowParamsDialog(host::ASCab*) override { return kParamsDialogCancelled; }
    bool Execute(AVCommand, host::PDDoc, host::ASCab, host::HostProgressMonitor*, CRunFiles&) override { return true; }
};

// A global, as every kind's object is: the host may call its procedures
// until the plug-in unloads.
CCountingCommand g_counting;
// CBatchCommandProcs takes this function as its template argument, and the host's procedures reach
// the object through it.
CBatchCommand& TheCountingCommand()
{
    return g_counting;
}

}  // namespace

TEST_F(BatchCommandTest, PropertiesRequestFillsOnlyTheKeysAsked)
{
    AVCommand command = NewCommand("TLVN_MorvantisCommand");
    host::ASCab props = host::ASExtra::CabNew();
    // A key already in the cabinet is the request. Its value plays no part: a bool goes in and the
    // title comes back as text.
    host::ASExtra::CabPutBool(props, "Title", false);
    host::AcroView::CommandGetProps(command, props);
    EXPECT_EQ(host::ASExtra::CabKeyCount(props), 1);
    EXPECT_STREQ(GetCabString("Title", props, ""), "Split Document");

    // With no key to limit the request, the command fills in everything it has, and the count goes
    // from 1 to 7.
    host::ASExtra::CabMakeEmpty(props);
    host::AcroView::CommandGetProps(command, props);
    EXPECT_EQ(host::ASExtra::CabKeyCount(props), 7);
    EXPECT_STREQ(GetCabString("GroupTitle", props, ""), "Document");
    EXPECT_STREQ(GetCabString("GenericTitle", props, ""), "Split Document");
    EXPECT_TRUE(host::ASExtra::CabGetBool(props, "CanBatch", false));
    EXPECT_TRUE(host::ASExtra::CabGetBool(props, "CanShowDialog", false));
    EXPECT_TRUE(host::ASExtra::CabGetBool(props, "CanDescribeParams", false));
    host::ASExtra::CabDestroy(props);
    host::AcroView::CommandRelease(command);
}

TEST_F(BatchCommandTest, DescriptionIsCachedUntilNewParametersAreSet)
{
    AVCommand command = NewCommand("TLVN_MorvantisCommand");
    ASSERT_EQ(SetSplitParams(command, 0, 5), 0);
    EXPECT_EQ(DescriptionLine(command, "1"), "Split by equal number of pages (5 pages per file)");
    // Parameters changed behind the framework's back keep the cached text.
    host::ASCab params = host::ASExtra::CabNew();
    // A bookmark split would be described by quite different words, so a description made afresh
    // could not pass for the cached one.
    CSplitCommand other;
    other.m_nSplitMode = kSplitBookmarks;
    other.SaveToCab(params);
    // This stores the cabinet in the command directly, without the set-parameters procedure that
    // drops the cached text. A cabinet handed over this way is not destroyed by the caller, unlike
    // one given to CommandSetParams.
    host::AcroView::CommandPutCab(command, "Params", params);
    EXPECT_EQ(DescriptionLine(command, "1"), "Split by equal number of pages (5 pages per file)");
    // The same mode with 9 in place of 5 pages: the number in the text shows that it was made
    // again and not just kept.
    ASSERT_EQ(SetSplitParams(command, 0, 9), 0);
    EXPECT_EQ(DescriptionLine(command, "1"), "Split by equal number of pages (9 pages per file)");
    host::AcroView::CommandRelease(command);
}

TEST_F(BatchCommandTest, SetParamsCompletesWithDefaultsAndValidationRefusesAnEmptyControlFile)
{
    AVCommand command = NewCommand("TLVN_Morvantis_MergeFromControlFile");
    host::ASCab params = host::ASExtra::CabNew();
    // The key is there but holds no text. Defaults complete what is absent, so they do not hide
    // the empty path, and validation answers with an error.
    PutCabText("Path", params, "");
    EXPECT_EQ(host::AcroView::CommandSetParams(command, params), host::kCommandInError);
    PutCabText("Path", params, "/data/jobs.txt");
    // A key that the command does not know is no reason to refuse the parameters, and it must come
    // back with them.
    host::ASExtra::CabPutInt(params, "Extra", 3);
    EXPECT_EQ(host::AcroView::CommandSetParams(command, params), host::kCommandReady);
    // Emptied first, so that what is read next can only have come from the command and not from
    // the values put in above.
    host::ASExtra::CabMakeEmpty(params);
    host::AcroView::CommandGetParams(command, params);
    EXPECT_STREQ(GetCabString("Path", params, ""), "/data/jobs.txt");
    EXPECT_EQ(host::ASExtra::CabGetInt(params, "Extra", 0), 3);
    host::ASExtra::CabDestroy(params);
    host::AcroView::CommandRelease(command);

    // The split's defaults complete a cabinet that names only the mode.
    command = NewCommand("TLVN_MorvantisCommand");
    params = host::ASExtra::CabNew();
    // The given mode 1 has to survive while the missing "Settings" cabinet is added, so completing
    // may fill gaps but not overwrite.
    host::ASExtra::CabPutInt(params, "SplitMode", 1);
    ASSERT_EQ(host::AcroView::CommandSetParams(command, params), 0);
    host::ASExtra::CabMakeEmpty(params);
    host::AcroView::CommandGetParams(command, params);
    EXPECT_EQ(host::ASExtra::CabGetInt(params, "SplitMode", -1), 1);
    EXPECT_NE(host::ASExtra::CabGetCab(params, "Settings"), host::ASCab());
    host::ASExtra::CabDestroy(params);
    host::AcroView::CommandRelease(command);
}

TEST_F(BatchCommandTest, WorkWithoutDocumentIsAnErrorAndNeverExecutes)
{
    // SetDocument is left out on purpose. The status alone would not tell this from a failed
    // execution, which also ends in kCommandInError, so the log is checked too.
    AVCommand command = NewCommand("TLVN_Morvantis_ExtractPackageCommand");
    EXPECT_EQ(host::AcroView::CommandWork(command), host::kCommandInError);
    EXPECT_FALSE(Contains(Log(), "not available")) << Log();
    host::AcroView::CommandRelease(command);
}

TEST_F(BatchCommandTest, FailedExecutionReportsAnErrorNotFinished)
{
    host::PDDoc doc = NewDocument();
    AVCommand command = NewCommand("TLVN_MorvantisCommand");
    // Split mode 5 does not read as a split command: nothing is split, and
    // the report is the host's bad-parameter error naming the entry.
    host::ASCab params = host::ASExtra::CabNew();
    // The record is saved first and the mode overwritten after it; the other way round, the save
    // would put a valid mode back. CommandPutCab then stores the cabinet without the checks of
    // CommandSetParams, so the bad mode is first met when the command works.
    CSplitCommand().SaveToCab(params);
    host::ASExtra::CabPutInt(params, "SplitMode", 5);
    host::AcroView::CommandPutCab(command, "Params", params);
    SetDocument(command, doc);
    EXPECT_EQ(host::AcroView::CommandWork(command), host::kCommandInError);
    // The report is the host's bad-parameter error naming what did not read.
    EXPECT_TRUE(Contains(Log(), "REPORT error \"TLVN_MorvantisCommand\" 0x40000002 \"The split parameters cannot be "
                                "read: \\\"SplitMode\\\" is 5; the split modes are 0 to 4.\""))
        << Log();
    // The command goes before the document, because its inputs hold the document's bare handle.
    host::AcroView::CommandRelease(command);
    host::PDModel::DocClose(doc);
}

TEST_F(BatchCommandTest, ExtractCommandDefaultsDescriptionAndFolderDialog)
{
    AVCommand command = NewCommand("TLVN_Morvantis_ExtractPackageCommand");
    host::ASCab params = host::ASExtra::CabNew();
    host::AcroView::CommandGetParams(command, params);
    // Reading the parameters of a new command adds nothing: the defaults come in when parameters
    // are set.
    EXPECT_EQ(host::ASExtra::CabKeyCount(params), 0);
    // A key with no bearing on the folder makes the cabinet non-empty, yet leaves the folder for
    // the defaults to supply.
    host::ASExtra::CabPutInt(params, "Unrelated", 1);
    host::AcroView::CommandSetParams(command, params);
    // The defaults fill the folder the parameters lacked.
    EXPECT_EQ(DescriptionLine(command, "1"), "Extract File to Folder: " + m_dir.File("documents") + "/");

    // The folder is chosen without a final slash and described with one, so ".../out" is stored as
    // ".../out/". The cancelled dialog further down must leave this choice in place.
    std::string chosen = m_dir.File("out");
    testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(chosen));
    Driver().Push(UiAnswer::Folder(chosen));
    EXPECT_EQ(host::AcroView::CommandShowDialog(command), host::kCommandReady);
    EXPECT_EQ(DescriptionLine(command, "1"), "Extract File to Folder: " + chosen + "/");
    Driver().Push(UiAnswer::Folder("").Button(win32::UiCancel));
    EXPECT_EQ(host::AcroView::CommandShowDialog(command), host::kCommandCancelled);
    EXPECT_EQ(DescriptionLine(command, "1"), "Extract File to Folder: " + chosen + "/");
    host::ASExtra::CabDestroy(params);
    host::AcroView::CommandRelease(command);

    // Without the key the folder is "Not specified".
    host::ASCab empty = host::ASExtra::CabNew();
    // DescribeParams is called on the object itself here. Through CommandSetParams the defaults
    // would have filled the folder, and the text for a missing one could not be reached.
    host::ASCab description = host::ASExtra::CabNew();
    static_cast<CBatchCommand&>(TheExtractPackageCommand()).DescribeParams(empty, description);
    EXPECT_STREQ(GetCabString("1", description, ""), "Extract File to Folder: Not specified");
    host::ASExtra::CabDestroy(empty);
    host::ASExtra::CabDestroy(description);
}

TEST_F(BatchCommandTest, SplitParameterDialogEditsTheParametersOnOkOnly)
{
    // The page count goes from 4 to 6 with OK; the 9 typed before Cancel is dropped, so the
    // description still says 6. Each answer is pushed before the call that opens its dialog, since
    // the dialog is answered while that call runs.
    AVCommand command = NewCommand("TLVN_MorvantisCommand");
    ASSERT_EQ(SetSplitParams(command, 0, 4), 0);
    // The split settings dialog opens over the parameters, without a document.
    Driver().Push(UiAnswer::Dialog(104).Set(1002, "6").Button(IDOK));
    EXPECT_EQ(host::AcroView::CommandShowDialog(command), host::kCommandReady);
    EXPECT_EQ(DescriptionLine(command, "1"), "Split by equal number of pages (6 pages per file)");
    EXPECT_TRUE(Contains(Log(), "  1002 \"Equal size documents of\" edit \"6\"\n")) << Log();
    Driver().Push(UiAnswer::Dialog(104).Set(1002, "9").Button(IDCANCEL));
    EXPECT_EQ(host::AcroView::CommandShowDialog(command), host::kCommandCancelled);
    EXPECT_EQ(DescriptionLine(command, "1"), "Split by equal number of pages (6 pages per file)");
    host::AcroView::CommandRelease(command);
}

TEST_F(BatchCommandTest, ReleasingAtUnloadTerminateAndDestructionFreesOnce)
{
    {
        CCountingCommand& counting = g_counting;
        // Registering creates both the handler record and the default parameters, and Release must
        // clear both. Terminate and the second Release then find nothing left to free, which is
        // what makes them harmless in either order.
        ASSERT_TRUE(counting.RegisterHandler("TLVN_TestCounting", "Counting",
                                             CBatchCommandProcs<&TheCountingCommand>::Set()));
        EXPECT_NE(counting.GetHandlerRecord(), nullptr);
        EXPECT_NE(counting.GetDefaultParams(), host::ASCab());
        counting.Release();
        EXPECT_EQ(counting.GetHandlerRecord(), nullptr);
        EXPECT_EQ(counting.GetDefaultParams(), host::ASCab());
        EXPECT_TRUE(counting.Terminate());
        counting.Release();
    }
    // The split command is released at unload, then by the host's terminate,
    // then at module unload: each after the first does nothing.
    UnregisterSplitCommand();
    EXPECT_EQ(TheSplitCommand().GetHandlerRecord(), nullptr);
    StopHost();
    UnregisterSplitCommand();
    // The third release of this object, now with the host stopped: it must not need the host any
    // more.
    g_counting.Release();
}

TEST_F(BatchCommandTest, KeysACommandDoesNotReadAreNamedInWarningsAndTheParametersAreTaken)
{
    // A case fills a cabinet with keys the command reads and some it does not. The expected names
    // are listed in sorted order, since the names found are sorted before comparing:
    // "ExportForLitigation" comes before "ExportTIFF" because F sorts before T.
    struct Case {
        const char* handler;
        std::function<void(host::ASCab)> fill;
        std::vector<std::string> named;
    };
    namespace AX = host::ASExtra;
    const Case cases[] = {
        {"TLVN_Morvantis_ExtractPackageCommand",
         [](host::ASCab cab) {
             // The extract command reads this key, so it is missing from the expected names. The
             // control-file command further down does not read a key of the same name and warns of
             // it: what counts as unread depends on the command.
             PutCabText("OutputFolder", cab, "/out/");
             AX::CabPutBool(cab, "ExportTIFF", true);
             AX::CabPutBool(cab, "ExportForLitigation", true);
             AX::CabPutBool(cab, "MergeAttachmentsIntoParent", true);
         },
         {"ExportForLitigation", "ExportTIFF", "MergeAttachmentsIntoParent"}},
        {"TLVN_MorvantisCommand",
         [](host::ASCab cab) {
             FullSplitCommand().SaveToCab(cab);
             AX::CabPutInt(cab, "SplitMod", 1);
             // CabGetCab gives the inner cabinet itself, so the key lands inside cab, and output
             // must not be destroyed on its own. The warning names such a key by its path,
             // "Settings/OutputSettings/Linearise".
             host::ASCab output = AX::CabGetCab(AX::CabGetCab(cab, "Settings"), "OutputSettings");
             AX::CabPutBool(output, "Linearise", true);
         },
         {"Settings/OutputSettings/Linearise", "SplitMod"}},
        {"TLVN_Dravenholm_MergeCommand",
         [](host::ASCab cab) {
             FullMergeJob().SaveToCab(cab);
             PutCabText("InputDocumnet", AX::CabGetCab(cab, "Doc0"), "/in/b.pdf");
         },
         {"Doc0/InputDocumnet"}},
        {"TLVN_Morvantis_MergeFromControlFile",
         [](host::ASCab cab) {
             PutCabText("Path", cab, "/data/jobs.txt");
             PutCabText("OutputFolder", cab, "/out/");
         },
         {"OutputFolder"}},
        {"TLVN_Morvantis_MergeFromFolders",
         [](host::ASCab cab) {
             CMergeByNameSettings().SaveToCab(cab);
             AX::CabPutInt(cab, "MinMaxLenght", 3);
         },
         {"MinMaxLenght"}},
        {"TLVN_Morvantis_MergeFilesWithSimilarNames",
         [](host::ASCab cab) {
             CMergeByNameSettings().SaveToCab(cab);
             PutCabText("OutputFolder", AX::CabGetCab(cab, "FilenameSettings"), "/out/");
         },
         {"FilenameSettings/OutputFolder"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        // Cleared for each case, so that the names found belong to this command alone.
        win32::Transcript::Instance().Clear();
        AVCommand command = NewCommand(c.handler);
        host::ASCab params = AX::CabNew();
        c.fill(params);
        EXPECT_EQ(host::AcroView::CommandSetParams(command, params), host::kCommandReady);
        std::vector<std::string> named = UnreadNamed(Log());
        std::sort(named.begin(), named.end());
        EXPECT_EQ(named, c.named) << Log();
        // The warning names the command by its title; the parameters stay as given.
        EXPECT_TRUE(Contains(Log(), "REPORT warning \"" + std::string(c.handler) + "\" 0x00000000 \"The parameter \\\"" +
                                        c.named.front() + "\\\" is not one that "))
            << Log();
        // The parameters must have been stored although some of their keys were named in a
        // warning.
        AX::CabMakeEmpty(params);
        host::AcroView::CommandGetParams(command, params);
        EXPECT_NE(AX::CabKeyCount(params), 0);
        AX::CabDestroy(params);
        host::AcroView::CommandRelease(command);
    }
    // The last case is the only one still in the log here, so this checks the full sentence with
    // the title of the similar-names command.
    EXPECT_TRUE(Contains(Log(), "\"The parameter \\\"FilenameSettings/OutputFolder\\\" is not one that Merge Files With "
                                "Similar Names reads: it is ignored.\""))
        << Log();
}

TEST_F(BatchCommandTest, NoKeyTheCommandsThemselvesWriteIsNamedAsUnread)
{
    // What the records write, filled in every part, what the defaults add,
    // and parameters read back from a command and given again.
    namespace AX = host::ASExtra;
    // The order matters: the lists at the end take their filling functions from the first three
    // cases by index.
    const struct {
        const char* handler;
        std::function<void(host::ASCab)> fill;
    } cases[] = {
        {"TLVN_MorvantisCommand", [](host::ASCab cab) { FullSplitCommand().SaveToCab(cab); }},
        {"TLVN_Dravenholm_MergeCommand", [](host::ASCab cab) { FullMergeJob().SaveToCab(cab); }},
        {"TLVN_Morvantis_MergeFromFolders",
         [](host::ASCab cab) {
             // The file name settings are borrowed from the full split record, which has a name
             // part and a rename rule, so their entry keys are covered here too.
             CMergeByNameSettings settings;
             settings.m_arrInputFolders.Add("/in/A");
             settings.m_FilenameSettings = FullSplitCommand().m_Settings.m_FilenameSettings;
             settings.m_SecuritySettings.m_mapFileMapping.SetAt("a.pdf", "secret");
             settings.SaveToCab(cab);
         }},
        {"TLVN_Morvantis_MergeFilesWithSimilarNames", [](host::ASCab) {}},
        {"TLVN_Morvantis_ExtractPackageCommand", [](host::ASCab) {}},
        {"TLVN_Morvantis_MergeFromControlFile", [](host::ASCab cab) { PutCabText("Path", cab, "/data/jobs.txt"); }},
    };
    // Cleared once and not for each case: the check after the loop covers the warnings of all the
    // commands together.
    win32::Transcript::Instance().Clear();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handler);
        AVCommand command = NewCommand(c.handler);
        host::ASCab params = AX::CabNew();
        c.fill(params);
        EXPECT_EQ(host::AcroView::CommandSetParams(command, params), host::kCommandReady);
        // The second setting gives back what the command returned, the keys added by the defaults
        // included. A default key missing from the command's list of known keys would be named at
        // this point.
        AX::CabMakeEmpty(params);
        host::AcroView::CommandGetParams(command, params);
        EXPECT_EQ(host::AcroView::CommandSetParams(command, params), host::kCommandReady);
        AX::CabDestroy(params);
        host::AcroView::CommandRelease(command);
    }
    EXPECT_EQ(UnreadNamed(Log()), std::vector<std::string>{}) << Log();

    // The lists alone hold every key the records write, the defaults aside.
    const struct {
        const char* name;
        CCabinetKeys keys;
        std::function<void(host::ASCab)> fill;
    } lists[] = {
        {"split", batchkeys::SplitCommand(), cases[0].fill},
        {"merge", batchkeys::MergeJob(), cases[1].fill},
        {"merge by name", batchkeys::MergeByName(), cases[2].fill},
    };
    // The key lists are asked directly, with no command or defaults in between, so a key that a
    // record writes and its list lacks is found even if no command reports it.
    for (const auto& l : lists) {
        SCOPED_TRACE(l.name);
        host::ASCab cab = AX::CabNew();
        l.fill(cab);
        CStringArray unread;
        l.keys.FindUnread(cab, unread);
        EXPECT_EQ(unread.GetSize(), 0) << (unread.GetSize() > 0 ? unread[0].GetString() : "");
        AX::CabDestroy(cab);
    }
}
