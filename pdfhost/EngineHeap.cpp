#include "pdfhost/EngineHeap.h"

#include "internal/Sanitized.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <malloc.h>
#include <map>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pdfhost {

namespace {

constexpr bool kSanitized = MORVANTIS_SANITIZED != 0;

constexpr size_t kGrain = 16;
constexpr size_t kClasses = EngineHeap::kLargestSmall / kGrain;
// Address space only: the system commits a page when it is first touched.
constexpr size_t kStretchBytes = size_t{1} << 35;
constexpr size_t kSpans = kStretchBytes / EngineHeap::kSpanBytes;
// A larger block grown to this size or more gets room to grow on.
constexpr size_t kGrowAmply = 4096;
// The system's large pages (where it has them): one fault where there
// would be 512 (a fault costs some 13 microseconds on a virtual machine,
// where a merge of five books took 2,000 of them).
// A large page is committed whole, with the unused rest of every thread's
// spans in it, so:
// - while one thread alone has cut spans (a merge, a save, an extraction:
//   the objects of one document after another), the stretch is committed
//   in large pages from its start: that thread uses its spans nearly in
//   order, so the memory taken grows by at most a large page;
// - once a second thread cuts spans (a split's drawing workers), the rest
//   of the large page the lone thread was using is given back, and the
//   stretch not yet committed below kSmallPagesBytes goes back to small
//   pages: there each worker's spans of many classes lie side by side,
//   mostly unused (blank-page measures of 2,000 pages on six workers took
//   1.8 MB more with large pages from 2 MB on);
// - from kSmallPagesBytes on, every process takes large pages: the faults
//   saved are then many thousands.
constexpr size_t kLargePageBytes = size_t{2} << 20;
constexpr size_t kSmallPagesBytes = size_t{16} << 20;

// The first large page boundary at or after the address.
uintptr_t LargePageAfter(uintptr_t address)
{
    return (address + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes;
}

// A stretch of `bytes` of address space, starting on a large page boundary,
// that the system commits page by page as it is first touched; 0 when it
// cannot be reserved, and always in the sanitizer builds.
uintptr_t ReserveStretch(size_t bytes)
{
    if (kSanitized)
        return 0;
    void* base = ::mmap(nullptr, bytes + kLargePageBytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED)
        return 0;
    return LargePageAfter(reinterpret_cast<uintptr_t>(base));
}

// Clears the block's first `bytes` but for the kept range, which lies
// within them.
void ClearAroundKept(unsigned char* block, size_t bytes, size_t keepFrom, size_t keepLength)
{
    std::memset(block, 0, keepFrom);
    std::memset(block + keepFrom + keepLength, 0, bytes - keepFrom - keepLength);
}

void BigBlocksToSmallPages();

// Whether this thread has cut a span.
__attribute__((tls_model("initial-exec"))) thread_local bool t_cutSpans;

// A freed block. Every block has room for two pointers; the second links
// the lists that ended threads left (see Stretch::Spill).
struct FreeBlock {
    FreeBlock* next;
    FreeBlock* nextList;
};

struct SpanRest {
    SpanRest* nextRest;
    char* end;
};

// The heap's own tables (of big blocks, of mapped blocks) take their memory
// from the C library. The process's C++ objects come from this heap too
// (pdfhost's OperatorNew.cpp), and a table growing under one of the heap's
// locks must not come back into the heap: a thread's first block can take
// that lock again on its way (a second thread making blocks turns the big
// blocks to small pages).
template <typename T>
struct SystemAllocator {
    using value_type = T;
    SystemAllocator() = default;
    template <typename U>
    SystemAllocator(const SystemAllocator<U>&)
    {
    }
    T* allocate(size_t count)
    {
        if (count > std::numeric_limits<size_t>::max() / sizeof(T))
            throw std::bad_alloc();
        if (void* block = std::malloc(count * sizeof(T)))
            return static_cast<T*>(block);
        throw std::bad_alloc();
    }
    void deallocate(T* block, size_t) { std::free(block); }
    template <typename U>
    bool operator==(const SystemAllocator<U>&) const
    {
        return true;
    }
    template <typename U>
    bool operator!=(const SystemAllocator<U>&) const
    {
        return false;
    }
};

template <typename Key, typename Value>
using SystemMap = std::map<Key, Value, std::less<Key>, SystemAllocator<std::pair<const Key, Value>>>;
template <typename Key, typename Value>
using SystemHashMap =
    std::unordered_map<Key, Value, std::hash<Key>, std::equal_to<Key>, SystemAllocator<std::pair<const Key, Value>>>;

// One object of the type, made on first use in static storage and never
// destroyed: the engine and the process's last destructors free blocks
// while the process ends.
template <typename T>
T& NeverDestroyed()
{
    alignas(T) static unsigned char storage[sizeof(T)];
    static T* made = new (storage) T;
    return *made;
}

size_t ClassOfSize(size_t size)
{
    return size == 0 ? 0 : (size - 1) / kGrain;
}

size_t BlockBytes(size_t cls)
{
    return (cls + 1) * kGrain;
}

// The reserved stretch. Spans are cut from it in order, each for blocks of
// one class, and never returned.
class Stretch {
public:
    static Stretch& Get()
    {
        static Stretch stretch;
        return stretch;
    }

    bool Holds(const void* block) const { return reinterpret_cast<uintptr_t>(block) - m_base < m_size; }
    bool Reserved() const { return m_size != 0; }
    size_t SpansTaken() const { return std::min(m_spansUsed.load(std::memory_order_relaxed), kSpans); }
    // Whether no more than one thread has cut spans so far.
    bool Alone() const { return m_cutters.load(std::memory_order_relaxed) <= 1; }

    // A new span for blocks of the class; null when the stretch is used up
    // or was never reserved.
    char* NewSpan(size_t cls)
    {
        if (m_size == 0)
            return nullptr;
        if (!t_cutSpans) {
            t_cutSpans = true;
            CountCutter();
        }
        const size_t index = m_spansUsed.fetch_add(1, std::memory_order_relaxed);
        if (index >= kSpans)
            return nullptr;
        if (index == 0)
            AskForLargePagesWhileAlone();
        if (index == kSmallPagesBytes / EngineHeap::kSpanBytes)
            AskForLargePages(kSmallPagesBytes);
        m_classOf[index] = static_cast<uint8_t>(cls);
        return reinterpret_cast<char*>(m_base + index * EngineHeap::kSpanBytes);
    }

    size_t ClassOf(const void* block) const
    {
        return m_classOf[(reinterpret_cast<uintptr_t>(block) - m_base) / EngineHeap::kSpanBytes];
    }

    // A list of blocks of a thread that ended, for the others to take.
    void Spill(size_t cls, FreeBlock* list)
    {
        std::lock_guard<std::mutex> hold(m_spareLock);
        list->nextList = m_spare[cls];
        m_spare[cls] = list;
    }
    // One of the lists spilled, or null.
    FreeBlock* TakeSpare(size_t cls)
    {
        std::lock_guard<std::mutex> hold(m_spareLock);
        FreeBlock* taken = m_spare[cls];
        if (taken != nullptr)
            m_spare[cls] = taken->nextList;
        return taken;
    }
    // The unused rest [next, end) of a span of a thread that ended (at least
    // one block): noted in its first block, so no more of it is touched.
    void SpillRest(size_t cls, char* next, char* end)
    {
        auto* rest = reinterpret_cast<SpanRest*>(next);
        rest->end = end;
        std::lock_guard<std::mutex> hold(m_spareLock);
        rest->nextRest = m_rests[cls];
        m_rests[cls] = rest;
    }
    // One of those rests, or false.
    bool TakeRest(size_t cls, char*& next, char*& end)
    {
        std::lock_guard<std::mutex> hold(m_spareLock);
        SpanRest* rest = m_rests[cls];
        if (rest == nullptr)
            return false;
        m_rests[cls] = rest->nextRest;
        next = reinterpret_cast<char*>(rest);
        end = rest->end;
        return true;
    }

private:
    Stretch()
    {
        m_base = ReserveStretch(kStretchBytes);
        if (m_base != 0)
            m_size = kStretchBytes;
    }

    // The stretch from `offset` on (from the large page boundary after it)
    // is committed in large pages where the system allows it. Nothing
    // changes where the system refuses.
    void AskForLargePages(size_t offset)
    {
        const uintptr_t from = LargePageAfter(m_base + offset);
        const uintptr_t end = m_base + m_size;
        if (from < end)
            ::madvise(reinterpret_cast<void*>(from), end - from, MADV_HUGEPAGE);
    }

    void AskForLargePagesWhileAlone()
    {
        std::lock_guard<std::mutex> hold(m_pagesLock);
        if (m_cutters.load(std::memory_order_relaxed) != 1)
            return;
        AskForLargePages(0);
        m_largeWhileAlone = true;
    }

    // A thread cuts its first span: a second one takes the stretch not yet
    // committed below kSmallPagesBytes back to small pages. The large page
    // the lone thread was cutting its spans from is committed whole: the
    // spans of it not handed out yet are skipped, and their memory goes back
    // to the system, so no thread's spans land in it.
    void CountCutter()
    {
        std::lock_guard<std::mutex> hold(m_pagesLock);
        if (m_cutters.fetch_add(1, std::memory_order_relaxed) != 1)
            return;
        BigBlocksToSmallPages();
        if (!m_largeWhileAlone)
            return;
        m_largeWhileAlone = false;
        size_t used = m_spansUsed.load(std::memory_order_relaxed);
        size_t next = used;
        do {
            next = (LargePageAfter(m_base + used * EngineHeap::kSpanBytes) - m_base) / EngineHeap::kSpanBytes;
        } while (next > used && !m_spansUsed.compare_exchange_weak(used, next, std::memory_order_relaxed));
        if (next > used)
            ::madvise(reinterpret_cast<void*>(m_base + used * EngineHeap::kSpanBytes),
                      (next - used) * EngineHeap::kSpanBytes, MADV_DONTNEED);
        // The loop ends with next at or past used: the spans from next on
        // are the ones still to be handed out.
        const uintptr_t from = LargePageAfter(m_base + next * EngineHeap::kSpanBytes);
        const uintptr_t end = std::min(LargePageAfter(m_base + kSmallPagesBytes), m_base + m_size);
        if (from < end)
            ::madvise(reinterpret_cast<void*>(from), end - from, MADV_NOHUGEPAGE);
    }

    uintptr_t m_base = 0;
    size_t m_size = 0;
    std::atomic<size_t> m_spansUsed{0};
    std::mutex m_pagesLock;
    // Threads that have cut spans; changed under m_pagesLock, read without
    // it too.
    std::atomic<int> m_cutters{0};
    bool m_largeWhileAlone = false;
    // Static storage: the system commits the pages of this table as spans
    // are cut.
    uint8_t m_classOf[kSpans];
    std::mutex m_spareLock;
    FreeBlock* m_spare[kClasses] = {};
    SpanRest* m_rests[kClasses] = {};
};

static_assert(std::is_trivially_destructible<Stretch>::value, "the stretch outlives every thread's last free");

// What a thread holds: its freed blocks and the rest of its current span,
// by class. Zero at the start; plain data, so reaching it costs nothing.
struct ThreadBlocks {
    FreeBlock* free[kClasses];
    char* next[kClasses];
    char* end[kClasses];
    bool ended;
};

__attribute__((tls_model("initial-exec"))) thread_local ThreadBlocks t_blocks;

// Set on a thread whose blocks, once its freed ones run out, come from the C
// library (EngineHeap::BlocksFromTheSystemOnThisThread).
__attribute__((tls_model("initial-exec"))) thread_local bool t_systemBlocks;

// Hands a thread's blocks to the others when it ends. Made when the thread
// first holds blocks (takes some, or frees one).
struct ThreadEnd {
    bool armed = false;
    ~ThreadEnd()
    {
        Stretch& stretch = Stretch::Get();
        for (size_t cls = 0; cls < kClasses; ++cls) {
            if (t_blocks.next[cls] != nullptr && t_blocks.next[cls] + BlockBytes(cls) <= t_blocks.end[cls])
                stretch.SpillRest(cls, t_blocks.next[cls], t_blocks.end[cls]);
            t_blocks.next[cls] = t_blocks.end[cls] = nullptr;
            if (t_blocks.free[cls] != nullptr)
                stretch.Spill(cls, t_blocks.free[cls]);
            t_blocks.free[cls] = nullptr;
        }
        t_blocks.ended = true;
    }
};

thread_local ThreadEnd t_end;

// A block of the class when the thread's list is empty: from its span, from
// the blocks and span rests of ended threads, or from a new span. Null when
// the stretch has none left.
void* Refill(size_t cls)
{
    const size_t bytes = BlockBytes(cls);
    Stretch& stretch = Stretch::Get();
    if (t_blocks.ended || t_systemBlocks || !stretch.Reserved())
        return nullptr;
    if (t_blocks.next[cls] != nullptr && t_blocks.next[cls] + bytes <= t_blocks.end[cls]) {
        void* block = t_blocks.next[cls];
        t_blocks.next[cls] += bytes;
        return block;
    }
    // From here the thread holds blocks it must hand on when it ends.
    t_end.armed = true;
    if (FreeBlock* spare = stretch.TakeSpare(cls)) {
        t_blocks.free[cls] = spare->next;
        return spare;
    }
    char* next = nullptr;
    char* end = nullptr;
    if (!stretch.TakeRest(cls, next, end)) {
        next = stretch.NewSpan(cls);
        if (next == nullptr)
            return nullptr;
        // A span holds a whole number of blocks; the few bytes past them stay unused.
        end = next + EngineHeap::kSpanBytes;
    }
    t_blocks.next[cls] = next + bytes;
    t_blocks.end[cls] = end;
    return next;
}

}  // namespace

void EngineHeap::BlocksFromTheSystemOnThisThread()
{
    t_systemBlocks = true;
}

bool EngineHeap::Pooled()
{
    return Stretch::Get().Reserved();
}

size_t EngineHeap::SpansTaken()
{
    return Stretch::Get().SpansTaken();
}

namespace {

// The blocks of zeros mapped on their own, with their mapped sizes. Some
// freed ones stay mapped for the next blocks of their size (documents
// opened one after another each take one). The first few times a block of
// more than a few pages is taken again its pages are given back to the
// system, so only the pages the new user writes come back; after that, and
// always for a smaller block, it is cleared in place, which costs no system
// call and, once every page has been written, no new page.
class ZeroMappings {
public:
    static ZeroMappings& Get() { return NeverDestroyed<ZeroMappings>(); }

