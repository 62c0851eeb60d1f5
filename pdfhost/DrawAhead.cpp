#include "internal/DrawAhead.h"

#include "internal/DocumentOpener.h"
#include "internal/DocumentStore.h"
#include "internal/HostImpl.h"
#include "internal/PdeObject.h"
#include "internal/WorkerThreads.h"

#include "pdfhost/DrawAhead.h"
#include "pdfhost/EngineHeap.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace pdfhost {

namespace {

// Pixels drawn ahead that may wait for their calls, in bytes.
constexpr int64_t kAheadBytes = 16 * 1024 * 1024;

// The pages handed out ahead of a call: enough for the workers to go on
// while one of them is held up (a busy machine takes a thread off the
// processor for milliseconds, and the calls wait for its page in order),
// sixteen a worker when their pixels fit in kAheadBytes, never fewer than
// two a worker.
int AheadWindow(int workers, const fz_irect& area)
{
    const int64_t bytes = std::max<int64_t>(1, static_cast<int64_t>(area.x1 - area.x0) * (area.y1 - area.y0) * 4);
    const int64_t fit = kAheadBytes / bytes;
    return static_cast<int>(std::max<int64_t>(2 * workers, std::min<int64_t>(16 * workers, fit)));
}

// Parses of documents a worker keeps open at a time.
constexpr size_t kWorkerDocuments = 2;

// Each worker holds a parse of the document and a heap of its own: past
// six, another worker took more memory (about 2 MB at 8,000 pages) than it
// saved time.
int WorkerCount()
{
    return WorkerThreadCount("MORVANTIS_DRAW_THREADS", 6);
}

// A document's number for the workers (never given twice in the process,
// so a parse kept for a closed document is never taken for another), and
// whether it was found changed: a document changed in memory or on disk
// stays changed.
struct DrawAheadSerial : AreaState {
    uint64_t value = 0;
    bool changed = false;
    DrawAheadSerial()
    {
        static uint64_t last = 0;
        value = ++last;
    }
};

uint64_t SerialOf(Document& doc)
{
    return doc.State<DrawAheadSerial>().value;
}

bool SameMatrix(const fz_matrix& a, const fz_matrix& b)
{
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.e == b.e && a.f == b.f;
}

bool SameRect(const fz_irect& a, const fz_irect& b)
{
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// Forgets the object of the number when nothing but the parse holds it
// and it is as read from the file; it is read again when asked for.
// Engine code: throws the engine's errors.
void ForgetParsedObject(fz_context* ctx, pdf_document* pdf, int number)
{
    if (number <= 0 || number >= pdf_xref_len(ctx, pdf))
        return;
    pdf_xref_entry* entry = pdf_get_xref_entry_no_null(ctx, pdf, number);
    if (entry->obj != nullptr && entry->stm_buf == nullptr && (entry->type == 'n' || entry->type == 'o') &&
        pdf_obj_refs(ctx, entry->obj) == 1) {
        pdf_drop_obj(ctx, entry->obj);
        entry->obj = nullptr;
    }
}

// The parse keeps every object it has read, and over a long document the
// pages' objects would take memory in proportion to its pages: a drawn
// page's dictionary and content streams are forgotten at once, and the
// pages of a node of the page tree (which a look-up reads one after the
// other) once the pages drawn have moved on to another node. Shared
// resources such as fonts stay. `lastParent` is the node of the page drawn
// before, 0 at first. Engine code: throws the engine's errors.
void ReleasePageObjects(fz_context* ctx, pdf_document* pdf, int index, int& lastParent)
{
    pdf_obj* page = pdf_lookup_page_obj(ctx, pdf, index);
    const int parent = pdf_to_num(ctx, pdf_dict_get(ctx, page, PDF_NAME(Parent)));
    pdf_obj* contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
    if (pdf_is_array(ctx, contents)) {
        const int items = pdf_array_len(ctx, contents);
        for (int i = 0; i < items; ++i) {
            pdf_obj* item = pdf_array_get(ctx, contents, i);
            if (pdf_is_indirect(ctx, item))
                ForgetParsedObject(ctx, pdf, pdf_to_num(ctx, item));
        }
    }
    if (pdf_is_indirect(ctx, contents))
        ForgetParsedObject(ctx, pdf, pdf_to_num(ctx, contents));
    ForgetParsedObject(ctx, pdf, pdf_obj_parent_num(ctx, page));
    if (parent == lastParent)
        return;
    if (lastParent > 0 && lastParent < pdf_xref_len(ctx, pdf)) {
        pdf_xref_entry* node = pdf_get_xref_entry_no_null(ctx, pdf, lastParent);
        pdf_obj* kids = node->obj != nullptr ? pdf_dict_get(ctx, node->obj, PDF_NAME(Kids)) : nullptr;
        const int count = pdf_is_array(ctx, kids) ? pdf_array_len(ctx, kids) : 0;
        for (int i = 0; i < count; ++i) {
            pdf_obj* kid = pdf_array_get(ctx, kids, i);
            if (!pdf_is_indirect(ctx, kid))
                continue;
            const int number = pdf_to_num(ctx, kid);
            // Only pages: the nodes above them serve every look-up.
            pdf_xref_entry* entry = pdf_get_xref_entry_no_null(ctx, pdf, number);
            if (entry->obj != nullptr && pdf_name_eq(ctx, pdf_dict_get(ctx, entry->obj, PDF_NAME(Type)), PDF_NAME(Page)))
                ForgetParsedObject(ctx, pdf, number);
        }
    }
    lastParent = parent;
}

// Draws the page into out (the area's pixels, 4 bytes each, rows without
// padding) over opaque white, as PageDraw draws it over a white bitmap.
// Engine code: throws the engine's errors.
void DrawPageOnWhite(fz_context* ctx, pdf_document* pdf, int index, fz_matrix toDevice, fz_irect area,
                     unsigned char* out)
{
    pdf_page* page = nullptr;
    fz_pixmap* pixmap = nullptr;
    fz_device* device = nullptr;
    fz_var(page);
    fz_var(pixmap);
    fz_var(device);
    fz_try(ctx)
    {
        page = pdf_load_page(ctx, pdf, index);
        pixmap = fz_new_pixmap_with_bbox(ctx, fz_device_bgr(ctx), area, nullptr, 1);
        unsigned char* samples = fz_pixmap_samples(ctx, pixmap);
        const ptrdiff_t stride = fz_pixmap_stride(ctx, pixmap);
        const size_t rowBytes = static_cast<size_t>(area.x1 - area.x0) * 4;
        const int height = area.y1 - area.y0;
        for (int y = 0; y < height; ++y)
            std::memset(samples + y * stride, 255, rowBytes);
        DrawPageContents(ctx, page, toDevice, pixmap);
        for (int y = 0; y < height; ++y)
            std::memcpy(out + static_cast<size_t>(y) * rowBytes, samples + y * stride, rowBytes);
    }
    fz_always(ctx)
    {
        fz_drop_device(ctx, device);
        fz_drop_pixmap(ctx, pixmap);
        fz_drop_page(ctx, page != nullptr ? &page->super : nullptr);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

// One worker's engine: its context and its parses of the documents' files.
class Worker {
public:
    Worker() : m_ctx(NewMuContext()) {}
    ~Worker()
    {
        while (!m_docs.empty())
            Close(0);
        if (m_ctx != nullptr)
            fz_drop_context(m_ctx);
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void Forget(uint64_t serial)
    {
        for (size_t i = 0; i < m_docs.size(); ++i)
            if (m_docs[i].serial == serial) {
                Close(i);
                return;
            }
    }

    // True when the job's pixels are drawn.
    bool Draw(DrawAheadJob& job)
    {
        if (m_ctx == nullptr)
            return false;
        ParsedFile* parsed = Open(job);
        if (parsed == nullptr)
            return false;
        const size_t width = static_cast<size_t>(job.area.x1 - job.area.x0);
        const size_t height = static_cast<size_t>(job.area.y1 - job.area.y0);
        job.pixels.resize(width * height * 4);
        fz_context* ctx = m_ctx;
        pdf_document* pdf = parsed->pdf;
        int& lastParent = parsed->lastParent;
        unsigned char* out = job.pixels.data();
        bool repaired = true;
        MuFailure failure;
        const bool drawn = MuTry(
            ctx,
            [&] {
                DrawPageOnWhite(ctx, pdf, job.page, job.toDevice, job.area, out);
                repaired = pdf_was_repaired(ctx, pdf) != 0;
                ReleasePageObjects(ctx, pdf, job.page, lastParent);
            },
            failure);
        // The parse must still be the file's plain one, read from the file
        // the host opened.
        FileIdentity now;
        if (!drawn || repaired || (parsed->fd >= 0 && (!ReadFileIdentity(parsed->fd, now) || now != job.identity))) {
            Forget(job.docSerial);
            return false;
        }
        return true;
    }

private:
    struct ParsedFile {
        uint64_t serial = 0;
        pdf_document* pdf = nullptr;
        int lastParent = 0;  // the page-tree node of the page drawn last
        int fd = -1;  // the file, owned by the document's stream
    };

    ParsedFile* Open(const DrawAheadJob& job)
    {
        for (ParsedFile& parsed : m_docs)
            if (parsed.serial == job.docSerial)
                return &parsed;
        // Each worker reads the file as it needs it: what it reads stays in
        // the system's cache, not in the process.
        const int fd = ::open(job.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        FileIdentity identity;
        if (!ReadFileIdentity(fd, identity) || identity != job.identity) {
            ::close(fd);
            return nullptr;
        }
        fz_context* ctx = m_ctx;
        pdf_document* pdf = nullptr;
        bool plain = false;
        MuFailure failure;
        const bool opened = MuTry(
            ctx,
            [&] {
                // The stream owns the file from here, also when it fails.
                fz_stream* stream = NewFileStream(ctx, fd);
                pdf = OpenPdfStream(ctx, stream);
                plain = pdf->crypt == nullptr && pdf_was_repaired(ctx, pdf) == 0;
            },
            failure);
        if (!opened)
            return nullptr;
        if (!plain) {
            pdf_drop_document(ctx, pdf);
            return nullptr;
        }
        if (m_docs.size() >= kWorkerDocuments)
            Close(0);
        ParsedFile parsed;
        parsed.serial = job.docSerial;
        parsed.pdf = pdf;
        parsed.fd = fd;
        m_docs.push_back(parsed);
        return &m_docs.back();
    }

    void Close(size_t at)
    {
        pdf_drop_document(m_ctx, m_docs[at].pdf);
        m_docs.erase(m_docs.begin() + static_cast<ptrdiff_t>(at));
    }

    fz_context* m_ctx;
    std::vector<ParsedFile> m_docs;
};

}  // namespace

void DrawPageContents(fz_context* ctx, pdf_page* page, const fz_matrix& toDevice, fz_pixmap* pixmap)
{
    fz_rect media;
    fz_matrix pageCtm;
    pdf_page_transform(ctx, page, &media, &pageCtm);
    // The engine draws page space through its own page matrix first.
    fz_matrix transform = fz_concat(SafeInvert(pageCtm), toDevice);
    fz_device* device = fz_new_draw_device(ctx, fz_identity, pixmap);
    fz_try(ctx)
    {
        fz_run_page_contents(ctx, &page->super, device, transform, nullptr);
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

// The worker threads and the queue of jobs they take in order.
class DrawAheadPool {
public:
    explicit DrawAheadPool(int workers) { m_threads.Start(workers, [this] { Run(); }); }
    ~DrawAheadPool() { m_threads.Stop(m_lock, m_work, m_stopping); }
    DrawAheadPool(const DrawAheadPool&) = delete;
    DrawAheadPool& operator=(const DrawAheadPool&) = delete;

    int Size() const { return m_threads.Size(); }

    void Submit(std::shared_ptr<DrawAheadJob> job)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_queue.push_back(std::move(job));
        }
        m_work.notify_one();
    }

    enum class Wait { Drawn, Failed, Stolen };
    // Waits for the job while a worker draws it, handing the caller the
    // first job still queued to draw meanwhile (Stolen, stolen set; the
    // caller reports it with Complete). A job no worker has started is
    // taken back (Failed).
    Wait Await(DrawAheadJob& job, std::shared_ptr<DrawAheadJob>& stolen)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (job.state == DrawAheadJob::State::Queued) {
            job.state = DrawAheadJob::State::Dropped;
            return Wait::Failed;
        }
        for (;;) {
            if (job.state != DrawAheadJob::State::Running)
                return job.state == DrawAheadJob::State::Drawn ? Wait::Drawn : Wait::Failed;
            while (!m_queue.empty() && m_queue.front()->state != DrawAheadJob::State::Queued)
                m_queue.pop_front();
            if (!m_queue.empty() && m_queue.front()->docSerial == job.docSerial) {
                stolen = std::move(m_queue.front());
                m_queue.pop_front();
                stolen->state = DrawAheadJob::State::Running;
                return Wait::Stolen;
            }
            m_done.wait(lock);
        }
    }

    void Complete(DrawAheadJob& job, bool drawn)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            job.state = drawn ? DrawAheadJob::State::Drawn : DrawAheadJob::State::Failed;
            if (drawn)
                ++m_rendered;
        }
        m_done.notify_all();
    }

    // A job no worker has started is skipped; one being drawn is left to
    // finish, its pixels unused.
    void Drop(DrawAheadJob& job)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (job.state == DrawAheadJob::State::Queued)
            job.state = DrawAheadJob::State::Dropped;
    }

    void Forget(uint64_t serial)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_forgotten.push_back(serial);
    }

