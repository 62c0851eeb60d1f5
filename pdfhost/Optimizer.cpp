// AcroView: the PDF optimizer. A preset is a named set of settings
// (OptimizerLoadPreset); a run writes the view's document to a file with
// those settings (OptimizerRun): a full save that leaves unused objects out
// and compresses every stream, rewritten as the preset asks (object streams,
// streams compressed again, metadata dropped, linearised).
#include "internal/DocumentSaver.h"
#include "internal/DocumentStore.h"
#include "internal/Errors.h"
#include "internal/HostImpl.h"
#include "internal/TableRegistry.h"
#include "internal/Views.h"

#include "pdfhost/Optimizer.h"

#include "host/AcroView.h"

#include <strings.h>

namespace pdfhost {

const std::vector<OptimizerPreset>& OptimizerPresets()
{
    // Built once, on the first call, so the reference handed out stays good while the process
    // runs. Smallest alone asks for streams to be compressed again, at level 9, and Web alone for
    // a linearised file.
    static const std::vector<OptimizerPreset> presets = {
        {"Standard", host::kOptimizeCompressStreams | host::kOptimizeObjectStreams, 0},
        {"Smallest", host::kOptimizeCompressStreams | host::kOptimizeObjectStreams | host::kOptimizeRecompress |
                         host::kOptimizeDropMetadata, 9},
        {"Web", host::kOptimizeCompressStreams | host::kOptimizeObjectStreams | host::kOptimizeLinearize, 0},
    };
    return presets;
}

namespace {

// An unknown name gives false and leaves the record as it was, while a bad record or a missing
// name raises.
bool OptimizerLoadPreset(host::AVDoc view, host::ASText presetName, host::PDFOptimizerParams* params)
{
    // The caller sets size before the call, so a record of another layout is turned away before
    // its other fields are touched.
    if (params == nullptr || params->size != sizeof *params)
        RaiseBadParameter("OptimizerLoadPreset", "the parameter record is missing or of another size");
    // A null view is accepted, since the presets depend on no document; a view that is given is
    // still looked up.
    if (!host::IsNull(view))
        ViewDocument(view);
    if (host::IsNull(presetName))
        RaiseBadParameter("OptimizerLoadPreset", "no preset name");
    const std::string name = CurrentHost().texts.Get(presetName).Utf8();
    for (const OptimizerPreset& preset : OptimizerPresets()) {
        if (strcasecmp(preset.name, name.c_str()) != 0)
            continue;
        // Just these two fields are filled in. Destination, file system and monitor stay as the
        // caller set them, so the same record can go on to OptimizerRun.
        params->options = preset.options;
        params->compressionLevel = preset.compressionLevel;
        return true;
    }
    return false;
}

void OptimizerRun(host::AVDoc view, host::PDFOptimizerParams* params)
{
    if (params == nullptr || params->size != sizeof *params)
        RaiseBadParameter("OptimizerRun", "the parameter record is missing or of another size");
    if (params->compressionLevel < 0 || params->compressionLevel > 9)
        RaiseBadParameter("OptimizerRun", "compression level " + std::to_string(params->compressionLevel));
    Document& doc = Documents().Get(ViewDocument(view));
    SaveRequest request;
    // With no destination the run writes to the document's own path, so a document that has none
    // yet is refused.
    if (!host::IsNull(params->destination)) {
        FileStore& files = CurrentHost().files;
        files.CheckFileSystem(params->fileSys);
        request.path = files.PathText(params->destination);
    } else if (doc.Path().empty()) {
        RaiseBadParameter("OptimizerRun", "no destination, and the document has no file yet");
    } else {
        request.path = doc.Path();
    }
    PdfRewrite rewrite;
    rewrite.linearize = (params->options & host::kOptimizeLinearize) != 0;
    rewrite.objectStreams = (params->options & host::kOptimizeObjectStreams) != 0;
    rewrite.recompress = (params->options & host::kOptimizeRecompress) != 0;
    rewrite.compressionLevel = params->compressionLevel;
    rewrite.dropMetadata = (params->options & host::kOptimizeDropMetadata) != 0;
    // The request points at this local, so rewrite has to stay in scope until SaveDocument
    // returns.
    request.rewrite = &rewrite;
    request.flags = host::kSaveFullCollectingGarbage;
    // The path texts are compared: a document at /a.pdf sent to /b.pdf is a copy, while a null
    // destination gives equal paths and so no copy.
    request.copy = request.path != doc.Path();
    request.monitor = params->monitor;
    request.monitorClient = params->monitorClient;
    SaveDocument(doc, request);
}

}  // namespace

PDFHOST_AREA(AcroViewOptimizer)
{
    registry.Register(host::AcroView::OptimizerLoadPreset, &OptimizerLoadPreset);
    registry.Register(host::AcroView::OptimizerRun, &OptimizerRun);
}

}  // namespace pdfhost
