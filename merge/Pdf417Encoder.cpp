#include "Pdf417Encoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Pdf417ErrorCorrection.h"
#include "Pdf417Patterns.h"

namespace {

const int kNumericRun = 13;
const int kNumericGroup = 44;

bool IsDigit(uint8_t b)
{
    return b >= '0' && b <= '9';
}

// Bytes that text compaction sends without a byte shift.
bool IsTextByte(uint8_t b)
{
    return (b >= 32 && b <= 126) || b == '\t' || b == '\n' || b == '\r';
}

// --- Segments -----------------------------------------------------------

void AddSegment(std::vector<Pdf417Segment>& segments, char kind, int start, int end)
{
    segments.push_back(Pdf417Segment{kind, start, end});
}

// Cuts text between numeric runs into text and byte runs.
void AddTextAndByteRuns(const uint8_t* text, int start, int end, std::vector<Pdf417Segment>& segments)
{
    int runStart = start;
    while (runStart < end) {
        const bool textRun = IsTextByte(text[runStart]);
        int runEnd = runStart + 1;
        while (runEnd < end && IsTextByte(text[runEnd]) == textRun)
            ++runEnd;
        AddSegment(segments, textRun ? 'T' : 'B', runStart, runEnd);
        runStart = runEnd;
    }
}

bool IsKind(const std::vector<Pdf417Segment>& segments, int index, char kind)
{
    return index >= 0 && index < static_cast<int>(segments.size()) && segments[index].m_cKind == kind;
}

int LengthAt(const std::vector<Pdf417Segment>& segments, int index)
{
    return segments[index].GetLength();
}

// The segment at the index takes in its neighbour at the other index.
void Absorb(std::vector<Pdf417Segment>& segments, int index, int neighbour)
{
    Pdf417Segment& kept = segments[index];
    if (neighbour < index)
        kept.m_nStart = segments[neighbour].m_nStart;
    else
        kept.m_nEnd = segments[neighbour].m_nEnd;
    segments.erase(segments.begin() + neighbour);
}

// One byte between two text runs long enough together joins them.
void JoinSingleBytesBetweenText(std::vector<Pdf417Segment>& segments)
{
    int k = 1;
    while (k + 1 < static_cast<int>(segments.size())) {
        if (IsKind(segments, k, 'B') && LengthAt(segments, k) == 1 && IsKind(segments, k - 1, 'T') &&
            IsKind(segments, k + 1, 'T') && LengthAt(segments, k - 1) + LengthAt(segments, k + 1) >= 3) {
            segments[k - 1].m_nEnd = segments[k + 1].m_nEnd;
            segments.erase(segments.begin() + k, segments.begin() + k + 2);
            // Only segments next to the change can merge anew.
            k = k > 2 ? k - 2 : 1;
            continue;
        }
        ++k;
    }
}

// Merges neighbours into the segments that pass the test, left one first;
// the scan goes back to the first segment the merge can affect.
template <typename KeepTest, typename NeighbourTest>
void AbsorbNeighbours(std::vector<Pdf417Segment>& segments, KeepTest keeps, NeighbourTest joins)
{
    int k = 0;
    while (k < static_cast<int>(segments.size())) {
        if (keeps(k)) {
            if (k > 0 && joins(k - 1)) {
                Absorb(segments, k, k - 1);
                k = k > 2 ? k - 2 : 0;
                continue;
            }
            if (k + 1 < static_cast<int>(segments.size()) && joins(k + 1)) {
                Absorb(segments, k, k + 1);
                k = k > 1 ? k - 1 : 0;
                continue;
            }
        }
        ++k;
    }
}

// --- Compaction ----------------------------------------------------------

enum SubMode { kUpper, kLower, kMixed, kPunctuation };

const int kSpaceValue = 26;
const int kLatchLowerOrShiftUpper = 27;
const int kLatchMixedOrUpper = 28;
const int kShiftOrLatchPunctuation = 29;
const int kLatchPunctuation = 25;

// Values 0 to 24 of the mixed sub-mode; 25 and 27 to 29 switch modes.
const char kMixedBytes[] = "0123456789&\r\t,:#-.$/+%*=^";
// Values 0 to 28 of the punctuation sub-mode; 29 returns to upper case.
const char kPunctuationBytes[] = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";

int IndexIn(const char* table, size_t count, uint8_t b)
{
    const void* found = std::memchr(table, b, count);
    return found == nullptr ? -1 : static_cast<int>(static_cast<const char*>(found) - table);
}

int SubModeValue(int mode, uint8_t b)
{
    switch (mode) {
    case kUpper:
        if (b >= 'A' && b <= 'Z')
            return b - 'A';
        return b == ' ' ? kSpaceValue : -1;
    case kLower:
        if (b >= 'a' && b <= 'z')
            return b - 'a';
        return b == ' ' ? kSpaceValue : -1;
    case kMixed:
        if (b == ' ')
            return kSpaceValue;
        return IndexIn(kMixedBytes, sizeof kMixedBytes - 1, b);
    default:
        return IndexIn(kPunctuationBytes, sizeof kPunctuationBytes - 1, b);
    }
}

bool IsIn(int mode, uint8_t b)
{
    return SubModeValue(mode, b) >= 0;
}

// The next two bytes after the index are both in the sub-mode.
bool NextTwoIn(int mode, const uint8_t* text, int index, int length)
{
    return index + 2 < length && IsIn(mode, text[index + 1]) && IsIn(mode, text[index + 2]);
}

// Text compaction: sub-mode values, two to a codeword; bytes outside the
// four sub-modes go by byte shift, at a codeword boundary.
void CompactPdf417Text(const uint8_t* text, int length, std::vector<int>& codewords)
{
    std::vector<int> values;
    values.reserve(static_cast<size_t>(length) * 2);
    int mode = kUpper;
    int i = 0;
    while (i < length) {
        const uint8_t b = text[i];
        const int value = SubModeValue(mode, b);
        if (value >= 0) {
            values.push_back(value);
            ++i;
            continue;
        }
        if (!IsIn(kUpper, b) && !IsIn(kLower, b) && !IsIn(kMixed, b) && !IsIn(kPunctuation, b)) {
            if (values.size() % 2 != 0) {
                values.push_back(kShiftOrLatchPunctuation);
                if (mode == kPunctuation)
                    mode = kUpper;
            }
            values.push_back(kPdf417ByteShift);
            values.push_back(b);
            ++i;
            continue;
        }
        if (mode == kPunctuation) {
            values.push_back(kShiftOrLatchPunctuation);
            mode = kUpper;
            continue;
        }
        // A shift sends this byte alone from the other sub-mode.
        auto shift = [&](int shiftValue, int other) {
            values.push_back(shiftValue);
            values.push_back(SubModeValue(other, b));
            ++i;
        };
        if ((mode == kUpper || mode == kMixed) && IsIn(kLower, b)) {
            values.push_back(kLatchLowerOrShiftUpper);
            mode = kLower;
        } else if (mode == kMixed && IsIn(kUpper, b)) {
            values.push_back(kLatchMixedOrUpper);
            mode = kUpper;
        } else if (mode == kLower && IsIn(kUpper, b)) {
            if (NextTwoIn(kUpper, text, i, length)) {
                values.insert(values.end(), {kLatchMixedOrUpper, kLatchMixedOrUpper});
                mode = kUpper;
            } else {
                shift(kLatchLowerOrShiftUpper, kUpper);
            }
        } else if (mode != kMixed && IsIn(kMixed, b)) {
            values.push_back(kLatchMixedOrUpper);
            mode = kMixed;
        } else if (NextTwoIn(kPunctuation, text, i, length)) {
            if (mode != kMixed)
                values.push_back(kLatchMixedOrUpper);
            values.push_back(kLatchPunctuation);
            mode = kPunctuation;
        } else {
            shift(kShiftOrLatchPunctuation, kPunctuation);
        }
    }
    if (values.size() % 2 != 0)
        values.push_back(kShiftOrLatchPunctuation);
    for (size_t k = 0; k < values.size(); k += 2) {
        if (values[k] == kPdf417ByteShift) {
            codewords.push_back(kPdf417ByteShift);
            codewords.push_back(values[k + 1]);
        } else {
            codewords.push_back(values[k] * 30 + values[k + 1]);
        }
    }
}

// Byte compaction: six bytes as five base-900 codewords, the rest one
// codeword each.
void CompactPdf417Bytes(const uint8_t* text, int length, std::vector<int>& codewords)
{
    codewords.push_back(length % 6 == 0 ? kPdf417ByteLatchSix : kPdf417ByteLatch);
    int k = 0;
    for (; length - k >= 6; k += 6) {
        uint64_t value = 0;
        for (int j = 0; j < 6; ++j)
            value = (value << 8) | text[k + j];
        int group[5];
        for (int j = 4; j >= 0; --j) {
            group[j] = static_cast<int>(value % 900);
            value /= 900;
        }
        codewords.insert(codewords.end(), group, group + 5);
    }
    for (; k < length; ++k)
        codewords.push_back(text[k]);
}

// Numeric compaction: groups of up to 44 digits, each the number "1"
// followed by its digits in base 900.
void CompactPdf417Digits(const uint8_t* text, int length, std::vector<int>& codewords)
{
    codewords.push_back(kPdf417NumericLatch);
    for (int start = 0; start < length; start += kNumericGroup) {
        const int count = std::min(kNumericGroup, length - start);
        std::vector<int> decimal(1, 1);
        for (int j = 0; j < count; ++j)
            decimal.push_back(text[start + j] - '0');
        std::vector<int> base900;
        bool zero = false;
        while (!zero) {
            int remainder = 0;
            zero = true;
            for (int& digit : decimal) {
                const int current = remainder * 10 + digit;
                digit = current / 900;
                remainder = current % 900;
                zero = zero && digit == 0;
            }
            base900.push_back(remainder);
        }
        codewords.insert(codewords.end(), base900.rbegin(), base900.rend());
    }
}

// --- Shape and painting ----------------------------------------------------

int FirstErrorLevel(int dataCount)
{
    int level = dataCount <= 40 ? 2 : dataCount <= 160 ? 3 : dataCount <= 320 ? 4 : 5;
    while (level > 0 && CPdf417ErrorCorrection::GetCodewordCount(level) > kPdf417MaxCodewords - dataCount)
        --level;
    return level;
}

void ChooseShape(int total, int& columns, int& rows)
{
    const float t = 0.5f * 73 - 4;
    const float product = 0.5f * 68 * static_cast<float>(total) * 3;
    columns = static_cast<int>((std::sqrt(static_cast<double>(product + t * t)) - t) / (0.5 * 34) + 0.5);
    columns = std::max(1, std::min(kPdf417MaxColumns, columns));
    rows = (total - 1) / columns + 1;
    if (rows < kPdf417MinRows)
        rows = kPdf417MinRows;
    if (rows > kPdf417MaxRows) {
        rows = kPdf417MaxRows;
        columns = (total - 1) / kPdf417MaxRows + 1;
    }
    if (rows * columns > kPdf417MaxCodewords) {
        if (columns < 22) {
            columns = 16;
            rows = 58;
        } else {
            columns = 29;
            rows = 32;
        }
    }
}

class CRowPainter {
public:
    explicit CRowPainter(uint8_t* row) : m_row(row) {}

