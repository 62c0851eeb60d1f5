#include "internal/WordsAhead.h"

#include "internal/HostImpl.h"

#include "pdfhost/PageAhead.h"

namespace pdfhost {

namespace {

// A page's words take some tens of kilobytes: a few pages a worker keep
// the workers going while one of them is held up.
constexpr int kPagesAWorker = 4;
// A page's words take far less work than its drawing, and each worker
// holds its own parse of the file: two workers, with the host's thread
// doing pages while it waits, keep the calls fed. Each further worker
// gains little time and costs processor time (its own parse and fonts,
// and every thread running slower the more of them run at once).
constexpr int kDefaultMaxWorkers = 2;

}  // namespace

bool WordsAheadJob::Run(fz_context* ctx, pdf_document* pdf)
{
    pdf_page* loaded = nullptr;
    const int index = page;
    MuFailure failure;
    if (!MuTry(ctx, [&] { loaded = LoadAheadPage(ctx, pdf, index); }, failure))
        return false;
    bool read = false;
    try {
        read = ReadPageWords(ctx, loaded, words, failure);
    } catch (...) {
        fz_drop_page(ctx, &loaded->super);
        throw;
    }
    fz_drop_page(ctx, &loaded->super);
    return read;
}

WordsAhead::WordsAhead() : PageAhead("MORVANTIS_DRAW_THREADS", kDefaultMaxWorkers) {}

int WordsAhead::Window(int workers) const
{
    return kPagesAWorker * workers;
}

std::shared_ptr<PageAheadJob> WordsAhead::MakeJob() const
{
    return std::make_shared<WordsAheadJob>();
}

std::shared_ptr<WordsAheadJob> WordsAhead::Next(Document& doc, int pageIndex)
{
    return std::static_pointer_cast<WordsAheadJob>(Take(doc, pageIndex, true));
}

PageAheadCounts CurrentWordsAheadCounts()
{
    return Area<WordsAhead>().Counts();
}

}  // namespace pdfhost
