#include "FuzzSupport.h"

#include "PlugInEntry.h"

#include "win32/Transcript.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace fuzzsupport {

namespace {

// Lives until exit; the host goes at exit (see Host).
struct Process {
    std::unique_ptr<testsupport::InProcessHost> host;
};

Process& TheProcess()
{
    static Process process;
    return process;
}

}  // namespace

testsupport::InProcessHost& Host()
{
    Process& process = TheProcess();
    if (!process.host) {
        const std::string config = WorkDir() + "/config";
        const std::string documents = WorkDir() + "/documents";
        mkdir(config.c_str(), 0700);
        mkdir(documents.c_str(), 0700);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
        // Millions of runs: what the user interface was asked is of no use.
        win32::Transcript::Instance().UseNothing();
        win32::Transcript::Instance().KeepLines(false);
        process.host = std::make_unique<testsupport::InProcessHost>(&PlugInMain);
        if (!process.host->IsLoaded()) {
            std::fprintf(stderr, "the plug-in did not load: %s\n", process.host->Reason().c_str());
            std::abort();
        }
        // Unloads at exit before the static objects the host made are
        // destroyed, as pdfhost unloads before it returns from main.
        std::atexit([] { TheProcess().host.reset(); });
    }
    return *process.host;
}

}  // namespace fuzzsupport

// The host starts before the first input, so that its start is not taken
// for the first input's work.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Host();
    return 0;
}
