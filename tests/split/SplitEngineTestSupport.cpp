/*
 * Sets up a disposable environment for running split commands and turns their results into text
 * that tests can compare. SetUp has to succeed first, because the runs need the loaded host and
 * the opener it installs. A typical test writes an input with MakePdf, builds cabinet text with
 * CommandJson, loads it through CommandFromCabinet and passes both to RunOn, which leaves the
 * error texts in the fixture. Requests to the shell collect in m_opened, and the files created
 * here live under m_dir.
 */
#include "SplitEngineTestSupport.h"
#include "RunAccount.h"

#include "GroupOfPageRanges.h"

#include "HostText.h"

#include "win32/Shell.h"
#include "win32/UiDriver.h"

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

namespace splittest {

std::string DescribeGroups(const CGroupOfPageRangesArray& groups)
{
    std::string text;
    for (const CGroupOfPageRanges& group : groups) {
        if (!text.empty())
            text += " | ";
        std::string ranges;
        for (const CRangeOfPages& range : group.m_arrRanges) {
            if (!ranges.empty())
                ranges += ",";
            // The start is 0-based, so start plus count is already the 1-based last page: start 4
            // with 7 pages gives "5-11".
            ranges += std::to_string(range.m_nStartPage + 1) + "-" +
                      std::to_string(range.m_nStartPage + range.m_nNumPages);
            if (range.m_bPadToEvenNumberOfPages)
                ranges += "+pad";
        }
        text += ranges;
        CString value;
        if (group.LookupProperty(GROUP_PROP_SEARCH_TEXT, value) && !value.IsEmpty())
            text += std::string("=") + value.GetString();
        if (!group.m_strFilename.IsEmpty())
            text += std::string(":") + group.m_strFilename.GetString();
    }
    return text;
}

void EngineTest::SetUp()
{
    // A fatal failure here returns at once and makes GoogleTest skip the test body, though
    // TearDown still runs.
    ASSERT_TRUE(m_host.IsLoaded()) << m_host.Reason();
    const std::string documents = m_dir.File("documents");
    mkdir(documents.c_str(), 0700);
    setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
    // The lambda captures the fixture, so TearDown must remove it before m_opened is destroyed.
    win32::SetShellOpener([this](const std::string& target, const std::string& parameters) {
        m_opened.push_back(parameters.empty() ? target : target + "\t" + parameters);
        return true;
    });
}

void EngineTest::TearDown()
{
    win32::SetShellOpener(nullptr);
    win32::UiDriver::Instance().Clear();
}

std::string EngineTest::MakePdf(const std::string& name, const testsupport::PdfFactory& factory)
{
    const std::string path = m_dir.File(name);
    factory.Write(path);
    return path;
}

std::string EngineTest::OutDir()
{
    const std::string folder = m_dir.File("out");
    mkdir(folder.c_str(), 0700);
    return folder + "/";
}

CSplitCommand EngineTest::CommandFromCabinet(const std::string& json)
{
    // The counter is shared by all tests in the process, so loading two commands in one test
    // cannot overwrite the first cabinet file.
    static int serial = 0;
    const std::string path = m_dir.File("command" + std::to_string(++serial) + ".cab");
    testsupport::WriteFile(path, json);
    CSplitCommand command;
    EXPECT_TRUE(command.LoadFromFile(path.c_str())) << json;
    return command;
}

bool EngineTest::RunOn(CSplitCommand& command, const std::string& input)
{
    CAcrobatDoc document(input.c_str());
    EXPECT_TRUE(document.HasDocument()) << input;
    const bool result = command.Run(document, testsupport::NewRun());
    CString text;
    GetHostErrorText(text);
    m_errorText = text.GetString();
    // Cleared so that a second run in the same test reports only its own document's errors.
    m_errors.clear();
    for (INT_PTR i = 0; i < document.GetErrors().GetSize(); ++i)
        m_errors.push_back(document.GetErrors()[i].GetString());
    return result;
}

std::string CommandJson(int mode, const std::string& output, const std::string& naming, const std::string& security,
                        const std::vector<std::string>& groups)
{
    std::string json = "{\"SplitMode\": " + std::to_string(mode) + ", \"Settings\": {";
    json += "\"SecuritySettings\": {" + (security.empty() ? std::string(kNoSecurityJson) : security) + "}, ";
    json += "\"FilenameSettings\": {" + naming + "}, ";
    json += "\"OutputSettings\": {" + output + "}}";
    json += ", \"NumOutputFiles\": " + std::to_string(groups.size());
    // Keys count from zero: two groups give "NumOutputFiles" 2 with "Doc0" and "Doc1".
    for (size_t i = 0; i < groups.size(); ++i)
        json += ", \"Doc" + std::to_string(i) + "\": " + groups[i];
    return json + "}";
}

}  // namespace splittest
