// What the shell's tests share: a started application object with its
// application-data and documents folders in a temporary folder, a transcript
// kept in memory and an empty script for the UI driver; optionally the
// plug-in loaded into an in-process host.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "InProcessHost.h"
#include "PlugInEntry.h"
#include "TestSupport.h"
#include "ZembrolinApp.h"

#include "win32/Transcript.h"
#include "win32/UiDriver.h"

class ShellTestFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("XDG_CONFIG_HOME", m_dir.File("config").c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", m_dir.File("documents").c_str(), 1);
        win32::UiDriver::Instance().Clear();
        win32::Transcript::Instance().UseNothing();
        win32::Transcript::Instance().Clear();
        m_app = std::make_unique<CZembrolinApp>();
        m_app->InitInstance();
    }

    void TearDown() override
    {
        m_host.reset();
        m_app->ExitInstance();
        m_app.reset();
        EXPECT_EQ(win32::UiDriver::Instance().PendingCount(), 0u) << "answers left unused";
        win32::UiDriver::Instance().Clear();
        win32::Transcript::Instance().UseStderr();
    }

    // Loads the plug-in (its init runs) into a new in-process host.
    void StartHost(host::PlugInMainProc entry = &PlugInMain, pdfhost::HostConfig config = pdfhost::HostConfig())
    {
        m_host = std::make_unique<testsupport::InProcessHost>(entry, config);
        ASSERT_TRUE(m_host->IsLoaded()) << m_host->Reason();
    }
    // Unloads the plug-in (its unload runs) and stops the host.
    void StopHost() { m_host.reset(); }

    static win32::UiDriver& Driver() { return win32::UiDriver::Instance(); }
    static std::string Log() { return win32::Transcript::Instance().Text(); }
    static bool Contains(const std::string& text, const std::string& part) { return testsupport::Contains(text, part); }

    testsupport::TempDir m_dir;
    std::unique_ptr<CZembrolinApp> m_app;
    std::unique_ptr<testsupport::InProcessHost> m_host;
};
