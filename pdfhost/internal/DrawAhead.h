// Pages drawn ahead on worker threads while a caller draws a document's
// pages one after the other (PDModel PageDraw), invisible to the caller;
// the workers, their parses and when they run are PageAhead's.
//
// The next pages are handed to the workers when a PageDraw call draws page
// p + 1 of the document with the matrix, area and bitmap size the previous
// call drew page p with. A worker draws a page over white as PageDraw does
// (DrawPageContents), so its pixels are those PageDraw would draw on white.
// Up to eight pages a worker wait ahead while their pixels take at most
// 16 MB (never fewer than two a worker), each of at most kMaxArea pixels,
// so that the workers go on while the calls wait for one of them that the
// machine has held up; the pixels are drawn straight into the job's own.
// The workers stop once a call has drawn the document's last page in order
// (a measure of every page is over).
//
//     std::shared_ptr<DrawAheadJob> job = ahead.Next(request);
//     if (job != nullptr && <the bitmap's area is white> && ahead.Finish(doc, *job))
//         <copy job->pixels into the bitmap>
//     else
//         <drop the job, draw the page>
//     ahead.CallEnded();
//
// MORVANTIS_DRAW_THREADS sets the number of workers (0: none); by default
// one less than the processor's threads, at most 6, none on one thread.
#pragma once

#include "internal/PageAhead.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace pdfhost {

// Draws the page's content (annotations not) into the pixmap, page space
// taken to the pixmap's pixels by toDevice: the one way PageDraw and the
// workers draw, so both give the same pixels. The engine stops drawing
// once the cookie (when given) is aborted. Engine code: throws the
// engine's errors.
void DrawPageContents(fz_context* ctx, pdf_page* page, const fz_matrix& toDevice, fz_pixmap* pixmap,
                      fz_cookie* cookie = nullptr);

// What one PageDraw call draws.
struct DrawRequest {
    Document* doc = nullptr;
    int page = 0;
    fz_matrix toDevice = fz_identity;  // page space to device pixels
    fz_irect area = fz_empty_irect;    // the pixels drawn
    int bitmapWidth = 0;
    int bitmapHeight = 0;
    // The call was given a cancel procedure: its pages drawn ahead stop at
    // the user's cancel (AbortOnCancel).
    bool abortable = false;
};

// One page to draw: the fields are set before the job is handed out.
struct DrawAheadJob : PageAheadJob {
    fz_matrix toDevice = fz_identity;
    fz_irect area = fz_empty_irect;
    // The area's pixels, blue, green, red and alpha, rows from the top, no
    // padding: written by Run, read once the job is done.
    std::vector<unsigned char> pixels;
    // Drawn with a cookie that the user's cancel aborts; an aborted
    // drawing is no result, and says so.
    bool abortable = false;
    std::atomic<bool> aborted{false};

    bool Run(fz_context* ctx, pdf_document* pdf) override;
};

class DrawAhead : public PageAhead {
public:
    DrawAhead();

    // Largest area drawn ahead, in pixels.
    static constexpr int64_t kMaxArea = 1 << 20;

    // Notes the call and hands the following pages to the workers when the
    // calls go through the pages in order. The job that draws this call's
    // page, when one was handed out (not waited for), or null.
    std::shared_ptr<DrawAheadJob> Next(const DrawRequest& request);

protected:
    int Window(int workers) const override;
    std::shared_ptr<PageAheadJob> MakeJob() const override;

private:
    // What the calls of a stream draw with.
    fz_matrix m_toDevice = fz_identity;
    fz_irect m_area = fz_empty_irect;
    int m_bitmapWidth = 0;
    int m_bitmapHeight = 0;
    bool m_abortable = false;
};

}  // namespace pdfhost