    uint64_t Rendered() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_rendered;
    }

private:
    void Run()
    {
        Worker worker;
        size_t forgottenSeen = 0;
        std::vector<uint64_t> forget;
        for (;;) {
            std::shared_ptr<DrawAheadJob> job;
            {
                std::unique_lock<std::mutex> lock(m_lock);
                m_work.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
                if (m_stopping)
                    return;
                job = std::move(m_queue.front());
                m_queue.pop_front();
                forget.assign(m_forgotten.begin() + static_cast<ptrdiff_t>(forgottenSeen), m_forgotten.end());
                forgottenSeen = m_forgotten.size();
                if (job->state == DrawAheadJob::State::Queued)
                    job->state = DrawAheadJob::State::Running;
                else
                    job.reset();
            }
            for (uint64_t serial : forget)
                worker.Forget(serial);
            if (job == nullptr)
                continue;
            bool drawn = false;
            try {
                drawn = worker.Draw(*job);
            } catch (const std::exception&) {
                drawn = false;  // out of memory: the host's thread draws the page
            }
            Complete(*job, drawn);
        }
    }

    mutable std::mutex m_lock;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<std::shared_ptr<DrawAheadJob>> m_queue;
    std::vector<uint64_t> m_forgotten;
    bool m_stopping = false;
    uint64_t m_rendered = 0;
    WorkerThreads m_threads;
};

