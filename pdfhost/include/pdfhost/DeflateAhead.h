// How many streams the running host's saves found deflated ahead on worker
// threads (see MORVANTIS_DEFLATE_THREADS in README.md).
#pragma once

#include <cstdint>

namespace pdfhost {

// The running host's count; raises kErrNotSetUp when no host runs.
uint64_t CurrentAheadDeflatedStreams();

}  // namespace pdfhost
