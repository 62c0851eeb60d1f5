// PDModel PageDraw: draws a page's content into a device context of the
// platform layer.
//
// The caller's matrix maps page space (PDF units, y up, the page's /Rotate
// not applied) to device pixels counted from the bitmap's top-left corner,
// y down: (s, 0, 0, -s, 0, h) puts page y = 0 on row h. The page's content
// is drawn over what the bitmap holds (nothing paints a background), only
// inside the device context's clip and the update rectangle when one is
// given (page space, taken through the matrix). Annotations are not drawn.
// A page a worker drew ahead on white (see DrawAhead.h) is used when the
// area it goes to is white.
#include "internal/DocumentStore.h"
#include "internal/DrawAhead.h"
#include "internal/DrawCancel.h"
#include "internal/EngineWraps.h"
#include "internal/Errors.h"
#include "internal/MuPageHolder.h"
#include "internal/PdeObject.h"
#include "internal/TableRegistry.h"

#include "host/PDModel.h"
#include "win32/Gdi.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace pdfhost {

namespace {

struct PixmapHolder {
    fz_pixmap* pixmap = nullptr;
    ~PixmapHolder() { fz_drop_pixmap(MuCtx(), pixmap); }
};

// Where the device context's pixels are: a DIB section's memory, or (for a
// plain bitmap) pixel by pixel through the context.
struct Surface {
    HDC dc = nullptr;
    int width = 0;
    int height = 0;
    unsigned char* bits = nullptr;   // null: go through GetPixel / SetPixel
    bool bottomUp = false;

