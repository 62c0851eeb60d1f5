/*
 * Keeps one process-wide list of hooks with their stages and runs those of a given stage in the
 * order they were registered.
 */
#include "internal/ExtensionHooks.h"

#include <utility>
#include <vector>

namespace pdfhost {

namespace {

std::vector<std::pair<ExtensionStage, ExtensionHook>>& Hooks()
{
    // Built on first use, so registrations made during static initialisation find it ready.
    static std::vector<std::pair<ExtensionStage, ExtensionHook>> hooks;
    return hooks;
}

}  // namespace

ExtensionHookRegistration::ExtensionHookRegistration(ExtensionStage stage, ExtensionHook hook)
{
    Hooks().emplace_back(stage, hook);
}

void RunExtensionHooks(ExtensionStage stage, host::ExtensionID owner)
{
    for (const auto& entry : Hooks())
        if (entry.first == stage)
            entry.second(owner);
}

}  // namespace pdfhost
