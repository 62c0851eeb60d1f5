// The offset that centres a rotated line of text on a point.
#pragma once

#include <cstdint>

#include "host/Records.h"
#include "host/Types.h"

// The vector, in whole points (truncated), from the origin of a run of the
// text (length bytes) in the font at the size to the centre of its box once
// turned by the angle (radians). Measures a temporary text object (made and
// released here). Calls the host without a frame: a host error reaches the
// caller's frame.
void MeasureCenteredTextOffset(const char* text, int32_t length, host::PDEFont font, int nSize, double angle,
                               const host::PDEGraphicState& state, int& x, int& y);
