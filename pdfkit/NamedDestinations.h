// Named destinations of a document (its "Dests" name tree) and the two
// conversions between the system's 8-bit text and Cos strings on which names
// and titles depend.
//
// Names are 8-bit host text; tree keys are the names translated to
// PDFDocEncoding unless a raw key is asked for. Values written here are
// always dictionaries whose "D" holds the destination array.
//
// FindNamedDestination and AddNamedDestination catch host errors themselves
// (false); the other operations run in their caller's frame.
#pragma once

#include "host/Records.h"
#include "host/Types.h"
#include "mfc/String.h"

// The text as a direct Cos string of the Cos document: UTF-16BE with its
// mark when unicode, else PDFDocEncoding.
host::CosObj TextToCosString(host::CosDoc cosDoc, LPCSTR text, bool bUnicode);
// The bytes of a Cos string: translated from PDF text to host text when
// convert is set (else up to the first zero byte, as they are), control
// characters blanked when asked. Empties the text first; false for anything
// but a non-empty string.
bool CosStringToText(host::CosObj obj, CString& text, bool bConvert, bool bBlankControls);
// Bytes below 32, and 127.
bool IsControlChar(char ch);

// Both destinations resolve in the document and lead to the same view: the
// same page and fit, then by fit the parameters it uses ("XYZ": zoom, top,
// and left when the zoom is not 0; "FitR": all four; "FitH"/"FitBH": top;
// "FitV"/"FitBV": left). A zoom of kFixedUnset counts as 0.
bool DestinationsEqual(host::PDDoc doc, host::PDViewDestination a, host::PDViewDestination b);
// The document's "Dests" tree exists and is valid.
bool HasDestsNameTree(host::PDDoc doc);
// The tree holds a value under the name. False for a null name.
bool HasNamedDestination(host::PDDoc doc, LPCSTR name);
// The destination stored under the name (an array, or a dictionary's "D").
bool FindNamedDestination(host::PDDoc doc, LPCSTR name, host::PDViewDestination& dest);
// The name exists and its destination equals the one given.
bool NamedDestinationEquals(host::PDDoc doc, LPCSTR name, host::PDViewDestination dest);
// Calls the procedure for each entry of the "Dests" tree (key, value,
// client; false stops). False without a document; true at once without a
// tree.
bool EnumNamedDestinations(host::PDDoc doc, host::PDNameTreeEnumProc proc, void* client);
// Puts the destination into the "Dests" tree under the name (creating the
// tree when missing), an array wrapped in a new dictionary; an entry of the
// same key is replaced. The key holds the name's bytes as they are when raw,
// else the name in PDFDocEncoding. False for a null or empty name, a
// destination without a Cos object, or a host error.
bool AddNamedDestination(host::PDDoc doc, LPCSTR name, host::PDViewDestination dest, bool bRaw);
