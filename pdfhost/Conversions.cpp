// AcroView: the host's conversion handlers, their enumeration and the two
// conversion calls. To PDF: JPEG, PNG, TIFF (every page) and plain text.
// From PDF: plain text ("com.adobe.acrobat.plain-text") and TIFF, one file
// per page ("com.adobe.acrobat.tiff"; the settings cabinet may give the
// integer "Resolution" in dots per inch).
//
// A document converted to PDF lives in a temporary file of the host
// ("N.tmp" in a folder of its own under $TMPDIR, removed with the host),
// marked delete-on-close: saving it elsewhere or closing it removes that
// file.
#include "internal/Converters.h"
#include "internal/DocumentSaver.h"
#include "internal/Errors.h"
#include "internal/DocumentStore.h"
#include "internal/HostImpl.h"
#include "internal/PlugInCall.h"
#include "internal/TableRegistry.h"
#include "internal/Viewer.h"

#include "pdfhost/Cancel.h"
#include "pdfhost/FileConversion.h"

#include "host/AcroView.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace pdfhost {

namespace {

// Selects the conversion function. The first three kinds make a PDF and the last two export one.
enum class Converter { Image, Text, Html, PlainTextExport, TiffExport };

// Extensions are kept in lower case and without the dot, the form ConvertFileToPdfFile compares
// against.
struct ConverterDefinition {
    const char* uniqueId;
    const char* description;
    Converter kind;
    std::vector<const char*> extensions;
};

// The table is static so that its entries keep their addresses: each HandlerSlot points at one.
// Its order is also the order in which plug-ins are shown the handlers.
const std::vector<ConverterDefinition>& ToPdfDefinitions()
{
    static const std::vector<ConverterDefinition> definitions = {
        {"pdfhost.topdf.jpeg", "JPEG image", Converter::Image, {"jpg", "jpeg", "jpe"}},
        {"pdfhost.topdf.png", "PNG image", Converter::Image, {"png"}},
        {"pdfhost.topdf.tiff", "TIFF image (every page)", Converter::Image, {"tif", "tiff"}},
        {"pdfhost.topdf.text", "Plain text", Converter::Text, {"txt", "text"}},
        {"pdfhost.topdf.html", "HTML page", Converter::Html, {"htm", "html", "xhtml"}},
    };
    return definitions;
}

const std::vector<ConverterDefinition>& FromPdfDefinitions()
{
    static const std::vector<ConverterDefinition> definitions = {
        {"com.adobe.acrobat.plain-text", "Text (Plain)", Converter::PlainTextExport, {"txt"}},
        {"com.adobe.acrobat.tiff", "TIFF (one file per page)", Converter::TiffExport, {"tif", "tiff"}},
    };
    return definitions;
}

// The address of record is the handle plug-ins hold, and record.fileDescs points into descs. A
// slot must therefore stay where it is, which is why the lists hold it by unique_ptr.
struct HandlerSlot {
    host::AVConversionHandlerRecord record;
    std::vector<host::AVFileDescRecord> descs;
    const ConverterDefinition* definition = nullptr;
};

// Holds the handler slots, built once in the constructor, and the folder for temporary documents.
// Destroying the state removes that folder with what is left in it.
struct ConversionState : AreaState {
    std::vector<std::unique_ptr<HandlerSlot>> toPdf;
    std::vector<std::unique_ptr<HandlerSlot>> fromPdf;
    std::string tempFolder;   // made at the first conversion
    unsigned tempCount = 0;

    ~ConversionState() override
    {
        if (tempFolder.empty())
            return;
        // The overload taking an error code does not report failures by exception, which must not
        // leave a destructor.
        std::error_code ignored;  // what cannot go stays in $TMPDIR
        std::filesystem::remove_all(tempFolder, ignored);
    }

    // A new name in the host's temporary folder.
    std::string NewTempFile()
    {
        // The folder is made on demand, under /tmp when TMPDIR is unset or empty. mkdtemp replaces
        // the XXXXXX in pattern itself, so the string holds the real path afterwards; on failure
        // tempFolder stays empty and the next call tries again.
        if (tempFolder.empty()) {
            const char* base = std::getenv("TMPDIR");
            std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/pdfhost-XXXXXX";
            if (::mkdtemp(pattern.data()) == nullptr)
                Raise(host::kErrGeneral, "no temporary folder under " + pattern);
            tempFolder = pattern;
        }
        // The count rises before use and is not turned back when a document closes: the first file
        // is 1.tmp, the next 2.tmp.
        return tempFolder + "/" + std::to_string(++tempCount) + ".tmp";
    }

