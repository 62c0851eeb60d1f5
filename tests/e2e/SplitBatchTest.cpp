// The split as a batch command: pdfhost --batch TLVN_MorvantisCommand
// --params P.cab FILE, in every split mode, with the outputs reopened by
// qpdf and pdftotext.
#include <algorithm>
#include <dirent.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InProcessHost.h"
#include "PdfFactory.h"
#include "PlugInEntry.h"
#include "SplitCommand.h"
#include "TestSupport.h"

namespace {

using testsupport::ShellQuote;

struct Output {
    std::string path;
    std::vector<int> pages;  // "Page n" of each page
};

class SplitBatchTest : public ::testing::Test {
protected:
    std::string OutFolder() const { return m_dir.File("out"); }

    // A split command with outputs going to the out folder (overwriting).
    CSplitCommand NewCommand(int mode) const
    {
        CSplitCommand command;
        command.m_nSplitMode = mode;
        CFilenameSettings& naming = command.m_Settings.m_FilenameSettings;
        naming.m_bUseInputFolder = false;
        naming.m_strOutPutFolder = (OutFolder() + "/").c_str();
        naming.m_bOverwriteExistingFiles = true;
        return command;
    }

    // Writes the command's cabinet file (through an in-process host).
    std::string WriteParams(const CSplitCommand& command)
    {
        std::string path = m_dir.File("params.cab");
        testsupport::InProcessHost host(&PlugInMain);
        EXPECT_TRUE(host.IsLoaded()) << host.Reason();
        EXPECT_TRUE(command.SaveToFile(path.c_str()));
        return path;
    }

    // Runs the split batch command on the file; the exit status.
    int RunSplit(const CSplitCommand& command, const std::string& input, const std::string& answers = "")
    {
        std::string params = WriteParams(command);
        testsupport::RunCommand("mkdir -p " + ShellQuote(OutFolder()));
        std::string bin = testsupport::OutputDir();
        std::string answerArgs;
        if (!answers.empty()) {
            testsupport::WriteFile(m_dir.File("answers.json"), answers);
            answerArgs = " --answers " + ShellQuote(m_dir.File("answers.json"));
        }
        int status = -1;
        testsupport::RunCommand("env -u MORVANTIS " + ShellQuote(bin + "/pdfhost") + " --timeout 120 --appdata " +
                                    ShellQuote(m_dir.File("appdata")) + answerArgs +
                                    " --batch TLVN_MorvantisCommand --params " + ShellQuote(params) + " " +
                                    ShellQuote(input) + " 2>" + ShellQuote(m_dir.File("transcript.txt")),
                                &status);
        m_transcript = testsupport::ReadFile(m_dir.File("transcript.txt"));
        return status;
    }

    // The PDF files of the out folder, ordered by the first page they hold.
    std::vector<Output> Outputs() const
    {
        std::vector<Output> outputs;
        DIR* dir = opendir(OutFolder().c_str());
        if (dir == nullptr)
            return outputs;
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name.size() > 4 && name.substr(name.size() - 4) == ".pdf")
                outputs.push_back({OutFolder() + "/" + name, testsupport::PdfPageNumbers(OutFolder() + "/" + name)});
        }
        closedir(dir);
        std::sort(outputs.begin(), outputs.end(), [](const Output& a, const Output& b) { return a.pages < b.pages; });
        return outputs;
    }

    std::vector<std::vector<int>> OutputPages() const
    {
        std::vector<std::vector<int>> pages;
        for (const Output& output : Outputs())
            pages.push_back(output.pages);
        return pages;
    }

    std::string Input(int pages)
    {
        std::string path = m_dir.File("input.pdf");
        testsupport::PdfFactory(pages).Write(path);
        return path;
    }

    testsupport::TempDir m_dir;
    std::string m_transcript;
};

using Pages = std::vector<std::vector<int>>;

}  // namespace
