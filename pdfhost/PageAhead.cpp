#include "internal/PageAhead.h"

#include "internal/DocumentOpener.h"
#include "internal/DocumentStore.h"
#include "internal/HostImpl.h"
#include "internal/WorkerThreads.h"

#include "pdfhost/EngineHeap.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace pdfhost {

namespace {

// Parses of documents a worker keeps open at a time.
constexpr size_t kWorkerDocuments = 2;

// A document's number for the workers (never given twice in the process,
// so a parse kept for a closed document is never taken for another), and
// whether it was found changed: a document changed in memory or on disk
// stays changed.
struct PageAheadSerial : AreaState {
    uint64_t value = 0;
    bool changed = false;
    PageAheadSerial()
    {
        static uint64_t last = 0;
        value = ++last;
    }
};

uint64_t SerialOf(Document& doc)
{
    return doc.State<PageAheadSerial>().value;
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
// pages' objects would take memory in proportion to its pages: a done
// page's dictionary and content streams are forgotten at once. Through the
// host's map of the pages (`pages`, lent to the parse) a look-up reads no
// other page. Without it, the engine's walk of the tree reads the pages
// before the one it looks for in their node, and those are forgotten once
// the pages done have moved on to another node. Shared resources such as
// fonts stay. `lastParent` is the node of the page done before, 0 at
// first. Engine code: throws the engine's errors.
void ReleasePageObjects(fz_context* ctx, pdf_document* pdf, const PageAheadMap* pages, int index, int& lastParent)
{
    pdf_obj* page = nullptr;
    if (pages != nullptr) {
        // The page was just read: its dictionary is the one the parse holds
        // (a look-up through the lent map would keep it once more).
        const int number = pages->objects[static_cast<size_t>(index)];
        if (number <= 0 || number >= pdf_xref_len(ctx, pdf))
            return;
        page = pdf_get_xref_entry_no_null(ctx, pdf, number)->obj;
        if (page == nullptr)
            return;
    } else {
        page = pdf_lookup_page_obj(ctx, pdf, index);
    }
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
    if (pages != nullptr || parent == lastParent)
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

// Lends the parse a map of the document's pages when the parse has as many
// pages and no map of its own, the engine then finding a page through it:
// `lookup` (one entry a page) names only the page in hand (see
// AheadPageLookup), `pages` places every page by its object number. The
// engine's count of the map's users stays above zero while it is lent, so
// the engine neither builds a map over it nor frees it. True when lent.
// Engine code: throws the engine's errors.
bool LendPageMap(fz_context* ctx, pdf_document* pdf, const PageAheadMap& pages, std::vector<int>& lookup)
{
    // The map is lent through the document record as the engine version the
    // host is written for keeps it (a build on another version, without the
    // wraps, leaves the engine to walk its page tree itself).
    if (std::strcmp(FZ_VERSION, MORVANTIS_ENGINE_WRAPS_VERSION) != 0)
        return false;
    if (pdf->fwd_page_map != nullptr || pdf->rev_page_map != nullptr || pdf->page_map_nesting != 0 ||
        pages.objects.size() != pages.places.size() || lookup.size() != pages.objects.size() ||
        static_cast<size_t>(pdf_count_pages(ctx, pdf)) != pages.objects.size())
        return false;
    pdf->fwd_page_map = lookup.data();
    pdf->rev_page_map = const_cast<pdf_rev_page_map*>(pages.places.data());
    pdf->map_page_count = static_cast<int>(pages.objects.size());
    pdf->page_map_nesting = 1;
    return true;
}

// While a job runs, the lent look-up names its page alone. Through a map the
// engine keeps the page's dictionary it finds once more than it gives back
// (LoadAheadPage gives that back for the job's own page): a page found by
// number from another (a link to a page by its number) would never be freed.
// Any other page's entry names no object, so such a look-up fails and the
// engine leaves that link out, which drawing and words never read.
class AheadPageLookup {
public:
    AheadPageLookup(std::vector<int>* lookup, const PageAheadMap* pages, int index) : m_lookup(lookup), m_index(index)
    {
        if (m_lookup != nullptr)
            (*m_lookup)[static_cast<size_t>(m_index)] = pages->objects[static_cast<size_t>(m_index)];
    }
    ~AheadPageLookup()
    {
        if (m_lookup != nullptr)
            (*m_lookup)[static_cast<size_t>(m_index)] = 0;
    }
    AheadPageLookup(const AheadPageLookup&) = delete;
    AheadPageLookup& operator=(const AheadPageLookup&) = delete;

private:
    std::vector<int>* m_lookup;
    int m_index;
};

// Takes the lent map back before the parse is dropped (the engine frees
// a map of its own with the document).
void TakePageMapBack(pdf_document* pdf)
{
    pdf->fwd_page_map = nullptr;
    pdf->rev_page_map = nullptr;
    pdf->map_page_count = 0;
    pdf->page_map_nesting = 0;
}

// The map of the document's pages for the workers, made from the host's
// own (a copy: the host's changes as the document does); null when the
// host's parse has none.
std::shared_ptr<const PageAheadMap> MapPages(Document& doc)
{
    const std::vector<int>* objects = doc.PageObjectNumbers();
    if (objects == nullptr || objects->empty())
        return nullptr;
    try {
        auto pages = std::make_shared<PageAheadMap>();
        pages->objects = *objects;
        pages->places.resize(objects->size());
        for (size_t i = 0; i < objects->size(); ++i)
            pages->places[i] = pdf_rev_page_map{static_cast<int>(i), (*objects)[i]};
        std::sort(pages->places.begin(), pages->places.end(),
                  [](const pdf_rev_page_map& a, const pdf_rev_page_map& b) {
                      return a.object != b.object ? a.object < b.object : a.page < b.page;
                  });
        return pages;
    } catch (const std::bad_alloc&) {
        return nullptr;  // the workers walk the tree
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

    // True when the job is done.
    bool Run(PageAheadJob& job)
    {
        if (m_ctx == nullptr)
            return false;
        ParsedFile* parsed = Open(job);
        if (parsed == nullptr)
            return false;
        fz_context* ctx = m_ctx;
        pdf_document* pdf = parsed->pdf;
        int& lastParent = parsed->lastParent;
        const int index = job.page;
        MuFailure failure;
        if (parsed->pages == nullptr && job.pages != nullptr && !parsed->lendTried) {
            // Tried once a parse: a map refused is refused for its life.
            parsed->lendTried = true;
            std::vector<int>& lookup = parsed->lookup;
            lookup.assign(job.pages->objects.size(), 0);
            bool lent = false;
            MuTry(ctx, [&] { lent = LendPageMap(ctx, pdf, *job.pages, lookup); }, failure);
            if (lent)
                parsed->pages = job.pages;
            else
                std::vector<int>().swap(lookup);
        }
        const PageAheadMap* pages = parsed->pages.get();
        bool done = false;
        {
            AheadPageLookup only(pages != nullptr ? &parsed->lookup : nullptr, pages, index);
            done = job.Run(ctx, pdf);
        }
        bool repaired = true;
        const bool released = MuTry(
            ctx,
            [&] {
                repaired = pdf_was_repaired(ctx, pdf) != 0;
                ReleasePageObjects(ctx, pdf, pages, index, lastParent);
            },
            failure);
        // The parse must still be the file's plain one, read from the file
        // the host opened.
        FileIdentity now;
        if (!done || !released || repaired ||
            (parsed->fd >= 0 && (!ReadFileIdentity(parsed->fd, now) || now != job.identity))) {
            Forget(job.docSerial);
            return false;
        }
        return true;
    }

private:
    struct ParsedFile {
        uint64_t serial = 0;
        pdf_document* pdf = nullptr;
        int lastParent = 0;  // the page-tree node of the page done last
        int fd = -1;  // the file, owned by the document's stream
        std::shared_ptr<const PageAheadMap> pages;  // lent to the parse, or null
        std::vector<int> lookup;                     // lent with it
        bool lendTried = false;
    };

    ParsedFile* Open(const PageAheadJob& job)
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
        if (m_docs[at].pages != nullptr)
            TakePageMapBack(m_docs[at].pdf);
        pdf_drop_document(m_ctx, m_docs[at].pdf);
        m_docs.erase(m_docs.begin() + static_cast<ptrdiff_t>(at));
    }

    fz_context* m_ctx;
    std::vector<ParsedFile> m_docs;
};

}  // namespace

// The worker threads and the queue of jobs they take in order.
class PageAheadPool {
public:
    explicit PageAheadPool(int workers) { m_threads.Start(workers, [this] { Run(); }); }
    ~PageAheadPool() { m_threads.Stop(m_lock, m_work, m_stopping); }
    PageAheadPool(const PageAheadPool&) = delete;
    PageAheadPool& operator=(const PageAheadPool&) = delete;

    int Size() const { return m_threads.Size(); }

    void Submit(std::shared_ptr<PageAheadJob> job)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_queue.push_back(std::move(job));
        }
        m_work.notify_one();
    }