    ConversionState()
    {
        for (const ConverterDefinition& definition : ToPdfDefinitions())
            toPdf.push_back(Make(definition));
        for (const ConverterDefinition& definition : FromPdfDefinitions())
            fromPdf.push_back(Make(definition));
    }

    // Builds the record a plug-in sees from one table entry.
    static std::unique_ptr<HandlerSlot> Make(const ConverterDefinition& definition)
    {
        auto slot = std::make_unique<HandlerSlot>();
        slot->definition = &definition;
        for (const char* extension : definition.extensions) {
            host::AVFileDescRecord desc;
            std::strncpy(desc.extension, extension, sizeof desc.extension - 1);
            slot->descs.push_back(desc);
        }
        host::AVConversionHandlerRecord& record = slot->record;
        record.size = sizeof record;
        std::strncpy(record.uniqueId, definition.uniqueId, sizeof record.uniqueId - 1);
        record.canConvert = 1;
        record.fileDescCount = static_cast<uint16_t>(slot->descs.size());
        // Taken only after the loop, since adding to descs can move its elements and leave an
        // earlier pointer dangling.
        record.fileDescs = slot->descs.data();
        record.description = CurrentHost().texts.New(definition.description);
        record.handlerData = slot.get();
        return slot;
    }
};

ConversionState& State()
{
    return Area<ConversionState>();
}

// Shows the records to the plug-in in table order until its procedure returns zero.
void Enumerate(const std::vector<std::unique_ptr<HandlerSlot>>& slots, host::AVConversionEnumProc proc, void* client,
               const char* operation)
{
    if (proc == nullptr)
        RaiseBadParameter(operation, "no procedure");
    for (const auto& slot : slots)
        if (!proc(&slot->record, client))
            break;
}

void EnumToPDFConverters(host::AVConversionEnumProc proc, void* client)
{
    Enumerate(State().toPdf, proc, client, "EnumToPDFConverters");
}

void EnumFromPDFConverters(host::AVConversionEnumProc proc, void* client)
{
    Enumerate(State().fromPdf, proc, client, "EnumFromPDFConverters");
}

// The host's own slot behind a handler record, or a raise.
const HandlerSlot& SlotOf(host::AVConversionHandler handler, bool toPdf, const char* operation)
{
    // The handle is only compared with the addresses of the host's own records and not read
    // through, so a stray pointer ends in a raise. A handler for the other direction is refused in
    // the same way.
    const auto& slots = toPdf ? State().toPdf : State().fromPdf;
    for (const auto& slot : slots)
        if (&slot->record == handler)
            return *slot;
    RaiseBadParameter(operation, toPdf ? "not a to-PDF conversion handler" : "not a from-PDF conversion handler");
}

// Reports an error through the status record's report procedure, when it has
// one.
void ReportFailure(host::AVConversionStatus* status, const std::string& message)
{
    // A record with a smaller size may end before the report fields, so size is tested before they
    // are read.
    if (status == nullptr || status->size < sizeof(host::AVConversionStatus) || status->report == nullptr)
        return;
    host::ASText text = CurrentHost().texts.New(message);
    auto report = status->report;
    void* client = status->reportClient;
    CallPlugIn([&] { report(2, host::kErrGeneral, text, client); });
    // The text exists only for the duration of the call; a report procedure that wants to keep the
    // message has to copy it.
    CurrentHost().texts.Destroy(text);
}

// Success is tested first, so a conversion that finished counts as done even if a cancel was seen.
// A cancelled one returns without a report, and only real failures reach ReportFailure.
int32_t Outcome(bool ok, host::AVConversionStatus* status, const std::string& error)
{
    if (ok)
        return host::kConversionSuccess;
    if (WasCancelSeen())
        return host::kConversionCancelled;
    ReportFailure(status, error);
    return host::kConversionFailed;
}

int32_t ConvertToPDF(host::AVConversionHandler handler, host::ASCab, uint32_t, host::ASPath path,
                     host::ASFileSys fileSys, host::PDDoc* doc, host::AVConversionStatus* status)
{
    const HandlerSlot& slot = SlotOf(handler, true, "ConvertToPDF");
    FileStore& files = CurrentHost().files;
    files.CheckFileSystem(fileSys);
    if (host::IsNull(path))
        RaiseBadParameter("ConvertToPDF", "no path");
    // Cleared before any work, so a conversion that fails or raises leaves a null document. The
    // return statement at the end relies on this too.
    if (doc != nullptr)
        *doc = host::PDDoc{};
    std::string source = files.PathText(path);
    std::string error;
    std::unique_ptr<Document> made;
    switch (slot.definition->kind) {
    case Converter::Text:
        made = ConvertTextToPdf(source, &CheckCancel, error);
        break;
    case Converter::Html:
        made = ConvertHtmlToPdf(source, &CheckCancel, error);
        break;
    default:
        made = ConvertImageToPdf(source, &CheckCancel, error);
        break;
    }
    // The document is saved to its temporary file before it is registered, so a save that raises
    // leaves nothing in the store. The flag that deletes the file on closing is set after the
    // save.
    if (made && doc != nullptr) {
        SaveRequest request;
        request.path = State().NewTempFile();
        SaveDocument(*made, request);
        made->AddFlags(host::kDocDeleteOnClose);
        *doc = Documents().Add(std::move(made));
    }
    // After the move made is null, so success then shows in *doc. When the caller passed no doc,
    // made itself still tells the outcome.
    return Outcome(made != nullptr || (doc != nullptr && !host::IsNull(*doc)), status, error);
}

int32_t ConvertFromPDF(host::AVConversionHandler handler, host::ASCab settings, uint32_t, host::PDDoc doc,
                       host::ASPath path, host::ASFileSys fileSys, host::AVConversionStatus* status)
{
    const HandlerSlot& slot = SlotOf(handler, false, "ConvertFromPDF");
    Host::Impl& impl = CurrentHost();
    impl.files.CheckFileSystem(fileSys);
    if (host::IsNull(path))
        RaiseBadParameter("ConvertFromPDF", "no path");
    Document& source = Documents().Get(doc);
    std::string target = impl.files.PathText(path);
    std::string error;
    bool ok = false;
    if (slot.definition->kind == Converter::PlainTextExport) {
        ok = ExportPdfToText(source, target, &CheckCancel, error);
    } else {
        // Stays 0 when there is no settings cabinet, no "Resolution" entry, or one that is not an
        // integer.
        int resolution = 0;
        if (!host::IsNull(settings)) {
            const CabEntry* entry = impl.cabinets.Find(settings, "Resolution");
            if (entry != nullptr && entry->type == host::kCabInteger)
                resolution = entry->intValue;
        }
        ok = ExportPdfToTiff(source, target, resolution, &CheckCancel, error);
    }
    return Outcome(ok, status, error);
}

}  // namespace