    void* Map(size_t size, size_t keepFrom, size_t keepLength)
    {
        const size_t mapped = (size + kPage - 1) / kPage * kPage;
        void* block = nullptr;
        int reuses = 0;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            auto kept = std::find_if(m_kept.begin(), m_kept.end(),
                                     [&](const Mapping& k) { return k.mapped == mapped; });
            if (kept != m_kept.end()) {
                block = kept->block;
                reuses = kept->reuses;
                m_kept.erase(kept);
                m_sizes.emplace(block, Mapping{block, mapped, reuses + 1});
                Publish(block, mapped);
                m_count.store(m_sizes.size(), std::memory_order_relaxed);
            }
        }
        if (block != nullptr) {
            if (keepLength != 0 && keepFrom + keepLength <= size) {
                // Around a buffer left as it was, the few bytes to clear
                // cost less than giving pages back and taking them again.
                ClearAroundKept(static_cast<unsigned char*>(block), mapped, keepFrom, keepLength);
            } else if (mapped <= kClearedInPlace || reuses >= kReleasedReuses ||
                       ::madvise(block, mapped, MADV_DONTNEED) != 0) {
                // A block of a few pages is cleared in place: giving its
                // pages back costs a system call, on a process whose other
                // threads are drawing a flush of their address maps too,
                // and each page written again is a new fault (a page run's
                // state stack is taken again for every page drawn).
                std::memset(block, 0, mapped);
            }
            return block;
        }
        block = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            return nullptr;
        std::lock_guard<std::mutex> hold(m_lock);
        m_sizes.emplace(block, Mapping{block, mapped, 0});
        Publish(block, mapped);
        m_count.store(m_sizes.size(), std::memory_order_relaxed);
        return block;
    }