    void Put(uint32_t pattern, int modules)
    {
        for (int bit = modules - 1; bit >= 0; --bit, ++m_position) {
            if ((pattern >> bit) & 1)
                m_row[m_position / 8] |= static_cast<uint8_t>(0x80 >> (m_position % 8));
        }
    }

private:
    uint8_t* m_row;
    int m_position = 0;
};

void PaintPdf417Rows(Pdf417Symbol& symbol)
{
    const int rows = symbol.m_nCodeRows;
    const int columns = symbol.m_nCodeColumns;
    symbol.m_nBitColumns = kPdf417CodewordModules * columns + 69;
    const int rowBytes = (symbol.m_nBitColumns - 1) / 8 + 1;
    symbol.m_bitmap.assign(static_cast<size_t>(rowBytes) * rows, 0);
    const int rowGroups = (rows - 1) / 3;
    const int levelAndRows = symbol.m_nErrorLevel * 3 + (rows - 1) % 3;
    for (int r = 0; r < rows; ++r) {
        const int cluster = r % 3;
        const int base = 30 * (r / 3);
        int left;
        int right;
        if (cluster == 0) {
            left = base + rowGroups;
            right = base + columns - 1;
        } else if (cluster == 1) {
            left = base + levelAndRows;
            right = base + rowGroups;
        } else {
            left = base + columns - 1;
            right = base + levelAndRows;
        }
        const uint32_t* patterns = kPdf417Patterns[cluster];
        CRowPainter painter(&symbol.m_bitmap[static_cast<size_t>(r) * rowBytes]);
        painter.Put(kPdf417StartPattern, kPdf417StartModules);
        painter.Put(patterns[left], kPdf417CodewordModules);
        for (int c = 0; c < columns; ++c)
            painter.Put(patterns[symbol.m_codewords[r * columns + c]], kPdf417CodewordModules);
        painter.Put(patterns[right], kPdf417CodewordModules);
        painter.Put(kPdf417StopPattern, kPdf417StopModules);
    }
}

}  // namespace

