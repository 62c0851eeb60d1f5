/*
 * Checks cabinet files from two sides: host calls made in this process write and read them, while
 * the pdfhost program, run as a command, turns them into JSON and back. The round trip goes from a
 * cabinet in memory to a file, to JSON text, to a second file and into memory again, with the
 * samples helpers supplying and checking the values. The remaining tests cover input that must be
 * refused and a disk that takes no data.
 */
#include "CabinetSamples.h"
#include "InProcessHost.h"
#include "PlugInEntry.h"
#include "TestSupport.h"

#include "host/Host.h"

#include <gtest/gtest.h>

namespace {

namespace AX = host::ASExtra;
namespace AS = host::AcroSupport;
using testsupport::ShellQuote;

class CabinetFilesTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test calls into a host that
    // did not load.
    void SetUp() override { ASSERT_TRUE(m_host.IsLoaded()) << m_host.Reason(); }

    host::ASPath Path(const std::string& file)
    {
        return AS::PathFromText(host::ASFileSys{}, host::Core::AtomFromText("Cstring"), file.c_str(), host::ASPath{});
    }

    // An ASSERT in here leaves only this helper, and the calling test goes on. The stream is
    // closed before the file under it, and the result of CloseFile counts too, because a failed
    // write can show up there, as the full-disk test expects.
    void Write(host::ASCab cab, const std::string& file)
    {
        host::ASFile out{};
        ASSERT_EQ(AS::OpenFile(host::ASFileSys{}, Path(file), host::kFileWrite | host::kFileCreate, &out),
                  host::kNoError);
        host::ASStream stream = AS::OpenWriteStream(out, 0);
        AX::CabWrite(cab, stream);
        AS::CloseStream(stream);
        ASSERT_EQ(AS::CloseFile(out), host::kNoError);
    }

    // Gives a null cabinet when the file cannot be opened, so callers check for that first. A
    // cabinet that was read belongs to the caller, who destroys it.
    host::ASCab Read(const std::string& file)
    {
        host::ASFile in{};
        if (AS::OpenFile(host::ASFileSys{}, Path(file), host::kFileRead, &in) != host::kNoError)
            return host::ASCab{};
        host::ASStream stream = AS::OpenReadStream(in);
        host::ASCab cab = AX::CabRead(stream);
        AS::CloseFile(in);
        return cab;
    }

    // The arguments reach the shell as they stand: callers quote paths with ShellQuote and add
    // 2>&1 when they want to see error messages.
    std::string Pdfhost(const std::string& arguments, int* status)
    {
        return testsupport::RunCommand(testsupport::OutputDir() + "/pdfhost " + arguments, status);
    }

    testsupport::InProcessHost m_host{&PlugInMain};
    testsupport::TempDir m_dir;
};

TEST_F(CabinetFilesTest, EveryTypeButPointersSurvivesTheJsonRoundTrip)
{
    std::string written = m_dir.File("every.cab");
    host::ASCab cab = samples::EveryKind();
    Write(cab, written);
    AX::CabDestroy(cab);

    // The pointer is written, but it is not read back.
    EXPECT_NE(testsupport::ReadFile(written).find("\"$pointer\": \"PDDoc\""), std::string::npos);
    int status = -1;
    std::string json = Pdfhost("--cab-to-json " + ShellQuote(written), &status);
    ASSERT_EQ(status, 0) << json;
    EXPECT_EQ(json.find("$pointer"), std::string::npos) << json;
    // A key that itself starts with a dollar gets a second one, which keeps it apart from tags
    // such as $bytes and $atom.
    EXPECT_NE(json.find("\"$$dollar\": 5"), std::string::npos) << json;
    // The lone byte E9 is not valid UTF-8, so the string cannot be JSON text and is written as
    // hex: 63 61 66 e9.
    EXPECT_NE(json.find("\"Bytes\": {\n    \"$bytes\": \"636166e9\"\n  }"), std::string::npos) << json;
    EXPECT_NE(json.find("\"DoubleWhole\": 1.0,"), std::string::npos) << json;

    std::string jsonFile = m_dir.File("every.json");
    testsupport::WriteFile(jsonFile, json);
    std::string rebuilt = m_dir.File("rebuilt.cab");
    std::string out = Pdfhost("--cab-from-json " + ShellQuote(jsonFile) + " " + ShellQuote(rebuilt) + " 2>&1", &status);
    ASSERT_EQ(status, 0) << out;

    host::ASCab back = Read(rebuilt);
    ASSERT_NE(back, host::ASCab{});
    samples::ExpectEveryKind(back);
    EXPECT_EQ(AX::CabValueType(back, "PDDoc"), host::kCabNone);
    AX::CabDestroy(back);
}

TEST_F(CabinetFilesTest, HandWrittenJsonIsNormalised)
{
    std::string jsonFile = m_dir.File("hand.json");
    testsupport::WriteFile(jsonFile, "{\"b\":{\"$atom\":\"Link\"},\"a\":[]}");
    int status = -1;
    std::string out = Pdfhost("--cab-to-json " + ShellQuote(jsonFile) + " 2>&1", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("arrays are not cabinet values"), std::string::npos) << out;

    testsupport::WriteFile(jsonFile, "{ \"b\" : { \"$atom\" : \"Link\" } , \"a\" : 1e2, \"c\": \"\\u00e9\" }");
    out = Pdfhost("--cab-to-json " + ShellQuote(jsonFile), &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "{\n  \"a\": 100.0,\n  \"b\": {\n    \"$atom\": \"Link\"\n  },\n  \"c\": \"\xC3\xA9\"\n}\n");
}

TEST_F(CabinetFilesTest, BadJsonLeavesTheExistingCabinetFileAlone)
{
    std::string target = m_dir.File("settings.cab");
    testsupport::WriteFile(target, "{\n  \"kept\": true\n}\n");
    std::string jsonFile = m_dir.File("bad.json");
    // The text breaks off inside the word true, so parsing fails after the target has been named
    // on the command line.
    testsupport::WriteFile(jsonFile, "{\"kept\": tru");
    int status = -1;
    std::string out = Pdfhost("--cab-from-json " + ShellQuote(jsonFile) + " " + ShellQuote(target) + " 2>&1", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("bad.json: not a cabinet"), std::string::npos) << out;
    EXPECT_EQ(testsupport::ReadFile(target), "{\n  \"kept\": true\n}\n");

    out = Pdfhost("--cab-to-json " + ShellQuote(m_dir.File("missing.cab")) + " 2>&1", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("missing.cab"), std::string::npos) << out;
}

TEST_F(CabinetFilesTest, WritingToAFullDiskFailsAndReportsIt)
{
    host::ASCab cab = samples::EveryKind();
    host::ASFile out{};
    // On Linux /dev/full opens normally and fails each write for lack of space, so the open must
    // succeed and the error must come later.
    ASSERT_EQ(AS::OpenFile(host::ASFileSys{}, Path("/dev/full"), host::kFileWrite | host::kFileCreate, &out),
              host::kNoError);
    host::ASStream stream = AS::OpenWriteStream(out, 0);
    host::ASErrorCode caught = 0;
    HOST_DURING
        AX::CabWrite(cab, stream);
    HOST_HANDLER
        caught = hostErrorCode;
    HOST_END_HANDLER
    EXPECT_EQ(caught, host::kErrDiskFull);
    EXPECT_EQ(AS::CloseFile(out), host::kErrDiskFull);
    AX::CabDestroy(cab);
}

}  // namespace