    // The mapped size of a block in use that was mapped here, or 0. Every
    // block the engine frees or resizes is asked about, from every thread:
    // the blocks in use are found without the lock while they fit the
    // published slots.
    size_t SizeOf(const void* block)
    {
        // A mapped block starts a page: any other is not looked for, so
        // threads freeing blocks do not read what the others just wrote.
        if ((reinterpret_cast<uintptr_t>(block) & (kPage - 1)) != 0 || m_count.load(std::memory_order_relaxed) == 0)
            return 0;
        for (size_t i = 0; i < kSlots; ++i) {
            if (m_slots[i].load(std::memory_order_acquire) == block)
                return m_slotSizes[i].load(std::memory_order_relaxed);
        }
        if (m_unpublished.load(std::memory_order_acquire) == 0)
            return 0;
        std::lock_guard<std::mutex> hold(m_lock);
        auto found = m_sizes.find(const_cast<void*>(block));
        return found != m_sizes.end() ? found->second.mapped : 0;
    }

    void Unmap(void* block, size_t mapped)
    {
        Mapping unmapped{block, mapped, 0};
        {
            std::lock_guard<std::mutex> hold(m_lock);
            auto found = m_sizes.find(block);
            const Mapping freed = found != m_sizes.end() ? found->second : unmapped;
            if (found != m_sizes.end())
                m_sizes.erase(found);
            Withdraw(block);
            m_count.store(m_sizes.size(), std::memory_order_relaxed);
            if (mapped <= kLargestKept) {
                m_kept.push_back(freed);
                if (m_kept.size() <= kKept)
                    return;
                unmapped = m_kept.front();
                m_kept.erase(m_kept.begin());
            }
        }
        ::munmap(unmapped.block, unmapped.mapped);
    }

private:
    // A mapped block, its size and the times it has been taken again.
    struct Mapping {
        void* block;
        size_t mapped;
        int reuses;
    };

