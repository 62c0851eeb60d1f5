#include "NewFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

#include "BestEffortTextFile.h"
#include "PathText.h"
#include "TestSupport.h"

namespace {

using testsupport::ShellQuote;
using Numbering = CRunFiles::Numbering;

CNewFileRule Replacing(bool bReplace)
{
    return CNewFileRule::Numbered(Numbering::Underscore, bReplace);
}

std::string Link(const std::string& path)
{
    return testsupport::RunCommand("readlink " + ShellQuote(path));
}

// A name is taken by anything there, a dangling link included: a new file
// goes to the next numbered name and nothing is written through the link.
TEST(NewFilesTest, ANewFileNeverFollowsOrReplaces)
{
    testsupport::TempDir dir;
    const std::string outside = dir.File("outside/missing.txt");
    testsupport::RunCommand("mkdir -p " + ShellQuote(dir.File("outside")) + " && ln -s " + ShellQuote(outside) + " " +
                            ShellQuote(dir.File("x.txt")) + " && mkdir " + ShellQuote(dir.File("x_1.txt")));
    EXPECT_TRUE(PathEntryExists(dir.File("x.txt").c_str()));
    CString path = dir.File("x.txt").c_str();
    CString error;
    CRunFiles files;
    const int fd = CreateNewFileNoFollow(files, path, CNewFileRule(), error);
    ASSERT_GE(fd, 0) << error.GetString();
    ASSERT_EQ(::write(fd, "new", 3), 3);
    ::close(fd);
    EXPECT_EQ(std::string(path), dir.File("x_2.txt"));
    EXPECT_EQ(testsupport::ReadFile(dir.File("x_2.txt")), "new");
    EXPECT_FALSE(testsupport::FileExists(outside));
    EXPECT_EQ(Link(dir.File("x.txt")), outside + "\n");
    EXPECT_EQ(files.ClaimOf(path), CRunFiles::Claim::Written);
}

// A temporary file takes its name only when published: without replacing,
// a taken name is numbered; replacing takes the place of a file or of a
// link itself, never of a folder.
TEST(NewFilesTest, PublishingReplacesOnlyWhenAskedAndNeverAFolder)
{
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.File("report.htm"), "old");
    CString temporary;
    CString error;
    ASSERT_TRUE(CreateTemporaryBeside(dir.File("report.htm").c_str(), temporary, error)) << error.GetString();
    EXPECT_EQ(GetFileName(temporary)[0], '.');
    testsupport::WriteFile(temporary.GetString(), "new");
    CString path = dir.File("report.htm").c_str();
    CRunFiles files;
    ASSERT_TRUE(PublishTemporaryFile(files, temporary, path, Replacing(false), error)) << error.GetString();
    EXPECT_EQ(std::string(path), dir.File("report_1.htm"));
    EXPECT_EQ(testsupport::ReadFile(dir.File("report.htm")), "old");

    testsupport::RunCommand("ln -s " + ShellQuote(dir.File("elsewhere.txt")) + " " + ShellQuote(dir.File("load.txt")) +
                            " && mkdir " + ShellQuote(dir.File("folder.txt")));
    for (const char* name : {"load.txt", "folder.txt"}) {
        ASSERT_TRUE(CreateTemporaryBeside(dir.File(name).c_str(), temporary, error));
        testsupport::WriteFile(temporary.GetString(), name);
        path = dir.File(name).c_str();
        ASSERT_TRUE(PublishTemporaryFile(files, temporary, path, Replacing(true), error)) << error.GetString();
    }
    EXPECT_EQ(testsupport::ReadFile(dir.File("load.txt")), "load.txt");
    EXPECT_EQ(Link(dir.File("load.txt")), "");
    EXPECT_FALSE(testsupport::FileExists(dir.File("elsewhere.txt")));
    EXPECT_EQ(testsupport::ReadFile(dir.File("folder_1.txt")), "folder.txt");
    // The link there before the run was replaced, and is told.
    EXPECT_EQ(files.Replaced().GetSize(), 1);
    EXPECT_EQ(testsupport::RunCommand("find " + ShellQuote(dir.Path()) + " -name '.*' -type f"), "");
}

