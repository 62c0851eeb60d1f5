// The compressed rich-text body of message files. Each input is decoded as
// it stands, then again with its size field and CRC made to match, so that
// mutations also reach the token decoder behind the header checks.
#include "FuzzCheck.h"

#include "CompressedRTF.h"

#include "mfc/Exception.h"

#include <cstdint>

using fuzzsupport::Check;

namespace {

void PutUInt32(CByteArray& bytes, INT_PTR at, DWORD value)
{
    for (int k = 0; k < 4; ++k)
        bytes[at + k] = static_cast<BYTE>(value >> (8 * k));
}

void Decode(const CByteArray& stream)
{
    CByteArray output;
    try {
        if (!DecompressRTF(stream, output))
            return;
    } catch (CInvalidArgException* e) {
        e->Delete();
        return;
    }
    const DWORD rawSize = ReadUInt32At(stream, 4);
    if (ReadUInt32At(stream, 8) == kCompressedRTFTypeLZFu)
        Check(static_cast<DWORD>(output.GetSize()) == rawSize, "a decoded stream has RAWSIZE bytes");
    else
        Check(output.GetSize() <= stream.GetSize() - 16, "a stored stream gives no more than it holds");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CByteArray stream;
    stream.SetSize(static_cast<INT_PTR>(size));
    for (size_t i = 0; i < size; ++i)
        stream[static_cast<INT_PTR>(i)] = data[i];
    Decode(stream);
    if (stream.GetSize() >= 16) {
        PutUInt32(stream, 0, static_cast<DWORD>(stream.GetSize() - 4));
        PutUInt32(stream, 12, ComputeRTFCRC(stream, 16, stream.GetSize() - 16));
        Decode(stream);
    }
    return 0;
}