    // Under the lock: the block in a free slot, or counted as unpublished.
    void Publish(void* block, size_t mapped)
    {
        for (size_t i = 0; i < kSlots; ++i) {
            if (m_slots[i].load(std::memory_order_relaxed) == nullptr) {
                m_slotSizes[i].store(mapped, std::memory_order_relaxed);
                m_slots[i].store(block, std::memory_order_release);
                return;
            }
        }
        m_unpublished.fetch_add(1, std::memory_order_release);
    }

    // Under the lock: the block's slot freed, or its count taken back.
    void Withdraw(void* block)
    {
        for (size_t i = 0; i < kSlots; ++i) {
            if (m_slots[i].load(std::memory_order_relaxed) == block) {
                m_slots[i].store(nullptr, std::memory_order_release);
                return;
            }
        }
        m_unpublished.fetch_sub(1, std::memory_order_release);
    }

    static constexpr size_t kPage = 4096;
    static constexpr size_t kSlots = 32;
    static constexpr size_t kKept = 16;
    static constexpr size_t kLargestKept = 256 * 1024;
    static constexpr int kReleasedReuses = 4;
    static constexpr size_t kClearedInPlace = 64 * 1024;
    std::mutex m_lock;
    SystemHashMap<void*, Mapping> m_sizes;
    std::vector<Mapping, SystemAllocator<Mapping>> m_kept;
    std::atomic<size_t> m_count{0};
    std::atomic<void*> m_slots[kSlots] = {};
    std::atomic<size_t> m_slotSizes[kSlots] = {};
    std::atomic<size_t> m_unpublished{0};
};

// The blocks of kSmallestBig bytes or more that a thread makes while it is
// the only one making blocks (a document's file read whole, its cross
// reference, a stream read for copying): cut, a page at a time, from one
// reserved stretch of their own, committed in large pages where the system
// has them. The C library would map each on its own in small pages, and
// every page of it is written, so each took a fault for every 4 kB (of the
// page faults of a merge of five books, four in ten were on such blocks).
// A freed one's pages are kept for the next, joined with free neighbours;
// the pages never used yet hold zeros.
// Once a second thread makes blocks, the rest of the large page in use goes
// back to the system and no new block is cut here: the blocks already here
// are freed and resized here as before.
class BigBlocks {
public:
    static BigBlocks& Get() { return NeverDestroyed<BigBlocks>(); }