// A writer that opens its path by name, as the host's save does (a link at
// the name would be followed); `meanwhile` runs before it writes.
std::function<bool(LPCSTR)> NamedWriter(const std::string& text, std::string* staged = nullptr,
                                        const std::function<void()>& meanwhile = {})
{
    return [=](LPCSTR path) {
        if (staged != nullptr)
            *staged = path;
        if (meanwhile)
            meanwhile();
        testsupport::WriteFile(path, text);
        return true;
    };
}

std::string Listing(const std::string& folder)
{
    return testsupport::RunCommand("ls -A " + ShellQuote(folder));
}

// Given a staging, the files of one folder are written through one private
// folder; a file for another folder takes the previous one away, a failing
// writer takes its own with what it left, and the staging's end leaves only
// the files.
TEST(NewFilesTest, AStagingKeepsOnePrivateFolderAndLeavesNothing)
{
    testsupport::TempDir dir;
    testsupport::RunCommand("mkdir " + ShellQuote(dir.File("sub")));
    CRunFiles files;
    {
        CNewFileStaging staging;
        std::string first, second;
        CString error;
        CString path = dir.File("a.pdf").c_str();
        ASSERT_TRUE(WriteNewFileThrough(files, path, Replacing(false), NamedWriter("a", &first), error, &staging)) << error.GetString();
        EXPECT_TRUE(staging.Holds(dir.File("b.pdf").c_str()));
        EXPECT_FALSE(staging.Holds(dir.File("sub/b.pdf").c_str()));
        path = dir.File("b.pdf").c_str();
        ASSERT_TRUE(WriteNewFileThrough(files, path, Replacing(true), NamedWriter("b", &second), error, &staging)) << error.GetString();
        EXPECT_EQ(GetFolderWithBackslash(first.c_str()), GetFolderWithBackslash(second.c_str()));
        EXPECT_EQ(testsupport::ReadFile(dir.File("b.pdf")), "b");

        path = dir.File("sub/c.pdf").c_str();
        ASSERT_TRUE(WriteNewFileThrough(files, path, Replacing(false), NamedWriter("c"), error, &staging)) << error.GetString();
        EXPECT_EQ(Listing(dir.Path()), "a.pdf\nb.pdf\nsub\n");

        path = dir.File("sub/d.pdf").c_str();
        const bool failed = WriteNewFileThrough(
            files, path, Replacing(false),
            [](LPCSTR staged) {
                testsupport::WriteFile(staged, "partial");
                return false;
            },
            error, &staging);
        EXPECT_FALSE(failed);
        EXPECT_EQ(Listing(dir.File("sub")), "c.pdf\n");
        path = dir.File("sub/d.pdf").c_str();
        ASSERT_TRUE(WriteNewFileThrough(files, path, Replacing(false), NamedWriter("d"), error, &staging)) << error.GetString();
    }
    EXPECT_EQ(Listing(dir.Path()), "a.pdf\nb.pdf\nsub\n");
    EXPECT_EQ(Listing(dir.File("sub")), "c.pdf\nd.pdf\n");
    EXPECT_EQ(testsupport::ReadFile(dir.File("sub/d.pdf")), "d");
}

