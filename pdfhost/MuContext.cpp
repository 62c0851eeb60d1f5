/*
 * Makes the PDF engine's contexts and turns its failures into host errors. MuCtx makes one shared
 * context on its first call and keeps it for the life of the process; NewMuContext makes a
 * separate one and returns null on failure, which MuCtx treats as fatal.
 */
#include "internal/MuContext.h"

#include "internal/EngineAllocator.h"
#include "internal/Errors.h"

#include <cstdio>

namespace pdfhost {

namespace {

// The engine's warnings and error notes stay off the terminal; failures
// reach callers as host errors.
void Quiet(void*, const char*)
{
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
    // The null is the engine's lock table: without locks, a context and its store must stay on one
    // thread at a time.
    fz_context* ctx = fz_new_context(EngineHeapAllocator(), nullptr, FZ_STORE_DEFAULT);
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

// With both parts the detail reads "what: message"; a null what leaves the message alone.
void RaiseMuFailure(host::ASErrorCode code, const char* what, const MuFailure& failure)
{
    std::string detail = what != nullptr ? what : "";
    if (failure.message[0] != '\0')
        detail += detail.empty() ? failure.message : std::string(": ") + failure.message;
    Raise(code, detail);
}

}  // namespace pdfhost
