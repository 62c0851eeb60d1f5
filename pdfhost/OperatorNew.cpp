// The C++ objects of the host process (the host's, the plug-in's, the
// standard library's) come from the engine's heap, linked into the
// executable so that every library and the plug-in it loads calls these.
//
// Most of them are small (texts, table rows, tree nodes). The C library's
// heap commits its pages one fault at a time as it grows, where the
// engine's heap commits a lone thread's blocks a large page at a time, and
// a fault is dear on a virtual machine: an extraction of 125 attachments
// took some 200 faults in the C library's heap, a tenth of its time. Larger
// blocks still come from the C library (see EngineHeap.h).
//
// The sanitizer builds keep the standard library's own operators, so the
// sanitizers see every object and the form of delete it is freed with.
// Aligned forms are the standard library's own too: it pairs its aligned
// new with its aligned delete.
#include "pdfhost/EngineHeap.h"

#include "internal/Sanitized.h"

#include <cstddef>
#include <new>

#if !MORVANTIS_SANITIZED

namespace {

// As the standard asks: the new handler, while there is one, is called
// until the block can be made.
void* Take(std::size_t size)
{
    for (;;) {
        if (void* block = pdfhost::EngineHeap::Allocate(size))
            return block;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

void* TakeOrNull(std::size_t size) noexcept
{
    try {
        return Take(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

void* operator new(std::size_t size)
{
    return Take(size);
}

void* operator new[](std::size_t size)
{
    return Take(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return TakeOrNull(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return TakeOrNull(size);
}

void operator delete(void* block) noexcept
{
    pdfhost::EngineHeap::Free(block);
}

void operator delete[](void* block) noexcept
{
    pdfhost::EngineHeap::Free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    pdfhost::EngineHeap::Free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    pdfhost::EngineHeap::Free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    pdfhost::EngineHeap::Free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    pdfhost::EngineHeap::Free(block);
}

#endif