// What comes to the name while the writer runs is never written through
// nor lost: without replacing the file takes the next numbered name; when
// replacing, a link is replaced (not followed), a file is replaced and a
// folder stays. The same with and without a staging.
TEST(NewFilesTest, WhatComesToTheNameMeanwhileIsNeverWrittenThrough)
{
    struct Case {
        const char* what;
        const char* make;  // shell command run in the folder while writing
        bool bReplace;
        const char* name;  // where the new bytes end up
        const char* kept;  // what stays at "out.pdf" when not the new bytes
    };
    const Case cases[] = {
        {"link, keeping", "ln -s outside.pdf out.pdf", false, "out_1.pdf", nullptr},
        {"file, keeping", "echo old > out.pdf", false, "out_1.pdf", "old\n"},
        {"link, replacing", "ln -s outside.pdf out.pdf", true, "out.pdf", nullptr},
        {"file, replacing", "echo old > out.pdf", true, "out.pdf", nullptr},
        {"folder, replacing", "mkdir out.pdf", true, "out_1.pdf", nullptr},
    };
    for (const bool scoped : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (scoped ? ", with a staging" : ""));
            testsupport::TempDir dir;
            std::optional<CNewFileStaging> staging;
            if (scoped)
                staging.emplace();
            CString path = dir.File("out.pdf").c_str();
            CString error;
            const std::string make = "cd " + ShellQuote(dir.Path()) + " && " + c.make;
            CRunFiles files;
            ASSERT_TRUE(WriteNewFileThrough(files, path, Replacing(c.bReplace),
                                            NamedWriter("new", nullptr, [&] { testsupport::RunCommand(make); }), error,
                                            staging ? &*staging : nullptr))
                << error.GetString();
            staging.reset();
            EXPECT_EQ(std::string(path), dir.File(c.name));
            EXPECT_EQ(testsupport::ReadFile(dir.File(c.name)), "new");
            EXPECT_EQ(Link(dir.File(c.name)), "");
            EXPECT_FALSE(testsupport::FileExists(dir.File("outside.pdf")));
            if (c.kept != nullptr) {
                EXPECT_EQ(testsupport::ReadFile(dir.File("out.pdf")), c.kept);
            }
            EXPECT_EQ(testsupport::RunCommand("find " + ShellQuote(dir.Path()) + " -name '.*'"), "");
        }
    }
}

// A pipe at the name, when replacing, is given the bytes in place and stays
// a pipe.
TEST(NewFilesTest, APipeAtTheNameIsWrittenInPlace)
{
    testsupport::TempDir dir;
    const std::string pipe = dir.File("out.pdf");
    testsupport::RunCommand("mkfifo " + ShellQuote(pipe) + " && (cat " + ShellQuote(pipe) + " > " +
                            ShellQuote(dir.File("read.txt")) + " 2>/dev/null &)");
    CNewFileStaging staging;
    CString path = pipe.c_str();
    CString error;
    CRunFiles files;
    ASSERT_TRUE(WriteNewFileThrough(files, path, Replacing(true), NamedWriter("new"), error, &staging)) << error.GetString();
    EXPECT_EQ(std::string(path), pipe);
    for (int i = 0; i < 200 && testsupport::ReadFile(dir.File("read.txt")) != "new"; ++i)
        ::usleep(10000);
    EXPECT_EQ(testsupport::ReadFile(dir.File("read.txt")), "new");
    EXPECT_EQ(testsupport::RunCommand("find " + ShellQuote(dir.Path()) + " -type p -name out.pdf | wc -l"), "1\n");
}

// A text file opened new is not under its name until closed complete;
// discarded, it leaves nothing.
TEST(NewFilesTest, ATextFileOpenedNewAppearsOnlyWhenClosed)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("LoadFile.txt");
    CRunFiles files;
    {
        CBestEffortTextFile file;
        ASSERT_TRUE(file.Open(files, path.c_str(), CNewFileRule()));
        file.Write("line\n");
        EXPECT_FALSE(testsupport::FileExists(path));
        EXPECT_TRUE(file.Close());
        EXPECT_EQ(std::string(file.GetPath()), path);
    }
    EXPECT_EQ(testsupport::ReadFile(path), "line\r\n");
    CBestEffortTextFile discarded;
    ASSERT_TRUE(discarded.Open(files, dir.File("gone.txt").c_str(), CNewFileRule()));
    discarded.Write("partial");
    discarded.Discard();
    EXPECT_EQ(testsupport::RunCommand("ls -A " + ShellQuote(dir.Path())), "LoadFile.txt\n");
}

