#include "internal/MuContext.h"

#include "internal/Errors.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>

namespace pdfhost {

namespace {

// The engine's warnings and error notes stay off the terminal; failures
// reach callers as host errors.
void Quiet(void*, const char*)
{
}

void* EngineMalloc(void*, size_t size)
{
    return std::malloc(size);
}

// The engine grows some tables one entry at a time (a document's cross
// reference grows by one for every object added to it): each growth is a
// reallocation that copies the whole table. A block the engine grows is
// given half as much again as it asks, so a table of n entries is copied
// about log n times instead of n. A block that still has room is kept.
void* EngineRealloc(void*, void* old, size_t size)
{
    if (old == nullptr || size == 0)
        return std::realloc(old, size);
    const size_t usable = malloc_usable_size(old);
    if (size <= usable && size >= usable / 2)
        return old;
    constexpr size_t kGrowAmply = 4096;
    if (size > usable && size >= kGrowAmply)
        size = std::max(size, usable + usable / 2);
    return std::realloc(old, size);
}

void EngineFree(void*, void* block)
{
    std::free(block);
}

fz_context* MakeContext()
{
    fz_context* ctx = NewMuContext();
    if (ctx == nullptr) {
        std::fprintf(stderr, "pdfhost: the PDF engine could not start\n");
        std::abort();
    }
    return ctx;
}

}  // namespace

fz_context* NewMuContext()
{
    static fz_alloc_context allocator = {nullptr, &EngineMalloc, &EngineRealloc, &EngineFree};
    fz_context* ctx = fz_new_context(&allocator, nullptr, FZ_STORE_DEFAULT);
    if (ctx == nullptr)
        return nullptr;
    fz_set_warning_callback(ctx, &Quiet, nullptr);
    fz_set_error_callback(ctx, &Quiet, nullptr);
    MuFailure failure;
    if (!MuTry(ctx, [&] { fz_register_document_handlers(ctx); }, failure))
        std::fprintf(stderr, "pdfhost: document handlers: %s\n", failure.message);
    return ctx;
}

fz_context* MuCtx()
{
    static fz_context* ctx = MakeContext();
    return ctx;
}

void RaiseMuFailure(host::ASErrorCode code, const char* what, const MuFailure& failure)
{
    std::string detail = what != nullptr ? what : "";
    if (failure.message[0] != '\0')
        detail += detail.empty() ? failure.message : std::string(": ") + failure.message;
    Raise(code, detail);
}

}  // namespace pdfhost
