// Work on a document's pages done ahead on worker threads while the host's
// calls go through the pages one after the other, invisible to the caller:
// what the pages drawn ahead (DrawAhead) and the words found ahead
// (WordsAhead) share.
//
// The host's calls stay on one thread. When a call asks for page p + 1 of
// a document after page p, with what the kind's own key holds unchanged
// (the matrix and area of a drawing), the next pages are handed to a small
// pool of workers. Each worker has its own engine context (NewMuContext:
// nothing shared, no locks) and its own parse of the document's file, which
// it reads as it needs it. It finds a page through the host's map of the
// pages (PageAheadMap), reading that page's dictionary alone whatever the
// shape of the page tree, and forgets a page's dictionary and content
// streams once the page is done (shared resources such as fonts stay). So
// what a parse holds grows with the document only by the engine's table of
// the file's objects and the page tree's nodes it reads (a node lists its
// kids), tens of bytes a page. Without a map (a tree the host's parse does
// not map), a worker walks the tree as the engine does, which reads the
// pages before the one it looks for in their node, and forgets them once
// the pages done have moved on to another node. While a call waits for the
// page a worker is on, the host's thread does the next page no worker has
// started, from the host's own parse. Pages no call asks for are dropped
// when the calls move past them, go elsewhere or the document closes. The
// workers start on the first calls in order and stop once a call has asked
// for the document's last page in order (what they hold goes back for the
// work that follows), when no document is left open and with the host. The
// workers' count is read when a stream begins: a pool of another count ends
// then.
//
//     std::shared_ptr<Job> job = ahead.Next(...);   // the kind's own call
//     if (job != nullptr && ahead.Finish(doc, *job))
//         <use what the job holds>
//     else
//         <drop the job, do the page>
//     ahead.CallEnded();
//
// A page is done ahead only for a document that is its file's plain parse
// (Document::OpenedFile), unchanged in memory since it was opened, whose
// file still has the identity it had then; each worker checks the identity
// of the file it parses. Anything else, and any failure, leaves the call to
// do the page itself.
#pragma once

#include "internal/AreaStore.h"
#include "internal/Document.h"
#include "internal/FileIdentity.h"

#include "pdfhost/PageAhead.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pdfhost {

// Where a document's pages are, as the host's parse found them: the object
// number of every page in order, and every page's place by object number
// (the engine's own form of its page map, sorted). A worker's parse of the
// same file finds a page through it, reading that page's dictionary alone,
// where the engine's walk of the tree reads every page before it in its
// node (every page before it, in a tree of one node) and keeps them all.
// Made once a stream, shared read-only by the jobs and the workers' parses.
struct PageAheadMap {
    std::vector<int> objects;
    std::vector<pdf_rev_page_map> places;
};

// One page handed to the workers. The fields above the state are set
// before the job is handed out and only read after.
struct PageAheadJob {
    enum class State { Queued, Running, Done, Failed, Dropped };

    PageAheadJob() = default;
    virtual ~PageAheadJob() = default;
    PageAheadJob(const PageAheadJob&) = delete;
    PageAheadJob& operator=(const PageAheadJob&) = delete;

    // Does the page's work on a parse of the document (a worker's, or the
    // host's own when its thread takes the job): true when done. Catches
    // the engine's errors itself; may throw std::bad_alloc.
    virtual bool Run(fz_context* ctx, pdf_document* pdf) = 0;

    uint64_t docSerial = 0;
    std::string path;
    FileIdentity identity;
    int page = 0;
    // Null when the host's parse has no map of its pages (a tree the
    // engine's look-up and a walk in order do not agree on).
    std::shared_ptr<const PageAheadMap> pages;

    // Guarded by the pool's lock; what Run writes is read once it is Done.
    State state = State::Queued;
};

// Loads the page as pdf_load_page does. Through a page map (a lent
// PageAheadMap, or the engine's own) the engine's look-up keeps the page's
// dictionary once more than the page does and never gives that back (its
// walk of the tree only lends it), so the dictionary would outlive the page
// in the parse however the parse forgets what it read: that one reference
// is given back here. Engine code: throws the engine's errors.
pdf_page* LoadAheadPage(fz_context* ctx, pdf_document* pdf, int index);

class PageAheadPool;

class PageAhead : public AreaState {
public:
    ~PageAhead() override;
    PageAhead(const PageAhead&) = delete;
    PageAhead& operator=(const PageAhead&) = delete;

    // Waits for the job when a worker is on it, doing a later page of the
    // document meanwhile; a job no worker has started is taken back. True
    // when the job is done.
    bool Finish(Document& doc, PageAheadJob& job);
    // The job is not wanted: a worker that has not started it skips it.
    void Drop(PageAheadJob& job);
    // Ends the call the kind's own call noted: when it asked for the
    // document's last page, in order, the workers stop and their memory
    // goes back for the host's next work (they start again on the next
    // calls in order).
    void CallEnded();

    // Pages done ahead, pages done ahead that a call used, and the worker
    // threads running now.
    PageAheadCounts Counts() const;

protected:
    // The workers' count comes from the environment variable `variable`
    // (see WorkerThreadCount), by default at most defaultMax.
    PageAhead(const char* variable, int defaultMax);

    // Notes a call asking for the page of the document: `sameKey` when the
    // kind's own key is the one of the calls before (a new key, or another
    // document, begins the stream anew). The job that does this call's
    // page, when one was handed out, or null. When the calls go through the
    // pages in order, the pages after this one, up to Window(workers), are
    // handed to the workers, each a job of MakeJob with the fields above
    // its state filled in here.
    std::shared_ptr<PageAheadJob> Take(Document& doc, int page, bool sameKey);

    // The pages handed out ahead of a call, for the pool's workers.
    virtual int Window(int workers) const = 0;
    // A new job of the kind for the stream's key.
    virtual std::shared_ptr<PageAheadJob> MakeJob() const = 0;

private:
    struct Stream {
        uint64_t docSerial = 0;
        int lastPage = -1;
        bool atEnd = false;  // the last call asked for the document's last page in order
        std::map<int, std::shared_ptr<PageAheadJob>> jobs;
        std::shared_ptr<const PageAheadMap> pages;
        bool pagesMapped = false;  // pages was made (null: the document has no map)
    };

    // The document may be done ahead now: its file's plain parse, never
    // saved, unchanged in memory, its file unchanged on disk.
    bool Eligible(Document& doc) const;
    void DropJobs();
    void Closed(Document& doc);
    bool StartPool();
    void StopPool();

    const char* m_variable;
    int m_defaultMax;
    std::unique_ptr<PageAheadPool> m_pool;
    int m_poolWorkers = 0;  // the count asked for when the pool started
    bool m_poolRefused = false;
    Stream m_stream;
    bool m_hasStream = false;
    uint64_t m_used = 0;
    uint64_t m_doneBefore = 0;  // by pools already stopped
    std::shared_ptr<bool> m_alive;
};

}  // namespace pdfhost
