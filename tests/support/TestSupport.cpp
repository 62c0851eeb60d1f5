/*
 * Test helpers that work on files directly or by running other programs. The programs all start
 * through RunCommand, which hands one text to the shell, so paths and arguments pass through
 * ShellQuote first. Folders come from environment variables when these are set and otherwise from
 * values compiled in. Some helpers record a test failure themselves, while others only return a
 * status or an empty result for the caller to judge.
 */
#include "TestSupport.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

#include <gtest/gtest.h>

namespace testsupport {

namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "morvantis-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so afterwards pattern holds the name of the
    // folder it created.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir()
{
    // With an error code remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

std::string FixturesDir()
{
    const char* overridden = std::getenv("MORVANTIS_FIXTURES_DIR");
    std::string dir = overridden ? overridden : MORVANTIS_FIXTURES_DIR;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        // The failure is recorded without ending the test, and the empty string is still returned,
        // so callers must handle it in both builds.
        if (MORVANTIS_REQUIRE_FIXTURES)
            ADD_FAILURE() << "the fixtures folder is required (MORVANTIS_REQUIRE_FIXTURES) but absent: " << dir;
        return std::string();
    }
    return fs::weakly_canonical(dir, ec).string();
}

std::string Fixture(const std::string& relativePath)
{
    std::string dir = FixturesDir();
    if (dir.empty())
        return std::string();
    std::string path = dir + "/" + relativePath;
    // A missing file does not change the result: the path is returned either way, and only an
    // absent folder gives an empty string.
    if (MORVANTIS_REQUIRE_FIXTURES && !FileExists(path))
        ADD_FAILURE() << "fixture missing from the fixtures folder: " << relativePath;
    return path;
}

std::string OutputDir()
{
    const char* overridden = std::getenv("MORVANTIS_OUTPUT_DIR");
    return overridden ? overridden : MORVANTIS_OUTPUT_DIR;
}

std::string RunCommand(const std::string& command, int* status)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        if (status)
            *status = -1;
        return output;
    }
    std::array<char, 4096> buffer;
    size_t n;
    // Reads until the command closes its output, before pclose waits for it; waiting first could
    // hang once a full pipe blocks the command.
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), n);
    int rc = pclose(pipe);
    // The shell's exit code, or -1 when it did not exit normally; -1 also stands for a pipe that
    // could not be opened.
    if (status)
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return output;
}

std::string TimedPdfhost()
{
    // A sanitizer build runs several times slower: a merge of two real books
    // on a loaded machine took longer than the plain build's limit.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const char* const seconds = "540";
#else
    const char* const seconds = "120";
#endif
    return ShellQuote(OutputDir() + "/pdfhost") + " --timeout " + seconds;
}

int RunPdfhostBatch(const std::string& command, const std::string& params, const std::string& input,
                    const std::string& folder, const std::string& answers, std::string& transcript)
{
    // Stays empty without answers, so neither the file nor the --answers option is there for the
    // run.
    std::string answerArgs;
    if (!answers.empty()) {
        WriteFile(folder + "/answers.json", answers);
        answerArgs = " --answers " + ShellQuote(folder + "/answers.json");
    }
    const std::string transcriptFile = folder + "/transcript.txt";
    int status = -1;
    // The variable MORVANTIS is taken out of the environment for this run only. The standard error
    // stream becomes the transcript file, which is read once the command has ended; the folder
    // must exist beforehand, as the shell creates the file in it.
    RunCommand("env -u MORVANTIS " + TimedPdfhost() + " --appdata " +
                   ShellQuote(folder + "/appdata") + answerArgs + " --batch " + ShellQuote(command) + " --params " +
                   ShellQuote(params) + (input.empty() ? std::string() : " " + ShellQuote(input)) + " 2>" +
                   ShellQuote(transcriptFile),
               &status);
    transcript = ReadFile(transcriptFile);
    return status;
}

std::string WriteCabinetJson(const std::string& path, const std::string& json)
{
    WriteFile(path + ".json", json);
    int status = -1;
    const std::string said = RunCommand(ShellQuote(OutputDir() + "/pdfhost") + " --cab-from-json " +
                                            ShellQuote(path + ".json") + " " + ShellQuote(path) + " 2>&1",
                                        &status);
    RunCommand("rm -f " + ShellQuote(path + ".json"));
    // Empty means success, so output of a successful run is dropped and a refusal without any
    // output is reported as "refused".
    return status == 0 ? std::string() : said.empty() ? std::string("refused") : said;
}

bool HasTool(const std::string& name)
{
    // Judged by the output: the shell prints a path or name for a command it finds and nothing
    // otherwise.
    return !RunCommand("command -v " + ShellQuote(name) + " 2>/dev/null").empty();
}

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string Python()
{
    return ShellQuote(MORVANTIS_PYTHON);
}

std::string RunPythonScript(const std::string& script, const std::vector<std::string>& arguments, int* status)
{
    std::string command = Python() + " " + ShellQuote(std::string(MORVANTIS_SOURCE_DIR) + "/" + script);
    for (const std::string& argument : arguments)
        command += " " + ShellQuote(argument);
    return RunCommand(command, status);
}

bool MakeSamplePdf(const std::string& path, int pages, const std::vector<std::string>& options)
{
    std::vector<std::string> arguments = {path, "--pages", std::to_string(pages)};
    arguments.insert(arguments.end(), options.begin(), options.end());
    int status = -1;
    const std::string output = RunPythonScript("scripts/make_sample_pdf.py", arguments, &status);
    // The failure is recorded with the generator's output, but the test goes on; callers that need
    // the file must check the result.
    EXPECT_EQ(status, 0) << output;
    return status == 0;
}

bool XmlWellFormed(const std::string& path, std::string* report)
{
    int status = -1;
    // The redirection brings the complaints, which xmllint writes to standard error, into the
    // output that RunCommand collects.
    std::string output = RunCommand("xmllint --noout " + ShellQuote(path) + " 2>&1", &status);
    if (report != nullptr)
        *report = output;
    return status == 0;
}

std::string ReadMailBack(const std::string& path)
{
    int status = -1;
    std::string output = RunPythonScript("tests/data/platform/win32/read_mail.py", {path}, &status);
    EXPECT_EQ(status, 0) << output;
    return output;
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // The error code ends the loop instead of an exception, so an absent folder gives an empty
    // list. Subfolders are listed too, by name only.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Md5Sum(const std::string& path)
{
    // md5sum prints 32 hex digits and then the file name, which is cut off. If it prints nothing,
    // the result is empty.
    return RunCommand("md5sum " + ShellQuote(path)).substr(0, 32);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps the bytes as given, and an existing file is replaced rather than extended.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(path, ec);
}

std::vector<std::string> ScriptLines(const std::string& script, const std::string& path)
{
    const std::string out = RunPythonScript("tests/data/" + script, {path});
    std::vector<std::string> lines;
    std::istringstream in(out);
    // Line ends are dropped and a last line without one still counts: "a\nb" and "a\nb\n" both
    // give two lines.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace testsupport
