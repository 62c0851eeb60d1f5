// Destinations: explicit destination arrays [page fit parameters...], how
// a view is written into one and read back, and named destinations looked
// up in the catalog's "Dests" name tree and its older "Dests" dictionary.
//
// Coordinates are 16.16 host numbers; kFixedUnset stands for a null
// parameter both ways. A zoom of 0 is written as null and a null zoom reads
// as 0 (both mean "keep the zoom").
#pragma once

#include "internal/Document.h"
#include "internal/MuObjects.h"

#include "host/Types.h"

#include <string>

namespace pdfhost {

struct DestView {
    // 0-based page index (-1: not a page of the document), or the stored
    // page number of a destination in another file (remote).
    int page = -1;
    bool remote = false;
    std::string fit;
    host::ASFixedRect rect{host::kFixedUnset, host::kFixedUnset, host::kFixedUnset, host::kFixedUnset};
    host::ASFixed zoom = 0;
};

// A new direct destination array: to the page object, or to the page number
// when page is null.
MuObj NewDestArray(Document& doc, pdf_obj* page, int pageNumber, const std::string& fit, const host::ASFixedRect& rect,
                   host::ASFixed zoom);

// The explicit array of a destination value: the array itself, or a
// dictionary's "D" array; null for anything else (named ones included).
pdf_obj* ExplicitDestArray(pdf_obj* dest);

// Reads an explicit destination (array or dictionary with "D"); false when
// it is not one (no fit name, or a first element that is neither a page
// dictionary nor a number).
bool ReadDest(Document& doc, pdf_obj* dest, DestView& view);

// The explicit array a destination leads to: explicit ones as they are,
// names and strings looked up in the document's named destinations (a
// name tree value that names another destination is followed a few
// steps). Null when none is found.
pdf_obj* ResolveDest(Document& doc, pdf_obj* dest);

// The value of a named destination (an array or a dictionary with "D"),
// looked up by the bytes of a string or a name: names first in the older
// "Dests" dictionary, strings first in the name tree. Null when missing.
pdf_obj* LookupNamedDest(Document& doc, pdf_obj* name);

// The fixed-point number of a PDF number; kFixedUnset for null or anything
// else.
host::ASFixed FixedOrUnset(pdf_obj* number);

}  // namespace pdfhost
