// Plug-in code includes the two umbrella headers; they compile together and
// the generic names reach the narrow forms.
#include "mfc/Mfc.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

TEST(UmbrellaTest, GenericNamesAndClassesTogether)
{
    testsupport::TempDir dir;
    CString path;
    path.Format("%s/%s", dir.Path().c_str(), "a.txt");
    testsupport::WriteFile(path.GetString(), "x");
    WIN32_FIND_DATA data{};
    HANDLE find = FindFirstFile(path, &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(FindNextFile(find, &data));
    FindClose(find);
    EXPECT_TRUE(DeleteFile(path));
    EXPECT_EQ(GetFileAttributes(path), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