void SplitPdf417Segments(const uint8_t* pText, int nLength, std::vector<Pdf417Segment>& segments)
{
    segments.clear();
    int pending = 0;
    int i = 0;
    while (i < nLength) {
        if (!IsDigit(pText[i])) {
            ++i;
            continue;
        }
        int end = i;
        while (end < nLength && IsDigit(pText[end]))
            ++end;
        if (end - i >= kNumericRun) {
            AddTextAndByteRuns(pText, pending, i, segments);
            AddSegment(segments, 'N', i, end);
            pending = end;
        }
        i = end;
    }
    AddTextAndByteRuns(pText, pending, nLength, segments);

    JoinSingleBytesBetweenText(segments);
    AbsorbNeighbours(
        segments, [&](int k) { return IsKind(segments, k, 'T') && LengthAt(segments, k) >= 5; },
        [&](int k) { return IsKind(segments, k, 'T') || (IsKind(segments, k, 'B') && LengthAt(segments, k) == 1); });
    AbsorbNeighbours(
        segments, [&](int k) { return IsKind(segments, k, 'B'); },
        [&](int k) { return IsKind(segments, k, 'B') || (IsKind(segments, k, 'T') && LengthAt(segments, k) < 5); });

    if (segments.size() == 1 && segments[0].m_cKind == 'T' && segments[0].GetLength() >= 8) {
        bool digits = true;
        for (int k = segments[0].m_nStart; k < segments[0].m_nEnd && digits; ++k)
            digits = IsDigit(pText[k]);
        if (digits)
            segments[0].m_cKind = 'N';
    }
}

