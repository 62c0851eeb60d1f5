// The memory the PDF engine's contexts allocate from.
//
// The engine makes and frees a great many small blocks: every number, name,
// reference, array and dictionary of a parsed document is one. Blocks of up to
// kLargestSmall bytes come from spans of one size each, cut from one reserved
// stretch of address space that the system commits page by page as it is first
// touched (a large page at a time where the system has them, so a process
// that parses much takes one fault where it would take hundreds: from the
// first span while one thread alone has made blocks, which uses its spans
// nearly in order, else past the first 16 MB, so a run of many threads,
// whose spans lie side by side mostly unused, takes no more than it
// touches); each thread keeps the blocks it freed, by size, and hands them
// out again first (no lock on either path). A block goes to the
// lists of the thread that frees it, whichever thread made it; a thread that
// ends hands its lists, and the unused rest of its spans, to the others.
// Memory of small blocks is not given back to the system before the process
// ends, only used again.
//
// A block of kSmallestBig bytes or more made while one thread alone makes
// blocks (a merge, a save, an extraction: a document's file read whole, its
// cross reference) is cut, a page at a time, from a second reserved stretch,
// committed in large pages where the system has them, and its pages are
// kept for the next such block when it is freed.
//
// Other larger blocks, and every block when a stretch could not be reserved
// or is used up, come from the C library. A larger block the engine grows is
// given half as much again as it asks (the engine grows some tables one
// entry at a time: a document's cross reference grows by one for every
// object added to it), and a block asked to shrink to no less than half
// its size is kept.
//
// The host process's C++ objects come from here too: pdfhost links its own
// operator new and delete (OperatorNew.cpp), which call Allocate and Free.
// The heap's own tables take their memory from the C library.
//
// Builds with the address or thread sanitizer take every block from the C
// library, so the sanitizers see each one.
#pragma once

#include <cstddef>

namespace pdfhost {

class EngineHeap {
public:
    static constexpr size_t kLargestSmall = 512;
    static constexpr size_t kSpanBytes = 16 * 1024;
    static constexpr size_t kSmallestBig = 64 * 1024;

    // As malloc, realloc and free; the engine's allocator calls these.
    static void* Allocate(size_t size);
    static void* Reallocate(void* block, size_t size);
    static void Free(void* block);
    // A block of zeros. One of kLargestZeroMapped bytes or more is mapped
    // from the system on its own (in the pooled builds), so its pages are
    // committed only where it is written: a document's large lexing buffer
    // a small document never fills costs nothing. A few freed ones are kept
    // for the next blocks of their size and cleared again. Freed and resized
    // as the others. Null when the system has no memory for it.
    // The bytes from keepFrom on, keepLength of them, are a buffer its user
    // fills before reading: a block taken again leaves them as they were
    // (zeros or not) and clears only the rest.
    static constexpr size_t kLargestZeroMapped = 32 * 1024;
    static void* AllocateZeroed(size_t size, size_t keepFrom = 0, size_t keepLength = 0);

    // From now on, the small blocks this thread makes once its freed ones
    // run out come from the C library, never from a span: for a worker that
    // only hands bytes to the system's libraries (a deflating worker), whose
    // few small blocks would otherwise make it a second thread cutting spans
    // and so take the host's thread off large pages.
    static void BlocksFromTheSystemOnThisThread();

    // Whether small blocks come from the reserved stretch (false in the
    // sanitizer builds and when the reservation failed).
    static bool Pooled();
    // Spans (of kSpanBytes) cut from the stretch so far.
    static size_t SpansTaken();
    // The bytes of the big blocks' stretch up to the end of the last block
    // ever cut from it.
    static size_t BigBytesReached();

    // How much free memory the C library keeps at the top of each heap
    // for the blocks to come (set once, at the start of the process; the
    // library's own rule until then).
    static void KeepFree(size_t bytes);
    // While one lives, a heap whose free top grows past 128 kB gives it
    // back to the system (when KeepFree set a rule of its own; else the
    // library's own rule stays); when it ends, every free page of every
    // heap goes back and the heaps keep what KeepFree set again. For
    // threads that end after holding much: each thread takes its larger
    // blocks from a heap of its own, which only that thread would use again.
    class GivingBack {
    public:
        GivingBack();
        ~GivingBack();
        GivingBack(const GivingBack&) = delete;
        GivingBack& operator=(const GivingBack&) = delete;
    };
};

}  // namespace pdfhost
