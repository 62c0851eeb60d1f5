// The PDF417 encoder: turns a text of 8-bit bytes into the module bitmap of
// a PDF417 symbol.
//
// The text is cut into segments (runs of 13 or more digits in numeric
// compaction, printable runs in text compaction, the rest in byte
// compaction), the shape follows from the codeword count at an aspect ratio
// of 0.5 (at most 30 code columns and 90 rows, 928 codewords), the
// error-correction level is the highest that the shape leaves room for, and
// every row is painted as start pattern, left row indicator, data, right row
// indicator and stop pattern.
//
// Pdf417Symbol is the encoder's working record: InitPdf417Symbol sets its
// defaults, the caller points it at the text, EncodePdf417Symbol fills in
// the rest and FreePdf417Bitmap lets the bitmap go. The record does not own
// the text.
#pragma once

#include <cstdint>
#include <vector>

const int kPdf417MaxTextLength = 5420;
// The data codewords, the length descriptor included.
const int kPdf417MaxDataCodewords = 926;
const int kPdf417MaxCodewords = 928;
const int kPdf417MaxColumns = 30;
const int kPdf417MinRows = 3;
const int kPdf417MaxRows = 90;

const int kPdf417ErrorNone = 0;
// The text is longer than 5420 bytes or needs more than 926 data codewords.
const int kPdf417ErrorTextTooBig = 1;

// Codewords with a meaning of their own.
const int kPdf417TextLatch = 900;
const int kPdf417ByteLatch = 901;
const int kPdf417NumericLatch = 902;
const int kPdf417ByteShift = 913;
const int kPdf417ByteLatchSix = 924;
const int kPdf417Pad = 900;

struct Pdf417Symbol {
    // Row after row, each (bit columns - 1) / 8 + 1 bytes, modules from the
    // most significant bit of each byte; a set bit is a dark module.
    std::vector<uint8_t> m_bitmap;
    // Modules per row: 17 x code columns + 69.
    int m_nBitColumns = 0;
    int m_nCodeRows = 0;
    int m_nCodeColumns = 0;
    // The length descriptor (data codewords including itself), the data,
    // the padding and the error-correction codewords.
    int m_codewords[kPdf417MaxCodewords] = {};
    int m_nCodewordCount = 0;
    // 0 to 8.
    int m_nErrorLevel = 0;
    const char* m_pText = "";
    // -1: the text is zero-terminated.
    int m_nTextLength = -1;
    // 0: shape from the aspect ratio, automatic error level.
    int m_nOptions = 0;
    float m_fAspectRatio = 0.5f;
    float m_fModuleHeight = 3.0f;
    int m_nError = kPdf417ErrorNone;
};

// One run of the text in one compaction mode.
struct Pdf417Segment {
    // 'T' text, 'N' numeric, 'B' bytes.
    char m_cKind;
    // Byte positions in the text, the end excluded.
    int m_nStart;
    int m_nEnd;

    int GetLength() const { return m_nEnd - m_nStart; }
};

void InitPdf417Symbol(Pdf417Symbol& symbol);
// Reads the text and fills bitmap, rows, columns, codewords and level; on
// failure sets m_nError and leaves the bitmap empty.
void EncodePdf417Symbol(Pdf417Symbol& symbol);
void FreePdf417Bitmap(Pdf417Symbol& symbol);
// The module of the row (from 0, the top) and column (from 0, the left);
// false outside the bitmap.
bool IsPdf417ModuleDark(const Pdf417Symbol& symbol, int nRow, int nColumn);

// The steps of the encoding, for those who check them.
void SplitPdf417Segments(const uint8_t* pText, int nLength, std::vector<Pdf417Segment>& segments);
// Appends the segments' codewords (mode latches included) to the codewords;
// false once they would pass 926 codewords in all.
bool EncodePdf417Segments(const uint8_t* pText, const std::vector<Pdf417Segment>& segments,
                          std::vector<int>& codewords);
