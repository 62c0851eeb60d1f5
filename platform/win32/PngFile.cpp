/*
 * Saves the bitmap of a device context as a PNG file and loads PNG files into 0xRRGGBB pixels,
 * through libpng calls bound at run time. A window picture goes from CaptureWindow through
 * WriteDcPng to libpng, while ReadPng fills a PngImage that Pixel then answers from. Reading and
 * writing share one table of library calls, whose error text must be checked before its pointers
 * are used. Failures come back as false, with an error text that starts with the path.
 */
#include "win32/PngFile.h"

#include "win32/CompanionModule.h"

#include <png.h>

#include <cstring>

namespace win32 {

namespace {

// libpng's simplified calls, from the library opened at the first image
// read or written (window pictures only: most runs write none).
struct PngCalls {
    decltype(&png_image_begin_read_from_file) beginRead = nullptr;
    decltype(&png_image_finish_read) finishRead = nullptr;
    decltype(&png_image_write_to_file) writeToFile = nullptr;
    decltype(&png_image_free) free = nullptr;
    std::string error;  // why the library or one of its calls is missing
};

// The function-local static binds once, even with several threads calling. A failed binding is
// kept as well, so later calls report the same error without trying again.
const PngCalls& Png()
{
    static const PngCalls calls = [] {
        const char* const library = "libpng16.so.16";
        PngCalls found;
        BindSystemCall(library, "png_image_begin_read_from_file", found.beginRead, found.error);
        BindSystemCall(library, "png_image_finish_read", found.finishRead, found.error);
        BindSystemCall(library, "png_image_write_to_file", found.writeToFile, found.error);
        BindSystemCall(library, "png_image_free", found.free, found.error);
        return found;
    }();
    return calls;
}

}  // namespace

COLORREF PngImage::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return CLR_INVALID;
    // Rows lie one after another without padding: with width 10, pixel (3, 2) is index 23. The
    // cast keeps the product out of int range limits.
    uint32_t p = pixels[static_cast<size_t>(y) * width + x];
    // COLORREF keeps red in its low byte, so the stored 0x112233 is returned as 0x332211.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

bool WriteDcPng(HDC dc, const std::string& path, std::string& error)
{
    BITMAP bm{};
    if (GetObjectA(GetCurrentObject(dc, OBJ_BITMAP), sizeof bm, &bm) == 0) {
        error = path + ": no device context to write";
        return false;
    }
    int width = bm.bmWidth;
    int height = bm.bmHeight;
    std::vector<png_byte> rgb(static_cast<size_t>(width) * height * 3);
    // Every pixel of the bitmap, the clip lifted meanwhile.
    SaveDC(dc);
    // GetPixel answers CLR_INVALID outside the clip region, and its bytes would be written as
    // white. RestoreDC below brings the caller's clip back.
    SelectClipRgn(dc, nullptr);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            png_byte* out = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            out[0] = GetRValue(c);
            out[1] = GetGValue(c);
            out[2] = GetBValue(c);
        }
    }
    RestoreDC(dc, -1);
    const PngCalls& png = Png();
    if (!png.error.empty()) {
        error = path + ": " + png.error;
        return false;
    }
    png_image image;
    // libpng expects a zeroed structure with its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // The row stride of 0 tells libpng that the rows are tightly packed, as rgb is filled above.
    if (png.writeToFile(&image, path.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
        error = path + ": " + image.message;
        png.free(&image);
        return false;
    }
    return true;
}

bool WriteWindowPng(HWND hWnd, const std::string& path, std::string& error)
{
    HDC dc = CaptureWindow(hWnd);
    if (dc == nullptr) {
        error = path + ": no window to write";
        return false;
    }
    // Fetch the handle while the DC still exists. The DC is deleted first because a bitmap cannot
    // be deleted while it is selected.
    HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    bool ok = WriteDcPng(dc, path, error);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return ok;
}

bool ReadPng(const std::string& path, PngImage& result, std::string& error)
{
    const PngCalls& png = Png();
    if (!png.error.empty()) {
        error = path + ": " + png.error;
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png.beginRead(&image, path.c_str()) == 0) {
        error = path + ": " + image.message;
        png.free(&image);
        return false;
    }
    // This must stand between the two calls: beginRead sets the format found in the file, and both
    // PNG_IMAGE_SIZE and finishRead go by the one set here. With no background given, transparent
    // pixels are blended onto the zeroed buffer, hence onto black.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (png.finishRead(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        error = path + ": " + image.message;
        png.free(&image);
        return false;
    }
    // The result is first touched here, so a failed read leaves the caller's image as it was.
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.pixels.resize(static_cast<size_t>(result.width) * result.height);
    for (size_t i = 0; i < result.pixels.size(); ++i)
        result.pixels[i] = (static_cast<uint32_t>(rgb[i * 3]) << 16) | (static_cast<uint32_t>(rgb[i * 3 + 1]) << 8) |
                           rgb[i * 3 + 2];
    return true;
}

}  // namespace win32
