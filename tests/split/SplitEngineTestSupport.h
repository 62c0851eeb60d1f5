// Pieces of the split-engine tests: a fixture with the host loaded, a
// temporary folder, the documents folder and the shell opener pointed at it,
// split commands loaded from cabinet files, and readers of the outputs
// through the command-line oracles (qpdf --json, pdftotext).
#pragma once

#include "AcrobatDoc.h"
#include "InProcessHost.h"
#include "PdfFactory.h"
#include "PdfStructure.h"
#include "SplitCabinets.h"
#include "PlugInEntry.h"
#include "SplitCommand.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace splittest {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the factory's document under the name in the temporary folder.
    std::string MakePdf(const std::string& name, const testsupport::PdfFactory& factory);
    // The output folder of the tests ("<temp>/out/"), made on demand.
    std::string OutDir();
    // A split command read from a cabinet file holding the JSON text (the
    // host's cabinet file form). Fails the test when it does not load.
    CSplitCommand CommandFromCabinet(const std::string& json);
    // Opens the input and runs the command on it; the host's current error
    // text afterwards goes into m_errorText, the document's error list into
    // m_errors.
    bool RunOn(CSplitCommand& command, const std::string& input);

    // What the shell opener was asked to open (target, then a tab and the
    // parameters when there are any).
    std::vector<std::string> m_opened;
    std::string m_errorText;
    std::vector<std::string> m_errors;
    testsupport::InProcessHost m_host{&PlugInMain};
    testsupport::TempDir m_dir;
};

// The groups as "first-last" per range (1-based), ranges joined by ",",
// groups by " | "; a padded range is followed by "+pad", and each group by
// "=<SearchText>" when it has one and by ":<file name>" when it has one.
std::string DescribeGroups(const CGroupOfPageRangesArray& groups);

using testsupport::kNoSecurityJson;

// The JSON cabinet of a split command: mode, then the three settings
// sub-cabinets given as JSON object bodies (without braces; may be empty,
// security then being kNoSecurityJson), then the groups as JSON objects.
std::string CommandJson(int mode, const std::string& output, const std::string& naming = std::string(),
                        const std::string& security = std::string(),
                        const std::vector<std::string>& groups = std::vector<std::string>());

// Readers of the outputs (PdfStructure.h).
using testsupport::FileNames;
using testsupport::IsEncrypted;
using testsupport::LinkLines;
using testsupport::OutlineLines;
using testsupport::PageNumbersText;

}  // namespace splittest
