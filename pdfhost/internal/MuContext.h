// The PDF engine's context and the one way host code calls the engine.
//
// The engine reports errors with setjmp/longjmp (fz_try). Such a jump must
// never cross a C++ frame that has something to destroy, and a C++ exception
// must never leave an fz_try block. So every engine call that may throw runs
// in a lambda given to Mu():
//
//     pdf_obj* page = nullptr;
//     Mu(ctx, "acquiring page 3", [&] { page = pdf_lookup_page_obj(ctx, pdf, 3); });
//
// The lambda calls the engine and writes plain out-variables only: it makes
// no object with a destructor and never throws or returns early. When the
// engine fails, Mu raises a host error after the block has unwound
// (kErrPDFEngine unless another code is given), its detail "what: engine
// message". MuTry reports the failure instead of raising.
//
// Plain readers never throw and may be called outside Mu: pdf_dict_get(s),
// pdf_array_get, pdf_array_len, pdf_dict_len, pdf_dict_get_key/val, pdf_is_*,
// pdf_to_int/real/bool/name/num/gen, pdf_to_string (indirect references are
// resolved by the engine, which swallows its own errors and gives null).
// Anything that allocates, writes, loads a stream or walks the page tree
// goes through Mu.
#pragma once

#include "host/HostError.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <string>

namespace pdfhost {

// The engine context of the process, made on first use with the document
// handlers registered and the engine's warnings and errors kept off the
// terminal. Single-threaded: the host runs on one thread.
fz_context* MuCtx();

// A context of its own, made as the process's one is (no locks, nothing
// shared with another context), for a thread that runs the engine apart
// from the host's thread; null when the engine cannot start. The caller
// drops it with fz_drop_context.
fz_context* NewMuContext();

// An engine failure: its error code (FZ_ERROR_*) and message.
struct MuFailure {
    int code = 0;
    char message[256] = {};
};

// Runs body inside fz_try; false with the failure filled when the engine
// threw.
template <class Body>
bool MuTry(fz_context* ctx, Body&& body, MuFailure& failure)
{
    bool failed = false;
    fz_try(ctx)
    {
        body();
    }
    fz_catch(ctx)
    {
        failed = true;
        failure.code = fz_caught(ctx);
        fz_strlcpy(failure.message, fz_caught_message(ctx), sizeof failure.message);
    }
    return !failed;
}

// Raises code with the detail "what: engine message".
[[noreturn]] void RaiseMuFailure(host::ASErrorCode code, const char* what, const MuFailure& failure);

// Runs body inside fz_try and raises a host error when the engine threw.
template <class Body>
void Mu(fz_context* ctx, host::ASErrorCode code, const char* what, Body&& body)
{
    MuFailure failure;
    if (!MuTry(ctx, body, failure))
        RaiseMuFailure(code, what, failure);
}

template <class Body>
void Mu(fz_context* ctx, const char* what, Body&& body)
{
    Mu(ctx, host::kErrPDFEngine, what, body);
}

}  // namespace pdfhost
