// The plug-in's process-wide objects that live from module load to module
// unload. This file is linked into the plug-in module only (never into
// tests, which make and start their own application object).
#include "ZembrolinApp.h"

namespace {

CZembrolinApp theApp;

// Starts the application object once it is built, as the class library
// does for a library module. The unload procedure ends it: a static
// destructor may run after the host is gone (when something keeps the
// module mapped), so none of them calls the host.
class CModuleLifetime {
public:
    CModuleLifetime() { theApp.InitInstance(); }
};

CModuleLifetime theModuleLifetime;

}  // namespace
