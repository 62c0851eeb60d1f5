#include "SameFile.h"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"

namespace {

TEST(SameFileTest, OneFileHoweverItsPathIsWritten)
{
    testsupport::TempDir dir;
    const std::string a = dir.File("a.pdf");
    testsupport::WriteFile(a, "a");
    testsupport::WriteFile(dir.File("A.PDF"), "other");
    testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(dir.File("sub")) + " && ln -s " +
                            testsupport::ShellQuote(a) + " " + testsupport::ShellQuote(dir.File("link.pdf")) +
                            " && ln " + testsupport::ShellQuote(a) + " " + testsupport::ShellQuote(dir.File("hard.pdf")));
    std::string backslashed = a;
    for (char& ch : backslashed)
        if (ch == '/')
            ch = '\\';
    struct Case {
        std::string first;
        std::string second;
        bool same;
    };
    const Case cases[] = {
        {a, a, true},
        {a, dir.File("./sub/../a.pdf"), true},
        {a, dir.File("link.pdf"), true},
        {a, dir.File("hard.pdf"), true},
        {a, backslashed, true},
        // A folder not made yet: the path leads to a.pdf once it is.
        {a, dir.File("new/../a.pdf"), true},
        // Folders, with or without their trailing separator.
        {dir.File("sub"), dir.File("sub/"), true},
        // Letter case makes another name, and another file.
        {a, dir.File("A.PDF"), false},
        {a, dir.File("A.pdf"), false},
        // Files that do not exist: the same when their paths resolve alike.
        {dir.File("missing.pdf"), dir.File("sub/../missing.pdf"), true},
        {dir.File("missing.pdf"), dir.File("other.pdf"), false},
        {a, "", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + " | " + c.second);
        EXPECT_EQ(IsSameFile(c.first.c_str(), c.second.c_str()), c.same);
        EXPECT_EQ(IsSameFile(c.second.c_str(), c.first.c_str()), c.same);
    }
    EXPECT_FALSE(IsSameFile(nullptr, a.c_str()));
}

}  // namespace
