// Cabinet files: the host's reader of their JSON form, and the plug-in
// reading a split command's parameters and a merge job from one, as the
// batch commands and the settings files do.
#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "MergeByNameSettings.h"
#include "MergeCommand.h"
#include "SettingsCabinet.h"
#include "SplitCommand.h"
#include "TestSupport.h"

#include "host/ASExtra.h"
#include "host/ExceptionFrame.h"
#include "host/HostHolders.h"

#include "pdfhost/CabinetFiles.h"

#include <cstdint>
#include <string>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Host();
    const std::string path = fuzzsupport::WorkDir() + "/input.cab";
    fuzzsupport::WriteInput(path, data, size);

    // The JSON reader, the split command and the merge readers each take the same input file in
    // turn, so one that refuses it doesn't keep the others from running.
    std::string json, error;
    if (pdfhost::CabinetFileToJson(path, json, error)) {
        const std::string copy = fuzzsupport::WorkDir() + "/copy.cab";
        testsupport::WriteFile(copy, json);
        std::string again;
        Check(pdfhost::CabinetFileToJson(copy, again, error), "a written cabinet reads back");
        // Both sides are the converter's own output. The input itself is not compared, since it
        // may hold the same cabinet in another layout.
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
        // Only the reloaded command is held to this. The input may leave settings out, but a file
        // that SaveToFile wrote may not.
        Check(reloaded.m_strDefaultedSettings.IsEmpty(), "a saved split command holds all its settings");
    }

    host::CabHolder cab(LoadCabFromFile(path.c_str()));
    if (!cab.IsNull()) {
        MergeCommand merge;
        // This stays false when the load raises inside the frame, so a raised error counts as a
        // refused job and the save below is skipped.
        bool loaded = false;
        (void)host::RunInFrame([&] { loaded = merge.LoadFromCab(cab.Get()); });
        if (loaded) {
            host::CabHolder saved(host::ASExtra::CabNew());
            MergeCommand reloaded;
            bool reread = false;
            // A raise is a finding here, unlike in the first load, because the cabinet now comes
            // from the plug-in's own save. If SaveToCab returns false, the && skips the reload and
            // reread stays false, which the next check reports.
            Check(host::RunInFrame([&] { reread = merge.SaveToCab(saved.Get()) && reloaded.LoadFromCab(saved.Get()); })
                      .Succeeded(),
                  "a loaded merge job saves without a host error");
            // Only the number of inputs is compared, not their paths or options.
            Check(reread && reloaded.m_arrInputFiles.GetSize() == merge.m_arrInputFiles.GetSize(),
                  "a saved merge job loads back with its inputs");
        }
        CMergeByNameSettings byName;
        CString missing;
        bool read = false;
        const bool raised = host::RunInFrame([&] { read = byName.LoadFromCab(cab.Get(), &missing); }).Failed();
        // Three outcomes pass: a raised host error, a successful read, or a plain refusal that
        // names one of these two sub-cabinets. A refusal with missing left empty aborts.
        Check(raised || read || missing == "SecuritySettings" || missing == "FilenameSettings",
              "merge settings that do not read name the missing sub-cabinet");
    }
    return 0;
}
