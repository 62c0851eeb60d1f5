// Rewrites a PDF file through qpdf's library: linearised ("fast web view";
// the engine's own linearised output does not pass a linearisation check)
// and, for the optimizer, packed into object streams, streams compressed
// again, metadata dropped. Only objects reachable from the trailer are
// written. The input is opened with the password given and keeps its
// encryption.
#pragma once

#include <string>

namespace pdfhost {

class CancelAsk;
struct ObjectGraph;

struct PdfRewrite {
    bool linearize = false;
    bool objectStreams = false;
    // Streams already compressed with Flate are compressed again at level.
    bool recompress = false;
    int compressionLevel = 0;  // 1..9; 0: zlib's default
    // The metadata stream and every information entry but the title go.
    bool dropMetadata = false;
};

// The rewritten bytes; raises kErrPDFSave with qpdf's message on failure,
// kErrCancelled once the cancel (when given) answers true.
std::string RewritePdf(const std::string& bytes, const std::string& password, const PdfRewrite& how,
                       CancelAsk* cancel = nullptr);

// The linearised bytes (RewritePdf with linearize only).
std::string LinearizePdf(const std::string& bytes, const std::string& password);

// The document of the graph (see ObjectGraph.h) written linearised and
// unencrypted into `result` (replacing what it held, in its memory when
// large enough); raises kErrPDFSave with qpdf's message on failure,
// kErrCancelled once the cancel (when given) answers true.
void LinearizeGraph(const ObjectGraph& graph, std::string& result, CancelAsk* cancel = nullptr);

// Starts loading the linearizer on a thread of its own, once a process, when
// a linearised save is likely soon (a linearised document is opened).
void PreloadWriterModule();

// Waits for a load PreloadWriterModule started and for the linearizer's
// work in the background (a saved document's teardown) to end; the host
// calls it as it ends. The linearizer stays usable.
void FinishWriterModule();

}  // namespace pdfhost
