// What the host's areas do when a plug-in unloads: before its unload
// procedure runs they may still call into it (destroy its commands,
// terminate its handlers); after it they forget everything it registered,
// since its procedures go away with its module.
//
//     static void ForgetMenus(host::ExtensionID owner) { ... }
//     PDFHOST_EXTENSION_HOOK(Menus, pdfhost::ExtensionStage::AfterUnload, &ForgetMenus);
#pragma once

#include "host/Types.h"

namespace pdfhost {

enum class ExtensionStage {
    BeforeUnload,  // the plug-in is still loaded and may be called
    AfterUnload,   // the plug-in's unload procedure has run; drop its procedures
};

using ExtensionHook = void (*)(host::ExtensionID owner);

struct ExtensionHookRegistration {
    ExtensionHookRegistration(ExtensionStage stage, ExtensionHook hook);
};

// Runs every hook of the stage, in registration order.
void RunExtensionHooks(ExtensionStage stage, host::ExtensionID owner);

}  // namespace pdfhost

#define PDFHOST_EXTENSION_HOOK(name, stage, hook) \
    static const ::pdfhost::ExtensionHookRegistration s_extensionHook_##name(stage, hook)