DrawAhead::DrawAhead() : m_alive(std::make_shared<bool>(true))
{
    std::weak_ptr<bool> alive = m_alive;
    Documents().OnClose([this, alive](Document& doc) {
        if (!alive.expired())
            Closed(doc);
    });
}

DrawAhead::~DrawAhead()
{
    DropJobs();
    m_pool.reset();
}

uint64_t DrawAhead::Rendered() const
{
    return m_renderedBefore + (m_pool != nullptr ? m_pool->Rendered() : 0);
}

int DrawAhead::Workers() const
{
    return m_pool != nullptr ? m_pool->Size() : 0;
}

bool DrawAhead::Matches(const Stream& stream, uint64_t serial, const DrawRequest& request) const
{
    return stream.docSerial == serial && SameMatrix(stream.toDevice, request.toDevice) &&
           SameRect(stream.area, request.area) && stream.bitmapWidth == request.bitmapWidth &&
           stream.bitmapHeight == request.bitmapHeight;
}

bool DrawAhead::Eligible(Document& doc) const
{
    DrawAheadSerial& state = doc.State<DrawAheadSerial>();
    const FileIdentity* opened = doc.OpenedFile();
    if (state.changed || opened == nullptr)
        return false;
    fz_context* ctx = MuCtx();
    pdf_document* pdf = doc.Pdf();
    bool changed = true;
    MuFailure failure;
    if (!doc.WasSaved() && doc.Path() == doc.OpenedPath())
        MuTry(ctx, [&] { changed = pdf_was_repaired(ctx, pdf) != 0 || pdf_has_unsaved_changes(ctx, pdf) != 0; },
              failure);
    FileIdentity now;
    state.changed = changed || !ReadFileIdentity(doc.Path(), now) || now != *opened;
    return !state.changed;
}

