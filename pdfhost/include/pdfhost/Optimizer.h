// The PDF optimizer's presets, by name (AcroView OptimizerLoadPreset; names
// match ignoring case).
#pragma once

#include <cstdint>
#include <vector>

namespace pdfhost {

struct OptimizerPreset {
    const char* name;
    uint32_t options;         // host::kOptimize... bits
    int32_t compressionLevel; // 0: zlib's default
};

const std::vector<OptimizerPreset>& OptimizerPresets();

}  // namespace pdfhost
