// When a pool of workers doing pages ahead takes one more worker.
//
// A pool starts with a few workers. The calls for the pages are measured a
// stretch at a time: how many pages the calls went through, in how long,
// and how much of that time the host's thread spent on the workers' side
// (waiting for a page a worker was on, or doing a later page itself
// meanwhile). While the host's thread spends more than half its time there,
// the workers are the slower side, and the pool takes one more worker; it
// keeps taking them, up to the count asked for, while each one added makes
// the calls go faster. On a machine whose processors are all busy (or where
// the host's thread between calls is the slower side) more workers only
// hold more memory, each with its own parse and engine context, and none
// is added.
//
//     WorkerPace pace(asked);                  // when the pool starts
//     if (pace.StretchEnded(workers, calls, ms, busyMs)) pool.Grow();
#pragma once

namespace pdfhost {

class WorkerPace {
public:
    // The workers a pool starts with (or the fewer asked for).
    static constexpr int kFirstWorkers = 3;
    // A stretch is at least this many calls per worker running, and this
    // long: a busy machine takes a thread off its processor for
    // milliseconds now and then, and a stretch of a few milliseconds would
    // measure that.
    static constexpr int kStretchCallsPerWorker = 8;
    static constexpr double kStretchMs = 50;

    explicit WorkerPace(int asked) : m_asked(asked) {}

    // A stretch of `calls` calls ended, `elapsedMs` from the first one's
    // start to the last one's end, `busyMs` of it on the workers' side,
    // with `workers` running. True when the pool should take one more.
    bool StretchEnded(int workers, int calls, double elapsedMs, double busyMs);

private:
    int m_asked;
    // The first stretch after the pool started or grew is the new workers'
    // start (each opens the document), not a measure of their pace.
    bool m_settling = true;
    bool m_growing = true;
    // The pace (calls a millisecond) before the last worker was added; 0
    // once the stretch after it has been measured.
    double m_paceBefore = 0;
};

}  // namespace pdfhost