    bool Holds(const void* block) const { return reinterpret_cast<uintptr_t>(block) - m_base < m_size; }

    // A block of at least `size` bytes, or null (none reserved, or the
    // stretch is used up). With `zeroed`, it holds zeros, but for the
    // bytes from keepFrom on, keepLength of them, which hold zeros or not.
    void* Take(size_t size, bool zeroed, size_t keepFrom = 0, size_t keepLength = 0)
    {
        if (m_size == 0 || size > m_size)
            return nullptr;
        const size_t bytes = PagesFor(size);
        std::lock_guard<std::mutex> hold(m_lock);
        size_t offset = 0;
        size_t used = 0;  // of the block's bytes, those written before
        auto best = m_free.end();
        for (auto range = m_free.begin(); range != m_free.end(); ++range) {
            if (range->second >= bytes && (best == m_free.end() || range->second < best->second))
                best = range;
        }
        if (best != m_free.end()) {
            offset = best->first;
            used = bytes;
            const size_t rest = best->second - bytes;
            m_free.erase(best);
            if (rest != 0)
                m_free.emplace(offset + bytes, rest);
        } else {
            // The free range that ends where no block reached yet grows
            // into the pages never used.
            offset = m_top;
            if (!m_free.empty()) {
                auto last = std::prev(m_free.end());
                if (last->first + last->second == m_top) {
                    offset = last->first;
                    used = last->second;
                    m_free.erase(last);
                }
            }
            if (offset + bytes > m_size) {
                if (used != 0)
                    m_free.emplace(offset, used);
                return nullptr;
            }
            m_top = offset + bytes;
        }
        m_used.emplace(offset, bytes);
        auto* block = reinterpret_cast<unsigned char*>(m_base + offset);
        if (zeroed && used != 0) {
            if (keepLength != 0 && keepFrom + keepLength <= used) {
                ClearAroundKept(block, used, keepFrom, keepLength);
            } else {
                std::memset(block, 0, used);
            }
        }
        return block;
    }

