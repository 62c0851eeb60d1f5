// The companion module "libpdfhost_writers.so": the calls into qpdf's
// library.
#include "internal/WriterModule.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace {

void DropMetadata(QPDF& pdf)
{
    QPDFObjectHandle root = pdf.getRoot();
    if (root.hasKey("/Metadata"))
        root.removeKey("/Metadata");
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    if (!info.isDictionary())
        return;
    for (const std::string& key : info.getKeys())
        if (key != "/Title")
            info.removeKey(key);
}

// zlib's level for the streams qpdf compresses; -1 is zlib's default.
class CompressionLevel {
public:
    explicit CompressionLevel(int level) { Pl_Flate::setCompressionLevel(level >= 1 && level <= 9 ? level : -1); }
    ~CompressionLevel() { Pl_Flate::setCompressionLevel(-1); }
    CompressionLevel(const CompressionLevel&) = delete;
    CompressionLevel& operator=(const CompressionLevel&) = delete;
};

// Stops qpdf's writer once `stopped` says so: asked at each step of the
// writer's progress (every hundredth of the objects, on each pass).
class StopWhen : public QPDFWriter::ProgressReporter {
public:
    explicit StopWhen(std::function<bool()> stopped) : m_stopped(std::move(stopped)) {}
    void reportProgress(int) override
    {
        if (m_stopped())
            throw std::runtime_error("cancelled");
    }

private:
    std::function<bool()> m_stopped;
};

// Builds qpdf's objects from an object graph: every object is made first
// (streams empty, the others reserved), so references in any order, cycles
// included, find their target; then each is filled in.
class GraphBuilder {
public:
    GraphBuilder(QPDF& pdf, const pdfhost::ObjectGraph& graph, const std::atomic<bool>& stop)
        : m_pdf(pdf), m_graph(graph), m_stop(stop)
    {
    }

    void Build()
    {
        const auto& objects = m_graph.objects;
        m_handles.resize(objects.size());
        for (size_t i = 0; i < objects.size(); ++i) {
            if (objects[i].value == pdfhost::ObjectGraph::Object::kAbsent)
                continue;
            m_handles[i] = objects[i].stream ? QPDFObjectHandle::newStream(&m_pdf)
                                             : QPDFObjectHandle::newReserved(&m_pdf);
        }
        for (size_t i = 0; i < objects.size(); ++i) {
            const pdfhost::ObjectGraph::Object& object = objects[i];
            if (object.value == pdfhost::ObjectGraph::Object::kAbsent)
                continue;
            if (i % 1024 == 0 && m_stop.load(std::memory_order_relaxed))
                throw std::runtime_error("cancelled");
            size_t at = object.value;
            QPDFObjectHandle value = Value(at);
            if (value.isIndirect())
                throw std::runtime_error("object " + std::to_string(i) + " is a reference");
            if (object.stream) {
                m_handles[i].replaceDict(value);
                // The bytes stay the graph's; qpdf reads them while it writes.
                auto data = std::make_shared<Buffer>(const_cast<unsigned char*>(object.data), object.size);
                m_handles[i].replaceStreamData(data, QPDFObjectHandle(), QPDFObjectHandle());
            } else {
                m_pdf.replaceReserved(m_handles[i], value);
            }
        }
        if (m_graph.trailer == pdfhost::ObjectGraph::Object::kAbsent)
            throw std::runtime_error("no trailer");
        size_t at = m_graph.trailer;
        QPDFObjectHandle entries = Value(at);
        QPDFObjectHandle trailer = m_pdf.getTrailer();
        for (const std::string& key : entries.getKeys())
            trailer.replaceKey(key, entries.getKey(key));
    }

private:
    std::string Text(const pdfhost::ObjectGraph::Value& value) const
    {
        const auto offset = static_cast<size_t>(value.number);
        if (offset > m_graph.text.size() || value.size > m_graph.text.size() - offset)
            throw std::runtime_error("text out of range");
        return m_graph.text.substr(offset, value.size);
    }