std::shared_ptr<DrawAheadJob> DrawAhead::Next(const DrawRequest& request)
{
    if (m_poolRefused)
        return nullptr;
    Document& doc = *request.doc;
    const uint64_t serial = SerialOf(doc);
    if (!m_hasStream || !Matches(m_stream, serial, request)) {
        DropJobs();
        m_stream.docSerial = serial;
        m_stream.toDevice = request.toDevice;
        m_stream.area = request.area;
        m_stream.bitmapWidth = request.bitmapWidth;
        m_stream.bitmapHeight = request.bitmapHeight;
        m_stream.lastPage = request.page;
        m_stream.atEnd = false;
        m_hasStream = true;
        return nullptr;
    }
    const bool inOrder = request.page == m_stream.lastPage + 1;
    m_stream.lastPage = request.page;
    m_stream.atEnd = false;

    std::shared_ptr<DrawAheadJob> job;
    auto found = m_stream.jobs.find(request.page);
    if (found != m_stream.jobs.end()) {
        job = std::move(found->second);
        m_stream.jobs.erase(found);
    }
    const int window = m_pool != nullptr ? AheadWindow(m_pool->Size(), request.area) : 0;
    for (auto it = m_stream.jobs.begin(); it != m_stream.jobs.end();) {
        if (it->first < request.page || it->first > request.page + window) {
            m_pool->Drop(*it->second);
            it = m_stream.jobs.erase(it);
        } else {
            ++it;
        }
    }
    if (!Eligible(doc)) {
        if (job != nullptr)
            m_pool->Drop(*job);
        DropJobs();
        return nullptr;
    }
    if (inOrder && (m_pool != nullptr || StartPool())) {
        fz_context* ctx = MuCtx();
        pdf_document* pdf = doc.Pdf();
        int count = 0;
        MuFailure failure;
        if (!MuTry(ctx, [&] { count = pdf_count_pages(ctx, pdf); }, failure))
            count = 0;
        m_stream.atEnd = request.page == count - 1;
        const int last = std::min(count - 1, request.page + AheadWindow(m_pool->Size(), request.area));
        for (int page = request.page + 1; page <= last; ++page) {
            if (m_stream.jobs.count(page) != 0)
                continue;
            auto ahead = std::make_shared<DrawAheadJob>();
            ahead->docSerial = serial;
            ahead->path = doc.Path();
            ahead->identity = *doc.OpenedFile();
            ahead->page = page;
            ahead->toDevice = request.toDevice;
            ahead->area = request.area;
            m_stream.jobs.emplace(page, ahead);
            m_pool->Submit(std::move(ahead));
        }
    }
    return job;
}

