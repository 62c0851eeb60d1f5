// File names and paths as text: the parts of a path, names made valid for
// the file system, and the long-path forms.
//
// Paths are POSIX paths in the system code page (UTF-8). '/' separates; a
// '\' (from a setting or list written on Windows) is taken as a separator
// too. Where an operation adds a separator it adds '/'. There are no drive
// letters: the drive part of a path is always empty. "Last" means the
// rightmost occurrence. None of these operations touch the file system.
#pragma once

#include "mfc/String.h"
#include "mfc/StringW.h"

// The 11 characters a file name may not hold, in this order: double quote,
// slash, star, question mark, less, greater, colon, bar, tab, line feed,
// carriage return.
CString GetInvalidNameCharacters();

// The longest file name (in bytes) that MakeValidFileName leaves.
const int kMaxValidFileNameLength = 240;

// True for '/' and '\'.
bool IsPathSeparator(char ch);

// The text after the last separator; the whole path when there is none.
CString GetFileName(LPCSTR path);
// GetFileName cut before its last '.'.
CString GetFileNameWithoutExtension(LPCSTR path);
// The text after the last '.' when that '.' follows the last separator, without
// the dot; else empty ("/a.b/file" has none).
CString GetFileExtension(LPCSTR path);
// The path cut before its last '.' anywhere in it ("/a.b/file" gives "/a");
// unchanged without a '.'.
CString RemoveExtension(LPCSTR path);
// A null extension: false, unchanged. With a '.' after the last separator the
// text after it is replaced, true; otherwise "." and the extension are
// appended and the result is false.
bool ChangeFileExtension(CString& path, LPCSTR extension);
// Up to and including the last separator; the path plus '/' when it has
// none; empty for an empty path.
CString GetFolderWithBackslash(LPCSTR path);
// Before the last separator; the whole path when it has none; empty for an
// empty path.
CString GetFolderWithoutBackslash(LPCSTR path);
// folder = the path up to and including the last of the nine characters
// '\' '/' ':' '?' '*' '"' '<' '>' '|'. False with an empty folder when there
// is none or it is the first character.
bool GetFolderOfPath(LPCSTR path, CString& folder);
// The file title, plus the extension with its dot when asked. Always true.
bool GetFileNameFromPath(LPCSTR path, CString& name, bool withExtension);
// The path splitter: drive (always empty), folder with its trailing
// separator, title, extension with its dot (from the last '.' of the name).
// Any output may be null. Always true.
bool SplitPath(LPCSTR path, CString* drive, CString* folder, CString* title, CString* extension);
// The path begins with two backslashes or two slashes.
bool IsUNCPath(LPCSTR path);
// Unless IsUNCPath: every "\\" becomes "\", then every "//" becomes "/", each
// in one left-to-right pass (three in a row leave two).
void CollapseDoubleSeparators(CString& path);
// False for an empty path; else appends '/' unless it already ends with a
// separator; true.
bool EnsureTrailingBackslash(CString& path);

// Cuts the name to its first 240 bytes (never inside a character), replaces
// each invalid character, '\' and control byte (below 32, or 127) by '_',
// then collapses "__" to "_" until none is left. True when no character was
// replaced (cutting and collapsing do not count). Serves bare names only.
bool MakeValidFileName(CString& name);
// Cuts a name longer than maxBytes bytes to fit (never inside a character)
// by shortening its title: its extension (from the last '.', when that is
// at most 32 bytes and not the name's start) stays. Unchanged when it fits.
void ShortenFileNameKeepingExtension(CString& name, int maxBytes);
// The same on UTF-16 text; C0 and C1 controls, DEL and lone surrogates count
// as control characters. The cut keeps the name's UTF-8 form within 240
// bytes (file names are UTF-8 here), never splitting a surrogate pair.
bool MakeValidFileNameW(CStringW& name);
// The same replacement and collapsing for a whole path, without the cut and
// with both separators valid (folders survive; ':' becomes '_').
bool MakeValidPathText(CString& path);
// A complete PDF path: absolute (one leading separator, not a UNC path),
// free of ':' '*' '?' '<' '>' '|' '"', ending in ".pdf" in any letter case.
bool IsValidPDFPath(LPCSTR path);

// The wide form of a path for the wide file functions. POSIX paths have no
// length limit, so the long-path form is the path itself. Always true.
bool ToLongPathFormW(LPCSTR path, CStringW& widePath);
// The folder with white space stripped from both ends and a trailing
// separator added when missing (the 8-bit long-path folder form).
void ToLongPathFolderForm(LPCSTR folder, CString& path);

// The path from the base folder to the target: one "../" for every
// component of the base after the leading components both share (compared
// byte for byte, case-sensitive), then the target's remaining components,
// joined with '/'. Components are split at '/' and '\' (runs count as one;
// leading and trailing separators give none). The result never ends with a
// separator and is empty when neither path has a component of its own.
CString MakeRelativePath(LPCSTR target, LPCSTR baseFolder);