    // Each integer once: a document repeats a few values thousands of times
    // (widths, coordinates), and a handle costs four allocations. The
    // objects are direct scalars, never changed once made, so the arrays
    // and dictionaries holding the same value share one.
    QPDFObjectHandle Integer(int64_t number)
    {
        auto found = m_integers.find(number);
        if (found != m_integers.end())
            return found->second;
        QPDFObjectHandle integer = QPDFObjectHandle::newInteger(number);
        m_integers.emplace(number, integer);
        return integer;
    }

    // Writes the array at `at` into `text` as qpdf writes one ("[ 1 2.5
    // [ 3 ] ]") when it holds numbers and arrays of numbers only, and moves
    // `end` past it; false otherwise. Such an array (widths, boxes,
    // matrices, colours: most of a document's values) goes to qpdf as its
    // text, one object for thousands of numbers, which it writes as it is.
    bool NumberArrayText(size_t at, std::string& text, size_t& end) const
    {
        using Kind = pdfhost::ObjectGraph::Kind;
        const auto& values = m_graph.values;
        if (at >= values.size() || values[at].kind != Kind::Array)
            return false;
        text += '[';
        const uint32_t items = values[at].size;
        ++at;
        for (uint32_t i = 0; i < items; ++i) {
            if (at >= values.size())
                return false;
            const pdfhost::ObjectGraph::Value& item = values[at];
            text += ' ';
            if (item.kind == Kind::Integer) {
                text += std::to_string(item.number);
                ++at;
            } else if (item.kind == Kind::Real) {
                text += Text(item);
                ++at;
            } else if (item.kind != Kind::Array || !NumberArrayText(at, text, at)) {
                return false;
            }
        }
        text += " ]";
        end = at;
        return true;
    }

    // The value at `at`, with what follows it; `at` moves past them. A
    // `nested` value (inside an array or a dictionary) may be written as
    // its text (see NumberArrayText); an object's own value, and the
    // trailer's, which qpdf reads, never is.
    QPDFObjectHandle Value(size_t& at, bool nested = false)
    {
        using Kind = pdfhost::ObjectGraph::Kind;
        if (at >= m_graph.values.size())
            throw std::runtime_error("value out of range");
        const pdfhost::ObjectGraph::Value& value = m_graph.values[at++];
        switch (value.kind) {
        case Kind::Null:
            return QPDFObjectHandle::newNull();
        case Kind::Boolean:
            return QPDFObjectHandle::newBool(value.number != 0);
        case Kind::Integer:
            return Integer(value.number);
        case Kind::Real:
            return QPDFObjectHandle::newReal(Text(value));
        case Kind::Name:
            return QPDFObjectHandle::newName(Text(value));
        case Kind::String:
            return QPDFObjectHandle::newString(Text(value));
        case Kind::Reference: {
            const auto index = static_cast<size_t>(value.number);
            if (index < m_handles.size() && m_handles[index].isInitialized())
                return m_handles[index];
            return QPDFObjectHandle::newNull();
        }
        case Kind::Array: {
            std::string text;
            if (nested && NumberArrayText(at - 1, text, at))
                return QPDFObjectHandle::newOperator(text);
            std::vector<QPDFObjectHandle> items;
            items.reserve(value.size);
            for (uint32_t i = 0; i < value.size; ++i)
                items.push_back(Value(at, true));
            return QPDFObjectHandle::newArray(items);
        }
        case Kind::Dictionary: {
            QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
            for (uint32_t i = 0; i < value.size; ++i) {
                if (at >= m_graph.values.size() || m_graph.values[at].kind != Kind::Name)
                    throw std::runtime_error("dictionary key is no name");
                const std::string key = Text(m_graph.values[at++]);
                dict.replaceKey(key, Value(at, true));
            }
            return dict;
        }
        }
        throw std::runtime_error("unknown value");
    }

