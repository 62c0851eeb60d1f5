// How many worker threads a pool of the host starts: the number the
// environment variable names (0: none, at most 16; anything else that is
// not a number: none), else one less than the processor's threads, at most
// defaultMax, none on a single thread.
#pragma once

namespace pdfhost {

int WorkerThreadCount(const char* variable, int defaultMax);

}  // namespace pdfhost
