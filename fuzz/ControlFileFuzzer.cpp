// The control files that list merge jobs: read into jobs, as the merge
// with a control file does before it runs them.
#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "MergeControlFile.h"

#include <cstdint>
#include <string>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Host();
    const std::string path = fuzzsupport::WorkDir() + "/control.csv";
    fuzzsupport::WriteInput(path, data, size);
    CMergeControlFile control;
    const bool loaded = control.Load(path.c_str());
    Check(loaded == (control.GetCount() > 0), "a control file loads when a line makes a job");
    for (INT_PTR i = 0; i < control.GetCount(); ++i)
        Check(control.GetAt(i).m_arrInputFiles.GetSize() > 0, "every job has an input");
    return 0;
}