    QPDF& m_pdf;
    const pdfhost::ObjectGraph& m_graph;
    const std::atomic<bool>& m_stop;
    std::vector<QPDFObjectHandle> m_handles;
    std::unordered_map<int64_t, QPDFObjectHandle> m_integers;
};

// An empty file of the version: its one object, an empty catalog, goes once
// the graph's /Root replaces it.
std::string EmptyFile(const std::string& version)
{
    std::string file = "%PDF-" + version + "\n";
    const size_t object = file.size();
    file += "1 0 obj\n<< /Type /Catalog >>\nendobj\n";
    const size_t xref = file.size();
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", object);
    file += "xref\n0 2\n0000000000 65535 f \n";
    file += entry;
    file += "trailer\n<< /Size 2 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return file;
}

void WriteLinearized(QPDF& pdf, const pdfhost::ObjectGraph& graph, std::string& result, const std::atomic<bool>& stop)
{
    // About what the file takes, so the output grows in place.
    size_t estimate = graph.text.size() + graph.values.size() * 8 + 4096;
    for (const pdfhost::ObjectGraph::Object& object : graph.objects)
        estimate += object.size + 64;
    result.clear();
    result.reserve(estimate);
    Pl_String output("document", nullptr, result);
    QPDFWriter writer(pdf);
    writer.setOutputPipeline(&output);
    writer.setPreserveEncryption(true);
    writer.setCompressStreams(true);
    writer.setLinearization(true);
    writer.registerProgressReporter(
        std::make_shared<StopWhen>([&stop] { return stop.load(std::memory_order_relaxed); }));
    writer.write();
}

// qpdf's document over an empty file of the version, ready for a graph's
// objects; it references nothing but its own starter file.
struct Document {
    std::string version;
    std::string starter;
    std::unique_ptr<QPDF> pdf;
};

std::unique_ptr<Document> NewDocument(const std::string& version)
{
    auto document = std::make_unique<Document>();
    document->version = version;
    document->starter = EmptyFile(version);
    document->pdf = std::make_unique<QPDF>();
    document->pdf->setSuppressWarnings(true);
    document->pdf->processMemoryFile("document", document->starter.data(), document->starter.size());
    return document;
}

// The document of the graph written linearised into `result`, built in
// `document` when it is ready for the graph's version (else in a new one
// left there): the caller tears it down once it has its bytes.
// A `stop` that becomes true stops the work: it throws.
void LinearizeGraph(const pdfhost::ObjectGraph& graph, std::string& result, std::unique_ptr<Document>& document,
                    const std::atomic<bool>& stop)
{
    if (document == nullptr || document->version != graph.version)
        document = NewDocument(graph.version);
    GraphBuilder(*document->pdf, graph, stop).Build();
    WriteLinearized(*document->pdf, graph, result, stop);
}

// Linearises on a thread of its own: the caller waits for the bytes, and
// the document's teardown (a good part of a small save) and the making of
// the next save's document run on while the caller goes on; the next save
// waits for them to end. The document is made and torn down on the one
// thread, so its memory comes and goes in that thread's own heap, without
// contending for the caller's. Finish() ends the thread; a later save
// starts a new one.
class Worker {
public:
    static Worker& Instance()
    {
        // Made at the first save, after qpdf's own statics, so that it ends
        // at exit before they go. qpdf makes some of them on first use (a
        // document's teardown takes a shared one): a small document written
        // and torn down first makes them.
        static const bool warmed = WarmUp();
        (void)warmed;
        static Worker worker;
        return worker;
    }

