// Batch sequence files in the XML "Workflow" form: read into the model and
// converted into the cabinet form, as the unattended start does.
#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "Cabinet.h"
#include "SEQUWorkflow.h"

#include "host/ASExtra.h"

#include <cstdint>
#include <string>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Host();
    const std::string text(reinterpret_cast<const char*>(data), size);
    CSEQUWorkflow workflow;
    const bool loaded = workflow.LoadXmlText(text);
    Check(loaded == !workflow.m_groups.empty(), "a sequence loads when it has a group with a command");
    if (!loaded)
        return 0;
    size_t commands = 0;
    for (const auto& group : workflow.m_groups) {
        Check(!group->m_commands.empty(), "every group kept has a command");
        commands += group->m_commands.size();
    }
    CCabinet holder;
    Check(workflow.ConvertToCabinet(holder), "the conversion succeeds");
    host::ASCab list = host::ASExtra::CabGetCab(holder.GetHandle(), "Commands");
    Check(host::ASExtra::CabKeyCount(list) == static_cast<int32_t>(commands), "one entry per command");
    host::ASCab input = host::ASExtra::CabGetCab(holder.GetHandle(), "Input");
    Check(host::ASExtra::CabKeyCount(host::ASExtra::CabGetCab(input, "PreselectedFilesPaths")) ==
              static_cast<int32_t>(workflow.m_inputs.size()),
          "one path entry per source");
    return 0;
}
