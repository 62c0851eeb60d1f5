// The shell's text helpers: the logical (natural) order of texts.
#pragma once

#include "win32/WinTypes.h"

#include <string>

// Compares two texts as the desktop sorts file names: case-insensitive, and
// a run of the digits 0-9 compares as one number by its value ("B2" before
// "B10"). The pieces of a text order as: its end, a period, other
// punctuation, spaces and symbols (by code point), numbers, then letters
// (alphabetically, accented Latin letters with their base letter). Signs are
// punctuation, never part of a number ("x-10" after "x-9"). Two texts that
// differ only in leading zeros or accents are told apart by their first
// such difference: the number with more leading zeros, and the unaccented
// letter, first ("a01b2" before "a1b2" but after "a1b1"). Returns -1, 0 or 1;
// 0 only for texts equal but for case. A null pointer reads as "".
int StrCmpLogicalW(PCWSTR psz1, PCWSTR psz2);

namespace win32 {

// StrCmpLogicalW over UTF-8 texts (the system code page).
int CompareLogical(const std::string& a, const std::string& b);

}  // namespace win32
