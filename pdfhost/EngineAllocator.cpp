/*
 * Gives the engine an allocator table whose three functions forward to EngineHeap and ignore the
 * user pointer.
 */
#include "internal/EngineAllocator.h"

#include "pdfhost/EngineHeap.h"

namespace pdfhost {

namespace {

void* EngineMalloc(void*, size_t size)
{
    return EngineHeap::Allocate(size);
}

void* EngineRealloc(void*, void* old, size_t size)
{
    return EngineHeap::Reallocate(old, size);
}

void EngineFree(void*, void* block)
{
    EngineHeap::Free(block);
}

}  // namespace

const fz_alloc_context* EngineHeapAllocator()
{
    static const fz_alloc_context allocator = {nullptr, &EngineMalloc, &EngineRealloc, &EngineFree};
    return &allocator;
}

bool AllocatesFromEngineHeap(const fz_context* ctx)
{
    // The address of EngineFree is what identifies a context using this table; a null context
    // gives false.
    return ctx != nullptr && ctx->alloc.free == &EngineFree;
}

}  // namespace pdfhost
