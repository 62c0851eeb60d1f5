// What the window-layer tests share: an empty script, a transcript kept in
// memory, and a check that every test leaves no window behind.
#pragma once

#include "win32/DialogTemplate.h"
#include "win32/PngFile.h"
#include "win32/Transcript.h"
#include "win32/UiDriver.h"
#include "win32/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

class UiTestFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        win32::UiDriver::Instance().Clear();
        win32::Transcript::Instance().UseNothing();
        win32::Transcript::Instance().Clear();
        m_windows = win32::WindowCount();
    }
    void TearDown() override
    {
        EXPECT_EQ(win32::WindowCount(), m_windows) << "a test left windows behind";
        EXPECT_EQ(win32::UiDriver::Instance().PendingCount(), 0u) << "answers left unused";
        win32::UiDriver::Instance().Clear();
        win32::Transcript::Instance().UseStderr();
    }

    static win32::UiDriver& Driver() { return win32::UiDriver::Instance(); }
    static std::string Log() { return win32::Transcript::Instance().Text(); }
    // Hands the window's picture (as a person sees it) to `look`, and keeps
    // it as <name>.png in the folder $MORVANTIS_UI_PICTURES names, if any.
    static void LookAtPicture(HWND window, const std::string& name, const std::function<void(HDC)>& look)
    {
        HDC dc = win32::CaptureWindow(window);
        ASSERT_NE(dc, nullptr) << "no picture of " << name;
        look(dc);
        std::string error;
        if (const char* keep = std::getenv("MORVANTIS_UI_PICTURES")) {
            EXPECT_TRUE(win32::WriteDcPng(dc, std::string(keep) + "/" + name + ".png", error)) << error;
        }
        HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    static void Register(const char* json)
    {
        std::string error;
        ASSERT_TRUE(win32::DialogTemplateStore::RegisterText(json, error)) << error;
    }

private:
    int m_windows = 0;
};