    // The cancel, when given, is asked every kCancelInterval while the
    // caller waits: once it answers true the job stops.
    bool Linearize(const pdfhost::ObjectGraph& graph, std::string& result, std::string& failure,
                   pdfhost::WriterCancel cancel, void* cancelClient)
    {
        Job job{&graph, &result, &failure};
        std::unique_lock<std::mutex> lock(m_mutex);
        Await(lock, [this] { return m_job.load() == nullptr; });
        if (!m_thread.joinable()) {
            m_stop = false;
            try {
                m_thread = std::thread([this] { Work(); });
            } catch (const std::system_error&) {
                lock.unlock();
                if (cancel != nullptr && cancel(cancelClient)) {
                    failure = "cancelled";
                    return false;
                }
                std::unique_ptr<Document> document;
                Run(job, document);
                return job.ok;
            }
        }
        m_job = &job;
        m_changed.notify_all();
        auto done = [&job] { return job.done.load(); };
        if (cancel == nullptr) {
            Await(lock, done);
            return job.ok;
        }
        while (!Await(lock, done, std::chrono::steady_clock::now() + kCancelInterval)) {
            if (job.stop.load())
                continue;
            lock.unlock();
            const bool cancelled = cancel(cancelClient);
            lock.lock();
            if (cancelled)
                job.stop = true;
        }
        return job.ok;
    }

    // Returns once the thread has ended, the last teardown done.
    void Finish()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_stop = true;
        m_changed.notify_all();
        std::thread thread = std::move(m_thread);
        lock.unlock();
        if (thread.joinable())
            thread.join();
    }

    ~Worker() { Finish(); }

