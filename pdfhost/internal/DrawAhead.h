// Pages drawn ahead on worker threads while a caller draws a document's
// pages one after the other (PDModel PageDraw), invisible to the caller.
//
// The host's calls stay on one thread. When a PageDraw call draws page p + 1
// of the document with the matrix, area and bitmap size the previous call
// drew page p with, the next pages are handed to a small pool of workers.
// Each worker has its own engine context (NewMuContext: nothing shared, no
// locks) and its own parse of the document's file, which it reads as it
// needs it and which forgets the objects of the pages it has drawn (see
// ReleasePageObjects), so its memory stays flat however long the document;
// it draws a page over white as PageDraw does
// (DrawPageContents), so its pixels are those PageDraw would draw on white.
// While a call waits for the page a worker is drawing, the host's thread
// draws the next page no worker has started, from the host's own parse.
// Up to sixteen pages a worker wait ahead while their pixels take at most
// 16 MB (never fewer than two a worker), each of at most kMaxArea pixels,
// so that the workers go on while the calls wait for one of them that the
// machine has held up; pages no call asks for are dropped when the calls
// move past them, go elsewhere or the document closes. The workers start on
// the first calls in order and stop once a call has drawn the document's
// last page in order (a measure of every page is over: what the workers
// hold goes back for the work that follows), when no document is left open
// and with the host.
//
//     std::shared_ptr<DrawAheadJob> job = ahead.Next(request);
//     if (job != nullptr && <the bitmap's area is white> && ahead.Finish(doc, *job))
//         <copy job->pixels into the bitmap>
//     else
//         <drop the job, draw the page>
//     ahead.CallEnded();
//
// A page is drawn ahead only for a document that is its file's plain parse
// (Document::OpenedFile), unchanged in memory since it was opened, whose
// file still has the identity it had then; each worker checks the identity
// of the file it parses. Anything else, and any failure, leaves the call to
// draw the page itself.
//
// MORVANTIS_DRAW_THREADS sets the number of workers (0: none); by default
// one less than the processor's threads, at most 6, none on one thread.
#pragma once

#include "internal/AreaStore.h"
#include "internal/Document.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace pdfhost {

// Draws the page's content (annotations not) into the pixmap, page space
// taken to the pixmap's pixels by toDevice: the one way PageDraw and the
// workers draw, so both give the same pixels. Engine code: throws the
// engine's errors.
void DrawPageContents(fz_context* ctx, pdf_page* page, const fz_matrix& toDevice, fz_pixmap* pixmap);

// What one PageDraw call draws.
struct DrawRequest {
    Document* doc = nullptr;
    int page = 0;
    fz_matrix toDevice = fz_identity;  // page space to device pixels
    fz_irect area = fz_empty_irect;    // the pixels drawn
    int bitmapWidth = 0;
    int bitmapHeight = 0;
};

// One page handed to the workers. The fields above the state are set
// before the job is handed out and only read after.
struct DrawAheadJob {
    enum class State { Queued, Running, Drawn, Failed, Dropped };

    uint64_t docSerial = 0;
    std::string path;
    FileIdentity identity;
    int page = 0;
    fz_matrix toDevice = fz_identity;
    fz_irect area = fz_empty_irect;

    // Guarded by the pool's lock.
    State state = State::Queued;
    // The area's pixels, blue, green, red and alpha, rows from the top, no
    // padding: written by the worker, read once the job is Drawn.
    std::vector<unsigned char> pixels;
};

class DrawAheadPool;

class DrawAhead : public AreaState {
public:
    DrawAhead();
    ~DrawAhead() override;

    // Largest area drawn ahead, in pixels.
    static constexpr int64_t kMaxArea = 1 << 20;

    // Notes the call and hands the following pages to the workers when the
    // calls go through the pages in order. The job that draws this call's
    // page, when one was handed out (not waited for), or null.
    std::shared_ptr<DrawAheadJob> Next(const DrawRequest& request);
    // Waits for the job when a worker is drawing it, drawing a later page
    // of the document meanwhile; a job no worker has started is taken back.
    // True when the job's pixels are drawn.
    bool Finish(Document& doc, DrawAheadJob& job);
    // The job is not wanted: a worker that has not started it skips it.
    void Drop(DrawAheadJob& job);
    // Ends the call Next noted: when it drew the document's last page, in
    // order, the workers stop and their memory goes back for the host's
    // next work (they start again on the next calls in order).
    void CallEnded();

    // Pages drawn ahead, and drawn pages a call used.
    uint64_t Rendered() const;
    uint64_t Used() const { return m_used; }
    // Worker threads running now.
    int Workers() const;

private:
    struct Stream {
        uint64_t docSerial = 0;
        fz_matrix toDevice = fz_identity;
        fz_irect area = fz_empty_irect;
        int bitmapWidth = 0;
        int bitmapHeight = 0;
        int lastPage = -1;
        bool atEnd = false;  // the last call drew the document's last page in order
        std::map<int, std::shared_ptr<DrawAheadJob>> jobs;
    };

    bool Matches(const Stream& stream, uint64_t serial, const DrawRequest& request) const;
    // The document may be drawn ahead now: its file's plain parse, never
    // saved, unchanged in memory, its file unchanged on disk.
    bool Eligible(Document& doc) const;
    void DropJobs();
    void Closed(Document& doc);
    bool StartPool();
    void StopPool();

    std::unique_ptr<DrawAheadPool> m_pool;
    bool m_poolRefused = false;
    Stream m_stream;
    bool m_hasStream = false;
    uint64_t m_used = 0;
    uint64_t m_renderedBefore = 0;  // by pools already stopped
    std::shared_ptr<bool> m_alive;
};

}  // namespace pdfhost
