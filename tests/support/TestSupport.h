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
// there. Tests that need it call GTEST_SKIP() on an empty answer.
std::string FixturesDir();

// Path of one fixture ("outlines/pdfium__bookmarks.pdf"), or an empty string
// when the fixtures folder is absent.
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

// The lines a reader script of tests/data prints for a file
// ("pdfhost/annotations.py", run as python3 SCRIPT PATH).
std::vector<std::string> ScriptLines(const std::string& script, const std::string& path);

// Runs pdfhost (the built one) with the batch command over the input (none
// when empty) and the parameters cabinet file, its application data, scripted
// answers (when not empty) and transcript in the folder; the transcript's
// text goes into transcript. The exit status.
int RunPdfhostBatch(const std::string& command, const std::string& params, const std::string& input,
                    const std::string& folder, const std::string& answers, std::string& transcript);

// Whole contents of a file as bytes (empty when unreadable).
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

}  // namespace testsupport

#define MORVANTIS_REQUIRE_FIXTURE(var, rel)                                      \
    const std::string var = ::testsupport::Fixture(rel);                         \
    if (var.empty())                                                             \
        GTEST_SKIP() << "fixtures folder absent: " << (rel)
