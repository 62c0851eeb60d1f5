// A stand-in host running inside the test process, with the plug-in loaded
// through the same sequence pdfhost uses, from an entry function linked into
// the test (normally the plug-in's own PlugInMain). Once loaded, plug-in code
// in the test calls through host/ for real.
//
//     #include "InProcessHost.h"
//     #include "PlugInEntry.h"          // shell: PlugInMain
//
//     TEST(SomethingTest, Works)
//     {
//         testsupport::InProcessHost host(&PlugInMain);
//         ASSERT_TRUE(host.IsLoaded()) << host.Reason();
//         host::ASCab cab = host::ASExtra::CabNew();
//         ...
//     }
//
// Tables for the import rules: pass a pdfhost::HostConfig, e.g.
//     pdfhost::HostConfig config;
//     config.Offer("AcroSupport", 0x50000).Withhold("AcroView");
//     testsupport::InProcessHost host(&PlugInMain, config);
#pragma once

#include "pdfhost/Host.h"
#include "pdfhost/PlugInLoader.h"

#include "host/Records.h"

#include <memory>
#include <string>

namespace testsupport {

class InProcessHost {
public:
    // Starts a host and loads the plug-in from the entry function.
    explicit InProcessHost(host::PlugInMainProc entry, pdfhost::HostConfig config = pdfhost::HostConfig());
    // Unloads the plug-in, stops the host and forgets the imported tables.
    ~InProcessHost();
    InProcessHost(const InProcessHost&) = delete;
    InProcessHost& operator=(const InProcessHost&) = delete;

    bool IsLoaded() const { return m_loader->IsLoaded(); }
    const std::string& Reason() const { return m_loader->Reason(); }
    pdfhost::Host& Host() { return *m_host; }
    pdfhost::PlugInLoader& Loader() { return *m_loader; }

private:
    std::unique_ptr<pdfhost::Host> m_host;
    std::unique_ptr<pdfhost::PlugInLoader> m_loader;
};

}  // namespace testsupport
