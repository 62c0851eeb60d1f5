// The words of pages found ahead on worker threads while the word finder
// reads a document's pages one after the other (FindPageWords), invisible
// to the caller; the workers, their parses and when they run are
// PageAhead's. A worker finds a page's words as FindPageWords does
// (ReadPageWords), so they are the words the call would find.
//
// Up to four pages a worker wait ahead of the calls. The workers stop once a call has read the document's last page in
// order.
//
// MORVANTIS_DRAW_THREADS sets the number of workers, as for the pages drawn
// ahead (0: none); by default one less than the processor's threads, at
// most 2, none on one thread.
#pragma once

#include "internal/PageAhead.h"
#include "internal/WordFinder.h"

#include <memory>
#include <vector>

namespace pdfhost {

struct WordsAheadJob : PageAheadJob {
    // Written by Run, read once the job is done.
    PageWords words;

    bool Run(fz_context* ctx, pdf_document* pdf) override;
};

class WordsAhead : public PageAhead {
public:
    WordsAhead();

    // Notes the call and hands the following pages to the workers when the
    // calls go through the pages in order. The job that finds this call's
    // words, when one was handed out (not waited for), or null.
    std::shared_ptr<WordsAheadJob> Next(Document& doc, int pageIndex);

protected:
    int Window(int workers) const override;
    std::shared_ptr<PageAheadJob> MakeJob() const override;
};

}  // namespace pdfhost
