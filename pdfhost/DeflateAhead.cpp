#include "internal/DeflateAhead.h"

#include "pdfhost/DeflateAhead.h"
#include "pdfhost/EngineHeap.h"

#include "internal/Document.h"
#include "internal/HostImpl.h"
#include "internal/RawStreamCache.h"
#include "internal/WorkerThreads.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

#include <zlib.h>

namespace pdfhost {

struct DeflateJob {
    enum class State { Queued, Running, Done, Failed };

    // Set before the job is handed out, then only read.
    uint64_t hash = 0;
    std::string input;

    // Guarded by the pool's lock.
    State state = State::Queued;
    std::string output;
};

namespace {

// Pages whose content is read ahead of the copies, and the largest content
// stream read so.
constexpr int kPagesAhead = 32;
constexpr int64_t kMaxStreamAhead = 4 << 20;

uint64_t HashOf(const unsigned char* data, size_t size)
{
    return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(data), size));
}

// Where the copies of a document's pages have got to.
struct CopiedPages : AreaState {
    int next = -1;   // the page after the last copied
    int ahead = 0;   // the page after the last read ahead
};

}  // namespace

// The workers and the jobs, oldest first.
class DeflatePool {
public:
    explicit DeflatePool(int workers) { m_threads.Start(workers, [this] { Run(); }); }
    ~DeflatePool() { m_threads.Stop(m_lock, m_work, m_stopping); }
    DeflatePool(const DeflatePool&) = delete;
    DeflatePool& operator=(const DeflatePool&) = delete;

    int Size() const { return m_threads.Size(); }

    // Waking the workers costs a system call: jobs go in batches.
    void Submit(std::vector<std::shared_ptr<DeflateJob>>& jobs)
    {
        if (jobs.empty())
            return;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            for (std::shared_ptr<DeflateJob>& job : jobs) {
                const size_t size = job->input.size();
                while (!m_jobs.empty() &&
                       (m_jobs.size() >= DeflateAhead::kMaxJobs || m_bytes + size > DeflateAhead::kMaxBytes))
                    Remove(m_jobs.begin());
                m_jobs.push_back(std::move(job));
                m_bytes += size;
            }
            m_queued = true;
        }
        jobs.clear();
        m_work.notify_all();
    }

    bool Take(uint64_t hash, const unsigned char* data, size_t size, std::string& deflated)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        auto found = m_jobs.begin();
        for (; found != m_jobs.end(); ++found) {
            const DeflateJob& job = **found;
            if (job.hash == hash && job.input.size() == size && std::memcmp(job.input.data(), data, size) == 0)
                break;
        }
        if (found == m_jobs.end())
            return false;
        std::shared_ptr<DeflateJob> job = *found;
        // A job no worker has started is taken back: the writer deflates.
        while (job->state == DeflateJob::State::Running)
            m_done.wait(lock);
        for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it)
            if (*it == job) {
                Remove(it);
                break;
            }
        if (job->state != DeflateJob::State::Done)
            return false;
        deflated = std::move(job->output);
        return true;
    }

    bool HasJobs() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return !m_jobs.empty();
    }

private:
    void Remove(std::deque<std::shared_ptr<DeflateJob>>::iterator at)
    {
        DeflateJob& job = **at;
        m_bytes -= job.input.size() + job.output.size();
        // A worker deflating it finishes; nobody takes the result.
        if (job.state == DeflateJob::State::Queued)
            job.state = DeflateJob::State::Failed;
        m_jobs.erase(at);
    }

    std::shared_ptr<DeflateJob> NextQueued()
    {
        for (const auto& job : m_jobs)
            if (job->state == DeflateJob::State::Queued)
                return job;
        m_queued = false;
        return nullptr;
    }

    void Run()
    {
        EngineHeap::BlocksFromTheSystemOnThisThread();
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;) {
            m_work.wait(lock, [this] { return m_stopping || m_queued; });
            if (m_stopping)
                return;
            std::shared_ptr<DeflateJob> job = NextQueued();
            if (job == nullptr)
                continue;
            job->state = DeflateJob::State::Running;
            lock.unlock();
            std::string output;
            bool done = false;
            try {
                done = DeflateAhead::Deflate(reinterpret_cast<const unsigned char*>(job->input.data()),
                                             job->input.size(), output);
            } catch (...) {
                done = false;  // out of memory: the writer deflates
            }
            lock.lock();
            job->state = done ? DeflateJob::State::Done : DeflateJob::State::Failed;
            if (done) {
                job->output = std::move(output);
                // Counted only while the job is kept.
                for (const auto& kept : m_jobs)
                    if (kept == job) {
                        m_bytes += job->output.size();
                        break;
                    }
            }
            m_done.notify_all();
        }
    }

    mutable std::mutex m_lock;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<std::shared_ptr<DeflateJob>> m_jobs;
    size_t m_bytes = 0;
    bool m_queued = false;
    bool m_stopping = false;
    WorkerThreads m_threads;
};

DeflateAhead::DeflateAhead() = default;

DeflateAhead::~DeflateAhead() = default;


