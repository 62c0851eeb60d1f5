// Settings cabinets: how values the host has no single type for are stored
// in a cabinet, and whole cabinets written to and read from files.
//
//   rectangle     sub-cabinet of four doubles "Left", "Right", "Top",
//                 "Bottom" in points (the 16.16 value / 65536)
//   string map    sub-cabinet: integer "NumItems" = 2 x pairs, then texts
//                 "0", "1", ... holding key, value, key, value, ...
//   string array  sub-cabinet: integer "NumItems" = elements, then texts
//                 "0", "1", ...
//   8-bit text    a host text entry (HostTextToASText)
//   host string   a string entry in host memory (length + 2 bytes)
//
// Readers and writers take the key first and the cabinet second
// (PutCabString excepted). A value put into a cabinet passes to it; a value
// read stays the cabinet's. Host errors raised by the readers and writers go
// to the caller's frame; LoadCabFromFile and SaveCabToFile hold frames of
// their own and report failure by their result.
#pragma once

#include "host/Types.h"
#include "mfc/Mfc.h"

// False, with the rectangle untouched, when the key holds no sub-cabinet.
// Coordinates round half away from zero; an absent double reads as 0; a
// value beyond the 16.16 range reads as the nearest limit.
bool ReadRectFromCab(const char* key, host::ASCab cab, host::ASFixedRect& rect);
// Empties the map first; false when the key holds no sub-cabinet. An absent
// text reads as the empty string; a later equal key replaces an earlier one.
bool ReadStringMapFromCab(const char* key, host::ASCab cab, CMapStringToString& map);
// Empties the array first; false when the key holds no sub-cabinet. Absent
// entries are skipped.
bool ReadStringArrayFromCab(const char* key, host::ASCab cab, CStringArray& array);
// The text under the key as 8-bit text, or the default when it holds none.
CString GetCabString(const char* key, host::ASCab cab, const char* defaultText);
// The integer under the key, or the default when it holds none, within
// -kMaxSettingNumber to kMaxSettingNumber (ClampSettingNumber): page
// numbers, counts, levels and lengths are read so, and no arithmetic on
// them passes the int range.
int GetCabSettingNumber(const char* key, host::ASCab cab, int defaultValue);
// The string entry under the key (PutCabString's form); a text entry there
// is read as well. The default when the key holds neither.
CString GetCabStringEntry(const char* key, host::ASCab cab, const char* defaultText);

// Each writes a new sub-cabinet under the key (replacing what was there);
// false only when the host gives no new cabinet.
bool WriteRectToCab(const char* key, host::ASCab cab, const host::ASFixedRect& rect);
bool WriteStringMapToCab(const char* key, host::ASCab cab, const CMapStringToString& map);
bool WriteStringArrayToCab(const char* key, host::ASCab cab, const CStringArray& array);

// Stores the text as a host text entry; false (nothing stored) when the key
// or the text is null.
bool PutCabText(const char* key, host::ASCab cab, const char* text);
// Stores a copy of the string in host memory as a string entry (a null
// string as an empty one); true.
bool PutCabString(host::ASCab cab, const char* key, const char* string);

// "<prefix><index>", the index written as "%d" (the prefix may be empty).
CString NumberedKey(const char* prefix, int index);
// The highest index whose key "<prefix><index>" (as NumberedKey writes it)
// holds an entry of the value type (host::kCabText, host::kCabCabinet...),
// or -1. Readers of numbered entries stop there instead of walking up to a
// stored count that a damaged or crafted file may set to billions.
int HighestNumberedKey(host::ASCab cab, const char* prefix, int32_t valueType);

// Whether the two cabinets hold the same keys with the same values, their
// sub-cabinets compared the same way: texts by their Unicode characters,
// strings by their bytes up to the first zero, atoms by identity; a
// pointer entry is never taken as equal. Two null cabinets are equal.
bool CabinetsEqual(host::ASCab a, host::ASCab b);

// Reads a whole cabinet from the file; null when the file is missing,
// unreadable or holds no cabinet. The caller destroys the result
// (ASExtra CabDestroy).
host::ASCab LoadCabFromFile(const char* path);
// Writes the whole cabinet to the file (which the host replaces only once
// the new one is complete); false on any failure. The cabinet stays the
// caller's. Cabinets may hold passwords: the host makes the file readable
// and writable by its owner only (0600), and a file it replaces loses any
// permission of others.
bool SaveCabToFile(const char* path, host::ASCab cab);

// Makes a folder of settings files and any missing folder above it, for
// the user alone (0700; folders that are there keep their mode); true when
// the folder is there afterwards.
bool CreateSettingsFolder(const char* path);
