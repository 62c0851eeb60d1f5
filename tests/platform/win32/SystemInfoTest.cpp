/*
 * Pins the user and computer names through environment variables and checks how the size argument
 * behaves, then lifts the overrides and compares the real names and memory figures only by
 * relations that hold on any machine. The size is both input and output, so it is set again before
 * each call that follows another.
 */
#include "win32/SystemInfo.h"

#include <gtest/gtest.h>

#include "ScopedEnv.h"
#include "win32/WinError.h"

namespace {

TEST(SystemInfoTest, NamesFollowTheBufferContract)
{
    ScopedEnv user("MORVANTIS_USER_NAME", std::string("annabelle"));
    ScopedEnv computer("MORVANTIS_COMPUTER_NAME", std::string("BUILDBOX"));
    char buffer[16];
    DWORD size = sizeof buffer;
    ASSERT_TRUE(GetUserNameA(buffer, &size));
    EXPECT_STREQ(buffer, "annabelle");
    EXPECT_EQ(size, 10u);  // with the terminator
    size = sizeof buffer;
    ASSERT_TRUE(GetComputerNameA(buffer, &size));
    EXPECT_STREQ(buffer, "BUILDBOX");
    EXPECT_EQ(size, 8u);  // without it

    ScopedEnv longUser("MORVANTIS_USER_NAME", std::string("a-name-of-sixteen"));
    size = sizeof buffer;
    EXPECT_FALSE(GetUserNameA(buffer, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // The name has 17 characters, so 18 with its terminator, against a buffer of 16. The failed
    // call reports the size needed.
    EXPECT_EQ(size, 18u);
}

TEST(SystemInfoTest, RealNamesAndMemoryFigures)
{
    ScopedEnv user("MORVANTIS_USER_NAME", nullptr);
    ScopedEnv computer("MORVANTIS_COMPUTER_NAME", nullptr);
    char buffer[256];
    DWORD size = sizeof buffer;
    EXPECT_TRUE(GetUserNameA(buffer, &size));
    size = sizeof buffer;
    ASSERT_TRUE(GetComputerNameA(buffer, &size));
    EXPECT_EQ(std::string(buffer).find('.'), std::string::npos);

    MEMORYSTATUS status{};
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    EXPECT_GT(status.dwTotalPhys, 0u);
    EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
    EXPECT_GE(status.dwTotalPageFile, status.dwTotalPhys);
    EXPECT_LE(status.dwMemoryLoad, 100u);
    EXPECT_LT(status.dwAvailVirtual, status.dwTotalVirtual);

    // dwLength stays 0 here, and a length that does not match the structure makes the call fail.
    MEMORYSTATUSEX wrongSize{};
    EXPECT_FALSE(GlobalMemoryStatusEx(&wrongSize));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
