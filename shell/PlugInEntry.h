// The plug-in's way in: the exported entry, set-up with the import of every
// host table, the handshake, and the procedures the handshake names.
#pragma once

#include "host/Records.h"

// The module's only exported symbol: keeps the two words of platform data,
// answers the smaller of the host's handshake version and 0x20000, hands
// back SetupHostInterfaces and returns true.
extern "C" __attribute__((visibility("default"))) bool PlugInMain(
    uint32_t hostHandshakeVersion, uint32_t* handshakeVersion, host::PlugInSetupProc* setupProc,
    const uint32_t* platformData);

// Refuses (false) unless the handshake version and the set-up data's version
// are 0x20000; otherwise records the extension identifier and the Core table,
// imports every table the plug-in calls (false at the first one missing)
// and writes the wrapped handshake procedure into the set-up data.
bool SetupHostInterfaces(uint32_t handshakeVersion, host::PlugInSetupData* data);

// Obtains a table by name at the wanted version: directly (with its real
// version) when AcroSupport is 0x60000 or later, else through the fallback
// versions 0x50001, 0x50000, 0x40005, 0x40000, 0x20003, 0x20002, 0x20001,
// stopping below the wanted version. True when a table was obtained.
bool ImportHostInterface(const char* name, uint32_t wantedVersion, uint32_t* recordedVersion, host::HFT* table);

// The atom of "TLVN:Morvantis".
host::ASAtom GetExtensionNameAtom();

// Refuses unless the version is 0x20000; otherwise writes the extension name
// and the four wrapped procedures into the handshake data.
bool PluginHandshake(uint32_t handshakeVersion, host::PlugInHandshakeData* data);

// Exports nothing.
bool ExportHFTsProc();

// Registers the start-up notification (number 0) and fetches "Forms" at
// 0x10001 (a missing "Forms" leaves its pointer null); true unless the
// registration raised.
bool ImportReplaceAndRegisterProc();

// Restore procedure of every host exception frame: throws host::HostError
// with the frame's error code, which the frame's handler catches.
[[noreturn]] void RestoreExceptionFrame(host::HostExceptionFrame* frame);
