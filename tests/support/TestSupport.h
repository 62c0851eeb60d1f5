// Helpers every test executable shares: temporary folders, third-party
// fixtures, running the command-line oracles.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// The folder of third-party sample files, or an empty string when it is not
// there. Tests that need it call GTEST_SKIP() on an empty answer. A build
// configured with MORVANTIS_REQUIRE_FIXTURES fails the calling test instead,
// so a folder that should be there is never skipped over quietly.
std::string FixturesDir();

// Path of one fixture ("outlines/pdfium__bookmarks.pdf"), or an empty string
// when the fixtures folder is absent. With MORVANTIS_REQUIRE_FIXTURES a
// fixture missing from the folder fails the calling test as well.
std::string Fixture(const std::string& relativePath);

// The folder where the build puts pdfhost, its libraries and the plug-in.
std::string OutputDir();

// Runs a shell command and returns its standard output; the exit status goes
// into *status when given.
std::string RunCommand(const std::string& command, int* status = nullptr);

// Whether a program of the name is on the PATH (tests of optional oracles
// skip without it).
bool HasTool(const std::string& name);

// Quotes a string for /bin/sh.
std::string ShellQuote(const std::string& text);

// The Python interpreter found when the build was configured, quoted for
// /bin/sh: "python3 " on PATH may be a shim that costs a second a call.
std::string Python();

// Runs one of the project's Python scripts (a path below the source tree,
// "tests/data/pdfkit/navigation.py") with the given arguments, each quoted;
// returns its standard output and puts the exit status in *status.
std::string RunPythonScript(const std::string& script, const std::vector<std::string>& arguments,
                            int* status = nullptr);

// Writes a document of the project's sample generator (a two-level
// outline, running text on every page; the options as the generator takes
// them, "--body-lines", "45" say) to path; whether it did.
bool MakeSamplePdf(const std::string& path, int pages, const std::vector<std::string>& options = {});

// Whether an XML or HTML file is well formed, by xmllint; its complaints go
// into *report.
bool XmlWellFormed(const std::string& path, std::string* report);

// What python3's email package reads back from a message file (headers,
// body and attachments with their MD5 sums, one a line); a failure to read
// fails the calling test.
std::string ReadMailBack(const std::string& path);

// The names of the entries in a folder, sorted; empty when it is absent.
std::vector<std::string> FilesIn(const std::string& folder);

// The MD5 sum of a file's bytes, in lower-case hex (md5sum).
std::string Md5Sum(const std::string& path);

inline bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The lines a reader script of tests/data prints for a file
// ("pdfhost/annotations.py", run by Python() with the path as argument).
std::vector<std::string> ScriptLines(const std::string& script, const std::string& path);

// The built pdfhost, quoted for a shell, with the time a test lets a run of
// it take ("--timeout N"), against a hang: longer in a sanitizer build.
std::string TimedPdfhost();

// Runs pdfhost (the built one) with the batch command over the input (none
// when empty) and the parameters cabinet file, its application data, scripted
// answers (when not empty) and transcript in the folder; the transcript's
// text goes into transcript. The exit status.
int RunPdfhostBatch(const std::string& command, const std::string& params, const std::string& input,
                    const std::string& folder, const std::string& answers, std::string& transcript);

// Writes the JSON text as a cabinet file at the path (pdfhost
// --cab-from-json); what pdfhost said when it refused it, else empty.
std::string WriteCabinetJson(const std::string& path, const std::string& json);

// Whole contents of a file as bytes (empty when unreadable).
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

}  // namespace testsupport

#define MORVANTIS_REQUIRE_FIXTURE(var, rel)                                      \
    const std::string var = ::testsupport::Fixture(rel);                         \
    if (var.empty())                                                             \
        GTEST_SKIP() << "fixtures folder absent: " << (rel)