    // Whether the block holds `size` bytes where it is: kept as it is when
    // that is no less than half its size, else grown into the free pages
    // after it, or shrunk, giving its last pages back to the free ones.
    // False when it must move (fewer than kSmallestBig bytes asked for, or
    // no room after it), with `bytes` the bytes it holds.
    bool Fit(void* block, size_t size, size_t& bytes)
    {
        const size_t offset = reinterpret_cast<uintptr_t>(block) - m_base;
        std::lock_guard<std::mutex> hold(m_lock);
        auto found = m_used.find(offset);
        if (found == m_used.end()) {
            bytes = 0;
            return false;
        }
        const size_t had = found->second;
        bytes = had;
        if (size <= had && size >= had / 2)
            return true;
        if (size < EngineHeap::kSmallestBig)
            return false;
        const size_t wanted = PagesFor(size);
        if (wanted <= had) {
            if (wanted < had) {
                found->second = wanted;
                Release(offset + wanted, had - wanted);
            }
            return true;
        }
        const size_t end = offset + had;
        const size_t more = wanted - had;
        auto next = m_free.find(end);
        const size_t freeAfter = next != m_free.end() ? next->second : 0;
        const bool reachesTop = end + freeAfter == m_top;
        if (freeAfter < more && !(reachesTop && end + more <= m_size))
            return false;
        if (next != m_free.end())
            m_free.erase(next);
        if (freeAfter > more)
            m_free.emplace(end + more, freeAfter - more);
        m_top = std::max(m_top, end + more);
        found->second = wanted;
        return true;
    }

