// Small text operations that naming, reporting and import code share.
//
// Texts are UTF-8 (the system code page). A letter or digit means the ASCII
// letters and digits; other characters never count as letters. Characters
// are whole UTF-8 sequences: nothing here cuts or compares half of one.
#pragma once

#include "mfc/Array.h"
#include "mfc/String.h"

// 1 lower case; 2 upper case; 3 lower case, then the first character and
// every character after white space in upper case; other modes: unchanged.
void ChangeTextCase(CString& text, int mode);
// Cuts before the first CR or LF unless that is the first character; true.
bool CutAtLineBreak(CString& text);
// Empties the list and appends the pieces between any of the separator
// characters, dropping empty pieces, untrimmed. True when any piece.
bool SplitText(LPCSTR text, LPCSTR separators, CStringArray& list);
// Byte order (which is code point order in UTF-8); mode 1 descending, other
// values ascending. Equal elements may change order.
void SortStringArray(CStringArray& list, int mode);
// The first min(n, length of a) characters of a equal those of b (which must
// be at least that long); true for n <= 0.
bool HasEqualPrefix(LPCSTR a, LPCSTR b, int n);
// The first n characters of the text (never half of one); empty for n <= 0.
CString FirstCharacters(const CString& text, int n);
// Removes every character that is not an ASCII letter or digit; true.
bool KeepAlphanumericOnly(CString& text);
