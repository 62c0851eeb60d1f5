// The companion module "libpdfhost_tiff.so": the calls into libtiff.
#include "internal/WriterModule.h"

#include <tiffio.h>

WRITER_ENTRY bool PdfhostWriteTiff(const char* path, const unsigned char* samples, int width, int height,
                                   std::ptrdiff_t stride, int resolution)
{
    TIFF* tiff = TIFFOpen(path, "w");
    if (tiff == nullptr)
        return false;
    bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width) && TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height) &&
              TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3) &&
              TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
              TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
              TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(resolution)) &&
              TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(resolution)) &&
              TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
              TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    for (int y = 0; ok && y < height; ++y) {
        auto* row = const_cast<unsigned char*>(samples + static_cast<std::ptrdiff_t>(y) * stride);
        ok = TIFFWriteScanline(tiff, row, static_cast<uint32_t>(y), 0) == 1;
    }
    // TIFFClose flushes the last strip; a failure there shows as a short file
    // that TIFFWriteScanline cannot report, so the directory is written first.
    ok = ok && TIFFWriteDirectory(tiff) == 1;
    TIFFClose(tiff);
    return ok;
}
