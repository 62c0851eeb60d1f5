// The engine's allocator over EngineHeap, apart from the rest of the
// engine's context (MuContext.h) so that the engine wraps and their tests
// can use it alone.
#pragma once

#include <mupdf/fitz.h>

namespace pdfhost {

// The allocator the host's engine contexts are made with: every block from
// EngineHeap.
const fz_alloc_context* EngineHeapAllocator();

// Whether the context's blocks come from EngineHeap (the contexts made with
// EngineHeapAllocator, and their clones).
bool AllocatesFromEngineHeap(const fz_context* ctx);

}  // namespace pdfhost
