// The plug-in's process-wide objects that live from module load to module
// unload. This file is linked into the plug-in module only (never into
// tests, which make and start their own application object).
#include "ZembrolinApp.h"

namespace {

CZembrolinApp theApp;

// Starts the application object once it is built and ends it before it is
// destroyed, as the class library does for a library module.
class CModuleLifetime {
public:
    CModuleLifetime() { theApp.InitInstance(); }
    ~CModuleLifetime() { theApp.ExitInstance(); }
};

CModuleLifetime theModuleLifetime;

}  // namespace
