// Base of the viewer-service tests: a host with the test plug-in loaded, the
// UI driver and transcript cleared, a temporary folder, and small PDF files
// made on demand.
#pragma once

#include "InProcessHost.h"
#include "TestPlugIn.h"
#include "TestSupport.h"

#include "pdfhost/Cancel.h"

#include "host/Host.h"
#include "win32/Transcript.h"
#include "win32/UiDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ViewerTestBase : public ::testing::Test {
protected:
    ViewerTestBase()
    {
        win32::UiDriver::Instance().Clear();
        win32::Transcript::Instance().UseNothing();
        win32::Transcript::Instance().Clear();
        pdfhost::ClearCancel();
    }

    ~ViewerTestBase() override
    {
        win32::UiDriver::Instance().Clear();
        pdfhost::ClearCancel();
    }

    void SetUp() override { ASSERT_TRUE(m_host->IsLoaded()) << m_host->Reason(); }

    // A PDF file of the pages, each holding its words in 12-point Helvetica
    // (one text line per page), made with mutool.
    std::string MakePdf(const std::string& name, const std::vector<std::string>& pages,
                        const std::string& mediaBox = "0 0 612 792")
    {
        std::string args;
        for (size_t i = 0; i < pages.size(); ++i) {
            std::string page = m_dir.File(name + ".page" + std::to_string(i) + ".txt");
            testsupport::WriteFile(page, "%%MediaBox " + mediaBox + "\n%%Font F1 Helvetica\nBT /F1 12 Tf 10 20 Td (" +
                                             pages[i] + ") Tj ET\n");
            args += " " + testsupport::ShellQuote(page);
        }
        std::string path = m_dir.File(name);
        int status = 0;
        testsupport::RunCommand("mutool create -o " + testsupport::ShellQuote(path) + args + " 2>&1", &status);
        EXPECT_EQ(status, 0) << "mutool create " << name;
        return path;
    }

    // Transcript lines that start with the prefix.
    static std::vector<std::string> LinesStartingWith(const std::string& prefix)
    {
        std::vector<std::string> found;
        for (const std::string& line : win32::Transcript::Instance().Lines())
            if (line.compare(0, prefix.size(), prefix) == 0)
                found.push_back(line);
        return found;
    }

    static host::ASAtom Atom(const char* text) { return host::Core::AtomFromText(text); }

    // The document at the path, opened through the host (released by the caller).
    static host::PDDoc Open(const std::string& path)
    {
        host::ASPath hostPath = host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("Cstring"), path.c_str(),
                                                                host::ASPath{});
        host::PDDoc doc = host::PDModel::DocOpen(hostPath, host::ASFileSys{}, nullptr, true);
        host::AcroSupport::ReleasePath(host::ASFileSys{}, hostPath);
        return doc;
    }

    static host::ASText Text(const std::string& text)
    {
        return host::ASExtra::TextFromEncoded(text.c_str(), host::kHostEncodingUTF8);
    }

    testsupport::TempDir m_dir;
    std::unique_ptr<testsupport::InProcessHost> m_host =
        std::make_unique<testsupport::InProcessHost>(&TestPlugInMain);
};