bool EncodePdf417Segments(const uint8_t* pText, const std::vector<Pdf417Segment>& segments,
                          std::vector<int>& codewords)
{
    for (size_t k = 0; k < segments.size(); ++k) {
        const Pdf417Segment& segment = segments[k];
        const uint8_t* start = pText + segment.m_nStart;
        switch (segment.m_cKind) {
        case 'B':
            CompactPdf417Bytes(start, segment.GetLength(), codewords);
            break;
        case 'N':
            CompactPdf417Digits(start, segment.GetLength(), codewords);
            break;
        default:
            // The symbol starts in text compaction.
            if (k > 0)
                codewords.push_back(kPdf417TextLatch);
            CompactPdf417Text(start, segment.GetLength(), codewords);
            break;
        }
        if (static_cast<int>(codewords.size()) > kPdf417MaxDataCodewords)
            return false;
    }
    return true;
}

void InitPdf417Symbol(Pdf417Symbol& symbol)
{
    symbol = Pdf417Symbol();
}

void FreePdf417Bitmap(Pdf417Symbol& symbol)
{
    std::vector<uint8_t>().swap(symbol.m_bitmap);
}

bool IsPdf417ModuleDark(const Pdf417Symbol& symbol, int nRow, int nColumn)
{
    if (nRow < 0 || nRow >= symbol.m_nCodeRows || nColumn < 0 || nColumn >= symbol.m_nBitColumns ||
        symbol.m_bitmap.empty())
        return false;
    const int rowBytes = (symbol.m_nBitColumns - 1) / 8 + 1;
    return (symbol.m_bitmap[static_cast<size_t>(nRow) * rowBytes + nColumn / 8] & (0x80 >> (nColumn % 8))) != 0;
}

void EncodePdf417Symbol(Pdf417Symbol& symbol)
{
    symbol.m_nError = kPdf417ErrorNone;
    FreePdf417Bitmap(symbol);
    const char* text = symbol.m_pText != nullptr ? symbol.m_pText : "";
    const int length = symbol.m_nTextLength < 0 ? static_cast<int>(std::strlen(text)) : symbol.m_nTextLength;
    if (length > kPdf417MaxTextLength) {
        symbol.m_nError = kPdf417ErrorTextTooBig;
        return;
    }
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    std::vector<Pdf417Segment> segments;
    SplitPdf417Segments(bytes, length, segments);
    std::vector<int> data(1, 0);
    if (!EncodePdf417Segments(bytes, segments, data)) {
        symbol.m_nError = kPdf417ErrorTextTooBig;
        return;
    }
    const int dataCount = static_cast<int>(data.size());

    const int firstLevel = FirstErrorLevel(dataCount);
    int columns;
    int rows;
    ChooseShape(dataCount + CPdf417ErrorCorrection::GetCodewordCount(firstLevel), columns, rows);
    const int capacity = rows * columns;

    int level = 0;
    for (int candidate = CPdf417ErrorCorrection::kMaxLevel; candidate >= 1; --candidate) {
        if (CPdf417ErrorCorrection::GetCodewordCount(candidate) <= capacity - dataCount) {
            level = candidate;
            break;
        }
    }
    const int dataArea = capacity - CPdf417ErrorCorrection::GetCodewordCount(level);
    data.resize(dataArea, kPdf417Pad);
    data[0] = dataArea;
    std::copy(data.begin(), data.end(), symbol.m_codewords);
    CPdf417ErrorCorrection::Compute(symbol.m_codewords, dataArea, level, symbol.m_codewords + dataArea);

    symbol.m_nCodewordCount = capacity;
    symbol.m_nErrorLevel = level;
    symbol.m_nCodeRows = rows;
    symbol.m_nCodeColumns = columns;
    PaintPdf417Rows(symbol);
}
