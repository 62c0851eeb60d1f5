// The companion module "libpdfhost_writers.so": the calls into qpdf's
// library and libtiff.
#include "internal/WriterModule.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <tiffio.h>

#include <exception>

#define WRITER_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

void DropMetadata(QPDF& pdf)
{
    QPDFObjectHandle root = pdf.getRoot();
    if (root.hasKey("/Metadata"))
        root.removeKey("/Metadata");
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    if (!info.isDictionary())
        return;
    for (const std::string& key : info.getKeys())
        if (key != "/Title")
            info.removeKey(key);
}

// zlib's level for the streams qpdf compresses; -1 is zlib's default.
class CompressionLevel {
public:
    explicit CompressionLevel(int level) { Pl_Flate::setCompressionLevel(level >= 1 && level <= 9 ? level : -1); }
    ~CompressionLevel() { Pl_Flate::setCompressionLevel(-1); }
    CompressionLevel(const CompressionLevel&) = delete;
    CompressionLevel& operator=(const CompressionLevel&) = delete;
};

}  // namespace

WRITER_ENTRY bool PdfhostRewrite(const std::string& bytes, const std::string& password,
                                 const pdfhost::PdfRewrite& how, std::string& result, std::string& failure)
{
    try {
        CompressionLevel level(how.compressionLevel);
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("document", bytes.data(), bytes.size(), password.c_str());
        if (how.dropMetadata)
            DropMetadata(pdf);
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.setPreserveEncryption(true);
        writer.setCompressStreams(true);
        if (how.recompress)
            writer.setRecompressFlate(true);
        if (how.objectStreams)
            writer.setObjectStreamMode(qpdf_o_generate);
        writer.setLinearization(how.linearize);
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        result.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
        return true;
    } catch (const std::exception& error) {
        failure = error.what();
        return false;
    }
}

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
