/*
 * Drives CFileDialog with queued answers in place of a person, then checks the paths, the error
 * code and the transcript it leaves. Each test pushes its answers before DoModal, which takes them
 * in the order they were pushed; a refused choice makes the dialog ask again and so uses up the
 * next answer. The fixture supplies a temporary folder with a few small files, so that an answer
 * can name a file that exists or one that does not.
 */
#include "mfc/FileDialog.h"

#include "TestSupport.h"
#include "UiTestFixture.h"

#include <cstdio>
#include <cstring>

using win32::UiAnswer;

namespace {

const char kPdfFilter[] = "PDF Documents (*.pdf)|*.pdf|All Files (*.*)|*.*||";

class CFileDialogTest : public UiTestFixture {
protected:
    void SetUp() override
    {
        UiTestFixture::SetUp();
        for (const char* name : {"a.pdf", "b c.pdf", "old.pdf"})
            testsupport::WriteFile(m_dir.File(name), "%PDF-1.4\n");
    }
    std::string File(const char* name) const { return m_dir.File(name); }

    testsupport::TempDir m_dir;
};

std::vector<std::string> AllPaths(const CFileDialog& dlg)
{
    std::vector<std::string> paths;
    // GetNextPathName moves pos on and sets it to null after the last path, so the loop needs no
    // step of its own.
    for (POSITION pos = dlg.GetStartPosition(); pos != nullptr;)
        paths.push_back(dlg.GetNextPathName(pos).GetString());
    return paths;
}

}  // namespace

TEST_F(CFileDialogTest, OpenWithSeveralFilesRecordsItsSettings)
{
    // The buffer of a caller that expects many files.
    std::vector<char> buffer(64000, '\0');
    CFileDialog dlg(TRUE, "*.pdf", nullptr,
                    OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY, kPdfFilter);
    // The dialog writes through this bare pointer, so the vector must outlive the run and must not
    // be resized until the paths have been read.
    dlg.m_ofn.lpstrFile = buffer.data();
    dlg.m_ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    Driver().Push(UiAnswer::Open({File("a.pdf"), File("b c.pdf")}));
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(AllPaths(dlg), (std::vector<std::string>{File("a.pdf"), File("b c.pdf")}));
    EXPECT_EQ(dlg.GetFolderPath(), m_dir.Path().c_str());
    EXPECT_EQ(dlg.GetFileName(), "a.pdf");

    char flags[16];
    // The flags are read back after the run, so the expected text follows what the dialog holds
    // rather than just the three bits passed in.
    std::snprintf(flags, sizeof flags, "0x%x", static_cast<unsigned>(dlg.m_ofn.Flags));
    EXPECT_NE(Log().find(std::string("ANSWER open \"Open\" \"\" filter=\"") + kPdfFilter +
                         "\" ext=\"*.pdf\" name=\"\" folder=\"\" flags=" + flags + " multi -> [\"" +
                         File("a.pdf") + "\", \"" + File("b c.pdf") + "\"]"),
              std::string::npos)
        << Log();
}

TEST_F(CFileDialogTest, RefusedChoiceAsksAgainAndCancelEndsIt)
{
    struct Case {
        UiAnswer first;
        const char* refusal;
    };
    const Case cases[] = {
        {UiAnswer::Open({File("missing.pdf")}), "missing.pdf does not exist"},
        {UiAnswer::Open({m_dir.Path()}), "is a folder"},
    };
    for (const auto& c : cases) {
        // Emptied so that the refusal found below belongs to this case and not to the one before.
        win32::Transcript::Instance().Clear();
        CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST);
        Driver().Push(c.first);
        Driver().Push(UiAnswer::Open({File("old.pdf")}));
        ASSERT_EQ(dlg.DoModal(), IDOK) << c.refusal;
        EXPECT_EQ(dlg.GetPathName(), File("old.pdf").c_str());
        EXPECT_NE(Log().find(c.refusal), std::string::npos) << Log();
    }
    // Two files for a one-file picker do not fit the prompt: the driver
    // takes the default.
    CFileDialog single(TRUE);
    Driver().Push(UiAnswer::Open({File("a.pdf"), File("old.pdf")}));
    EXPECT_EQ(single.DoModal(), IDCANCEL);
    EXPECT_NE(Log().find("the picker takes one path, the answer names 2"), std::string::npos);

    CFileDialog unanswered(TRUE);
    // With nothing queued the dialog takes its default, Cancel, and the extended error stays 0 as
    // for a plain cancel.
    EXPECT_EQ(unanswered.DoModal(), IDCANCEL);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_NE(Log().find("DEFAULT open \"Open\""), std::string::npos);
}

TEST_F(CFileDialogTest, SaveAddsTheExtensionAndAsksBeforeReplacing)
{
    CFileDialog dlg(FALSE, "pdf", "report", OFN_OVERWRITEPROMPT, kPdfFilter);
    Driver().Push(UiAnswer::Save(File("old")));  // becomes old.pdf, which exists
    Driver().Push(UiAnswer::MessageBox("old.pdf already exists").Button(IDNO));
    // The No above sends the dialog back for another name, so the checks below see this answer:
    // "new" with "pdf" added.
    Driver().Push(UiAnswer::Save(File("new")));
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName(), File("new.pdf").c_str());
    EXPECT_EQ(dlg.GetFileExt(), "pdf");
    EXPECT_EQ(dlg.GetFileTitle(), "new");
    std::string log = Log();
    EXPECT_NE(log.find("name=\"report\""), std::string::npos) << log;
    EXPECT_NE(log.find("ANSWER messagebox \"Save As\" \"old.pdf already exists.\\nDo you want to replace it?\" "
                       "buttons=YesNo -> No"),
              std::string::npos)
        << log;

    // Replacing when the question is answered Yes.
    CFileDialog replace(FALSE, "pdf", nullptr, OFN_OVERWRITEPROMPT);
    Driver().Push(UiAnswer::Save(File("old.pdf")));
    Driver().Push(UiAnswer::MessageBox().Button(IDYES));
    ASSERT_EQ(replace.DoModal(), IDOK);
    EXPECT_EQ(replace.GetPathName(), File("old.pdf").c_str());
}

TEST_F(CFileDialogTest, BufferTooSmallFails)
{
    char small[8] = "";
    CFileDialog dlg(TRUE);
    dlg.m_ofn.lpstrFile = small;
    dlg.m_ofn.nMaxFile = sizeof small;
    Driver().Push(UiAnswer::Open({File("a.pdf")}));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    WORD needed = 0;
    // After this failure the buffer starts with the required length, not text: a path of 20
    // characters would give 20 + 2 = 22. memcpy reads it without assuming that the char array is
    // aligned for a WORD.
    std::memcpy(&needed, small, sizeof needed);
    EXPECT_EQ(needed, File("a.pdf").size() + 2);
}
