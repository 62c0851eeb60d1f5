// Host 16.16 rectangles and numbers against the engine's rectangles and PDF
// rectangle arrays. A host rectangle is (left, top, right, bottom) in page
// space with top above bottom; a PDF rectangle is [x0 y0 x1 y1].
#pragma once

#include "internal/MuObjects.h"

#include "host/Types.h"

namespace pdfhost {

// Rounded to the nearest 1/65536, clamped to the 16.16 range.
host::ASFixed ToFixed(double value);
double FromFixed(host::ASFixed value);

// Normalised engine rectangle of a host rectangle.
fz_rect RectFromFixed(const host::ASFixedRect& rect);
host::ASFixedRect FixedFromRect(fz_rect rect);

// The normalised rectangle of a PDF array of four numbers; false for
// anything else.
bool ReadRect(pdf_obj* array, fz_rect& rect);
MuObj NewRectArray(pdf_document* doc, fz_rect rect);

}  // namespace pdfhost
