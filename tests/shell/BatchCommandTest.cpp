// The batch-command framework through the host's batch calls, on the
// plug-in's registered commands.
#include "ShellTestFixture.h"

#include "BatchCommand.h"
#include "BatchCommandProcs.h"
#include "BatchCommands.h"
#include "HostText.h"
#include "SettingsCabinet.h"
#include "SplitCommand.h"

#include "host/ASExtra.h"
#include "host/AcroView.h"
#include "host/Core.h"
#include "host/PDModel.h"

using host::AVCommand;
using win32::UiAnswer;

namespace {

class BatchCommandTest : public ShellTestFixture {
protected:
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        StartHost();
    }

    static AVCommand NewCommand(const char* handler)
    {
        return host::AcroView::CommandNew(host::Core::AtomFromText(handler));
    }

    static void SetDocument(AVCommand command, host::PDDoc doc)
    {
        host::ASCab inputs = host::ASExtra::CabNew();
        host::ASExtra::CabPutPointer(inputs, "PDDoc", "PDDoc", reinterpret_cast<void*>(static_cast<uintptr_t>(doc)),
                                     nullptr);
        host::AcroView::CommandSetInputs(command, inputs);
        host::ASExtra::CabDestroy(inputs);
    }

    static host::PDDoc NewDocument()
    {
        host::PDDoc doc = host::PDModel::DocCreate();
        host::ASFixedRect box;
        box.top = 792 << 16;
        box.right = 612 << 16;
        host::PDPage page = host::PDModel::DocCreatePage(doc, -1, &box);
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

// A kind of its own, to watch the framework release what it owns.
class CCountingCommand : public CBatchCommand {
public:
    void InitializeDefaultParams() override { PutCabText("Key", PrepareDefaultParams(), "default"); }
    void DescribeParams(host::ASCab, host::ASCab) override {}
    int ShowParamsDialog(host::ASCab*) override { return kParamsDialogCancelled; }
    bool Execute(AVCommand, host::PDDoc, host::ASCab, host::HostProgressMonitor*) override { return true; }
};

// A global, as every kind's object is: the host may call its procedures
// until the plug-in unloads.
CCountingCommand g_counting;
CBatchCommand& TheCountingCommand()
{
    return g_counting;
}

}  // namespace

TEST_F(BatchCommandTest, PropertiesRequestFillsOnlyTheKeysAsked)
{
    AVCommand command = NewCommand("TLVN_MorvantisCommand");
    host::ASCab props = host::ASExtra::CabNew();
    host::ASExtra::CabPutBool(props, "Title", false);
    host::AcroView::CommandGetProps(command, props);
    EXPECT_EQ(host::ASExtra::CabKeyCount(props), 1);
    EXPECT_STREQ(GetCabString("Title", props, ""), "Split Document");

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
    CSplitCommand other;
    other.m_nSplitMode = kSplitBookmarks;
    other.SaveToCab(params);
    host::AcroView::CommandPutCab(command, "Params", params);
    EXPECT_EQ(DescriptionLine(command, "1"), "Split by equal number of pages (5 pages per file)");
    ASSERT_EQ(SetSplitParams(command, 0, 9), 0);
    EXPECT_EQ(DescriptionLine(command, "1"), "Split by equal number of pages (9 pages per file)");
    host::AcroView::CommandRelease(command);
}

TEST_F(BatchCommandTest, SetParamsCompletesWithDefaultsAndValidationRefusesAnEmptyControlFile)
{
    AVCommand command = NewCommand("TLVN_Morvantis_MergeFromControlFile");
    host::ASCab params = host::ASExtra::CabNew();
    PutCabText("Path", params, "");
    EXPECT_EQ(host::AcroView::CommandSetParams(command, params), host::kCommandInError);
    PutCabText("Path", params, "/data/jobs.txt");
    host::ASExtra::CabPutInt(params, "Extra", 3);
    EXPECT_EQ(host::AcroView::CommandSetParams(command, params), host::kCommandReady);
    host::ASExtra::CabMakeEmpty(params);
    host::AcroView::CommandGetParams(command, params);
    EXPECT_STREQ(GetCabString("Path", params, ""), "/data/jobs.txt");
    EXPECT_EQ(host::ASExtra::CabGetInt(params, "Extra", 0), 3);
    host::ASExtra::CabDestroy(params);
    host::AcroView::CommandRelease(command);

    // The split's defaults complete a cabinet that names only the mode.
    command = NewCommand("TLVN_MorvantisCommand");
    params = host::ASExtra::CabNew();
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
    CSplitCommand().SaveToCab(params);
    host::ASExtra::CabPutInt(params, "SplitMode", 5);
    host::AcroView::CommandPutCab(command, "Params", params);
    SetDocument(command, doc);
    EXPECT_EQ(host::AcroView::CommandWork(command), host::kCommandInError);
    // The report is the host's bad-parameter error naming what did not read.
    EXPECT_TRUE(Contains(Log(), "REPORT error \"TLVN_MorvantisCommand\" 0x40000002 \"The split parameters cannot be "
                                "read: \\\"SplitMode\\\" is 5; the split modes are 0 to 4.\""))
        << Log();
    host::AcroView::CommandRelease(command);
    host::PDModel::DocClose(doc);
}

TEST_F(BatchCommandTest, ExtractCommandDefaultsDescriptionAndFolderDialog)
{
    AVCommand command = NewCommand("TLVN_Morvantis_ExtractPackageCommand");
    host::ASCab params = host::ASExtra::CabNew();
    host::AcroView::CommandGetParams(command, params);
    EXPECT_EQ(host::ASExtra::CabKeyCount(params), 0);
    host::ASExtra::CabPutInt(params, "Unrelated", 1);
    host::AcroView::CommandSetParams(command, params);
    // The defaults fill the folder the parameters lacked.
    EXPECT_EQ(DescriptionLine(command, "1"), "Extract File to Folder: " + m_dir.File("documents") + "/");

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
    host::ASCab description = host::ASExtra::CabNew();
    static_cast<CBatchCommand&>(TheExtractPackageCommand()).DescribeParams(empty, description);
    EXPECT_STREQ(GetCabString("1", description, ""), "Extract File to Folder: Not specified");
    host::ASExtra::CabDestroy(empty);
    host::ASExtra::CabDestroy(description);
}

TEST_F(BatchCommandTest, SplitParameterDialogEditsTheParametersOnOkOnly)
{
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
    g_counting.Release();
}