    enum class Wait { Done, Failed, Stolen };
    // Waits for the job while a worker is on it, handing the caller the
    // first job still queued to do meanwhile (Stolen, stolen set; the
    // caller reports it with Complete). A job no worker has started is
    // taken back (Failed).
    Wait Await(PageAheadJob& job, std::shared_ptr<PageAheadJob>& stolen)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (job.state == PageAheadJob::State::Queued) {
            job.state = PageAheadJob::State::Dropped;
            return Wait::Failed;
        }
        for (;;) {
            if (job.state != PageAheadJob::State::Running)
                return job.state == PageAheadJob::State::Done ? Wait::Done : Wait::Failed;
            while (!m_queue.empty() && m_queue.front()->state != PageAheadJob::State::Queued)
                m_queue.pop_front();
            if (!m_queue.empty() && m_queue.front()->docSerial == job.docSerial) {
                stolen = std::move(m_queue.front());
                m_queue.pop_front();
                stolen->state = PageAheadJob::State::Running;
                return Wait::Stolen;
            }
            m_done.wait(lock);
        }
    }

    void Complete(PageAheadJob& job, bool done)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            job.state = done ? PageAheadJob::State::Done : PageAheadJob::State::Failed;
            if (done)
                ++m_doneCount;
        }
        m_done.notify_all();
    }

    // A job no worker has started is skipped; one a worker is on is left
    // to finish, its result unused.
    void Drop(PageAheadJob& job)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (job.state == PageAheadJob::State::Queued)
            job.state = PageAheadJob::State::Dropped;
    }

    void Forget(uint64_t serial)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_forgotten.push_back(serial);
    }

    uint64_t DoneCount() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_doneCount;
    }

