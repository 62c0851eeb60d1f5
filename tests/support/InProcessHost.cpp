/*
 * Builds the host, then the loader upon it, runs the entry function on construction, and takes
 * everything down on destruction.
 */
#include "InProcessHost.h"

#include "host/Tables.h"

namespace testsupport {

InProcessHost::InProcessHost(host::PlugInMainProc entry, pdfhost::HostConfig config)
    : m_host(std::make_unique<pdfhost::Host>(std::move(config))),
      m_loader(std::make_unique<pdfhost::PlugInLoader>(*m_host))
{
    m_loader->LoadEntry(entry);
}

InProcessHost::~InProcessHost()
{
    // The loader was built on a reference to the host, so it must go first.
    m_loader.reset();
    m_host.reset();
    host::ForgetTables();
}

}  // namespace testsupport
