#include "KivrelMD5.h"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"

using testsupport::Md5Sum;
using testsupport::ReadFile;
using testsupport::RunCommand;
using testsupport::ShellQuote;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

TEST(KivrelMD5Test, DigestEqualsMd5sum)
{
    TempDir dir;
    // Empty, one byte short of a block, exactly one block (a second, empty
    // read follows), and several blocks.
    for (std::size_t size : {0, 4097, 4098, 4099, 20000}) {
        std::string bytes;
        for (std::size_t i = 0; i < size; ++i)
            bytes += static_cast<char>((i * 131 + 7) & 0xFF);
        std::string path = dir.File("data" + std::to_string(size) + ".bin");
        WriteFile(path, bytes);
        CString digest;
        ASSERT_TRUE(ComputeFileMD5(path.c_str(), digest, false)) << size;
        EXPECT_EQ(std::string(digest), Md5Sum(path)) << size;
        EXPECT_FALSE(testsupport::FileExists(dir.File("data" + std::to_string(size) + ".md5")));
    }
}

TEST(KivrelMD5Test, SideFileHoldsTheDigitsOnly)
{
    TempDir dir;
    RunCommand("mkdir -p " + ShellQuote(dir.File("out.d")));
    const struct {
        const char* name;
        const char* side;
    } cases[] = {
        {"report.final.pdf", "report.final.md5"},
        // Only a '.' after the last separator starts the extension.
        {"out.d/report", "out.d/report.md5"},
    };
    for (const auto& c : cases) {
        std::string path = dir.File(c.name);
        WriteFile(path, "content of " + path);
        WriteFile(dir.File(c.side), "old side file that is longer than a digest line");
        CString digest;
        ASSERT_TRUE(ComputeFileMD5(path.c_str(), digest, true)) << c.name;
        EXPECT_EQ(GetMD5SideFilePath(path.c_str()), CString(dir.File(c.side)));
        EXPECT_EQ(ReadFile(dir.File(c.side)), Md5Sum(path)) << c.name;
    }

    // The side file of "x.md5" would be the file itself: it is left alone.
    std::string self = dir.File("sums.md5");
    WriteFile(self, "abc");
    CString digest;
    ASSERT_TRUE(ComputeFileMD5(self.c_str(), digest, true));
    EXPECT_EQ(ReadFile(self), "abc");
    EXPECT_EQ(digest, "900150983cd24fb0d6963f7d28e17f72");
}

TEST(KivrelMD5Test, FailuresLeaveTheDigestUntouched)
{
    TempDir dir;
    CString digest = "untouched";
    EXPECT_FALSE(ComputeFileMD5(dir.File("missing.bin").c_str(), digest, true));
    EXPECT_EQ(digest, "untouched");
    EXPECT_FALSE(testsupport::FileExists(dir.File("missing.md5")));
    EXPECT_FALSE(ComputeFileMD5(nullptr, digest, false));

    // A file that opens but cannot be read gives no digest of a part of it.
    if (ReadFile("/proc/self/mem").empty()) {
        EXPECT_FALSE(ComputeFileMD5("/proc/self/mem", digest, false));
        EXPECT_EQ(digest, "untouched");
    }
}

TEST(KivrelMD5Test, BlocksAndHexForms)
{
    CKivrelMD5 md5;
    ASSERT_TRUE(md5.IsAcquired());
    BYTE digest[kMD5DigestLength] = {};
    EXPECT_FALSE(md5.HashData("x", 1));  // no digest in progress
    EXPECT_FALSE(md5.FinishHash(digest));
    ASSERT_TRUE(md5.BeginHash());
    EXPECT_TRUE(md5.HashData("a", 1));
    EXPECT_TRUE(md5.HashData("bc", 2));
    ASSERT_TRUE(md5.FinishHash(digest));
    CString text;
    FormatDigestHex(digest, text, false);
    EXPECT_EQ(text, "900150983cd24fb0d6963f7d28e17f72");
    FormatDigestHex(digest, text, true);
    EXPECT_EQ(text, "900150983CD24FB0D6963F7D28E17F72");
}

}  // namespace
