// The bar-space patterns of PDF417 symbols, as the symbology's published
// tables define them.
//
// A pattern is a run of modules in the low bits of an integer, the leftmost
// module in the highest of them, a set bit a dark module: 17 bits for a
// codeword and for the start pattern, 18 for the stop pattern. Every
// codeword pattern has four bars and four spaces of 1 to 6 modules. Row r of
// a symbol takes its codewords from cluster r mod 3 (the symbology's
// clusters 0, 3 and 6), where (b1 - b2 + b3 - b4) mod 9 of the bar widths
// gives the cluster number.
#pragma once

#include <cstdint>

const int kPdf417CodewordModules = 17;
const uint32_t kPdf417StartPattern = 0x1fea8;
const int kPdf417StartModules = 17;
const uint32_t kPdf417StopPattern = 0x3fa29;
const int kPdf417StopModules = 18;

// [cluster index 0..2][codeword value 0..928].
extern const uint32_t kPdf417Patterns[3][929];
