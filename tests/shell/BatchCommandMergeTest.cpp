// The merge batch command's parameters dialog: the merge documents dialog
// over the job its parameters hold, an output required, and the accepted
// job written back.
#include "ShellTestFixture.h"

#include <string>

#include "BatchCommand.h"
#include "BatchCommandMerge.h"
#include "BatchCommands.h"
#include "MergeCommand.h"
#include "PdfFactory.h"

#include "host/ASExtra.h"
#include "host/HostHolders.h"
#include "win32/MessageBoxHook.h"

using win32::UiAnswer;

namespace {

class BatchCommandMergeTest : public ShellTestFixture {
protected:
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        StartHost();
    }
};

}  // namespace

TEST_F(BatchCommandMergeTest, TheParametersDialogNeedsAnOutputAndStoresAJobThatSaves)
{
    const std::string input = m_dir.File("a.pdf");
    testsupport::PdfFactory(2).Write(input);
    // The command's own default parameters, with one input.
    MergeCommand job;
    CCombineEntry entry;
    entry.m_strInputDocument = input.c_str();
    entry.m_nLastPage = -1;
    job.AddInputDocument(entry);
    host::CabHolder params(host::ASExtra::CabNew());
    job.SaveToCab(params.Get());
    host::ASCab cab = params.Get();

    // Cancel leaves the parameters as they were.
    Driver().Push(UiAnswer::Dialog(143).Button(IDCANCEL));
    EXPECT_EQ(TheMergeDocumentsCommand().ShowParamsDialog(&cab), kParamsDialogCancelled);
    EXPECT_FALSE(host::ASExtra::CabGetBool(cab, "SaveToFile", true));

    // OK without an output is refused; with one, even with "Save output
    // file as:" cleared, the job saves to it and shows nothing.
    const std::string output = m_dir.File("merged.pdf");
    Driver().Push(UiAnswer::Dialog(143).Button(IDOK));
    Driver().Push(UiAnswer::MessageBox("Please specify output file name.").Button(IDOK));
    Driver().Push(UiAnswer::Dialog(143).Click(1150).Check(1176, false).Button(IDOK));
    Driver().Push(UiAnswer::Save(output));
    EXPECT_EQ(TheMergeDocumentsCommand().ShowParamsDialog(&cab), kParamsDialogAccepted) << Log();
    EXPECT_FALSE(Contains(Log(), "UNUSED")) << Log();
    MergeCommand stored;
    ASSERT_TRUE(stored.LoadFromCab(cab));
    EXPECT_TRUE(stored.m_bSaveToFile);
    EXPECT_FALSE(stored.m_bOpenInViewer);
    EXPECT_EQ(stored.m_strOutputFilePath, output.c_str());
    ASSERT_EQ(stored.m_arrInputFiles.GetSize(), 1);
    EXPECT_EQ(stored.m_arrInputFiles[0].m_strInputDocument, input.c_str());
}