    void Give(void* block)
    {
        const size_t offset = reinterpret_cast<uintptr_t>(block) - m_base;
        std::lock_guard<std::mutex> hold(m_lock);
        auto found = m_used.find(offset);
        if (found == m_used.end())
            return;
        const size_t bytes = found->second;
        m_used.erase(found);
        Release(offset, bytes);
    }

    // No more large pages: the rest of the one in use goes back to the
    // system (its pages read as zeros again), and the pages not used yet
    // are committed one by one.
    void ToSmallPages()
    {
        if (m_size == 0)
            return;
        std::lock_guard<std::mutex> hold(m_lock);
        const size_t largePageEnd = std::min(LargePageAfter(m_top), m_size);
        if (largePageEnd > m_top)
            ::madvise(reinterpret_cast<void*>(m_base + m_top), largePageEnd - m_top, MADV_DONTNEED);
        if (largePageEnd < m_size)
            ::madvise(reinterpret_cast<void*>(m_base + largePageEnd), m_size - largePageEnd, MADV_NOHUGEPAGE);
    }

    // The bytes up to the end of the last block ever taken here.
    size_t Reached()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_top;
    }

private:
    static constexpr size_t kPage = 4096;
    static constexpr size_t kBytes = size_t{1} << 36;

    friend BigBlocks& NeverDestroyed<BigBlocks>();
    BigBlocks()
    {
        m_base = ReserveStretch(kBytes);
        if (m_base == 0)
            return;
        m_size = kBytes;
        ::madvise(reinterpret_cast<void*>(m_base), m_size, MADV_HUGEPAGE);
    }

    static size_t PagesFor(size_t size) { return (std::max<size_t>(size, 1) + kPage - 1) / kPage * kPage; }

    // Under the lock: the range made free, joined with the free ones
    // around it.
    void Release(size_t offset, size_t bytes)
    {
        auto next = m_free.find(offset + bytes);
        if (next != m_free.end()) {
            bytes += next->second;
            m_free.erase(next);
        }
        auto after = m_free.lower_bound(offset);
        if (after != m_free.begin()) {
            auto before = std::prev(after);
            if (before->first + before->second == offset) {
                before->second += bytes;
                return;
            }
        }
        m_free.emplace(offset, bytes);
    }

    uintptr_t m_base = 0;
    size_t m_size = 0;
    std::mutex m_lock;
    size_t m_top = 0;                           // past it, pages never used
    SystemMap<size_t, size_t> m_free;      // offset -> bytes, none adjacent
    SystemHashMap<size_t, size_t> m_used;  // offset -> bytes
};

void BigBlocksToSmallPages()
{
    BigBlocks::Get().ToSmallPages();
}

// While one thread alone makes blocks, a big one comes from the big blocks'
// stretch; else null.
void* TakeBig(size_t size, bool zeroed, size_t keepFrom = 0, size_t keepLength = 0)
{
    if (size < EngineHeap::kSmallestBig || !Stretch::Get().Alone())
        return nullptr;
    return BigBlocks::Get().Take(size, zeroed, keepFrom, keepLength);
}

}  // namespace

size_t EngineHeap::BigBytesReached()
{
    return BigBlocks::Get().Reached();
}