private:
    static constexpr std::chrono::milliseconds kCancelInterval{20};

    struct Job {
        const pdfhost::ObjectGraph* graph;
        std::string* result;
        std::string* failure;
        bool ok = false;
        // Set by the caller when its cancel answers true.
        std::atomic<bool> stop{false};
        // Set last, once the job is untouched.
        std::atomic<bool> done{false};
    };

    Worker() = default;

    // A one-page document, its content a stream, written linearised.
    static bool WarmUp()
    {
        using Kind = pdfhost::ObjectGraph::Kind;
        pdfhost::ObjectGraph graph;
        graph.version = "1.4";
        auto push = [&graph](Kind kind, uint32_t size, int64_t number) {
            graph.values.push_back({kind, size, number});
        };
        auto name = [&](const char* text) {
            const std::string bytes = std::string("/") + text;
            push(Kind::Name, static_cast<uint32_t>(bytes.size()), static_cast<int64_t>(graph.text.size()));
            graph.text += bytes;
        };
        static const unsigned char content[] = "q Q";
        graph.objects.resize(5);
        graph.objects[1].value = graph.values.size();
        push(Kind::Dictionary, 2, 0);
        name("Type"), name("Catalog"), name("Pages"), push(Kind::Reference, 0, 2);
        graph.objects[2].value = graph.values.size();
        push(Kind::Dictionary, 3, 0);
        name("Type"), name("Pages"), name("Count"), push(Kind::Integer, 0, 1);
        name("Kids"), push(Kind::Array, 1, 0), push(Kind::Reference, 0, 3);
        graph.objects[3].value = graph.values.size();
        push(Kind::Dictionary, 4, 0);
        name("Type"), name("Page"), name("Parent"), push(Kind::Reference, 0, 2);
        name("MediaBox"), push(Kind::Array, 4, 0);
        for (int corner : {0, 0, 10, 10})
            push(Kind::Integer, 0, corner);
        name("Contents"), push(Kind::Reference, 0, 4);
        graph.objects[4].value = graph.values.size();
        graph.objects[4].stream = true;
        graph.objects[4].data = content;
        graph.objects[4].size = sizeof content - 1;
        push(Kind::Dictionary, 0, 0);
        graph.trailer = graph.values.size();
        push(Kind::Dictionary, 1, 0);
        name("Root"), push(Kind::Reference, 0, 1);
        try {
            std::unique_ptr<Document> document;
            std::string bytes;
            const std::atomic<bool> never{false};
            LinearizeGraph(graph, bytes, document, never);
        } catch (const std::exception&) {
            // A save reports what fails.
        }
        return true;
    }

    // Waits, `lock` held again on return, until `ready` (what the other
    // thread sets under the lock) holds or `until` has come: first a short
    // while on the processor, since the other thread's part takes about a
    // millisecond and waking a thread put to sleep costs a good part of
    // that, then asleep on the condition. Whether `ready` holds.
    template <class Ready>
    bool Await(std::unique_lock<std::mutex>& lock, Ready ready,
               std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max())
    {
        if (ready())
            return true;
        // With one processor, the other thread runs only once this one
        // sleeps.
        static const bool alone = [] {
            cpu_set_t processors;
            CPU_ZERO(&processors);
            return sched_getaffinity(0, sizeof processors, &processors) == 0 && CPU_COUNT(&processors) < 2;
        }();
        const auto sleep = [&] {
            if (until == std::chrono::steady_clock::time_point::max()) {
                m_changed.wait(lock, ready);
                return true;
            }
            return m_changed.wait_until(lock, until, ready);
        };
        if (alone)
            return sleep();
        lock.unlock();
        const auto spinUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
        for (unsigned spin = 1; !ready(); ++spin) {
            if (spin % 64 == 0 && std::chrono::steady_clock::now() >= spinUntil) {
                lock.lock();
                return sleep();
            }
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        lock.lock();
        return true;
    }

    static void Run(Job& job, std::unique_ptr<Document>& document)
    {
        try {
            LinearizeGraph(*job.graph, *job.result, document, job.stop);
            job.ok = true;
        } catch (const std::exception& error) {
            *job.failure = error.what();
        } catch (...) {
            *job.failure = "unknown failure";
        }
    }

    void Work()
    {
        // Made for the next save, of the last save's version.
        std::unique_ptr<Document> ready;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            Await(lock, [this] { return m_job.load() != nullptr || m_stop.load(); });
            if (m_job.load() == nullptr)
                return;
            Job& job = *m_job.load();
            lock.unlock();
            std::unique_ptr<Document> document = std::move(ready);
            Run(job, document);
            const std::string version = job.graph->version;
            lock.lock();
            // The job lives on the caller's stack: untouched once done.
            job.done = true;
            m_changed.notify_all();
            lock.unlock();
            document.reset();
            try {
                ready = NewDocument(version);
            } catch (const std::exception&) {
                // The next save makes its own.
            }
            lock.lock();
            m_job = nullptr;
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Read without the lock while waiting (see Await), changed under it.
    std::atomic<Job*> m_job{nullptr};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace

WRITER_ENTRY bool PdfhostLinearizeGraph(const pdfhost::ObjectGraph& graph, std::string& result, std::string& failure,
                                      pdfhost::WriterCancel cancel, void* cancelClient)
{
    return Worker::Instance().Linearize(graph, result, failure, cancel, cancelClient);
}

WRITER_ENTRY void PdfhostWritersFinish()
{
    Worker::Instance().Finish();
}

WRITER_ENTRY bool PdfhostRewrite(const std::string& bytes, const std::string& password,
                                 const pdfhost::PdfRewrite& how, std::string& result, std::string& failure,
                                 pdfhost::WriterCancel cancel, void* cancelClient)
{
    try {
        CompressionLevel level(how.compressionLevel);
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("document", bytes.data(), bytes.size(), password.c_str());
        if (how.dropMetadata)
            DropMetadata(pdf);
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.setPreserveEncryption(true);
        writer.setCompressStreams(true);
        if (how.recompress)
            writer.setRecompressFlate(true);
        if (how.objectStreams)
            writer.setObjectStreamMode(qpdf_o_generate);
        writer.setLinearization(how.linearize);
        if (cancel != nullptr)
            writer.registerProgressReporter(
                std::make_shared<StopWhen>([cancel, cancelClient] { return cancel(cancelClient); }));
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        result.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
        return true;
    } catch (const std::exception& error) {
        failure = error.what();
        return false;
    }
}