// Converts between two paths without the handler slots or the temporary folder, choosing the
// converter by the source's extension. Failures it detects come back as false with a message in
// error.
bool ConvertFileToPdfFile(const std::string& source, const std::string& target, std::string& error, HtmlLayout htmlLayout)
{
    // The extension arrives with its dot, which is cut off before lowering the case: "scan.JPG"
    // gives "jpg".
    std::string extension = std::filesystem::path(source).extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    // The unsigned char matters, as tolower is undefined for the negative values a plain char can
    // hold.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const ConverterDefinition* found = nullptr;
    for (const ConverterDefinition& definition : ToPdfDefinitions())
        for (const char* known : definition.extensions)
            if (extension == known)
                found = &definition;
    if (found == nullptr) {
        error = source + ": no converter takes files of the type \"" + extension + "\"";
        return false;
    }
    if (!std::filesystem::is_regular_file(source)) {
        error = source + ": no such file";
        return false;
    }
    std::error_code same;
    // Writing to the source's own path would overwrite the input, even when the two paths are
    // spelled differently. A target that does not exist yet gives an error code and false, and
    // passes.
    if (std::filesystem::equivalent(source, target, same)) {
        error = target + ": is the file being converted";
        return false;
    }
    std::unique_ptr<Document> made;
    switch (found->kind) {
    case Converter::Text:
        // The plug-in calls hand over CheckCancel here; this path passes a default-constructed
        // check instead.
        made = ConvertTextToPdf(source, CancelCheck(), error);
        break;
    case Converter::Html:
        made = ConvertHtmlToPdf(source, CancelCheck(), error, htmlLayout);
        break;
    default:
        made = ConvertImageToPdf(source, CancelCheck(), error);
        break;
    }
    if (!made)
        return false;
    try {
        SaveRequest request;
        request.path = target;
        SaveDocument(*made, request);
    } catch (const host::HostError& failure) {  // no frame is pushed here: the save's error comes as the exception
        error = target + ": " + failure.what();
        return false;
    }
    return true;
}

// Ties the four AcroView calls to the functions above. The enumeration calls supply the handles
// that the two conversion calls accept.
PDFHOST_AREA(AcroViewConversions)
{
    registry.Register(host::AcroView::EnumToPDFConverters, &EnumToPDFConverters);
    registry.Register(host::AcroView::EnumFromPDFConverters, &EnumFromPDFConverters);
    registry.Register(host::AcroView::ConvertToPDF, &ConvertToPDF);
    registry.Register(host::AcroView::ConvertFromPDF, &ConvertFromPDF);
}

}  // namespace pdfhost