private:
    void Run()
    {
        Worker worker;
        size_t forgottenSeen = 0;
        std::vector<uint64_t> forget;
        for (;;) {
            std::shared_ptr<PageAheadJob> job;
            {
                std::unique_lock<std::mutex> lock(m_lock);
                m_work.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
                if (m_stopping)
                    return;
                job = std::move(m_queue.front());
                m_queue.pop_front();
                forget.assign(m_forgotten.begin() + static_cast<ptrdiff_t>(forgottenSeen), m_forgotten.end());
                forgottenSeen = m_forgotten.size();
                if (job->state == PageAheadJob::State::Queued)
                    job->state = PageAheadJob::State::Running;
                else
                    job.reset();
            }
            for (uint64_t serial : forget)
                worker.Forget(serial);
            if (job == nullptr)
                continue;
            bool done = false;
            try {
                done = worker.Run(*job);
            } catch (const std::exception&) {
                done = false;  // out of memory: the host's thread does the page
            }
            Complete(*job, done);
        }
    }

    mutable std::mutex m_lock;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<std::shared_ptr<PageAheadJob>> m_queue;
    std::vector<uint64_t> m_forgotten;
    bool m_stopping = false;
    uint64_t m_doneCount = 0;
    WorkerThreads m_threads;
};

pdf_page* LoadAheadPage(fz_context* ctx, pdf_document* pdf, int index)
{
    if (pdf->fwd_page_map == nullptr || index < 0 || index >= pdf->map_page_count)
        return pdf_load_page(ctx, pdf, index);
    pdf_obj* dict = pdf_load_object(ctx, pdf, pdf->fwd_page_map[index]);
    pdf_page* page = nullptr;
    fz_var(page);
    fz_try(ctx)
    {
        const int before = pdf_obj_refs(ctx, dict);
        page = pdf_load_page(ctx, pdf, index);
        // The page keeps its dictionary once; the engine's look-up through
        // the map kept it once more.
        if (pdf_obj_refs(ctx, dict) == before + 2)
            pdf_drop_obj(ctx, dict);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, dict);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
    return page;
}

PageAhead::PageAhead(const char* variable, int defaultMax)
    : m_variable(variable), m_defaultMax(defaultMax), m_alive(std::make_shared<bool>(true))
{
    std::weak_ptr<bool> alive = m_alive;
    Documents().OnClose([this, alive](Document& doc) {
        if (!alive.expired())
            Closed(doc);
    });
}

PageAhead::~PageAhead()
{
    DropJobs();
    m_pool.reset();
}

PageAheadCounts PageAhead::Counts() const
{
    PageAheadCounts counts;
    counts.done = m_doneBefore + (m_pool != nullptr ? m_pool->DoneCount() : 0);
    counts.used = m_used;
    counts.workers = m_pool != nullptr ? m_pool->Size() : 0;
    return counts;
}

