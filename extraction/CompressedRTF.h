// The compressed rich-text body of e-mail message files: the decoder of its
// "LZFu" (compressed) and "MELA" (stored) forms and its CRC.
//
// A stream starts with four little-endian 32-bit fields: COMPSIZE (the
// stream's length minus 4), RAWSIZE (the length of the rich text), COMPTYPE
// and CRC (of the bytes after the header, compressed form only). The
// compressed form is a run of tokens, eight to a control byte (lowest bit
// first): a literal byte, or a two-byte reference of 12 bits offset and 4
// bits length (2 to 17 bytes) into a 4096-byte circular dictionary that
// starts with a fixed 207-byte rich-text preamble.
#pragma once

#include "mfc/Array.h"
#include "mfc/StringW.h"

const DWORD kCompressedRTFTypeLZFu = 0x75465A4C;
const DWORD kCompressedRTFTypeMELA = 0x414C454D;

// The dictionary's initial text and its length.
extern const char kCompressedRTFDictionary[];
const int kCompressedRTFDictionaryLength = 207;

// Decodes a compressed rich-text stream into RAWSIZE bytes (a stored stream
// gives the bytes it holds when they are fewer: writers differ on RAWSIZE
// there). False for
// a stream shorter than its header, whose COMPSIZE does not match its
// length, whose CRC does not match, whose COMPTYPE is neither form, or whose
// RAWSIZE is more than its data can hold. A stream that is damaged inside
// (a token or byte missing, a reference before the start of the text or
// past its end) raises CInvalidArgException*.
bool DecompressRTF(const CByteArray& compressed, CByteArray& output);

// The CRC of count bytes from the start position: CRC-32's table of the
// reflected polynomial 0xEDB88320, starting from 0, not inverted. Raises
// CInvalidArgException* when a byte lies outside the array.
DWORD ComputeRTFCRC(const CByteArray& bytes, INT_PTR start, INT_PTR count);

// The little-endian 32-bit value and the byte at a position; both raise
// CInvalidArgException* when a byte they need lies outside the array.
DWORD ReadUInt32At(const CByteArray& bytes, INT_PTR position);
BYTE ReadByteAt(const CByteArray& bytes, INT_PTR position);
