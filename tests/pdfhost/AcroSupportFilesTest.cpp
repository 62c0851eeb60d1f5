/*
 * Drives the host's file calls against a temporary directory and checks the result on disk with
 * plain file-system calls. Writing takes a fixed path: make a path, open the file, open a stream
 * on it, write a cabinet, close the stream, then close the file, which is what puts the new
 * content in place. The other tests cover reading, error codes, path resolution and folders. Texts
 * the host returns are freed through the host, and most failures come back as codes or null
 * handles, with exceptions kept for misuse such as a stale stream.
 */
#include "InProcessHost.h"
#include "PlugInEntry.h"
#include "TestSupport.h"

#include "host/Host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
namespace AS = host::AcroSupport;

class AcroSupportFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_host.IsLoaded()) << m_host.Reason(); }

    // The default type takes the text as it stands, while "DIPath" resolves relative text against
    // the reference. A type such as "URL" makes the call throw, so callers can test for that.
    host::ASPath Path(const std::string& text, host::ASPath reference = host::ASPath{}, const char* type = "Cstring")
    {
        return AS::PathFromText(host::ASFileSys{}, host::Core::AtomFromText(type), text.c_str(), reference);
    }

    std::string Text(host::ASPath path)
    {
        char* text = AS::PathDisplayText(host::ASFileSys{}, path);
        // The text must be copied before MemFree, because the buffer belongs to the host's
        // allocator.
        std::string copy = text;
        AS::MemFree(text);
        return copy;
    }

    // Writes bytes through a write stream (a cabinet is the only writer the
    // host offers, so a cabinet's text stands in for bytes).
    void WriteCabinet(host::ASFile file, int32_t value)
    {
        host::ASCab cab = host::ASExtra::CabNew();
        host::ASExtra::CabPutInt(cab, "value", value);
        host::ASStream stream = AS::OpenWriteStream(file, 0);
        // A failed ASSERT returns only from this helper, which therefore has to return void. The
        // calling test goes on, though it is marked as failed.
        ASSERT_NE(stream, host::ASStream{});
        host::ASExtra::CabWrite(cab, stream);
        // Closing the stream ends the writing but does not replace the target; that waits for
        // CloseFile.
        AS::CloseStream(stream);
        host::ASExtra::CabDestroy(cab);
    }

    testsupport::InProcessHost m_host{&PlugInMain};
    testsupport::TempDir m_dir;
};

