/*
 * Hands whole PDFs or object graphs to entry points in a separate writer module and turns their
 * failures into host errors. Both save paths fetch their entry by name through WriterModuleEntry,
 * call it with a result and a failure string, and report a failed call as a cancellation or as a
 * save error. A background thread may load the module ahead of the first save; it is joined before
 * the module's finishing entry is called.
 */
#include "internal/Linearizer.h"

#include "internal/CancelAsk.h"
#include "internal/Errors.h"
#include "internal/WriterModule.h"

#include "win32/CompanionModule.h"

#include <mutex>
#include <system_error>
#include <thread>

namespace pdfhost {

namespace {

const void* Anchor()
{
    return reinterpret_cast<const void*>(&WriterModuleEntry);
}

// Loading the linearizer's module (qpdf and the libraries it brings) takes
// longer than a small save: it starts on a thread of its own as soon as a
// linearised save is likely, and the first save finds it loaded (or waits
// for the load to end). Once a process.
class ModulePreload {
public:
    static ModulePreload& Instance()
    {
        static ModulePreload preload;
        return preload;
    }

    // The flag is set before the thread is made and stays set if that fails, so a load is tried
    // here only once.
    void Start()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_started)
            return;
        m_started = true;
        try {
            m_thread = std::thread([] {
                std::string ignored;
                win32::CompanionEntry(Anchor(), kWritersModule, "PdfhostLinearizeGraph", ignored);
            });
        } catch (const std::system_error&) {
            // No thread: the first save loads the module.
        }
    }

    void Join()
    {
        // The thread is moved out under the lock and joined outside it, so a long load does not
        // hold up another caller on the mutex; a later Join finds an empty thread and returns at
        // once.
        std::thread thread;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            thread = std::move(m_thread);
        }
        if (thread.joinable())
            thread.join();
    }

    // Destroying a std::thread that is still joinable ends the process, so the load is waited for
    // here.
    ~ModulePreload() { Join(); }

private:
    ModulePreload() = default;

    std::mutex m_mutex;
    bool m_started = false;
    std::thread m_thread;
};

}  // namespace

void* WriterModuleEntry(const char* module, const char* entry, host::ASErrorCode error)
{
    std::string reason;
    void* address = win32::CompanionEntry(Anchor(), module, entry, reason);
    if (address == nullptr)
        Raise(error, reason);
    return address;
}

std::string RewritePdf(const std::string& bytes, const std::string& password, const PdfRewrite& how,
                       CancelAsk* cancel)
{
    auto rewrite = reinterpret_cast<RewriteEntry>(WriterModuleEntry(kWritersModule, "PdfhostRewrite", host::kErrPDFSave));
    std::string result;
    std::string failure;
    const bool asks = cancel != nullptr && cancel->Given();
    if (!rewrite(bytes, password, how, result, failure, asks ? &CancelAsk::AskProc : nullptr, cancel)) {
        // Checked before the save error, so that a stopped save is reported as cancelled; asks
        // also guards against a null cancel.
        if (asks && cancel->Seen())
            CancelAsk::RaiseCancelled("saving the document");
        Raise(host::kErrPDFSave, std::string(how.linearize ? "linearizing: " : "optimizing: ") + failure);
    }
    return result;
}

void LinearizeGraph(const ObjectGraph& graph, std::string& result, CancelAsk* cancel)
{
    auto linearize = reinterpret_cast<LinearizeGraphEntry>(
        WriterModuleEntry(kWritersModule, "PdfhostLinearizeGraph", host::kErrPDFSave));
    std::string failure;
    const bool asks = cancel != nullptr && cancel->Given();
    if (!linearize(graph, result, failure, asks ? &CancelAsk::AskProc : nullptr, cancel)) {
        if (asks && cancel->Seen())
            CancelAsk::RaiseCancelled("saving the document");
        Raise(host::kErrPDFSave, "linearizing: " + failure);
    }
}

std::string LinearizePdf(const std::string& bytes, const std::string& password)
{
    PdfRewrite how;
    how.linearize = true;
    return RewritePdf(bytes, password, how);
}

void PreloadWriterModule()
{
    ModulePreload::Instance().Start();
}

void FinishWriterModule()
{
    // Wait for the load first, so that the look-ups below do not run while the preload thread is
    // still at work.
    ModulePreload::Instance().Join();
    // Nothing to finish in a module never loaded.
    if (win32::FoundCompanionEntry(kWritersModule, "PdfhostLinearizeGraph") == nullptr &&
        win32::FoundCompanionEntry(kWritersModule, "PdfhostRewrite") == nullptr)
        return;
    std::string reason;
    auto finish = reinterpret_cast<FinishEntry>(
        win32::CompanionEntry(Anchor(), kWritersModule, "PdfhostWritersFinish", reason));
    if (finish != nullptr)
        finish();
}

}  // namespace pdfhost