void* EngineHeap::AllocateZeroed(size_t size, size_t keepFrom, size_t keepLength)
{
    if (void* block = TakeBig(size, true, keepFrom, keepLength))
        return block;
    if (size >= kLargestZeroMapped && Stretch::Get().Reserved()) {
        if (void* block = ZeroMappings::Get().Map(size, keepFrom, keepLength))
            return block;
    }
    return std::calloc(size == 0 ? 1 : size, 1);
}

void* EngineHeap::Allocate(size_t size)
{
    if (size <= kLargestSmall) {
        const size_t cls = ClassOfSize(size);
        if (FreeBlock* block = t_blocks.free[cls]) {
            t_blocks.free[cls] = block->next;
            return block;
        }
        if (void* block = Refill(cls))
            return block;
    } else if (void* block = TakeBig(size, false)) {
        return block;
    }
    return std::malloc(size == 0 ? 1 : size);
}

void EngineHeap::Free(void* block)
{
    if (block == nullptr)
        return;
    Stretch& stretch = Stretch::Get();
    if (!stretch.Holds(block)) {
        BigBlocks& big = BigBlocks::Get();
        if (big.Holds(block))
            big.Give(block);
        else if (const size_t mapped = ZeroMappings::Get().SizeOf(block))
            ZeroMappings::Get().Unmap(block, mapped);
        else
            std::free(block);
        return;
    }
    const size_t cls = stretch.ClassOf(block);
    auto* freed = static_cast<FreeBlock*>(block);
    if (t_blocks.ended) {
        freed->next = nullptr;
        stretch.Spill(cls, freed);
        return;
    }
    freed->next = t_blocks.free[cls];
    t_blocks.free[cls] = freed;
    // A thread that only frees holds blocks too.
    if (freed->next == nullptr)
        t_end.armed = true;
}

namespace {

// The block moved to a new one of the size, its first bytes (of the
// `bytes` it holds) copied; the old one freed. Null, the old one kept, when
// there is no memory.
void* MoveBlock(void* block, size_t bytes, size_t size)
{
    void* moved = EngineHeap::Allocate(size);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, block, std::min(size, bytes));
    EngineHeap::Free(block);
    return moved;
}

}  // namespace

void* EngineHeap::Reallocate(void* block, size_t size)
{
    if (block == nullptr)
        return Allocate(size);
    if (size == 0) {
        Free(block);
        return nullptr;
    }
    Stretch& stretch = Stretch::Get();
    if (stretch.Holds(block)) {
        const size_t cls = stretch.ClassOf(block);
        const size_t bytes = BlockBytes(cls);
        if (size <= bytes && (size >= bytes / 2 || cls == 0))
            return block;
        return MoveBlock(block, bytes, size);
    }
    BigBlocks& big = BigBlocks::Get();
    if (big.Holds(block)) {
        size_t bytes = 0;
        if (big.Fit(block, size, bytes))
            return block;
        if (size > bytes)
            size = std::max(size, bytes + bytes / 2);
        return MoveBlock(block, bytes, size);
    }
    if (const size_t mapped = ZeroMappings::Get().SizeOf(block)) {
        if (size <= mapped && size >= mapped / 2)
            return block;
        return MoveBlock(block, mapped, size);
    }
    const size_t usable = malloc_usable_size(block);
    if (size <= usable && size >= usable / 2)
        return block;
    if (size > usable && size >= kGrowAmply)
        size = std::max(size, usable + usable / 2);
    return std::realloc(block, size);
}

namespace {
std::atomic<size_t> g_keepFree{0};  // 0: never set
}  // namespace

void EngineHeap::KeepFree(size_t bytes)
{
    g_keepFree = bytes;
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(bytes));
}

EngineHeap::GivingBack::GivingBack()
{
    if (g_keepFree != 0)
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
}

EngineHeap::GivingBack::~GivingBack()
{
    malloc_trim(0);
    if (const size_t keep = g_keepFree)
        mallopt(M_TRIM_THRESHOLD, static_cast<int>(keep));
}

}  // namespace pdfhost