// What a text file opened new keeps back goes to its temporary file at each
// Flush (what a stopped run leaves of it) and at Close, in its order, each
// line ending CR LF however the writes were cut.
TEST(NewFilesTest, ATextFileOpenedNewHandsOverAtEachFlushAndAtClose)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("Report.htm");
    std::string written;
    std::string expected;
    auto write = [&](CBestEffortTextFile& file, const std::string& text) {
        file.Write(text.c_str());
        written += text;
        for (char c : text)
            expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    };
    auto temporary = [&] {
        return testsupport::RunCommand("find " + ShellQuote(dir.Path()) + " -name '.Report.htm*'");
    };
    CRunFiles files;
    CBestEffortTextFile file;
    ASSERT_TRUE(file.Open(files, path.c_str(), Replacing(false)));
    // More than the file keeps back, in rows cut across their line ends.
    for (int i = 0; i < 3000; ++i)
        write(file, "<tr><td>row " + std::to_string(i) + "</td></tr>" + (i % 2 ? "\n" : ""));
    write(file, "\n<hr>");
    file.Flush();
    std::string held = temporary();
    ASSERT_FALSE(held.empty());
    held.erase(held.find_last_not_of('\n') + 1);
    EXPECT_EQ(testsupport::ReadFile(held), expected);
    write(file, "</body>\n");
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(testsupport::ReadFile(path), expected);
    EXPECT_EQ(temporary(), "");
}

// Every writer takes its name from the run's account: a file of the run (an
// input, a file it wrote, a name it holds for later) is never replaced,
// even by a writer that replaces files, unless it is the writer's own; what
// it writes is the run's, by its writer, and a file there before the run
// that it replaced is told.
TEST(NewFilesTest, AWriterNeverReplacesAFileOfTheRunButItsOwn)
{
    testsupport::TempDir dir;
    for (const char* name : {"in.pdf", "out.pdf", "held.pdf", "old.pdf"})
        testsupport::WriteFile(dir.File(name), name);
    CRunFiles files;
    files.AddInput(dir.File("in.pdf").c_str());
    files.SetWriter("the command \"Split Document\"");
    files.AddWritten(dir.File("out.pdf").c_str());
    files.Reserve(dir.File("held.pdf").c_str());
    files.SetWriter("the command \"Merge Documents\"");
    const struct {
        const char* name;
        CNewFileRule rule;
        const char* lands;
    } cases[] = {
        {"in.pdf", Replacing(true), "in_1.pdf"},
        {"out.pdf", CNewFileRule::Numbered(Numbering::Parenthesized, true), "out (1).pdf"},
        {"held.pdf", Replacing(true), "held_1.pdf"},
        {"old.pdf", Replacing(false), "old_1.pdf"},
        {"old.pdf", Replacing(true), "old.pdf"},
        // The update's save over its own document, a claim's own file.
        {"in.pdf", CNewFileRule::Own(dir.File("in.pdf").c_str()), "in.pdf"},
        {"held.pdf", CNewFileRule::Own(dir.File("held.pdf").c_str()), "held.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " -> " + c.lands);
        const std::string before = testsupport::ReadFile(dir.File(c.name));
        CString path = dir.File(c.name).c_str();
        CString error;
        ASSERT_TRUE(WriteNewFile(files, path, c.rule, "new", error)) << error.GetString();
        EXPECT_EQ(std::string(path), dir.File(c.lands));
        EXPECT_EQ(testsupport::ReadFile(dir.File(c.lands)), "new");
        if (std::string(c.name) != c.lands) {
            EXPECT_EQ(testsupport::ReadFile(dir.File(c.name)), before);
        }
        EXPECT_EQ(std::string(files.WriterOf(path)), "the command \"Merge Documents\"");
    }
    EXPECT_EQ(std::string(files.DescribeAt(dir.File("out.pdf").c_str(), CRunFiles::Claim::Written)),
              "a file the command \"Split Document\" wrote");
    // Only old.pdf was there before the run and replaced.
    ASSERT_EQ(files.Replaced().GetSize(), 1);
    EXPECT_EQ(std::string(files.Replaced()[0]), dir.File("old.pdf"));
    EXPECT_EQ(testsupport::RunCommand("find " + ShellQuote(dir.Path()) + " -name '.*'"), "");
}

}  // namespace