TEST_F(AcroSupportFilesTest, WriteGoesThroughAnOwnerOnlyTemporaryThatReplacesTheTargetOnClose)
{
    std::string target = m_dir.File("settings.cab");
    // The old content is far longer than the new, so a write in place without truncation would
    // leave a visible tail of x's.
    testsupport::WriteFile(target, std::string(4000, 'x'));
    ::chmod(target.c_str(), 0640);

    host::ASPath path = Path(target);
    host::ASFile file{};
    ASSERT_EQ(AS::OpenFile(host::ASFileSys{}, path, host::kFileWrite | host::kFileCreate, &file), host::kNoError);
    WriteCabinet(file, 42);

    // Until the close the old file stays whole, beside an owner-only temporary.
    EXPECT_EQ(testsupport::ReadFile(target), std::string(4000, 'x'));
    std::vector<fs::path> temporaries;
    // rfind with position 0 acts as "starts with". The temporary is named after the target with a
    // leading dot and a further suffix, and lies in the same directory.
    for (const auto& entry : fs::directory_iterator(m_dir.Path()))
        if (entry.path().filename().string().rfind(".settings.cab.", 0) == 0)
            temporaries.push_back(entry.path());
    ASSERT_EQ(temporaries.size(), 1u);
    struct stat st {};
    ::stat(temporaries[0].c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // This close is the commit: the temporary takes the target's place and its own name
    // disappears.
    ASSERT_EQ(AS::CloseFile(file), host::kNoError);
    EXPECT_EQ(testsupport::ReadFile(target), "{\n  \"value\": 42\n}\n");
    EXPECT_FALSE(fs::exists(temporaries[0]));
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    AS::ReleasePath(host::ASFileSys{}, path);
}

// A file the write replaces keeps its owner's permissions and loses those
// of group and others: it may hold passwords.
TEST_F(AcroSupportFilesTest, ReplacedFileKeepsOnlyItsOwnersPermissions)
{
    // Each pair is the mode before and after, where after equals before & 0700. So 0604 becomes
    // 0600, and 0700 staying 0700 shows that the result is not simply a fixed 0600.
    const std::pair<mode_t, mode_t> cases[] = {{0644, 0600}, {0666, 0600}, {0600, 0600}, {0700, 0700}, {0604, 0600}};
    for (const auto& [before, after] : cases) {
        // The trace prints the mode in decimal, so 0644 shows up as 420 in a failure message.
        SCOPED_TRACE(before);
        const std::string target = m_dir.File("replaced.cab");
        testsupport::WriteFile(target, "old");
        ::chmod(target.c_str(), before);
        host::ASPath path = Path(target);
        host::ASFile file{};
        ASSERT_EQ(AS::OpenFile(host::ASFileSys{}, path, host::kFileWrite | host::kFileCreate, &file), host::kNoError);
        WriteCabinet(file, 7);
        ASSERT_EQ(AS::CloseFile(file), host::kNoError);
        AS::ReleasePath(host::ASFileSys{}, path);
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        // The wider mask also covers the set-id and sticky bits, which must not appear on the new
        // file.
        EXPECT_EQ(st.st_mode & 07777, after);
    }
}

// Uses no fixture because the host has to go down inside the body, so that the directory can be
// examined afterwards. The directory is declared outside the block and outlives the host.
TEST(AcroSupportFilesAbandonTest, WriteNeverClosedLeavesTheTargetAsItWas)
{
    testsupport::TempDir dir;
    std::string target = dir.File("kept.cab");
    testsupport::WriteFile(target, "old");
    {
        testsupport::InProcessHost running(&PlugInMain);
        ASSERT_TRUE(running.IsLoaded()) << running.Reason();
        host::ASPath path = AS::PathFromText(host::ASFileSys{}, host::Core::AtomFromText("Cstring"),
                                             target.c_str(), host::ASPath{});
        host::ASFile file{};
        ASSERT_EQ(AS::OpenFile(host::ASFileSys{}, path, host::kFileWrite | host::kFileCreate, &file), host::kNoError);
        host::ASStream stream = AS::OpenWriteStream(file, 0);
        host::ASCab cab = host::ASExtra::CabNew();
        host::ASExtra::CabWrite(cab, stream);
        // The host goes down with the file still open.
    }
    EXPECT_EQ(testsupport::ReadFile(target), "old");
    // Exactly one entry means that only the target remains and the host has removed its temporary
    // on the way down.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST_F(AcroSupportFilesTest, OpenErrorsComeBackAsCodes)
{
    struct Case {
        std::string path;
        uint16_t mode;
        host::ASErrorCode code;
    };
    fs::create_directory(m_dir.File("folder"));
    // Writing alone does not create a file; that takes kFileCreate as well, and even then missing
    // parent folders are not made. A folder opened for reading has its own code, while kFileCreate
    // without read or write gives a bad mode.
    const Case cases[] = {
        {m_dir.File("missing"), host::kFileRead, host::kErrFileNotFound},
        {m_dir.File("missing"), host::kFileWrite, host::kErrFileNotFound},
        {m_dir.File("no/such/folder/file"), host::kFileWrite | host::kFileCreate, host::kErrFileNotFound},
        {m_dir.File("folder"), host::kFileRead, host::kErrFileIsFolder},
        {m_dir.File("folder"), host::kFileCreate, host::kErrBadFileMode},
    };
    for (const Case& c : cases) {
        host::ASFile file{};
        EXPECT_EQ(AS::OpenFile(host::ASFileSys{}, Path(c.path), c.mode, &file), c.code) << c.path;
        // A failed open must leave the handle null, so callers can test either the code or the
        // handle.
        EXPECT_EQ(file, host::ASFile{});
    }
}

TEST_F(AcroSupportFilesTest, ReadStreamGivesTheBytesInChunks)
{
    std::string target = m_dir.File("data.bin");
    std::string bytes;
    // The pattern repeats every 251 bytes, which does not divide the 1024-byte buffer: the second
    // chunk starts with value 20. A repeated or swapped chunk therefore changes the comparison.
    for (int i = 0; i < 2500; ++i)
        bytes += static_cast<char>(i % 251);
    testsupport::WriteFile(target, bytes);
    host::ASFile file{};
    ASSERT_EQ(AS::OpenFile(host::ASFileSys{}, Path(target), host::kFileRead, &file), host::kNoError);
    EXPECT_EQ(AS::FileSize(file), 2500);
    // A file opened only for reading gives a null write stream rather than an exception.
    EXPECT_EQ(AS::OpenWriteStream(file, 0), host::ASStream{});
    host::ASStream stream = AS::OpenReadStream(file);
    std::string read;
    char buffer[1024];
    int32_t n;
    std::vector<int32_t> sizes;
    // A read returns fewer bytes than asked only at the end, and 0 after it: 2500 bytes arrive as
    // 1024, 1024 and 452, then the loop stops.
    while ((n = AS::StreamRead(stream, buffer, sizeof buffer)) > 0) {
        read.append(buffer, static_cast<size_t>(n));
        sizes.push_back(n);
    }
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(sizes, (std::vector<int32_t>{1024, 1024, 452}));
    EXPECT_EQ(Text(AS::PathOfFile(file)), target);
    // Closing the file closes its stream too.
    EXPECT_EQ(AS::CloseFile(file), host::kNoError);
    EXPECT_THROW(AS::StreamRead(stream, buffer, 1), host::HostError);
}

TEST_F(AcroSupportFilesTest, PathsResolveAgainstTheirReference)
{
    fs::create_directories(m_dir.File("docs/sub"));
    testsupport::WriteFile(m_dir.File("docs/report.pdf"), "x");
    host::ASPath doc = Path(m_dir.File("docs/report.pdf"));
    host::ASPath folder = Path(m_dir.File("docs"));

    EXPECT_EQ(Text(Path("/abs/file.pdf", doc)), "/abs/file.pdf");
    // A file as reference stands for the folder that holds it, and a folder stands for itself. So
    // "other.pdf" against docs/report.pdf lands in docs, while "../up.pdf" against docs lands
    // beside docs.
    EXPECT_EQ(Text(Path("other.pdf", doc, "DIPath")), m_dir.File("docs/other.pdf"));
    EXPECT_EQ(Text(Path("../up.pdf", folder, "DIPath")), m_dir.File("up.pdf"));
    EXPECT_EQ(Text(AS::PathFromDIText(host::ASFileSys{}, "sub/x.pdf", doc)), m_dir.File("docs/sub/x.pdf"));
    EXPECT_EQ(AS::PathFromDIText(host::ASFileSys{}, "", doc), host::ASPath{});

    // This is the reverse of resolving: the text that leads from the document's folder to the
    // path. The caller frees it.
    char* relative = AS::DIPathTextRelative(host::ASFileSys{}, Path(m_dir.File("docs/sub/x.pdf")), doc);
    EXPECT_STREQ(relative, "sub/x.pdf");
    AS::MemFree(relative);

    EXPECT_EQ(Text(AS::ParentPath(host::ASFileSys{}, doc)), m_dir.File("docs"));
    EXPECT_EQ(Text(AS::ParentPath(host::ASFileSys{}, Path("/top"))), "/");
    // The root and a bare name have no parent and give a null path, whereas "/top" still has "/".
    EXPECT_EQ(AS::ParentPath(host::ASFileSys{}, Path("/")), host::ASPath{});
    EXPECT_EQ(AS::ParentPath(host::ASFileSys{}, Path("name")), host::ASPath{});
    EXPECT_THROW(Path("x", host::ASPath{}, "URL"), host::HostError);
}

TEST_F(AcroSupportFilesTest, FoldersAndItemProperties)
{
    host::ASPath deep = Path(m_dir.File("a/b/c"));
    // The last argument asks for missing parents to be made; without it a/b/c fails because a/b is
    // absent. Repeating the call on an existing folder succeeds, but a file in that place is an
    // error.
    EXPECT_NE(AS::CreateFolder(host::ASFileSys{}, deep, false), host::kNoError);
    EXPECT_EQ(AS::CreateFolder(host::ASFileSys{}, deep, true), host::kNoError);
    EXPECT_EQ(AS::CreateFolder(host::ASFileSys{}, deep, true), host::kNoError);
    testsupport::WriteFile(m_dir.File("a/file.txt"), "12345");
    EXPECT_EQ(AS::CreateFolder(host::ASFileSys{}, Path(m_dir.File("a/file.txt")), true), host::kErrFileExists);

    host::ASFileSysItemProps props;
    // The caller fills in the struct's size before the call.
    props.size = sizeof props;
    ASSERT_EQ(AS::GetItemProperties(host::ASFileSys{}, Path(m_dir.File("a/file.txt")), &props), host::kNoError);
    EXPECT_EQ(props.isThere, 1);
    EXPECT_EQ(props.type, host::kItemFile);
    EXPECT_EQ(props.fileSize, 5u);
    EXPECT_EQ(props.modDateKnown, 1);
    EXPECT_GE(props.modDate.year, 2020);
    ASSERT_EQ(AS::GetItemProperties(host::ASFileSys{}, deep, &props), host::kNoError);
    EXPECT_EQ(props.type, host::kItemFolder);
    // The struct still holds the values of the earlier calls, so isThere being 0 shows that the
    // host writes it on failure too.
    EXPECT_EQ(AS::GetItemProperties(host::ASFileSys{}, Path(m_dir.File("none")), &props), host::kErrFileNotFound);
    EXPECT_EQ(props.isThere, 0);
}

}  // namespace