void DrawAhead::Drop(DrawAheadJob& job)
{
    if (m_pool != nullptr)
        m_pool->Drop(job);
}

bool DrawAhead::Finish(Document& doc, DrawAheadJob& job)
{
    if (m_pool == nullptr)
        return false;
    for (;;) {
        std::shared_ptr<DrawAheadJob> stolen;
        const DrawAheadPool::Wait wait = m_pool->Await(job, stolen);
        if (wait == DrawAheadPool::Wait::Failed)
            return false;
        if (wait == DrawAheadPool::Wait::Drawn) {
            ++m_used;
            return true;
        }
        // While a worker draws this page, this thread draws a later one
        // from its own parse (unchanged, see Next).
        bool drawn = false;
        try {
            stolen->pixels.resize(static_cast<size_t>(stolen->area.x1 - stolen->area.x0) *
                                  static_cast<size_t>(stolen->area.y1 - stolen->area.y0) * 4);
            fz_context* ctx = MuCtx();
            pdf_document* pdf = doc.Pdf();
            const DrawAheadJob& ahead = *stolen;
            unsigned char* out = stolen->pixels.data();
            MuFailure failure;
            drawn = MuTry(
                ctx, [&] { DrawPageOnWhite(ctx, pdf, ahead.page, ahead.toDevice, ahead.area, out); }, failure);
        } catch (const std::bad_alloc&) {
            drawn = false;  // the page is drawn again when its call comes
        }
        m_pool->Complete(*stolen, drawn);
    }
}

void DrawAhead::CallEnded()
{
    if (m_hasStream && m_stream.atEnd)
        StopPool();
}

void DrawAhead::DropJobs()
{
    if (m_pool != nullptr)
        for (auto& entry : m_stream.jobs)
            m_pool->Drop(*entry.second);
    m_stream.jobs.clear();
}

void DrawAhead::Closed(Document& doc)
{
    const uint64_t serial = SerialOf(doc);
    if (m_hasStream && m_stream.docSerial == serial) {
        DropJobs();
        m_hasStream = false;
    }
    if (m_pool != nullptr)
        m_pool->Forget(serial);
    // The closing document is still counted: none remains after it.
    if (Documents().Count() <= 1)
        StopPool();
}

void DrawAhead::StopPool()
{
    DropJobs();
    m_hasStream = false;
    m_stream.atEnd = false;
    if (m_pool == nullptr) {
        m_poolRefused = false;
        return;
    }
    m_renderedBefore += m_pool->Rendered();
    {
        // The workers free their parses and caches as they end, in heaps
        // of their own that nothing else would use again.
        EngineHeap::GivingBack givingBack;
        m_pool.reset();
    }
    m_poolRefused = false;
}

bool DrawAhead::StartPool()
{
    const int workers = WorkerCount();
    if (workers > 0) {
        try {
            m_pool = std::make_unique<DrawAheadPool>(workers);
        } catch (const std::exception&) {
            m_pool.reset();  // no workers: every page is drawn by the caller
        }
    }
    if (m_pool != nullptr && m_pool->Size() == 0)
        m_pool.reset();
    m_poolRefused = m_pool == nullptr;
    return m_pool != nullptr;
}

DrawAheadCounts CurrentDrawAheadCounts()
{
    DrawAhead& ahead = Area<DrawAhead>();
    DrawAheadCounts counts;
    counts.rendered = ahead.Rendered();
    counts.used = ahead.Used();
    counts.workers = ahead.Workers();
    return counts;
}

}  // namespace pdfhost
