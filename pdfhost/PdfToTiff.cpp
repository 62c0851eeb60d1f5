// A document to TIFF images, one file per page, rendered by the engine and
// written with libtiff (from the writers module).
#include "internal/Converters.h"

#include "internal/MuPageHolder.h"
#include "internal/WriterModule.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace pdfhost {

namespace {

constexpr int kDefaultResolution = 150;

// Writes the RGB pixmap as one TIFF image; false when libtiff fails.
bool WriteTiff(const std::string& path, fz_pixmap* pixmap, int resolution)
{
    auto write = reinterpret_cast<WriteTiffEntry>(WriterModuleEntry(kTiffModule, "PdfhostWriteTiff", host::kErrGeneral));
    return write(path.c_str(), pixmap->samples, pixmap->w, pixmap->h, pixmap->stride, resolution);
}

// Creates a new sibling temporary file of the target ("<target>.part",
// "<target>.part1", ...: a name nothing has, a link included), so the image
// is never written through a link; its path, or empty.
std::string CreateTemporary(const std::string& target)
{
    for (int n = 0; n < 100; ++n) {
        std::string temporary = target + ".part" + (n > 0 ? std::to_string(n) : std::string());
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return temporary;
        }
        if (errno != EEXIST)
            break;
    }
    return std::string();
}

}  // namespace

std::string TiffPagePath(const std::string& path, int pageIndex, int pageCount)
{
    if (pageCount == 1)
        return path;
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    std::string stem = hasExtension ? path.substr(0, dot) : path;
    std::string extension = hasExtension ? path.substr(dot) : std::string(".tif");
    std::string number = std::to_string(pageIndex + 1);
    const size_t digits = std::to_string(pageCount).size();
    if (number.size() < digits)
        number.insert(0, digits - number.size(), '0');
    return stem + "_Page_" + number + extension;
}

bool ExportPdfToTiff(Document& doc, const std::string& path, int resolution, const CancelCheck& cancelled,
                     std::string& error)
{
    if (resolution <= 0)
        resolution = kDefaultResolution;
    fz_context* ctx = MuCtx();
    try {
        int count = doc.PageCount();
        for (int index = 0; index < count; ++index) {
            if (cancelled && cancelled()) {
                error = path + ": cancelled";
                return false;
            }
            MuPageHolder page(doc, index);
            fz_pixmap* pixmap = nullptr;
            float scale = resolution / 72.0f;
            Mu(ctx, "rendering a page", [&] {
                pixmap = fz_new_pixmap_from_page(ctx, page.Fz(), fz_scale(scale, scale), fz_device_rgb(ctx), 0);
            });
            std::string target = TiffPagePath(path, index, count);
            std::string temporary = CreateTemporary(target);
            bool written = !temporary.empty() && WriteTiff(temporary, pixmap, resolution);
            fz_drop_pixmap(ctx, pixmap);
            if (!written || std::rename(temporary.c_str(), target.c_str()) != 0) {
                if (!temporary.empty())
                    std::remove(temporary.c_str());
                error = target + ": cannot write the TIFF file";
                return false;
            }
        }
    } catch (const host::HostError& failure) {
        error = path + ": " + failure.what();
        return false;
    }
    return true;
}

}  // namespace pdfhost
