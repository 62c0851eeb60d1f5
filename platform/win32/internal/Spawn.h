// Running helper programs without a shell: arguments go to execv as they
// are, so no text ever becomes shell syntax.
#pragma once

#include <string>
#include <vector>

namespace win32_internal {

// The program's full path: a name with '/' as given when executable, else
// found along $PATH; "" when there is none.
std::string FindProgram(const std::string& name);

// Starts program with the arguments (argv[0] is the program) and does not
// wait for it; its standard streams go to /dev/null. False when it cannot
// be started.
bool SpawnDetached(const std::string& program, const std::vector<std::string>& arguments);

// Runs program with the arguments and the file as its standard input and
// waits; its output goes to /dev/null. Returns the exit status, or -1 when it
// could not be started or did not exit normally.
int RunWithInput(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& inputPath);

}  // namespace win32_internal
