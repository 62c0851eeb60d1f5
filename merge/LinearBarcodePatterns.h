// The symbol patterns of the linear barcodes, as the symbologies' published
// standards define them.
#pragma once

#include <cstdint>

// Code 39: the 44 characters in value order, and for each the widths of its
// nine elements (bar, space, bar, ... bar), bit 8 for the first element, a
// set bit a wide element. Value 39 ("*") is the start and stop character.
const int kCode39CharacterCount = 44;
extern const char kCode39Characters[kCode39CharacterCount + 1];
extern const uint16_t kCode39Patterns[kCode39CharacterCount];
const int kCode39StartStop = 39;

// Code 93: values 0 to 42 for "0"-"9", "A"-"Z", "-", ".", space, "$", "/",
// "+", "%"; 43 to 46 the shifts ($), (%), (/) and (+); 47 start and stop.
// Nine modules each, bit 8 the first, a set bit a dark module.
const int kCode93ValueCount = 48;
extern const uint16_t kCode93Patterns[kCode93ValueCount];
const int kCode93ShiftDollar = 43;
const int kCode93ShiftPercent = 44;
const int kCode93ShiftSlash = 45;
const int kCode93ShiftPlus = 46;
const int kCode93StartStop = 47;

// Code 128: the element widths of values 0 to 106 (bar first); six
// elements of 11 modules, the stop (106) seven of 13.
const int kCode128ValueCount = 107;
extern const char* const kCode128Widths[kCode128ValueCount];
const int kCode128StartA = 103;
const int kCode128StartB = 104;
const int kCode128StartC = 105;
const int kCode128Stop = 106;

// EAN-13: the left-hand odd-parity code (set A) of each digit, seven
// modules, bit 6 the first, a set bit a dark module. The even-parity code
// (set B) is set C read backwards; set C is set A with dark and light
// exchanged.
extern const uint8_t kEANSetA[10];
// The parity of digits 3 to 7 by the first digit: 'O' set A, 'E' set B.
extern const char* const kEANParity[10];
