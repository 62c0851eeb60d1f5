// The plug-in's only exported entry.
#include <cstdint>

// Answers the host's handshake version, capped at 0x20000, hands back a null set-up procedure and
// reports success.
extern "C" __attribute__((visibility("default"))) int PlugInMain(
    uint32_t hostHandshakeVersion, uint32_t* handshakeVersion, void** setupProc, void* platformData)
{
    (void)platformData;
    *handshakeVersion = hostHandshakeVersion < 0x20000 ? hostHandshakeVersion : 0x20000;
    *setupProc = nullptr;
    return 1;
}
