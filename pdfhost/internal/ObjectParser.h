// The host's reader of PDF object syntax, for the engine's loads of objects
// from a file (the wrap of pdf_parse_ind_obj, EngineWraps.cpp).
//
// It reads an object from the bytes the stream already holds in its buffer
// and makes it with the engine's object functions, so the engine gets the
// object its own parser makes: the same kinds (an integer stays one, a real
// is the same float), string bytes, names, references, arrays and keys in
// the same order, and the stream left just where the engine leaves it.
// Whatever it is not sure to read as the engine does (damaged or unusual
// syntax, a number the engine reads its own way, a name the engine would
// cut short, an unknown keyword, a deep nesting, an object that runs past
// the bytes in the buffer) it leaves alone: it returns false with the stream
// where it was and nothing made, and the caller lets the engine read the
// object.
#pragma once

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstdint>

namespace pdfhost {

class ObjectParser {
public:
    // An indirect object, "NUM GEN obj OBJECT endobj" or "... stream" and the
    // end of line after it: the object (owned by the caller), its number and
    // generation, and where its stream's data starts (0 when it has none).
    // The engine's error of a failed allocation passes to the caller.
    static bool ParseIndirect(fz_context* ctx, pdf_document* doc, fz_stream* file, pdf_obj** obj, int* num,
                              int* gen, int64_t* streamOffset);

    // The engine's own object (PDF_NAME) for a name its pdf_new_name gives
    // one for, or null.
    static pdf_obj* KnownName(fz_context* ctx, const char* text, size_t length);
};

}  // namespace pdfhost
