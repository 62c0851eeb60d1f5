/*
 * Loads an uncompressed 24-bit or 32-bit BMP file by number from the plug-in folder and copies it
 * into a new 32-bit bitmap, top row first. The file is read whole, its header fields are checked
 * against fixed limits and the file's size, and only then are pixels touched. Any file that does
 * not pass gives a null handle.
 */
#include "PluginToolbar.h"

#include <cstdint>
#include <string>

#include "ShellHelpers.h"
#include "mfc/File.h"
#include "win32/Gdi.h"

namespace {

// Goes from the last byte to the first, so the bytes 36 00 00 00 (hex) give 54. The caller answers
// for count bytes being there, four at most.
uint32_t ReadLittle(const unsigned char* bytes, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

bool ReadWholeFile(const CString& path, std::string& bytes)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return false;
    ULONGLONG length = file.GetLength();
    if (length > 16u * 1024u * 1024u)
        return false;
    bytes.resize(static_cast<size_t>(length));
    // An empty file succeeds with no bytes; the caller's size check then refuses it.
    return length == 0 || file.Read(&bytes[0], static_cast<UINT>(length)) == length;
}

}  // namespace

HBITMAP LoadBitmapResource(int id)
{
    CString path;
    path.Format("%sbitmaps/%d.bmp", GetPluginFolder().GetString(), id);
    std::string bytes;
    // 54 bytes are the 14-byte file header and the 40-byte info header, which covers every fixed
    // offset read below.
    if (!ReadWholeFile(path, bytes) || bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return nullptr;
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    uint32_t pixelOffset = ReadLittle(data + 10, 4);
    uint32_t headerSize = ReadLittle(data + 14, 4);
    int32_t width = static_cast<int32_t>(ReadLittle(data + 18, 4));
    int32_t height = static_cast<int32_t>(ReadLittle(data + 22, 4));
    uint32_t bitCount = ReadLittle(data + 28, 2);
    uint32_t compression = ReadLittle(data + 30, 4);
    bool bottomUp = height > 0;
    int32_t rows = bottomUp ? height : -height;
    if (headerSize < 40 || width <= 0 || width > 4096 || rows <= 0 || rows > 4096 ||
        (bitCount != 24 && bitCount != 32) || compression != 0)
        return nullptr;
    // Rows are padded to four bytes: 5 pixels at 24 bits take 15 bytes and a stride of 16.
    size_t stride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    // The offset is compared first so that the subtraction cannot wrap.
    if (pixelOffset > bytes.size() || stride * static_cast<size_t>(rows) > bytes.size() - pixelOffset)
        return nullptr;

    void* bits = nullptr;
    HBITMAP bitmap = win32::CreateBitmap32(width, rows, true, &bits);
    if (bitmap == nullptr || bits == nullptr)
        return bitmap;
    uint32_t* pixels = static_cast<uint32_t*>(bits);
    size_t bytesPerPixel = bitCount / 8;
    for (int32_t y = 0; y < rows; ++y) {
        const unsigned char* row = data + pixelOffset + stride * static_cast<size_t>(bottomUp ? rows - 1 - y : y);
        for (int32_t x = 0; x < width; ++x) {
            const unsigned char* pixel = row + static_cast<size_t>(x) * bytesPerPixel;
            // Bytes 10 20 30 (hex) become 0x00302010; a fourth file byte is dropped.
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                static_cast<uint32_t>(pixel[0]) | (static_cast<uint32_t>(pixel[1]) << 8) |
                (static_cast<uint32_t>(pixel[2]) << 16);
        }
    }
    return bitmap;
}
