// Pieces shared by the centred text and the text stamp: fonts, the text
// graphics state, the opacity state and the matrix that centres a rotated
// run on a rectangle. Each calls the host without a frame of its own.
#pragma once

#include <cstdint>

#include "host/HostHolders.h"
#include "host/Records.h"
#include "host/Types.h"

// Degrees to radians as the system turns its text: with 3.14, not pi.
const double kDegreesToRadians = 3.14 / 180.0;

// Opacities below 0 become 0, above 0.999 become 1.0.
double ClampOpacity(double opacity);
// A base-14 Type1 font (no widths, no embedded font); encodingName
// kNullAtom for none. Raises when the host cannot make it.
host::PDEFont MakeBaseFont(const char* fontName, host::ASAtom encodingName);
// An extended graphics state of the document with the two opacities (16.16,
// rounded half away from zero). Raises on a host error (nothing is left
// made).
host::PDEExtGState MakeOpacityState(host::PDDoc doc, double firstOpacity, double secondOpacity);
// The text graphics state: set-flags 0x8EC, both colour spaces the given
// one, the colours' first three components, line width, miter limit 10.0,
// flatness 1.0 and the extended state (may be null).
void BuildTextGraphicState(host::PDEColorSpace colourSpace, const int32_t fill[3], const int32_t stroke[3],
                           host::ASFixed lineWidth, host::PDEExtGState extGState, host::PDEGraphicState& state);
// translation (x, y) with rotation by theta, then scaled by size:
// the matrix of a run whose origin goes to (x, y).
host::ASFixedMatrix MakeTextMatrix(host::ASFixed x, host::ASFixed y, double theta, int size);
// The origin that centres a run on the rectangle, given the run's offset
// (ox, oy) in whole points from its origin to the centre of its rotated box.
void CentreOrigin(const host::ASFixedRect& rect, int ox, int oy, host::ASFixed& x, host::ASFixed& y);
// Makes a text object with one run of the bytes in the font at the size,
// turned by theta (radians) and centred on the rectangle; textState may be
// null. textObject holds the object as soon as it exists, so it is released
// even when a later host call raises.
void MakeCenteredText(const char* bytes, int32_t length, host::PDEFont font, int size, double theta,
                      const host::ASFixedRect& rect, const host::PDEGraphicState& state,
                      const host::PDETextState* textState, host::PDEObjectHolder& textObject);
