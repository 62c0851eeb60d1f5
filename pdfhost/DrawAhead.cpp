#include "internal/DrawAhead.h"

#include "internal/DrawCancel.h"
#include "internal/EngineWraps.h"
#include "internal/HostImpl.h"
#include "internal/PdeObject.h"

#include "pdfhost/PageAhead.h"

#include <algorithm>
#include <cstring>

namespace pdfhost {

namespace {

// Pixels drawn ahead that may wait for their calls, in bytes.
constexpr int64_t kAheadBytes = 16 * 1024 * 1024;

// The pages handed out ahead of a call: enough for the workers to go on
// while one of them is held up (a busy machine takes a thread off the
// processor for milliseconds, and the calls wait for its page in order),
// eight a worker when their pixels fit in kAheadBytes, never fewer than
// two a worker. Workers that outrun the calls keep the window full, so its
// pixels are most of what drawing ahead holds (sixteen a worker held about
// 1.5 MB more, six workers drawing pages at one eighth).
int AheadWindow(int workers, const fz_irect& area)
{
    const int64_t bytes = std::max<int64_t>(1, static_cast<int64_t>(area.x1 - area.x0) * (area.y1 - area.y0) * 4);
    const int64_t fit = kAheadBytes / bytes;
    return static_cast<int>(std::max<int64_t>(2 * workers, std::min<int64_t>(8 * workers, fit)));
}

bool SameMatrix(const fz_matrix& a, const fz_matrix& b)
{
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.e == b.e && a.f == b.f;
}

bool SameRect(const fz_irect& a, const fz_irect& b)
{
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// Draws the page into out (the area's pixels, 4 bytes each, rows without
// padding) over opaque white, as PageDraw draws it over a white bitmap:
// the engine draws into out itself. Engine code: throws the engine's errors.
void DrawPageOnWhite(fz_context* ctx, pdf_document* pdf, int index, fz_matrix toDevice, fz_irect area,
                     unsigned char* out, fz_cookie* cookie)
{
    pdf_page* page = nullptr;
    fz_pixmap* pixmap = nullptr;
    fz_var(page);
    fz_var(pixmap);
    fz_try(ctx)
    {
        page = LoadAheadPage(ctx, pdf, index);
        pixmap = fz_new_pixmap_with_bbox_and_data(ctx, fz_device_bgr(ctx), area, nullptr, 1, out);
        std::memset(out, 255, static_cast<size_t>(area.x1 - area.x0) * static_cast<size_t>(area.y1 - area.y0) * 4);
        DrawPageContents(ctx, page, toDevice, pixmap, cookie);
    }
    fz_always(ctx)
    {
        fz_drop_pixmap(ctx, pixmap);
        fz_drop_page(ctx, page != nullptr ? &page->super : nullptr);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

}  // namespace

void DrawPageContents(fz_context* ctx, pdf_page* page, const fz_matrix& toDevice, fz_pixmap* pixmap,
                      fz_cookie* cookie)
{
    fz_rect media;
    fz_matrix pageCtm;
    pdf_page_transform(ctx, page, &media, &pageCtm);
    // The engine draws page space through its own page matrix first.
    fz_matrix transform = fz_concat(SafeInvert(pageCtm), toDevice);
    fz_device* device = fz_new_draw_device(ctx, fz_identity, pixmap);
    fz_try(ctx)
    {
        fz_run_page_contents(ctx, &page->super, device, transform, cookie);
        fz_close_device(ctx, device);
    }
    fz_always(ctx)
    {
        fz_drop_device(ctx, device);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

bool DrawAheadJob::Run(fz_context* ctx, pdf_document* pdf)
{
    pixels.resize(static_cast<size_t>(area.x1 - area.x0) * static_cast<size_t>(area.y1 - area.y0) * 4);
    const int index = page;
    const fz_matrix matrix = toDevice;
    const fz_irect drawn = area;
    unsigned char* out = pixels.data();
    // Outside the engine's error frames, so it ends however the page does.
    CharMetricsMemo metrics(ctx);
    MuFailure failure;
    if (!abortable)
        return MuTry(ctx, [&] { DrawPageOnWhite(ctx, pdf, index, matrix, drawn, out, nullptr); }, failure);
    fz_cookie cookie = {};
    AbortOnCancel watch(cookie);
    const bool ok = MuTry(ctx, [&] { DrawPageOnWhite(ctx, pdf, index, matrix, drawn, out, &cookie); }, failure);
    aborted = cookie.abort != 0;
    return ok && !aborted;
}

// Each worker holds a parse of the document, an engine context and a heap
// of its own: about 0.6 MB while the blank-page measure goes through 2,000
// pages (its context's store table, which the engine made 230 kB, starts
// small: see EngineWraps.cpp). Six keep a busy machine's share of the
// processors for the measure without taking it past twice what mutool draw
// takes.
DrawAhead::DrawAhead() : PageAhead("MORVANTIS_DRAW_THREADS", 6) {}

int DrawAhead::Window(int workers) const
{
    return AheadWindow(workers, m_area);
}

std::shared_ptr<PageAheadJob> DrawAhead::MakeJob() const
{
    auto job = std::make_shared<DrawAheadJob>();
    job->toDevice = m_toDevice;
    job->area = m_area;
    job->abortable = m_abortable;
    return job;
}

std::shared_ptr<DrawAheadJob> DrawAhead::Next(const DrawRequest& request)
{
    const bool sameKey = SameMatrix(m_toDevice, request.toDevice) && SameRect(m_area, request.area) &&
                         m_bitmapWidth == request.bitmapWidth && m_bitmapHeight == request.bitmapHeight &&
                         m_abortable == request.abortable;
    if (!sameKey) {
        m_abortable = request.abortable;
        m_toDevice = request.toDevice;
        m_area = request.area;
        m_bitmapWidth = request.bitmapWidth;
        m_bitmapHeight = request.bitmapHeight;
    }
    return std::static_pointer_cast<DrawAheadJob>(Take(*request.doc, request.page, sameKey));
}

PageAheadCounts CurrentDrawAheadCounts()
{
    return Area<DrawAhead>().Counts();
}

}  // namespace pdfhost
