// The text of one text run of a page-content text element, in host text,
// with the "fi" and "fl" ligatures of two font encodings spelt out.
//
// Ligatures: in a font with "StandardEncoding" the codes 0xAE and 0xAF are
// "fi" and "fl"; in a font with "MacRomanEncoding" 0xDE and 0x8C are "fi"
// and 0xDF is "fl". Any other encoding replaces nothing.
#pragma once

#include <cstdint>

#include "host/Types.h"

// A new zero-terminated buffer (delete[] it) with the run's text in host
// text, its length in bytes in length; null with length 0 when the host's
// run test says to skip the run or the run has no bytes. Calls the host
// without a frame: a host error reaches the caller's frame.
char* GetTextRunText(host::PDEText text, int32_t nRunIndex, int32_t& length);
// Copies count source bytes to the destination, each ligature code replaced
// by its letters, and ends it with a zero byte; length receives the bytes
// written before the zero. The destination holds at least 2 * count + 1
// bytes.
void ExpandLigatures(host::ASAtom encoding, const uint8_t* source, int32_t count, uint8_t* destination,
                     int32_t& length);
// The letters the code stands for in the encoding and their number; null
// (count 0) when it is no ligature there.
const char* FindLigature(host::ASAtom encoding, uint8_t code, int32_t& count);
