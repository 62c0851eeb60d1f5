// Cabinet files: the host's reader of their JSON form, and the plug-in
// reading a split command's parameters from one, as the split batch command
// and the settings do.
#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "SplitCommand.h"
#include "TestSupport.h"

#include "pdfhost/CabinetFiles.h"

#include <cstdint>
#include <string>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Host();
    const std::string path = fuzzsupport::WorkDir() + "/input.cab";
    fuzzsupport::WriteInput(path, data, size);

    std::string json, error;
    if (pdfhost::CabinetFileToJson(path, json, error)) {
        const std::string copy = fuzzsupport::WorkDir() + "/copy.cab";
        testsupport::WriteFile(copy, json);
        std::string again;
        Check(pdfhost::CabinetFileToJson(copy, again, error), "a written cabinet reads back");
        Check(again == json, "a cabinet read back writes the same text");
    } else {
        Check(!error.empty(), "an unreadable cabinet says why");
    }

    CSplitCommand command;
    if (command.LoadFromFile(path.c_str())) {
        const std::string saved = fuzzsupport::WorkDir() + "/saved.cab";
        Check(command.SaveToFile(saved.c_str()), "a loaded split command saves");
        CSplitCommand reloaded;
        Check(reloaded.LoadFromFile(saved.c_str()), "a saved split command loads back");
    }
    return 0;
}