bool DeflateAhead::Enabled()
{
    if (m_pool != nullptr)
        return true;
    if (m_poolRefused)
        return false;
    // Two workers keep up with the copies; more only contend with the host's
    // thread.
    const int workers = WorkerThreadCount("MORVANTIS_DEFLATE_THREADS", 2);
    if (workers == 0)
        return false;
    try {
        m_pool = std::make_unique<DeflatePool>(workers);
    } catch (const std::bad_alloc&) {
        m_pool.reset();
    }
    if (m_pool != nullptr && m_pool->Size() == 0)
        m_pool.reset();
    // No thread could start: none is tried again.
    m_poolRefused = m_pool == nullptr;
    return m_pool != nullptr;
}

void DeflateAhead::Offer(const unsigned char* data, size_t size)
{
    if (size == 0 || size > kMaxBytes / 4 || !Enabled())
        return;
    auto job = std::make_shared<DeflateJob>();
    job->hash = HashOf(data, size);
    job->input.assign(reinterpret_cast<const char*>(data), size);
    m_offered.push_back(std::move(job));
}

void DeflateAhead::Submit()
{
    try {
        if (m_pool != nullptr)
            m_pool->Submit(m_offered);
    } catch (const std::bad_alloc&) {
        // What was not handed out is deflated by the saves.
    }
    m_offered.clear();
}

bool DeflateAhead::Take(const unsigned char* data, size_t size, std::string& deflated)
{
    if (m_pool == nullptr || !m_pool->Take(HashOf(data, size), data, size, deflated))
        return false;
    ++m_used;
    return true;
}

bool DeflateAhead::HasJobs() const
{
    return m_pool != nullptr && m_pool->HasJobs();
}

bool DeflateAhead::Deflate(const unsigned char* data, size_t size, std::string& deflated)
{
    const uLong length = static_cast<uLong>(size);
    if (static_cast<size_t>(length) != size)
        return false;
    uLongf written = compressBound(length);
    deflated.resize(written);
    if (compress(reinterpret_cast<Bytef*>(&deflated[0]), &written, data, length) != Z_OK)
        return false;
    deflated.resize(written);
    return true;
}

void ReadContentAhead(Document& source, int start, int count)
{
    CopiedPages& copied = source.State<CopiedPages>();
    const bool inOrder = start == copied.next;
    copied.next = start + count;
    if (!inOrder) {
        copied.ahead = copied.next;
        return;
    }
    if (!Area<DeflateAhead>().Enabled())
        return;
    fz_context* ctx = MuCtx();
    const int pages = source.PageCount();
    // Read in batches of half the pages ahead.
    if (copied.ahead - copied.next > kPagesAhead / 2)
        return;
    const int from = std::max(copied.ahead, copied.next);
    const int to = std::min(pages, copied.next + kPagesAhead);
    copied.ahead = std::max(copied.ahead, to);
    DeflateAhead& ahead = Area<DeflateAhead>();
    for (int index = from; index < to; ++index) {
        pdf_obj* page = nullptr;
        try {
            page = source.PageObject(index);
        } catch (const host::HostError&) {
            return;
        }
        pdf_obj* contents = nullptr;
        int parts = 0;
        MuFailure failure;
        if (!MuTry(ctx, [&] {
                contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
                parts = pdf_is_array(ctx, contents) ? pdf_array_len(ctx, contents) : 1;
            }, failure))
            continue;
        std::vector<int> streams;
        for (int i = 0; i < parts; ++i) {
            int num = 0;
            MuTry(ctx, [&] {
                pdf_obj* part = pdf_is_array(ctx, contents) ? pdf_array_get(ctx, contents, i) : contents;
                if (pdf_is_indirect(ctx, part) && pdf_is_stream(ctx, part) &&
                    pdf_dict_get(ctx, part, PDF_NAME(Filter)) == nullptr &&
                    pdf_to_int64(ctx, pdf_dict_get(ctx, part, PDF_NAME(Length))) <= kMaxStreamAhead)
                    num = pdf_to_num(ctx, part);
            }, failure);
            if (num > 0)
                streams.push_back(num);
        }
        for (int num : streams) {
            fz_buffer* bytes = RawStreamCache::Peek(source, num);
            if (bytes == nullptr)
                continue;
            unsigned char* data = nullptr;
            const size_t size = fz_buffer_storage(ctx, bytes, &data);
            try {
                ahead.Offer(data, size);
            } catch (const std::bad_alloc&) {
                // Nothing offered: the save deflates.
            }
            fz_drop_buffer(ctx, bytes);
        }
    }
    ahead.Submit();
}