bool PageAhead::Eligible(Document& doc) const
{
    PageAheadSerial& state = doc.State<PageAheadSerial>();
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

std::shared_ptr<PageAheadJob> PageAhead::Take(Document& doc, int page, bool sameKey)
{
    const uint64_t serial = SerialOf(doc);
    if (!m_hasStream || !sameKey || m_stream.docSerial != serial) {
        DropJobs();
        // The workers' count is read again for each stream: workers of
        // another count end, and a pool refused before is tried again.
        if (m_pool != nullptr && WorkerThreadCount(m_variable, m_defaultMax) != m_poolWorkers)
            StopPool();
        m_poolRefused = false;
        m_stream.docSerial = serial;
        m_stream.lastPage = page;
        m_stream.atEnd = false;
        m_stream.pages.reset();
        m_stream.pagesMapped = false;
        m_hasStream = true;
        return nullptr;
    }
    if (m_poolRefused)
        return nullptr;
    const bool inOrder = page == m_stream.lastPage + 1;
    m_stream.lastPage = page;
    m_stream.atEnd = false;

    std::shared_ptr<PageAheadJob> job;
    auto found = m_stream.jobs.find(page);
    if (found != m_stream.jobs.end()) {
        job = std::move(found->second);
        m_stream.jobs.erase(found);
    }
    const int window = m_pool != nullptr ? Window(m_pool->Size()) : 0;
    for (auto it = m_stream.jobs.begin(); it != m_stream.jobs.end();) {
        if (it->first < page || it->first > page + window) {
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
    if (!inOrder)
        return job;
    fz_context* ctx = MuCtx();
    pdf_document* pdf = doc.Pdf();
    int count = 0;
    MuFailure failure;
    if (!MuTry(ctx, [&] { count = pdf_count_pages(ctx, pdf); }, failure))
        count = 0;
    m_stream.atEnd = page == count - 1;
    // No page follows this one: no worker is started for nothing.
    if (page + 1 < count && (m_pool != nullptr || StartPool())) {
        if (!m_stream.pagesMapped) {
            m_stream.pages = MapPages(doc);
            m_stream.pagesMapped = true;
        }
        const int last = std::min(count - 1, page + Window(m_pool->Size()));
        for (int next = page + 1; next <= last; ++next) {
            if (m_stream.jobs.count(next) != 0)
                continue;
            std::shared_ptr<PageAheadJob> ahead = MakeJob();
            ahead->docSerial = serial;
            ahead->path = doc.Path();
            ahead->identity = *doc.OpenedFile();
            ahead->page = next;
            ahead->pages = m_stream.pages;
            m_stream.jobs.emplace(next, ahead);
            m_pool->Submit(std::move(ahead));
        }
    }
    return job;
}

void PageAhead::Drop(PageAheadJob& job)
{
    if (m_pool != nullptr)
        m_pool->Drop(job);
}

bool PageAhead::Finish(Document& doc, PageAheadJob& job)
{
    if (m_pool == nullptr)
        return false;
    for (;;) {
        std::shared_ptr<PageAheadJob> stolen;
        const PageAheadPool::Wait wait = m_pool->Await(job, stolen);
        if (wait == PageAheadPool::Wait::Failed)
            return false;
        if (wait == PageAheadPool::Wait::Done) {
            ++m_used;
            return true;
        }
        // While a worker is on this page, this thread does a later one from
        // its own parse (unchanged, see Take).
        bool done = false;
        try {
            done = stolen->Run(MuCtx(), doc.Pdf());
        } catch (const std::bad_alloc&) {
            done = false;  // the page is done again when its call comes
        }
        m_pool->Complete(*stolen, done);
    }
}

void PageAhead::CallEnded()
{
    if (m_hasStream && m_stream.atEnd)
        StopPool();
}

void PageAhead::DropJobs()
{
    if (m_pool != nullptr)
        for (auto& entry : m_stream.jobs)
            m_pool->Drop(*entry.second);
    m_stream.jobs.clear();
}

void PageAhead::Closed(Document& doc)
{
    const uint64_t serial = SerialOf(doc);
    if (m_hasStream && m_stream.docSerial == serial) {
        DropJobs();
        m_hasStream = false;
        m_stream.pages.reset();
    }
    if (m_pool != nullptr)
        m_pool->Forget(serial);
    // The closing document is still counted: none remains after it.
    if (Documents().Count() <= 1)
        StopPool();
}

void PageAhead::StopPool()
{
    DropJobs();
    m_hasStream = false;
    m_stream.atEnd = false;
    m_stream.pages.reset();
    if (m_pool == nullptr) {
        m_poolRefused = false;
        return;
    }
    m_doneBefore += m_pool->DoneCount();
    {
        // The workers free their parses and caches as they end, in heaps
        // of their own that nothing else would use again.
        EngineHeap::GivingBack givingBack;
        m_pool.reset();
    }
    m_poolRefused = false;
}

bool PageAhead::StartPool()
{
    const int workers = WorkerThreadCount(m_variable, m_defaultMax);
    m_poolWorkers = workers;
    if (workers > 0) {
        try {
            m_pool = std::make_unique<PageAheadPool>(workers);
        } catch (const std::exception&) {
            m_pool.reset();  // no workers: every page is done by the caller
        }
    }
    if (m_pool != nullptr && m_pool->Size() == 0)
        m_pool.reset();
    m_poolRefused = m_pool == nullptr;
    return m_pool != nullptr;
}

}  // namespace pdfhost