    unsigned char* Row(int y) const
    {
        int row = bottomUp ? height - 1 - y : y;
        return bits + static_cast<size_t>(row) * static_cast<size_t>(width) * 4;
    }
};

Surface SurfaceOf(void* deviceContext)
{
    Surface surface;
    surface.dc = static_cast<HDC>(deviceContext);
    HGDIOBJ bitmap = GetCurrentObject(surface.dc, OBJ_BITMAP);
    if (bitmap == nullptr)
        RaiseBadParameter("PageDraw", "the device context is not a memory device context with a bitmap");
    DIBSECTION section;
    std::memset(&section, 0, sizeof section);
    int got = GetObjectA(bitmap, sizeof section, &section);
    if (got == static_cast<int>(sizeof section) && section.dsBm.bmBits != nullptr &&
        section.dsBm.bmBitsPixel == 32) {
        surface.width = section.dsBm.bmWidth;
        surface.height = section.dsBm.bmHeight;
        surface.bits = static_cast<unsigned char*>(section.dsBm.bmBits);
        surface.bottomUp = section.dsBmih.biHeight > 0;
        return surface;
    }
    BITMAP plain;
    std::memset(&plain, 0, sizeof plain);
    if (GetObjectA(bitmap, sizeof plain, &plain) == 0)
        RaiseBadParameter("PageDraw", "the device context's bitmap cannot be read");
    surface.width = plain.bmWidth;
    surface.height = plain.bmHeight;
    return surface;
}

// A pixel's first three bytes as one word (the fourth byte is the top byte).
constexpr uint32_t kColourBytes = 0x00FFFFFFu;

uint32_t LoadPixel(const unsigned char* at)
{
    uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The area of the bitmap is pure white (the fourth byte aside).
bool AreaIsWhite(const Surface& surface, const fz_irect& area)
{
    for (int y = area.y0; y < area.y1; ++y) {
        const unsigned char* pixel = surface.Row(y) + static_cast<size_t>(area.x0) * 4;
        uint32_t all = kColourBytes;
        for (int x = area.x0; x < area.x1; ++x, pixel += 4)
            all &= LoadPixel(pixel);
        if ((all & kColourBytes) != kColourBytes)
            return false;
    }
    return true;
}

// Puts drawn pixels (4 bytes each, rows stride bytes apart) into the area.
void CopyToSurface(const Surface& surface, const fz_irect& area, const unsigned char* samples, ptrdiff_t stride)
{
    const int width = area.x1 - area.x0;
    const int height = area.y1 - area.y0;
    if (surface.bits == nullptr) {
        for (int y = 0; y < height; ++y) {
            const unsigned char* in = samples + y * stride;
            for (int x = 0; x < width; ++x, in += 4)
                SetPixel(surface.dc, area.x0 + x, area.y0 + y, RGB(in[2], in[1], in[0]));
        }
        return;
    }
    // The first three bytes of every pixel; the bitmap's fourth byte stays.
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = samples + y * stride;
        unsigned char* out = surface.Row(area.y0 + y) + static_cast<size_t>(area.x0) * 4;
        for (int x = 0; x < width; ++x, in += 4, out += 4) {
            const uint32_t word = (LoadPixel(out) & ~kColourBytes) | (LoadPixel(in) & kColourBytes);
            std::memcpy(out, &word, sizeof word);
        }
    }
}

void PageDraw(host::PDPage handle, void*, void* deviceContext, const host::ASFixedRect* updateRect,
              const host::ASFixedMatrix* matrix, uint32_t, host::HostCancelProc cancel, void* cancelClient)
{
    if (matrix == nullptr)
        RaiseBadParameter("PageDraw", "no matrix");
    DocumentStore& docs = Documents();
    Page& page = docs.GetPage(handle);
    Document& doc = docs.Get(page.Doc());
    Surface surface = SurfaceOf(deviceContext);

    RECT clip;
    if (GetClipBox(surface.dc, &clip) == RGN_ERROR)
        return;
    fz_matrix toDevice = ToFzMatrix(*matrix);
    fz_irect area = fz_make_irect(std::max<int>(0, clip.left), std::max<int>(0, clip.top),
                                  std::min<int>(surface.width, clip.right), std::min<int>(surface.height, clip.bottom));
    if (updateRect != nullptr) {
        fz_rect update = fz_make_rect(static_cast<float>(FixedToDouble(updateRect->left)),
                                      static_cast<float>(FixedToDouble(updateRect->bottom)),
                                      static_cast<float>(FixedToDouble(updateRect->right)),
                                      static_cast<float>(FixedToDouble(updateRect->top)));
        area = fz_intersect_irect(area, fz_round_rect(fz_transform_rect(update, toDevice)));
    }
    if (area.x0 >= area.x1 || area.y0 >= area.y1)
        return;
    if (cancel != nullptr && cancel(cancelClient))
        return;

    const int index = page.Index(doc);
    int width = area.x1 - area.x0;
    int height = area.y1 - area.y0;
    if (surface.bits != nullptr && static_cast<int64_t>(width) * height <= DrawAhead::kMaxArea) {
        DrawRequest request;
        request.doc = &doc;
        request.page = index;
        request.toDevice = toDevice;
        request.area = area;
        request.bitmapWidth = surface.width;
        request.bitmapHeight = surface.height;
        request.abortable = cancel != nullptr;
        DrawAhead& ahead = Area<DrawAhead>();
        std::shared_ptr<DrawAheadJob> job = ahead.Next(request);
        bool drawn = false;
        bool aborted = false;
        if (job != nullptr) {
            drawn = AreaIsWhite(surface, area) && ahead.Finish(doc, *job);
            if (drawn)
                CopyToSurface(surface, area, job->pixels.data(), static_cast<ptrdiff_t>(width) * 4);
            else
                ahead.Drop(*job);
            aborted = !drawn && job->aborted;
        }
        ahead.CallEnded();
        // A page drawn ahead that the user's cancel stopped is not drawn
        // again: the bitmap keeps what it had.
        if (drawn || aborted)
            return;
    }

    MuPageHolder mupage(doc, index);
    fz_context* ctx = MuCtx();
    PixmapHolder target;
    Mu(ctx, "drawing a page", [&] {
        target.pixmap = fz_new_pixmap_with_bbox(ctx, fz_device_bgr(ctx), area, nullptr, 1);
    });
    // The bitmap's pixels under the area, opaque, so the page draws over them.
    unsigned char* samples = fz_pixmap_samples(ctx, target.pixmap);
    ptrdiff_t stride = fz_pixmap_stride(ctx, target.pixmap);
    for (int y = 0; y < height; ++y) {
        unsigned char* out = samples + y * stride;
        for (int x = 0; x < width; ++x, out += 4) {
            if (surface.bits != nullptr) {
                const unsigned char* in = surface.Row(area.y0 + y) + (area.x0 + x) * 4;
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
            } else {
                COLORREF colour = GetPixel(surface.dc, area.x0 + x, area.y0 + y);
                out[0] = static_cast<unsigned char>((colour >> 16) & 0xFF);
                out[1] = static_cast<unsigned char>((colour >> 8) & 0xFF);
                out[2] = static_cast<unsigned char>(colour & 0xFF);
            }
            out[3] = 255;
        }
    }
    pdf_page* pdfPage = mupage.Pdf();
    fz_pixmap* pixmap = target.pixmap;
    CharMetricsMemo metrics(ctx);
    if (cancel == nullptr) {
        Mu(ctx, "drawing a page", [&] { DrawPageContents(ctx, pdfPage, toDevice, pixmap); });
    } else {
        // A page that takes seconds to draw stops at the user's cancel,
        // and the bitmap keeps what it had.
        fz_cookie cookie = {};
        AbortOnCancel watch(cookie);
        MuFailure failure;
        const bool ok = MuTry(ctx, [&] { DrawPageContents(ctx, pdfPage, toDevice, pixmap, &cookie); }, failure);
        if (cookie.abort != 0)
            return;
        if (!ok)
            RaiseMuFailure(host::kErrPDFEngine, "drawing a page", failure);
    }
    CopyToSurface(surface, area, samples, stride);
}

}  // namespace

PDFHOST_AREA(PDModelDrawing)
{
    registry.Register(host::PDModel::PageDraw, &PageDraw);
}

}  // namespace pdfhost