namespace {

// The writer's choice for a stream of the document (options as given to
// pdf_write_document): whether it deflates it.
bool WriterDeflates(fz_context* ctx, pdf_obj* dict, const pdf_write_options& options)
{
    if (pdf_dict_get(ctx, dict, PDF_NAME(Filter)) != nullptr)
        return false;
    auto typeIs = [&](pdf_obj* name) { return pdf_name_eq(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Type)), name); };
    auto subtypeIs = [&](pdf_obj* name) {
        return pdf_name_eq(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Subtype)), name);
    };
    if (typeIs(PDF_NAME(Metadata)) && subtypeIs(PDF_NAME(XML)))
        return false;
    if (options.do_compress)
        return true;
    const bool image = (typeIs(PDF_NAME(XObject)) && subtypeIs(PDF_NAME(Image))) ||
                       (pdf_dict_get(ctx, dict, PDF_NAME(Width)) != nullptr &&
                        pdf_dict_get(ctx, dict, PDF_NAME(Height)) != nullptr);
    if (options.do_compress_images && image)
        return true;
    const bool font = typeIs(PDF_NAME(Font)) || typeIs(PDF_NAME(FontDescriptor)) ||
                      pdf_dict_get(ctx, dict, PDF_NAME(Length1)) != nullptr ||
                      pdf_dict_get(ctx, dict, PDF_NAME(Length2)) != nullptr ||
                      pdf_dict_get(ctx, dict, PDF_NAME(Length3)) != nullptr || subtypeIs(PDF_NAME(Type1C)) ||
                      subtypeIs(PDF_NAME(CIDFontType0C));
    return options.do_compress_fonts && font;
}

// Options under which the writer writes each stream's dictionary and bytes
// as they are once it has a /Filter, and changes nothing of the document's
// objects.
bool WriterCopiesFiltered(const pdf_write_options& options)
{
    return !options.do_incremental && !options.do_decompress && !options.do_ascii && !options.do_linear &&
           !options.do_clean && !options.do_sanitize && options.do_garbage <= 1 &&
           (options.do_compress || options.do_compress_images || options.do_compress_fonts);
}

}  // namespace

AheadDeflatedStreams::AheadDeflatedStreams(pdf_document* pdf, const pdf_write_options& options) : m_pdf(pdf)
{
    DeflateAhead& ahead = Area<DeflateAhead>();
    if (!ahead.HasJobs() || !WriterCopiesFiltered(options))
        return;
    fz_context* ctx = MuCtx();
    MuFailure failure;
    int count = 0;
    if (!MuTry(ctx, [&] { count = pdf_xref_len(ctx, pdf); }, failure))
        return;
    for (int num = 1; num < count; ++num) {
        pdf_xref_entry* entry = nullptr;
        bool deflates = false;
        if (!MuTry(ctx, [&] {
                entry = pdf_get_xref_entry(ctx, pdf, num);
                deflates = entry != nullptr && entry->type == 'n' && entry->stm_buf != nullptr &&
                           pdf_is_dict(ctx, entry->obj) && WriterDeflates(ctx, entry->obj, options);
            }, failure) || !deflates)
            continue;
        unsigned char* data = nullptr;
        const size_t size = fz_buffer_storage(ctx, entry->stm_buf, &data);
        std::string deflated;
        try {
            if (size == 0 || !ahead.Take(data, size, deflated))
                continue;
        } catch (const std::bad_alloc&) {
            continue;
        }
        Swapped swap;
        swap.num = num;
        if (!MuTry(ctx, [&] {
                swap.deflatedDict = pdf_copy_dict(ctx, entry->obj);
                pdf_dict_put(ctx, swap.deflatedDict, PDF_NAME(Filter), PDF_NAME(FlateDecode));
                swap.deflatedBytes = fz_new_buffer_from_copied_data(
                    ctx, reinterpret_cast<const unsigned char*>(deflated.data()), deflated.size());
            }, failure)) {
            pdf_drop_obj(ctx, swap.deflatedDict);
            continue;
        }
        try {
            m_swapped.reserve(m_swapped.size() + 1);
        } catch (const std::bad_alloc&) {
            pdf_drop_obj(ctx, swap.deflatedDict);
            fz_drop_buffer(ctx, swap.deflatedBytes);
            continue;
        }
        swap.ownDict = entry->obj;
        swap.ownBytes = entry->stm_buf;
        entry->obj = swap.deflatedDict;
        entry->stm_buf = swap.deflatedBytes;
        m_swapped.push_back(swap);
    }
}

AheadDeflatedStreams::~AheadDeflatedStreams()
{
    fz_context* ctx = MuCtx();
    for (Swapped& swap : m_swapped) {
        pdf_xref_entry* entry = nullptr;
        MuFailure failure;
        MuTry(ctx, [&] { entry = pdf_get_xref_entry(ctx, m_pdf, swap.num); }, failure);
        // The entry holds the reference this gave it, unless something
        // replaced it (then that dropped it).
        if (entry != nullptr && entry->obj == swap.deflatedDict) {
            entry->obj = swap.ownDict;
            pdf_drop_obj(ctx, swap.deflatedDict);
        } else {
            pdf_drop_obj(ctx, swap.ownDict);
        }
        if (entry != nullptr && entry->stm_buf == swap.deflatedBytes) {
            entry->stm_buf = swap.ownBytes;
            fz_drop_buffer(ctx, swap.deflatedBytes);
        } else {
            fz_drop_buffer(ctx, swap.ownBytes);
        }
    }
}

uint64_t CurrentAheadDeflatedStreams()
{
    return Area<DeflateAhead>().Used();
}

}  // namespace pdfhost
