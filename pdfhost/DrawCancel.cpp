/*
 * Sets the abort flag of running drawings once a cancel is requested. Each AbortOnCancel registers
 * its cookie, for its own lifetime, with one process-wide watcher, whose thread is started when a
 * cookie is added and then polls for the request at a fixed interval. One mutex guards the cookie
 * list and the stop flag; with no cookies listed the thread sleeps without polling.
 */
#include "internal/DrawCancel.h"

#include "pdfhost/Cancel.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace pdfhost {

namespace {

class CookieWatcher {
public:
    static CookieWatcher& Instance()
    {
        static CookieWatcher watcher;
        return watcher;
    }

    void Add(fz_cookie& cookie)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A request made before this drawing began takes effect here, without waiting for the next
        // poll.
        if (IsCancelRequested())
            cookie.abort = 1;
        m_cookies.push_back(&cookie);
        if (!m_thread.joinable() && !m_threadRefused) {
            try {
                m_thread = std::thread([this] { Watch(); });
            } catch (const std::system_error&) {
                // Without a watcher a drawing runs to its end.
                m_threadRefused = true;
            }
        }
        m_changed.notify_all();
    }

    void Remove(fz_cookie& cookie)
    {
        // Watch writes through the listed pointers under this lock, so once Remove returns the
        // cookie may be destroyed.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cookies.erase(std::remove(m_cookies.begin(), m_cookies.end(), &cookie), m_cookies.end());
    }

    ~CookieWatcher()
    {
        std::thread thread;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            m_changed.notify_all();
            // Moved out so that the join happens unlocked: Watch needs the mutex to see m_stop and
            // return.
            thread = std::move(m_thread);
        }
        if (thread.joinable())
            thread.join();
    }

private:
    CookieWatcher() = default;

    void Watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            if (m_cookies.empty()) {
                m_changed.wait(lock, [this] { return m_stop || !m_cookies.empty(); });
                continue;
            }
            m_changed.wait_for(lock, AbortOnCancel::kInterval, [this] { return m_stop; });
            if (IsCancelRequested()) {
                for (fz_cookie* cookie : m_cookies)
                    cookie->abort = 1;
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<fz_cookie*> m_cookies;
    std::thread m_thread;
    bool m_threadRefused = false;
    bool m_stop = false;
};

}  // namespace

AbortOnCancel::AbortOnCancel(fz_cookie& cookie) : m_cookie(cookie)
{
    CookieWatcher::Instance().Add(m_cookie);
}

AbortOnCancel::~AbortOnCancel()
{
    CookieWatcher::Instance().Remove(m_cookie);
}

}  // namespace pdfhost
