// Inside a running host: the objects every area reaches through
// CurrentHost(). Members are destroyed bottom-up: area states first, then
// cabinets, texts, files, frames, errors, atoms and the tables.
#pragma once

#include "pdfhost/Host.h"

#include "internal/AreaStore.h"
#include "internal/AtomTable.h"
#include "internal/Cabinet.h"
#include "internal/Errors.h"
#include "internal/FileStore.h"
#include "internal/FrameStack.h"
#include "internal/HostText.h"
#include "internal/TableRegistry.h"

#include <set>
#include <vector>

namespace pdfhost {

class Host::Impl {
public:
    explicit Impl(HostConfig hostConfig) : config(std::move(hostConfig)), tables(config) {}

    HostConfig config;
    TableRegistry tables;
    AtomTable atoms;
    ErrorRegistry errors;
    FrameStack frames;
    FileStore files;
    TextStore texts;
    CabinetStore cabinets{texts};
    AreaStore areas;

    std::vector<TableRequest> tableRequests;
    std::set<host::HostProc> wrappedCallbacks;
    host::ExtensionID lastExtensionId = 0;
    void* mainWindow = nullptr;
    void* frameWindow = nullptr;
    // Set while the host goes down: no plug-in procedure is called any more.
    bool shuttingDown = false;
};

// The running host's inside; raises kErrNotSetUp (as a thrown HostError)
// when no host runs.
Host::Impl& CurrentHost();
// The running host's inside, or null.
Host::Impl* CurrentHostOrNull();

// State of an area, made on first use (see AreaStore.h).
template <class T>
T& Area()
{
    return CurrentHost().areas.Get<T>();
}

}  // namespace pdfhost
