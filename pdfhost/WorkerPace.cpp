#include "internal/WorkerPace.h"

namespace pdfhost {

namespace {

// A worker added is kept adding to while the calls go at least this much
// faster with it than before it (a busy machine's stretches vary by some
// percent).
constexpr double kFaster = 1.1;
// The share of the host's time on the workers' side from which they are
// the slower side.
constexpr double kBusy = 0.5;

}  // namespace

bool WorkerPace::StretchEnded(int workers, int calls, double elapsedMs, double busyMs)
{
    if (m_settling) {
        m_settling = false;
        return false;
    }
    if (calls <= 0 || elapsedMs <= 0)
        return false;
    const double pace = calls / elapsedMs;
    if (m_paceBefore > 0) {
        if (pace < m_paceBefore * kFaster)
            m_growing = false;
        m_paceBefore = 0;
    }
    if (!m_growing || workers >= m_asked || busyMs <= kBusy * elapsedMs)
        return false;
    m_paceBefore = pace;
    m_settling = true;
    return true;
}

}  // namespace pdfhost
