// Batch sequence files in the XML "Workflow" form: read into the model and
// converted into the cabinet form, as the unattended start does; and the
// measure of their nesting against what the XML parser builds.
#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "Cabinet.h"
#include "SEQUWorkflow.h"
#include "XmlNesting.h"

#include "host/ASExtra.h"

#include <tinyxml.h>

#include <cstdint>
#include <string>

using fuzzsupport::Check;

namespace {

// The deepest element of the parsed document, walked without recursion.
int TreeDepth(const TiXmlNode& root)
{
    int deepest = 0;
    int depth = 1;
    const TiXmlNode* node = root.FirstChild();
    while (node != nullptr) {
        if (node->ToElement() != nullptr && depth > deepest)
            deepest = depth;
        if (node->FirstChild() != nullptr) {
            node = node->FirstChild();
            ++depth;
            continue;
        }
        while (node != nullptr && node->NextSibling() == nullptr) {
            node = node->Parent();
            --depth;
            if (node == &root)
                node = nullptr;
        }
        if (node != nullptr)
            node = node->NextSibling();
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Host();
    const std::string text(reinterpret_cast<const char*>(data), size);

    // The measure never counts less deep than the parser goes; on a document
    // the parser reads without error it counts exactly as deep.
    const std::string padded = PaddedXmlText(text);
    const int measured = MeasurePaddedXmlDepth(padded.c_str(), kMaxSequenceXmlDepth);
    if (measured <= kMaxSequenceXmlDepth) {
        TiXmlDocument document;
        document.Parse(padded.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
        const int built = TreeDepth(document);
        Check(built <= measured, "the parser nests no deeper than measured");
        Check(document.Error() || built == measured, "a document read without error nests as deep as measured");
    }

    CSEQUWorkflow workflow;
    const bool loaded = workflow.LoadXmlText(text);
    Check(loaded == !workflow.m_groups.empty(), "a sequence loads when it has a group with a command");
    Check(loaded == workflow.GetLoadProblem().IsEmpty(), "a sequence that does not load says why");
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
