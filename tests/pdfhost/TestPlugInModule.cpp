// The exported entry of TestPlugIn.api.
#include "TestPlugIn.h"

// Hands its four arguments straight to TestPlugInMain, the entry the in-process tests link
// directly. C linkage and default visibility keep the name PlugInMain unmangled and exported from
// the module.
extern "C" __attribute__((visibility("default"))) bool PlugInMain(uint32_t hostHandshakeVersion,
                                                                  uint32_t* handshakeVersion,
                                                                  host::PlugInSetupProc* setupProc,
                                                                  const uint32_t* platformData)
{
    return TestPlugInMain(hostHandshakeVersion, handshakeVersion, setupProc, platformData);
}
